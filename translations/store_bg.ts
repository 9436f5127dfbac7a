<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="bg_BG">
<context>
    <name>LoginsModel</name>
    <message>
        <source>User</source>
        <translation>Потребител</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Парола</translation>
    </message>
    <message>
        <source>Remark</source>
        <translation>Забележка</translation>
    </message>
</context>
<context>
    <name>StoreTexts</name>
    <message>
        <source>The port must be a whole number from 1 to 65535.</source>
        <translation>Портът трябва да е цяло число от 1 до 65535.</translation>
    </message>
    <message>
        <source>Enter valid Host!</source>
        <translation>Въведете валиден Host!</translation>
    </message>
    <message>
        <source>Invalid MAC address.</source>
        <translation>Невалиден МАК адрес.</translation>
    </message>
    <message>
        <source>Tunnel </source>
        <translation>Тунел </translation>
    </message>
    <message>
        <source> already exists!</source>
        <translation> вече съществува!</translation>
    </message>
    <message>
        <source>Local Port </source>
        <translation>Локален порт </translation>
    </message>
    <message>
        <source> already exists.</source>
        <translation> вече съществува.</translation>
    </message>
    <message>
        <source>You can not edit a running tunnel!</source>
        <translation>Не може да редактирате стартиран тунел!</translation>
    </message>
    <message>
        <source>Delete all tunnels?</source>
        <translation>Изтриване на всички тунели?</translation>
    </message>
    <message>
        <source>Invalid old ssh password!</source>
        <translation>Невалидна стара ssh парола!</translation>
    </message>
    <message>
        <source>New and confirmed password are not equal!</source>
        <translation>Новата и потвърдената парола не са еднакви!</translation>
    </message>
    <message>
        <source>Change competed succesfuly.</source>
        <translation>Смяната завърши успешно.</translation>
    </message>
</context>
<context>
    <name>TFormTunnelConfig</name>
    <message>
        <source>Tunnel Configuration</source>
        <translation>Конфигуриране на тунел</translation>
    </message>
    <message>
        <source>Tunnel Name:</source>
        <translation>Име на тунела:</translation>
    </message>
    <message>
        <source>Local Port (incoming connections):</source>
        <translation>Локален порт (входящи възки):</translation>
    </message>
    <message>
        <source>SSH Host:</source>
        <translation>SSH хост:</translation>
    </message>
    <message>
        <source>SSH Port:</source>
        <translation>SSH порт:</translation>
    </message>
    <message>
        <source>SSH User:</source>
        <translation>SSH потребител:</translation>
    </message>
    <message>
        <source>SSH Password:</source>
        <translation>SSH парола:</translation>
    </message>
    <message>
        <source>Remote Host:</source>
        <translation>Отдалечен хост:</translation>
    </message>
    <message>
        <source>Remote Port:</source>
        <translation>Отдалечен порт:</translation>
    </message>
    <message>
        <source>Remote Mac:</source>
        <translation>Отдалечен Mac:</translation>
    </message>
    <message>
        <source>Remark:</source>
        <translation>Забележка:</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Активен</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Запис</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отказ</translation>
    </message>
    <message>
        <source>Key file</source>
        <translation>Файл с ключ</translation>
    </message>
    <message>
        <source>Key file:</source>
        <translation>Файл с ключ:</translation>
    </message>
    <message>
        <source>none: an SSH agent or the password</source>
        <translation>няма: SSH агент или паролата</translation>
    </message>
</context>
<context>
    <name>TFrmLogins</name>
    <message>
        <source>Passwords</source>
        <translation>Пароли</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Изтрива</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>Изтрива всички</translation>
    </message>
</context>
<context>
    <name>TFrmUserPass</name>
    <message>
        <source>SSH User: </source>
        <translation>SSH потребител: </translation>
    </message>
    <message>
        <source>SSH Password: </source>
        <translation>SSH парола: </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отказ</translation>
    </message>
</context>
<context>
    <name>TFrmUserPassControl</name>
    <message>
        <source>Old SSH User:</source>
        <translation>Стар SSH Потребител:</translation>
    </message>
    <message>
        <source>New SSH User:</source>
        <translation>Нов SSH Потребител:</translation>
    </message>
    <message>
        <source>Old SSH Password:</source>
        <translation>Стара SSH Парола:</translation>
    </message>
    <message>
        <source>New SSH Password:</source>
        <translation>Нова SSH Парола:</translation>
    </message>
    <message>
        <source>Confirm SSH Password:</source>
        <translation>Потвърди SSH Паролата:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отказ</translation>
    </message>
</context>
<context>
    <name>UserPassModes</name>
    <message>
        <source>Change SSH User</source>
        <translation>Смяна на SSH Потребител</translation>
    </message>
    <message>
        <source>Change SSH Password</source>
        <translation>Смяна на SSH Парола</translation>
    </message>
    <message>
        <source>Change All SSH Users</source>
        <translation>Смяна на всички SSH Потребители.</translation>
    </message>
    <message>
        <source>Change All SSH Password</source>
        <translation>Смяна на всички SSH Пароли</translation>
    </message>
</context>
<context>
    <name>TDMData</name>
    <message>
        <source>Cannot prepare database %1: %2</source>
        <translation>Базата данни %1 не може да бъде подготвена: %2</translation>
    </message>
    <message>
        <source>Cannot open database %1: the file does not exist</source>
        <translation>Базата данни %1 не може да бъде отворена: файлът не съществува</translation>
    </message>
    <message>
        <source>The database password cannot be empty.</source>
        <translation>Паролата на базата данни не може да бъде празна.</translation>
    </message>
    <message>
        <source>Cannot create a copy of %1: %2</source>
        <translation>Не може да бъде създадено копие на %1: %2</translation>
    </message>
    <message>
        <source>Cannot change the database password: %1</source>
        <translation>Паролата на базата данни не може да бъде сменена: %1</translation>
    </message>
    <message>
        <source>The re-keyed copy did not open with the new password: %1</source>
        <translation>Прешифрованото копие не се отвори с новата парола: %1</translation>
    </message>
    <message>
        <source>Cannot replace %1 with its re-keyed copy</source>
        <translation>%1 не може да бъде заменен с прешифрованото си копие</translation>
    </message>
</context>
<context>
    <name>KeyPathStore</name>
    <message>
        <source>No data folder</source>
        <translation>Няма папка за данните</translation>
    </message>
</context>
<context>
    <name>DatabaseSettings</name>
    <message>
        <source>The database password is kept in the secret store, which did not give it: %1</source>
        <translation>Паролата на базата данни се пази в хранилището за тайни, което не я предостави: %1</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>%1 не може да бъде записан</translation>
    </message>
</context>
<context>
    <name>DataExchange</name>
    <message>
        <source>tunnels</source>
        <translation>тунели</translation>
    </message>
    <message>
        <source>logins</source>
        <translation>пароли</translation>
    </message>
    <message>
        <source>SFTP logins</source>
        <translation>SFTP пароли</translation>
    </message>
    <message>
        <source>bookmarks</source>
        <translation>отметки</translation>
    </message>
    <message>
        <source>favourites</source>
        <translation>фаворити</translation>
    </message>
    <message>
        <source>The %1 packet has fields this version does not know: %2</source>
        <translation>Пакетът с %1 има полета, които тази версия не познава: %2</translation>
    </message>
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
        <source>Field %1 must have a value (%2, row %3)</source>
        <translation>Полето %1 трябва да има стойност (%2, ред %3)</translation>
    </message>
    <message>
        <source>The table %1 has no column %2</source>
        <translation>Таблицата %1 няма колона %2</translation>
    </message>
    <message>
        <source>(%1, row %2)</source>
        <translation>(%1, ред %2)</translation>
    </message>
    <message>
        <source>Field %1 must have a value %2</source>
        <translation>Полето %1 трябва да има стойност %2</translation>
    </message>
    <message>
        <source>Value %1 of field %2 is outside %3 to %4 %5</source>
        <translation>Стойността %1 на полето %2 е извън границите от %3 до %4 %5</translation>
    </message>
    <message>
        <source>Value of field %1 is longer than %2 characters %3</source>
        <translation>Стойността на полето %1 е по-дълга от %2 знака %3</translation>
    </message>
    <message>
        <source>Rows %1 and %2 of the %3 packet have the same %4 "%5"</source>
        <translation>Редове %1 и %2 на пакета с %3 имат еднакви %4 "%5"</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>%1 не може да бъде прочетен: %2</translation>
    </message>
    <message>
        <source>%1 is larger than %2 MiB</source>
        <translation>%1 е по-голям от %2 MiB</translation>
    </message>
    <message>
        <source>%1 declares a document type; data packets have none</source>
        <translation>%1 обявява тип на документа; пакетите с данни нямат такъв</translation>
    </message>
    <message>
        <source>Tunnel %1 (row %2): %3</source>
        <translation>Тунел %1 (ред %2): %3</translation>
    </message>
    <message>
        <source>No new tunnel ID</source>
        <translation>Няма нов идентификатор на тунел</translation>
    </message>
    <message>
        <source>Logins are imported with their tunnels</source>
        <translation>Паролите се импортират заедно с тунелите си</translation>
    </message>
    <message>
        <source>Row %1 of the %2 packet: %3</source>
        <translation>Ред %1 на пакета с %2: %3</translation>
    </message>
</context>
</TS>
