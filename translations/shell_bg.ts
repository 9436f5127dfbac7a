<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="bg_BG">
<context>
    <name>InfoLine</name>
    <message>
        <source>Local IP Address: </source>
        <translation>Локален IP адрес: </translation>
    </message>
    <message>
        <source>, Computer Name: </source>
        <translation>, Компютър име: </translation>
    </message>
    <message>
        <source>, Internet IP Address: </source>
        <translation>, Интернет IP адрес: </translation>
    </message>
</context>
<context>
    <name>TFormTarnwick</name>
    <message>
        <source>Connecting… %1</source>
        <translation>Свързване… %1</translation>
    </message>
    <message>
        <source>%1 was open to other users (mode %2); it is now private.</source>
        <translation>%1 беше достъпен за други потребители (права %2); вече е личен.</translation>
    </message>
    <message>
        <source>%1 is open to other users (mode %2) and could not be made private.</source>
        <translation>%1 е достъпен за други потребители (права %2) и не можа да стане личен.</translation>
    </message>
    <message>
        <source>The database uses the built-in default password: &lt;a href=&quot;settings&quot;&gt;set your own in Settings&lt;/a&gt;</source>
        <translation>Базата данни използва вградената парола по подразбиране: &lt;a href=&quot;settings&quot;&gt;задайте своя в Настройки&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Tunnels</source>
        <translation>Тунели</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Лог</translation>
    </message>
    <message>
        <source>Double mouse click for favorites menu or Right mouse click for functions menu</source>
        <translation>Двоен клик с мишката за менюто с фаворитите или десен бутон на мишката за менюто с функциите</translation>
    </message>
    <message>
        <source>Remark: </source>
        <translation>Забележка: </translation>
    </message>
    <message>
        <source>Tarnwick must be Run as Administrator!</source>
        <translation>Tarnwick трябва да е стартиран 
 с администраторски права (Run as Administrator)!</translation>
    </message>
    <message>
        <source>Start All</source>
        <translation>Стартира всички</translation>
    </message>
    <message>
        <source>Start all enabled tunnels</source>
        <translation>Стартира всички активни тунели</translation>
    </message>
    <message>
        <source>Restart All</source>
        <translation>Рестартира всички</translation>
    </message>
    <message>
        <source>Restart all enabled tunnels</source>
        <translation>Рестартира всички активни тунели</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>Спира всички</translation>
    </message>
    <message>
        <source>Stop all tunnels</source>
        <translation>Спира всички тунели</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Търсене</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Филтриране</translation>
    </message>
    <message>
        <source>Locate</source>
        <translation>Позициониране</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Оригинал</translation>
    </message>
    <message>
        <source>Add Favorite</source>
        <translation>Добави фаворит</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Сваляне</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Относно</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Add / Edit</source>
        <translation>Добавяне / Редактиране</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Нов</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Редактиране</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копиране</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Изтриване</translation>
    </message>
    <message>
        <source>Remove all tunnels</source>
        <translation>Изтриване на всички тунели</translation>
    </message>
    <message>
        <source>Remove all favorites</source>
        <translation>Изтриване на всички фаворити</translation>
    </message>
    <message>
        <source>Functions</source>
        <translation>Функции</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Стартира</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Рестартира</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Спира</translation>
    </message>
    <message>
        <source>Reconnect when dropped</source>
        <translation>Свързва отново при прекъсване</translation>
    </message>
    <message>
        <source>Bring this tunnel back when its connection drops.</source>
        <translation>Свързва тунела отново, когато връзката му прекъсне.</translation>
    </message>
    <message>
        <source>Delete host key</source>
        <translation>Изтриване на хост ключа</translation>
    </message>
    <message>
        <source>Clear Log</source>
        <translation>Изчисти лога</translation>
    </message>
    <message>
        <source>SSH Host Tools</source>
        <translation>SSH хост-инструменти</translation>
    </message>
    <message>
        <source>DNS Record Query</source>
        <translation>DNS запис</translation>
    </message>
    <message>
        <source>Remote Host Tools</source>
        <translation>Отдалечен хост-инструменти</translation>
    </message>
    <message>
        <source>Remote Desktop</source>
        <translation>Отдалечен работен плот</translation>
    </message>
    <message>
        <source>Browse (http)</source>
        <translation>Навигирай (http)</translation>
    </message>
    <message>
        <source>Browse (https)</source>
        <translation>Навигирай (https)</translation>
    </message>
    <message>
        <source>Wake-up</source>
        <translation>Събуди</translation>
    </message>
    <message>
        <source>MAC Address Lookup</source>
        <translation>Проверка на MAC адрес</translation>
    </message>
    <message>
        <source>Port Scan</source>
        <translation>Сканиране на портове</translation>
    </message>
    <message>
        <source>Local Port</source>
        <translation>Локален порт</translation>
    </message>
    <message>
        <source>SSH Port</source>
        <translation>SSH порт</translation>
    </message>
    <message>
        <source>Remote Port</source>
        <translation>Отдалечен порт</translation>
    </message>
    <message>
        <source>Passwords</source>
        <translation>Пароли</translation>
    </message>
    <message>
        <source>User / Password</source>
        <translation>Потребител / Парола</translation>
    </message>
    <message>
        <source>Change SSH User</source>
        <translation>Смяна на SSH Потребител</translation>
    </message>
    <message>
        <source>Change SSH Password</source>
        <translation>Смяна на SSH Парола</translation>
    </message>
    <message>
        <source>Change All SSH Users</source>
        <translation>Смяна на всички SSH Потребители.</translation>
    </message>
    <message>
        <source>Change All SSH Password</source>
        <translation>Смяна на всички SSH Пароли</translation>
    </message>
    <message>
        <source>Database</source>
        <translation>База</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Архивиране</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Възстановяване</translation>
    </message>
    <message>
        <source>Export tunnels and passwords</source>
        <translation>Експорт на тунелите и паролите</translation>
    </message>
    <message>
        <source>Export SFTP passwords</source>
        <translation>Експорт на SFTP паролите</translation>
    </message>
    <message>
        <source>Export bookmarks</source>
        <translation>Експорт на отметките</translation>
    </message>
    <message>
        <source>Export favorites</source>
        <translation>Експорт на фаворитите</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Импорт</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Инструменти</translation>
    </message>
    <message>
        <source>File Manager</source>
        <translation>Файлов мениджър</translation>
    </message>
    <message>
        <source>Internet IP Information</source>
        <translation>Интернет IP информация</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Сървър</translation>
    </message>
    <message>
        <source>Get database from server</source>
        <translation>Вземете база данни от сървъра</translation>
    </message>
    <message>
        <source>Put database to server</source>
        <translation>Поставете базата данни на сървъра</translation>
    </message>
    <message>
        <source>Get tunnels and passwords from server</source>
        <translation>Вземете тунели и пароли от сървъра</translation>
    </message>
    <message>
        <source>Put tunnels and passwords to server</source>
        <translation>Сложете тунели и пароли на сървъра</translation>
    </message>
    <message>
        <source>Add to windows startup</source>
        <translation>Стартира с windows</translation>
    </message>
    <message>
        <source>Start Tarnwick with windows start.</source>
        <translation>Стартира Tarnwick-а със стартирането на windows.</translation>
    </message>
    <message>
        <source>Activate on startup</source>
        <translation>Старт със стартиране</translation>
    </message>
    <message>
        <source>Activate enabled tunnels on startup.</source>
        <translation>Стартира активните тунели със стартиране.</translation>
    </message>
    <message>
        <source>Hide on startup</source>
        <translation>Скрит при стартиране</translation>
    </message>
    <message>
        <source>Hide on startup. To show, click on windows try.</source>
        <translation>Скрива се при стартиране. За показване, кликнете на иконата до часовника.</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Скри</translation>
    </message>
    <message>
        <source>Hide. To show, click on windows try.</source>
        <translation>Скри. За показване, кликнете на иконата до часовника.</translation>
    </message>
    <message>
        <source>Donate</source>
        <translation>Дарение</translation>
    </message>
    <message>
        <source>&amp;Show</source>
        <translation>&amp;Покажи</translation>
    </message>
    <message>
        <source>&amp;Hide</source>
        <translation>&amp;Скри</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Относно</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Изход</translation>
    </message>
    <message>
        <source>Tunnel %1 dropped: %2</source>
        <translation>Тунел %1 прекъсна: %2</translation>
    </message>
    <message>
        <source>Tunnel %1 is back.</source>
        <translation>Тунел %1 работи отново.</translation>
    </message>
    <message>
        <source>%1 running, %2 reconnecting, %3 failed</source>
        <translation>%1 работят, %2 се свързват отново, %3 неуспешни</translation>
    </message>
</context>
<context>
    <name>TFrmAbout</name>
    <message>
        <source>About</source>
        <translation>Относно</translation>
    </message>
    <message>
        <source>Version </source>
        <translation>Версия </translation>
    </message>
    <message>
        <source>Tarnwick: File list</source>
        <translation>Tarnwick: Списък на файловете</translation>
    </message>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>Файлът %1 не може да бъде отворен: %2</translation>
    </message>
</context>
<context>
    <name>TFrmSearch</name>
    <message>
        <source>Cancel</source>
        <translation>Отказ</translation>
    </message>
    <message>
        <source>Include subdirectories</source>
        <translation>И в под директориите</translation>
    </message>
</context>
<context>
    <name>TFrmVhod</name>
    <message>
        <source>PIN</source>
        <translation>ПИН</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Вход</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Инструменти</translation>
    </message>
    <message>
        <source>PIN can be from 0000 to 9999</source>
        <translation>ПИН може да бъде от 0000 до 9999</translation>
    </message>
    <message>
        <source>Invalid PIN!</source>
        <translation>Невалиден ПИН!</translation>
    </message>
</context>
<context>
    <name>TunnelListModel</name>
    <message>
        <source>Connecting…</source>
        <translation>Свързване…</translation>
    </message>
    <message>
        <source>Tunnel Name</source>
        <translation>Име на тунела</translation>
    </message>
    <message>
        <source>Local Port</source>
        <translation>Локален порт</translation>
    </message>
    <message>
        <source>SSH Host</source>
        <translation>SSH хост</translation>
    </message>
    <message>
        <source>SSH Port</source>
        <translation>SSH порт</translation>
    </message>
    <message>
        <source>SSH User</source>
        <translation>SSH потребител</translation>
    </message>
    <message>
        <source>SSH Password</source>
        <translation>SSH парола</translation>
    </message>
    <message>
        <source>Remote Host</source>
        <translation>Отдалечен хост</translation>
    </message>
    <message>
        <source>Remote Port</source>
        <translation>Отдалечен порт</translation>
    </message>
    <message>
        <source>Remote Mac</source>
        <translation>Отдалечен Mac</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Активен</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Състояние</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>Работи</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Спрян</translation>
    </message>
    <message>
        <source>Reconnecting (attempt %1, next try in %2 s)</source>
        <translation>Повторно свързване (опит %1, следващ опит след %2 с)</translation>
    </message>
    <message>
        <source>Failed: %1</source>
        <translation>Неуспешен: %1</translation>
    </message>
</context>
<context>
    <name>ShowRequest</name>
    <message>
        <source>Cannot listen on %1: %2</source>
        <translation>Не може да се приемат заявки на %1: %2</translation>
    </message>
</context>
</TS>
