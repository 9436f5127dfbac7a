<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="bg_BG">
<context>
    <name>ServerLinkCommands</name>
    <message>
        <source>Database received.</source>
        <translation>Базата данни е получена.</translation>
    </message>
    <message>
        <source>Database sended.</source>
        <translation>Базата данни е изпратена.</translation>
    </message>
    <message>
        <source>Data received.</source>
        <translation>Данните са получени.</translation>
    </message>
    <message>
        <source>Data sended.</source>
        <translation>Данните са изпратени.</translation>
    </message>
</context>
<context>
    <name>LocalBackup</name>
    <message>
        <source>Cannot create the backup folder %1</source>
        <translation>Папката за резервни копия %1 не може да бъде създадена</translation>
    </message>
    <message>
        <source>Cannot copy %1 to %2: the file already exists</source>
        <translation>%1 не може да бъде копиран в %2: файлът вече съществува</translation>
    </message>
    <message>
        <source>Cannot copy %1 to %2: %3</source>
        <translation>%1 не може да бъде копиран в %2: %3</translation>
    </message>
</context>
<context>
    <name>ServerConnection</name>
    <message>
        <source>The server did not answer</source>
        <translation>Сървърът не отговори</translation>
    </message>
    <message>
        <source>The server answered with HTTP status %1</source>
        <translation>Сървърът отговори с HTTP код %1</translation>
    </message>
    <message>
        <source>No server host is set</source>
        <translation>Не е зададен хост на сървъра</translation>
    </message>
    <message>
        <source>Invalid server host: %1</source>
        <translation>Невалиден хост на сървъра: %1</translation>
    </message>
    <message>
        <source>Invalid server port: %1</source>
        <translation>Невалиден порт на сървъра: %1</translation>
    </message>
</context>
<context>
    <name>ServerLinkActions</name>
    <message>
        <source>%1 does not answer as TarnwickServer</source>
        <translation>%1 не отговаря като TarnwickServer</translation>
    </message>
    <message>
        <source>Cannot keep the received database: %1</source>
        <translation>Получената база данни не може да бъде запазена: %1</translation>
    </message>
    <message>
        <source>The received file is not a usable Tarnwick database: %1</source>
        <translation>Полученият файл не е използваема база данни на Tarnwick: %1</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>%1 не може да бъде прочетен: %2</translation>
    </message>
    <message>
        <source>The server sent no tunnel or logins packet</source>
        <translation>Сървърът не изпрати пакет с тунели или потребители</translation>
    </message>
    <message>
        <source>The received database does not open with this computer's database password: the passwords differ. Set the same database password in Settings here and as PASSWORD in TarnwickServer.ini.</source>
        <translation>Получената база данни не се отваря с паролата на базата данни на този компютър: паролите се различават. Задайте една и съща парола на базата данни в Настройки тук и като PASSWORD в TarnwickServer.ini.</translation>
    </message>
</context>
<context>
    <name>ServerConnection</name>
    <message>
        <source>The certificate of %1 is not accepted yet (SHA-256 %2); nothing was sent.</source>
        <translation>Сертификатът на %1 все още не е приет (SHA-256 %2); нищо не беше изпратено.</translation>
    </message>
    <message>
        <source>The server %1 presented another TLS certificate than the one accepted for it. The connection was refused and nothing was sent: someone may be posing as the server.</source>
        <translation>Сървърът %1 представи TLS сертификат, различен от приетия за него. Връзката беше отказана и нищо не беше изпратено: някой може да се представя за сървъра.</translation>
    </message>
    <message>
        <source>Accepted certificate (SHA-256): %1</source>
        <translation>Приет сертификат (SHA-256): %1</translation>
    </message>
    <message>
        <source>Presented certificate (SHA-256): %1</source>
        <translation>Представен сертификат (SHA-256): %1</translation>
    </message>
    <message>
        <source>If the server's certificate was replaced on purpose, use "Forget the server's certificate" in Settings and connect again.</source>
        <translation>Ако сертификатът на сървъра е сменен нарочно, използвайте „Забравете сертификата на сървъра“ в Настройки и се свържете отново.</translation>
    </message>
    <message>
        <source>No TLS connection could be made. If the server runs without TLS (TLS=0 in its INI file), turn off "Use TLS" in Settings.</source>
        <translation>Не можа да се осъществи TLS връзка. Ако сървърът работи без TLS (TLS=0 в неговия INI файл), изключете „Използвайте TLS“ в Настройки.</translation>
    </message>
</context>
<context>
    <name>ServerLinkCommands</name>
    <message>
        <source>The authenticity of server can not be verified.</source>
        <translation>Автентичността на сървъра не може да бъде проверена.</translation>
    </message>
    <message>
        <source>SHA-256 fingerprint of the TLS certificate received from server %1: %2.</source>
        <translation>SHA-256 отпечатък на TLS сертификата, получен от сървъра %1: %2.</translation>
    </message>
    <message>
        <source>TarnwickServer writes its fingerprint into its log at every start.</source>
        <translation>TarnwickServer записва своя отпечатък в журнала си при всяко стартиране.</translation>
    </message>
    <message>
        <source>Are you sure you want to continue connecting?</source>
        <translation>Сигурни ли сте, че искате да продължите свързването?</translation>
    </message>
    <message>
        <source>"Use TLS" is off: the server's user name and password and all data travel over the network in clear text. Use this only on a trusted network.</source>
        <translation>„Използвайте TLS“ е изключено: потребителското име и паролата за сървъра и всички данни минават по мрежата като открит текст. Използвайте това само в доверена мрежа.</translation>
    </message>
    <message>
        <source>The server's certificate was not accepted.</source>
        <translation>Сертификатът на сървъра не беше приет.</translation>
    </message>
</context>
<context>
    <name>ServerConnection</name>
    <message>
        <source>Invalid Username or Password.</source>
        <translation>Невалидно потребителско име или парола.</translation>
    </message>
</context>
</TS>
