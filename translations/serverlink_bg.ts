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
</TS>
