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
    <message>
        <source>SHA-256 fingerprint: %1.</source>
        <translation>SHA-256 отпечатък: %1.</translation>
    </message>
    <message>
        <source>The server %1 presented a different key than the one stored for it.</source>
        <translation>Сървърът %1 представи ключ, различен от записания за него.</translation>
    </message>
    <message>
        <source>Stored key: %1</source>
        <translation>Записан ключ: %1</translation>
    </message>
    <message>
        <source>Presented key: %1</source>
        <translation>Представен ключ: %1</translation>
    </message>
</context>
<context>
    <name>TunnelController</name>
    <message>
        <source>Tunnel %1: SSH server %2:%3, local port %4.</source>
        <translation>Тунел %1: SSH сървър %2:%3, локален порт %4.</translation>
    </message>
    <message>
        <source>Tunnel %1 did not start (SSH server %2:%3, local port %4): %5</source>
        <translation>Тунел %1 не стартира (SSH сървър %2:%3, локален порт %4): %5</translation>
    </message>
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
    <message>
        <source>Tunnel %1 dropped: %2</source>
        <translation>Тунел %1 прекъсна: %2</translation>
    </message>
    <message>
        <source>Tunnel %1: reconnecting, attempt %2 in %3 s.</source>
        <translation>Тунел %1: повторно свързване, опит %2 след %3 с.</translation>
    </message>
    <message>
        <source>Tunnel %1 reconnected.</source>
        <translation>Тунел %1 е свързан отново.</translation>
    </message>
    <message>
        <source>Tunnel %1 failed: %2</source>
        <translation>Тунел %1 е неуспешен: %2</translation>
    </message>
</context>
<context>
    <name>SshForward</name>
    <message>
        <source>Cannot create an SSH session</source>
        <translation>SSH сесия не може да бъде създадена</translation>
    </message>
    <message>
        <source>Timeout connecting to %1</source>
        <translation>Времето за свързване с %1 изтече</translation>
    </message>
    <message>
        <source>Cannot connect</source>
        <translation>Не може да се свърже</translation>
    </message>
    <message>
        <source>Authentication failed</source>
        <translation>Неуспешно удостоверяване</translation>
    </message>
    <message>
        <source>No answer to the keep-alive</source>
        <translation>Няма отговор на проверката за връзка</translation>
    </message>
    <message>
        <source>The server closed the connection</source>
        <translation>Сървърът затвори връзката</translation>
    </message>
    <message>
        <source>Reconnecting is off</source>
        <translation>Повторното свързване е изключено</translation>
    </message>
</context>
<context>
    <name>SshAuthenticator</name>
    <message>
        <source>Key file %1 not found.</source>
        <translation>Файлът с ключа %1 не е намерен.</translation>
    </message>
    <message>
        <source>Permissions %1 for '%2' are too open.
It is required that your private key files are NOT accessible by others.
This private key will be ignored.</source>
        <translation>Правата %1 за '%2' са твърде отворени.
Частните ключове не трябва да са достъпни за други потребители.
Този частен ключ ще бъде пренебрегнат.</translation>
    </message>
    <message>
        <source>none</source>
        <translation>няма</translation>
    </message>
    <message>
        <source>Authentication failed</source>
        <translation>Неуспешно удостоверяване</translation>
    </message>
    <message>
        <source>Authentication failed. Methods tried: %1. Methods the server accepts: %2.</source>
        <translation>Неуспешно удостоверяване. Опитани методи: %1. Методи, които сървърът приема: %2.</translation>
    </message>
    <message>
        <source>agent</source>
        <translation>агент</translation>
    </message>
    <message>
        <source>key file</source>
        <translation>файл с ключ</translation>
    </message>
    <message>
        <source>No passphrase given for key file %1.</source>
        <translation>Не е въведена парола за файла с ключа %1.</translation>
    </message>
    <message>
        <source>Cannot read key file %1.</source>
        <translation>Файлът с ключа %1 не може да бъде прочетен.</translation>
    </message>
    <message>
        <source>Wrong passphrase for key file %1.</source>
        <translation>Грешна парола за файла с ключа %1.</translation>
    </message>
    <message>
        <source>The server refused key file %1.</source>
        <translation>Сървърът отказа файла с ключа %1.</translation>
    </message>
    <message>
        <source>password</source>
        <translation>парола</translation>
    </message>
    <message>
        <source>Log-in cancelled: the server's questions were not answered.</source>
        <translation>Влизането е отменено: въпросите на сървъра останаха без отговор.</translation>
    </message>
</context>
<context>
    <name>SshAuthenticator</name>
    <message>
        <source>Connection lost</source>
        <translation>Връзката е прекъсната</translation>
    </message>
</context>
<context>
    <name>TunnelChannel</name>
    <message>
        <source>The tunnel's client is gone</source>
        <translation>Клиентът на тунела вече не съществува</translation>
    </message>
</context>
<context>
    <name>TunnelController</name>
    <message>
        <source>Not connected</source>
        <translation>Няма връзка</translation>
    </message>
</context>
</TS>
