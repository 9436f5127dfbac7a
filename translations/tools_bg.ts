<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="bg_BG">
<context>
    <name>ToolsCommands</name>
    <message>
        <source>Scan started</source>
        <translation>Стартира сканирането</translation>
    </message>
    <message>
        <source>Port %1%2 is openned</source>
        <translation>Порт %1%2 е отворен</translation>
    </message>
    <message>
        <source>Scan completed</source>
        <translation>Сканирането завърши успешно</translation>
    </message>
    <message>
        <source>Scan failed</source>
        <translation>Сканирането не беше успешно</translation>
    </message>
</context>
<context>
    <name>QuickPortCheck</name>
    <message>
        <source>Host %1 not found: %2</source>
        <translation>Хостът %1 не е намерен: %2</translation>
    </message>
    <message>
        <source>Invalid port %1.</source>
        <translation>Невалиден порт %1.</translation>
    </message>
    <message>
        <source>No answer from %1:%2 within %3 s.</source>
        <translation>Няма отговор от %1:%2 в рамките на %3 с.</translation>
    </message>
    <message>
        <source>Cannot connect to %1:%2: %3</source>
        <translation>Не може да се осъществи връзка с %1:%2: %3</translation>
    </message>
</context>
<context>
    <name>NetToolsCommands</name>
    <message>
        <source>Host</source>
        <translation>Хост</translation>
    </message>
    <message>
        <source>Ivalid host:</source>
        <translation>Невалиден хост:</translation>
    </message>
</context>
<context>
    <name>ReferenceCommands</name>
    <message>
        <source>MAC Address Lookup</source>
        <translation>Проверка на MAC адрес</translation>
    </message>
    <message>
        <source>Invalid MAC address.</source>
        <translation>Невалиден МАК адрес.</translation>
    </message>
    <message>
        <source>Enter valid Remote Mac Address!</source>
        <translation>Въведете валиден отдалечен Mac адрес!</translation>
    </message>
    <message>
        <source>File </source>
        <translation>Файл </translation>
    </message>
    <message>
        <source> is out of date.</source>
        <translation>е стар.</translation>
    </message>
    <message>
        <source>Download file?</source>
        <translation>Сваляне на файл </translation>
    </message>
    <message>
        <source>Download </source>
        <translation>Сваляне </translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>Сваля...</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Прекъсни</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Изход</translation>
    </message>
    <message>
        <source>Download is completed!</source>
        <translation>Свалянето завърши успешно!</translation>
    </message>
    <message>
        <source>Download is failed!</source>
        <translation>Свалянето не беше успешно!</translation>
    </message>
    <message>
        <source>Cannot open file %1: %2</source>
        <translation>Файлът %1 не може да се отвори: %2</translation>
    </message>
    <message>
        <source>No whois server is listed for %1; the answer comes from %2.</source>
        <translation>Няма whois сървър за %1 в списъците; отговорът е от %2.</translation>
    </message>
</context>
<context>
    <name>ReferenceDownload</name>
    <message>
        <source>Aborted</source>
        <translation>Прекъснато</translation>
    </message>
</context>
<context>
    <name>RemoteHostTools</name>
    <message>
        <source>Ivalid host:</source>
        <translation>Невалиден хост:</translation>
    </message>
    <message>
        <source>Invalid MAC address.</source>
        <translation>Невалиден МАК адрес.</translation>
    </message>
    <message>
        <source>The ifconfig output has no interface line before the line of network %1</source>
        <translation>Изходът на ifconfig няма ред с интерфейс преди реда на мрежа %1</translation>
    </message>
    <message>
        <source>Invalid interface name: %1</source>
        <translation>Невалидно име на интерфейс: %1</translation>
    </message>
</context>
<context>
    <name>RemoteHostCommands</name>
    <message>
        <source>Enter valid Remote Mac Address!</source>
        <translation>Въведете валиден отдалечен Mac адрес!</translation>
    </message>
    <message>
        <source>Ivalid host:</source>
        <translation>Невалиден хост:</translation>
    </message>
</context>
<context>
    <name>Launchers</name>
    <message>
        <source>No program is set for this command.</source>
        <translation>Няма зададена програма за тази команда.</translation>
    </message>
    <message>
        <source>Cannot start %1: the program is not found.</source>
        <translation>Не може да се стартира %1: програмата не е намерена.</translation>
    </message>
    <message>
        <source>Cannot start %1: %2</source>
        <translation>Не може да се стартира %1: %2</translation>
    </message>
</context>
<context>
    <name>LauncherCommands</name>
    <message>
        <source>Ivalid host:</source>
        <translation>Невалиден хост:</translation>
    </message>
    <message>
        <source>Cannot open %1</source>
        <translation>Не може да се отвори %1</translation>
    </message>
</context>
<context>
    <name>TFrmInetIPInfo</name>
    <message>
        <source>Internet IP Address Information</source>
        <translation>Интернет IP адрес информация</translation>
    </message>
    <message>
        <source>IP Address:</source>
        <translation>IP адрес:</translation>
    </message>
    <message>
        <source>Host name:</source>
        <translation>Host име:</translation>
    </message>
    <message>
        <source>City:</source>
        <translation>Град:</translation>
    </message>
    <message>
        <source>Region:</source>
        <translation>Регион:</translation>
    </message>
    <message>
        <source>Country:</source>
        <translation>Държава:</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>Местоположение:</translation>
    </message>
    <message>
        <source>Organisation:</source>
        <translation>Организация:</translation>
    </message>
    <message>
        <source>Postal code:</source>
        <translation>Пощенски код:</translation>
    </message>
    <message>
        <source>Time zone:</source>
        <translation>Времева зона:</translation>
    </message>
</context>
<context>
    <name>RemoteCommand</name>
    <message>
        <source>SSH error</source>
        <translation>Грешка на SSH</translation>
    </message>
    <message>
        <source>Ivalid host:</source>
        <translation>Невалиден хост:</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Прекратено</translation>
    </message>
    <message>
        <source>The command did not answer within %1 s</source>
        <translation>Командата не отговори в рамките на %1 с</translation>
    </message>
    <message>
        <source>Cannot create an SSH session</source>
        <translation>Не може да се създаде SSH сесия</translation>
    </message>
</context>
<context>
    <name>WhoisLookup</name>
    <message>
        <source>Cancelled</source>
        <translation>Прекратено</translation>
    </message>
    <message>
        <source>Connection to %1:%2 timed out</source>
        <translation>Времето за връзка с %1:%2 изтече</translation>
    </message>
    <message>
        <source>Read from %1:%2 timed out</source>
        <translation>Времето за четене от %1:%2 изтече</translation>
    </message>
    <message>
        <source>The answer of %1 is too long</source>
        <translation>Отговорът на %1 е твърде дълъг</translation>
    </message>
</context>
<context>
    <name>DnsRecordQuery</name>
    <message>
        <source>Out of memory</source>
        <translation>Няма достатъчно памет</translation>
    </message>
    <message>
        <source>Not an IPv4 address: %1</source>
        <translation>Не е IPv4 адрес: %1</translation>
    </message>
    <message>
        <source>Invalid name: %1</source>
        <translation>Невалидно име: %1</translation>
    </message>
</context>
<context>
    <name>PingTrace</name>
    <message>
        <source>Cancelled</source>
        <translation>Прекратено</translation>
    </message>
</context>
<context>
    <name>ReferenceDownload</name>
    <message>
        <source>The file is larger than %1 bytes</source>
        <translation>Файлът е по-голям от %1 байта</translation>
    </message>
</context>
</TS>
