<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="bg_BG" sourcelanguage="en">
<context>
    <name>HostKeyStore</name>
    <message>
        <source>The authenticity of server can not be verified.</source>
        <translation>Автентичността на сървъра не може да бъде проверена.</translation>
    </message>
    <message>
        <source>Fingerprint for the key received from server: </source>
        <translation>Отпечатъка за ключа, получени от сървъра:</translation>
    </message>
    <message>
        <source>Key length: </source>
        <translation>Дължина на ключа е: </translation>
    </message>
    <message>
        <source> bits.</source>
        <translation> бита.</translation>
    </message>
    <message>
        <source>Are you sure you want to continue connecting?</source>
        <translation>Сигурни ли сте, че искате да продължите свързването?</translation>
    </message>
    <message>
        <source>Cannot write the key file %1.</source>
        <translation>Файлът с ключа %1 не може да бъде записан.</translation>
    </message>
    <message>
        <source>Cannot read the key file %1.</source>
        <translation>Файлът с ключа %1 не може да бъде прочетен.</translation>
    </message>
</context>
<context>
    <name>TunnelController</name>
    <message>
        <source>Host key not verified.</source>
        <translation>Хост ключа не е проверен.</translation>
    </message>
    <message>
        <source>Please delete host key, restart application and try again.</source>
        <translation>Моля изтриите хост ключа, рестартирайте програмата и опитайте отново.</translation>
    </message>
    <message>
        <source>Starting tunnel %1.</source>
        <translation>Стартиране на тунел %1.</translation>
    </message>
    <message>
        <source>Tunnel %1 started.</source>
        <translation>Тунел %1 е стартиран.</translation>
    </message>
    <message>
        <source>Stopping tunnel %1.</source>
        <translation>Спиране на тунел %1.</translation>
    </message>
    <message>
        <source>Tunnel %1 stopped.</source>
        <translation>Тунел %1 е спрян.</translation>
    </message>
    <message>
        <source>Starting all tunnels.</source>
        <translation>Стартиране на всички тунели.</translation>
    </message>
    <message>
        <source>All tunnels started.</source>
        <translation>Всички тунели са стартирани.</translation>
    </message>
    <message>
        <source>Stopping all tunnels.</source>
        <translation>Спиране на всички тунели.</translation>
    </message>
    <message>
        <source>All tunnels stopped.</source>
        <translation>Всички тунели са спряни.</translation>
    </message>
    <message>
        <source>Host key deleted successful.</source>
        <translation>Хост ключа е изтрит.</translation>
    </message>
    <message>
        <source>Restart application and try again.</source>
        <translation>Рестартирайте програмата и опитайте отново.</translation>
    </message>
    <message>
        <source>Host key cannot be deleted.</source>
        <translation>Хост ключа не може да бъде изтрит.</translation>
    </message>
</context>
</TS>
