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
</TS>
