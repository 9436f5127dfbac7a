<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="bg_BG">
<context>
    <name>FileActions</name>
    <message>
        <source>Make Dir</source>
        <translation>Нова папка</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Преименува</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Изтрива</translation>
    </message>
    <message>
        <source>View file</source>
        <translation>Виж файла</translation>
    </message>
    <message>
        <source>Open File/Folder</source>
        <translation>Отвори файл/папка</translation>
    </message>
    <message>
        <source>Download/Upload</source>
        <translation>Свали/Качи</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Свойства</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Изрежи</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копирай</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Постави</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Търсене</translation>
    </message>
    <message>
        <source>Locate</source>
        <translation>Намери</translation>
    </message>
    <message>
        <source>Locate Next</source>
        <translation>Намери следващ</translation>
    </message>
    <message>
        <source>Locate Previous</source>
        <translation>Намери предишен</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Избери всичко</translation>
    </message>
    <message>
        <source>Select none</source>
        <translation>Избери нищо</translation>
    </message>
    <message>
        <source>Invert Selection</source>
        <translation>Инвертиране на селекцията</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Опресни</translation>
    </message>
    <message>
        <source>Show/Hide Log</source>
        <translation>Покажи/Скрии Лог</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Качи</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Свали</translation>
    </message>
</context>
<context>
    <name>FileListModel</name>
    <message>
        <source>Name</source>
        <translation>Име</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Date modified</source>
        <translation>Дата промяна</translation>
    </message>
    <message>
        <source>Rights</source>
        <translation>Права</translation>
    </message>
    <message>
        <source>Attr</source>
        <translation>Аттр</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Папка</translation>
    </message>
</context>
<context>
    <name>FileRules</name>
    <message>
        <source>No files selected!</source>
        <translation>Не сте избрали файл!</translation>
    </message>
    <message>
        <source>Select one file!</source>
        <translation>Изберете един файл!</translation>
    </message>
    <message>
        <source>Select one file or folder!</source>
        <translation>Изберете един файл или фолдер!</translation>
    </message>
</context>
<context>
    <name>FileTexts</name>
    <message>
        <source>Folder</source>
        <translation>Папка</translation>
    </message>
    <message>
        <source> already exists.</source>
        <translation> вече съществува.</translation>
    </message>
    <message>
        <source>Do you want to replace it?</source>
        <translation>Желаете ли да го припокриете?</translation>
    </message>
    <message>
        <source>New directory</source>
        <translation>Нова папка</translation>
    </message>
    <message>
        <source>Rename &quot;%1&quot; to</source>
        <translation>Преименува &quot;%1&quot; на</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Преименува</translation>
    </message>
    <message>
        <source>Do you really want to delete the %1?</source>
        <translation>Наистина ли искате да изтриете %1?</translation>
    </message>
    <message>
        <source>Locate</source>
        <translation>Намери</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Име</translation>
    </message>
    <message>
        <source>Click locate first!</source>
        <translation>Натиснете намери първо!</translation>
    </message>
    <message>
        <source>File or Directory not found!</source>
        <translation>Файлът или директорията не са намерени!</translation>
    </message>
    <message>
        <source>Enter User!</source>
        <translation>Въведете потребител!</translation>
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
        <source>Log</source>
        <translation>Лог</translation>
    </message>
    <message>
        <source>The name &quot;%1&quot; cannot be used in a path.</source>
        <translation>Името &quot;%1&quot; не може да се използва в път.</translation>
    </message>
    <message>
        <source>Cannot create folder </source>
        <translation>Не може да се създаде папка </translation>
    </message>
    <message>
        <source>Cannot copy file </source>
        <translation>Не може да се копира файл </translation>
    </message>
    <message>
        <source>Cannot create folder:</source>
        <translation>Не може да се създаде папка:</translation>
    </message>
    <message>
        <source>Can not copy: </source>
        <translation>Не може да се копира: </translation>
    </message>
    <message>
        <source>CONTINUE?</source>
        <translation>ПРОДЪЛЖЕНИЕ?</translation>
    </message>
    <message>
        <source>File or Directory with this name already exist!</source>
        <translation>Файл или директория с такова име вече съществува!</translation>
    </message>
    <message>
        <source>Dowload file </source>
        <translation>Сваляне на файл </translation>
    </message>
    <message>
        <source>Download </source>
        <translation>Сваляне на </translation>
    </message>
    <message>
        <source> files</source>
        <translation> файла </translation>
    </message>
    <message>
        <source> to local directory: </source>
        <translation> в локална директория </translation>
    </message>
    <message>
        <source>Upload file </source>
        <translation>Качване на файл </translation>
    </message>
    <message>
        <source>Upload </source>
        <translation>Качване на </translation>
    </message>
    <message>
        <source> to remote directory: </source>
        <translation> в отдалечена директория </translation>
    </message>
    <message>
        <source>Skipped: the name cannot be used in a local path: </source>
        <translation>Пропуснат: името не може да бъде локален път: </translation>
    </message>
    <message>
        <source>Skipped: symbolic link </source>
        <translation>Пропусната символна връзка </translation>
    </message>
    <message>
        <source>Skipped: folder already visited or too deep </source>
        <translation>Пропусната папка (вече обходена или твърде дълбоко) </translation>
    </message>
</context>
<context>
    <name>PathTreePanel</name>
    <message>
        <source>Desktop</source>
        <translation>Работен плот</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Домашна папка</translation>
    </message>
    <message>
        <source>Current Path</source>
        <translation>Текущ път</translation>
    </message>
</context>
<context>
    <name>ProgressPanel</name>
    <message>
        <source>Copy From:</source>
        <translation>Копиране от:</translation>
    </message>
    <message>
        <source>Local File:</source>
        <translation>Локален файл:</translation>
    </message>
    <message>
        <source>Copy To:</source>
        <translation>Копиране на:</translation>
    </message>
    <message>
        <source>Remote File:</source>
        <translation>Отдалечен файл:</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Спри</translation>
    </message>
    <message>
        <source>Items: </source>
        <translation>Елементи: </translation>
    </message>
    <message>
        <source> of </source>
        <translation> от </translation>
    </message>
</context>
<context>
    <name>SftpTransfer</name>
    <message>
        <source>No such file</source>
        <translation>Няма такъв файл</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Достъпът е отказан</translation>
    </message>
    <message>
        <source>File already exists</source>
        <translation>Файлът вече съществува</translation>
    </message>
    <message>
        <source>Connection lost</source>
        <translation>Връзката е прекъсната</translation>
    </message>
    <message>
        <source>SFTP failure</source>
        <translation>SFTP грешка</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Прекратено</translation>
    </message>
    <message>
        <source>File shrank</source>
        <translation>Файлът се смали</translation>
    </message>
</context>
<context>
    <name>SftpWorker</name>
    <message>
        <source>No such file</source>
        <translation>Няма такъв файл</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Достъпът е отказан</translation>
    </message>
    <message>
        <source>Connection lost</source>
        <translation>Връзката е прекъсната</translation>
    </message>
    <message>
        <source>SFTP failure</source>
        <translation>SFTP грешка</translation>
    </message>
    <message>
        <source>Already connected</source>
        <translation>Вече е свързан</translation>
    </message>
    <message>
        <source>Cannot create an SSH session</source>
        <translation>Не може да се създаде SSH сесия</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Прекратено</translation>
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
        <source>Not connected</source>
        <translation>Няма връзка</translation>
    </message>
    <message>
        <source>Cannot start SFTP</source>
        <translation>SFTP не може да се стартира</translation>
    </message>
</context>
<context>
    <name>SftpWriteChannel</name>
    <message>
        <source>Cannot start SFTP</source>
        <translation>SFTP не може да се стартира</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Прекратено</translation>
    </message>
    <message>
        <source>Connection lost</source>
        <translation>Връзката е прекъсната</translation>
    </message>
    <message>
        <source>Timeout</source>
        <translation>Изтекло време за изчакване</translation>
    </message>
    <message>
        <source>SFTP failure</source>
        <translation>SFTP грешка</translation>
    </message>
    <message>
        <source>No such file</source>
        <translation>Няма такъв файл</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Достъпът е отказан</translation>
    </message>
</context>
<context>
    <name>TFrmSFTP</name>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Редактира</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Търсене</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Избор</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Относно</translation>
    </message>
    <message>
        <source>File Manager</source>
        <translation>Файлов мениджър</translation>
    </message>
</context>
<context>
    <name>TFrmSFTPLogin</name>
    <message>
        <source>SFTP login</source>
        <translation>SFTP вход</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Хост</translation>
    </message>
    <message>
        <source>Port </source>
        <translation>Порт </translation>
    </message>
    <message>
        <source>User</source>
        <translation>Потребител</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Парола</translation>
    </message>
    <message>
        <source>Remark</source>
        <translation>Забележка</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Запис</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Изтриване</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Вход</translation>
    </message>
    <message>
        <source>Key file</source>
        <translation>Файл с ключ</translation>
    </message>
</context>
<context>
    <name>WorkingPanel</name>
    <message>
        <source>...WORKING...</source>
        <translation>...РАБОТЯ...</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Спри</translation>
    </message>
</context>
<context>
    <name>ResultListModel</name>
    <message>
        <source>Name</source>
        <translation>Име</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Folder path</source>
        <translation>Папка път</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Папка</translation>
    </message>
</context>
<context>
    <name>TFrmResult</name>
    <message>
        <source>Open folder location</source>
        <translation>Отвори местоположението</translation>
    </message>
    <message>
        <source>View File</source>
        <translation>Виж файла</translation>
    </message>
    <message>
        <source>Open File/Folder</source>
        <translation>Отвори файла/папка</translation>
    </message>
    <message>
        <source>Locate</source>
        <translation>Намери</translation>
    </message>
    <message>
        <source>Locate Next</source>
        <translation>Намери следващ</translation>
    </message>
    <message>
        <source>Locate Previous</source>
        <translation>Намери предишен</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Избери всичко</translation>
    </message>
    <message>
        <source>Select none</source>
        <translation>Избери нищо</translation>
    </message>
    <message>
        <source>Invert Selection</source>
        <translation>Инвертиране на селекцията</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Изход</translation>
    </message>
    <message>
        <source>Delete booktmark</source>
        <translation>Изтрива отметка</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Изтрива</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Търсене</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Избор</translation>
    </message>
    <message>
        <source>Bookmarks</source>
        <translation>Отметки</translation>
    </message>
    <message>
        <source>Search result for: </source>
        <translation>Резултат от търсенето за: </translation>
    </message>
    <message>
        <source>Are you sure?</source>
        <translation>Сигурни ли сте?</translation>
    </message>
</context>
<context>
    <name>SearchCommands</name>
    <message>
        <source>Search</source>
        <translation>Търсене</translation>
    </message>
</context>
<context>
    <name>PropertiesCommands</name>
    <message>
        <source>Location: </source>
        <translation>Местоположение: </translation>
    </message>
    <message>
        <source>Contains: %1 Files, %2 Folders</source>
        <translation>Съдържа: %1 файла, %2 фолдера</translation>
    </message>
    <message>
        <source>Size: %1 (%2 bytes)</source>
        <translation>Размер: %1 (%2 байта)</translation>
    </message>
</context>
<context>
    <name>TFrmSFTPProperties</name>
    <message>
        <source>Created:</source>
        <translation>Създаден:</translation>
    </message>
    <message>
        <source>Modified:</source>
        <translation>Променян:</translation>
    </message>
    <message>
        <source>Accessed:</source>
        <translation>Достъпван:</translation>
    </message>
    <message>
        <source>Owner:</source>
        <translation>Собственик:</translation>
    </message>
    <message>
        <source>Group:</source>
        <translation>Група:</translation>
    </message>
    <message>
        <source>Other:</source>
        <translation>Други:</translation>
    </message>
    <message>
        <source>Octal:</source>
        <translation>Осмично:</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Чете</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Пише</translation>
    </message>
    <message>
        <source>Execute</source>
        <translation>Изпълнява</translation>
    </message>
</context>
</TS>
