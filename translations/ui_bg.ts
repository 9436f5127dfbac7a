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
<context>
    <name>LoginQuestionsDialog</name>
    <message>
        <source>SSH log-in</source>
        <translation>SSH вход</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отказ</translation>
    </message>
    <message>
        <source>Enter the passphrase of the key file %1.</source>
        <translation>Въведете паролата на файла с ключа %1.</translation>
    </message>
    <message>
        <source>Wrong passphrase, please try again.</source>
        <translation>Грешна парола, опитайте отново.</translation>
    </message>
    <message>
        <source>Passphrase:</source>
        <translation>Парола на ключа:</translation>
    </message>
</context>
</TS>
