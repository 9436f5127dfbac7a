<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="bg_BG">
<context>
    <name>Dialogs</name>
    <message>
        <source>Are your sure?</source>
        <translation>Сигурни ли сте?</translation>
    </message>
</context>
</TS>
