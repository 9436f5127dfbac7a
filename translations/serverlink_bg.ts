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
</TS>
