<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="bg_BG">
<context>
    <name>AtomicFile</name>
    <message>
        <source>Cannot make %1 private: %2</source>
        <translation>Правата на %1 не могат да бъдат ограничени до собственика: %2</translation>
    </message>
    <message>
        <source>Cannot replace %1: %2</source>
        <translation>%1 не може да бъде заменен: %2</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 не може да бъде записан: %2</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>%1 не може да бъде прочетен: %2</translation>
    </message>
</context>
<context>
    <name>DataPacket</name>
    <message>
        <source>Data packet field without a name</source>
        <translation>Поле на пакета с данни без име</translation>
    </message>
    <message>
        <source>Data packet field %1 has an unknown type &quot;%2&quot;</source>
        <translation>Полето %1 на пакета с данни е от непознат тип &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Data packet field %1 has a bad width</source>
        <translation>Полето %1 на пакета с данни има невалидна ширина</translation>
    </message>
    <message>
        <source>Not a data packet: unexpected element &lt;%1&gt;</source>
        <translation>Това не е пакет с данни: неочакван елемент &lt;%1&gt;</translation>
    </message>
    <message>
        <source>Field %1 must have a value (row %2)</source>
        <translation>Полето %1 трябва да има стойност (ред %2)</translation>
    </message>
    <message>
        <source>Value of field %1 is longer than %2 characters (row %3)</source>
        <translation>Стойността на полето %1 е по-дълга от %2 знака (ред %3)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid integer value for field %2 (row %3)</source>
        <translation>&quot;%1&quot; не е валидна целочислена стойност за полето %2 (ред %3)</translation>
    </message>
    <message>
        <source>Row has %1 values for %2 fields</source>
        <translation>Редът има %1 стойности за %2 полета</translation>
    </message>
    <message>
        <source>Field name holds a character that cannot be exported</source>
        <translation>Име на поле съдържа знак, който не може да бъде експортиран</translation>
    </message>
    <message>
        <source>Value of field %1 (row %2) holds character U+%3, which the packet cannot carry</source>
        <translation>Стойността на полето %1 (ред %2) съдържа знака U+%3, който пакетът не може да пренесе</translation>
    </message>
    <message>
        <source>Not a data packet: %1</source>
        <translation>Това не е пакет с данни: %1</translation>
    </message>
    <message>
        <source>Not a data packet: empty document</source>
        <translation>Това не е пакет с данни: празен документ</translation>
    </message>
    <message>
        <source>Not a data packet: more than one root element</source>
        <translation>Това не е пакет с данни: повече от един коренов елемент</translation>
    </message>
    <message>
        <source>Not a data packet: root element &lt;%1&gt;</source>
        <translation>Това не е пакет с данни: коренов елемент &lt;%1&gt;</translation>
    </message>
    <message>
        <source>Data packet field %1 appears twice</source>
        <translation>Полето %1 се среща два пъти в пакета с данни</translation>
    </message>
    <message>
        <source>Data packet has more than %1 fields</source>
        <translation>Пакетът с данни има повече от %1 полета</translation>
    </message>
    <message>
        <source>Row %1 has more values than fields</source>
        <translation>Ред %1 има повече стойности, отколкото полета</translation>
    </message>
    <message>
        <source>Value of field %1 in row %2 is too long</source>
        <translation>Стойността на полето %1 на ред %2 е твърде дълга</translation>
    </message>
    <message>
        <source>Unknown field %1 in row %2</source>
        <translation>Непознато поле %1 на ред %2</translation>
    </message>
    <message>
        <source>Not a data packet: metadata or row data missing</source>
        <translation>Това не е пакет с данни: липсват метаданните или редовете</translation>
    </message>
</context>
<context>
    <name>IniFile</name>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>%1 не може да бъде прочетен: %2</translation>
    </message>
    <message>
        <source>The value of %1 must be a single line.</source>
        <translation>Стойността на %1 трябва да е на един ред.</translation>
    </message>
</context>
<context>
    <name>PacketEnvelope</name>
    <message>
        <source>Malformed request: %1</source>
        <translation>Неправилна заявка: %1</translation>
    </message>
    <message>
        <source>Malformed request: empty document</source>
        <translation>Неправилна заявка: празен документ</translation>
    </message>
    <message>
        <source>Malformed request: &lt;%1&gt; expected, &lt;%2&gt; found</source>
        <translation>Неправилна заявка: очаква се &lt;%1&gt;, намерен е &lt;%2&gt;</translation>
    </message>
    <message>
        <source>Malformed request: part %1 appears twice</source>
        <translation>Неправилна заявка: частта %1 се среща два пъти</translation>
    </message>
    <message>
        <source>Malformed request: part %1 holds more than one packet</source>
        <translation>Неправилна заявка: частта %1 съдържа повече от един пакет</translation>
    </message>
    <message>
        <source>Malformed request: more than one root element</source>
        <translation>Неправилна заявка: повече от един коренов елемент</translation>
    </message>
</context>
<context>
    <name>PrivateFiles</name>
    <message>
        <source>Cannot create the folder %1</source>
        <translation>Папката %1 не може да бъде създадена</translation>
    </message>
    <message>
        <source>Cannot make the folder %1 private</source>
        <translation>Правата на папката %1 не могат да бъдат ограничени до собственика</translation>
    </message>
    <message>
        <source>Cannot make the file %1 private</source>
        <translation>Правата на файла %1 не могат да бъдат ограничени до собственика</translation>
    </message>
    <message>
        <source>Cannot create %1: %2</source>
        <translation>%1 не може да бъде създаден: %2</translation>
    </message>
</context>
<context>
    <name>Schema</name>
    <message>
        <source>Not a Tarnwick database: virtual table %1</source>
        <translation>Това не е база данни на Tarnwick: виртуална таблица %1</translation>
    </message>
    <message>
        <source>Not a Tarnwick database: unknown table %1</source>
        <translation>Това не е база данни на Tarnwick: непозната таблица %1</translation>
    </message>
    <message>
        <source>Not a Tarnwick database: unknown index %1</source>
        <translation>Това не е база данни на Tarnwick: непознат индекс %1</translation>
    </message>
    <message>
        <source>Not a Tarnwick database: %1 %2</source>
        <translation>Това не е база данни на Tarnwick: %1 %2</translation>
    </message>
    <message>
        <source>Not a Tarnwick database: no tunnel table</source>
        <translation>Това не е база данни на Tarnwick: няма таблица с тунели</translation>
    </message>
    <message>
        <source>Integrity check failed</source>
        <translation>Проверката на целостта не беше успешна</translation>
    </message>
    <message>
        <source>Damaged database: %1</source>
        <translation>Повредена база данни: %1</translation>
    </message>
    <message>
        <source>Cannot create a temporary folder</source>
        <translation>Не може да бъде създадена временна папка</translation>
    </message>
    <message>
        <source>Not a Tarnwick database: no %1</source>
        <translation>Това не е база данни на Tarnwick: липсва %1</translation>
    </message>
    <message>
        <source>Not a Tarnwick database: %1 has another shape</source>
        <translation>Това не е база данни на Tarnwick: %1 има друга структура</translation>
    </message>
    <message>
        <source>Not a Tarnwick database: unknown %1</source>
        <translation>Това не е база данни на Tarnwick: непознат обект %1</translation>
    </message>
</context>
<context>
    <name>SqlDatabase</name>
    <message>
        <source>Cannot open database %1: %2</source>
        <translation>Базата данни %1 не може да бъде отворена: %2</translation>
    </message>
    <message>
        <source>%1 (wrong database password, or not a database file)</source>
        <translation>%1 (грешна парола за базата данни или файлът не е база данни)</translation>
    </message>
    <message>
        <source>Database is not open</source>
        <translation>Базата данни не е отворена</translation>
    </message>
    <message>
        <source>Transaction already ended</source>
        <translation>Транзакцията вече е приключила</translation>
    </message>
</context>
<context>
    <name>SqlStatement</name>
    <message>
        <source>Database is not open</source>
        <translation>Базата данни не е отворена</translation>
    </message>
    <message>
        <source>Empty SQL statement</source>
        <translation>Празна SQL заявка</translation>
    </message>
    <message>
        <source>No parameter %1 in statement</source>
        <translation>Заявката няма параметър %1</translation>
    </message>
</context>
<context>
    <name>TunnelMerge</name>
    <message>
        <source>The %1 packet has no field %2</source>
        <translation>Пакетът с %1 няма поле %2</translation>
    </message>
    <message>
        <source>Field %1 of the %2 packet is not an integer field</source>
        <translation>Полето %1 на пакета с %2 не е целочислено поле</translation>
    </message>
    <message>
        <source>Field %1 of the %2 packet is not a text field</source>
        <translation>Полето %1 на пакета с %2 не е текстово поле</translation>
    </message>
    <message>
        <source>tunnel</source>
        <translation>тунели</translation>
    </message>
    <message>
        <source>logins</source>
        <translation>пароли</translation>
    </message>
</context>
</TS>
