<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="bg_BG">
<context>
    <name>DatabaseBackup</name>
    <message>
        <source>The backup %1 does not read back: %2</source>
        <translation>Архивът %1 не може да бъде прочетен: %2</translation>
    </message>
    <message>
        <source>%1 is the database in use</source>
        <translation>%1 е базата данни, която се използва</translation>
    </message>
    <message>
        <source>Cannot create a copy of %1: %2</source>
        <translation>Не може да бъде създадено копие на %1: %2</translation>
    </message>
    <message>
        <source>%1 does not open with the given password: %2</source>
        <translation>%1 не се отваря с дадената парола: %2</translation>
    </message>
    <message>
        <source>Cannot change the password of the restored copy: %1</source>
        <translation>Паролата на възстановеното копие не може да бъде сменена: %1</translation>
    </message>
    <message>
        <source>%1 is not a usable Tarnwick database: %2</source>
        <translation>%1 не е използваема база данни на Tarnwick: %2</translation>
    </message>
    <message>
        <source>Cannot replace %1</source>
        <translation>%1 не може да бъде заменен</translation>
    </message>
</context>
<context>
    <name>DatabaseCommands</name>
    <message>
        <source>Backup</source>
        <translation>Архивиране</translation>
    </message>
    <message>
        <source>Backup started</source>
        <translation>Стартиране на архивирането</translation>
    </message>
    <message>
        <source>Backup completed successfully.</source>
        <translation>Архивирането завърши успешни.</translation>
    </message>
    <message>
        <source>Backup failed.</source>
        <translation>Архивирането не беше успешно.</translation>
    </message>
    <message>
        <source>Restore started</source>
        <translation>Стартиране на възстановяването</translation>
    </message>
    <message>
        <source>Restore completed successfully.</source>
        <translation>Възстановяването завърши успешно.</translation>
    </message>
    <message>
        <source>Restore failed.</source>
        <translation>Възстановяването не беше успешно.</translation>
    </message>
    <message>
        <source>Export tunnels and passwords</source>
        <translation>Експорт на тунелите и паролите</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 вече съществува.
Да бъде ли заменен?</translation>
    </message>
    <message>
        <source>Export completed successfully.</source>
        <translation>Експорта завърши успешни.</translation>
    </message>
    <message>
        <source>Export Favorites</source>
        <translation>Експорт на фаворитите</translation>
    </message>
    <message>
        <source>Import completed successfully.</source>
        <translation>Импорта завърши успешно.</translation>
    </message>
    <message>
        <source>Import failed.</source>
        <translation>Импорта не беше успешен.</translation>
    </message>
</context>
<context>
    <name>FavoritesMenus</name>
    <message>
        <source>Delete all favorites?</source>
        <translation>Изтриване на всички фаворити?</translation>
    </message>
</context>
<context>
    <name>TFrmBackupPassword</name>
    <message>
        <source>%1 does not open with the database password.
Password of the backup:</source>
        <translation>%1 не се отваря с паролата на базата данни.
Парола на архива:</translation>
    </message>
</context>
<context>
    <name>DatabaseCommands</name>
    <message>
        <source>%1 holds no tunnels, favourites, SFTP logins or bookmarks</source>
        <translation>%1 не съдържа тунели, фаворити, SFTP пароли или отметки</translation>
    </message>
</context>
</TS>
