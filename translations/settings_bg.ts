<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="bg_BG">
<context>
    <name>TFrmConf</name>
    <message>
        <source>Database password</source>
        <translation>Парола на базата данни</translation>
    </message>
    <message>
        <source>Encrypts the local database. The server link needs the same password as PASSWORD in TarnwickServer.ini.</source>
        <translation>Шифрира локалната база данни. Връзката със сървъра изисква същата парола като PASSWORD в TarnwickServer.ini.</translation>
    </message>
    <message>
        <source>The database password cannot be empty.</source>
        <translation>Паролата на базата данни не може да бъде празна.</translation>
    </message>
    <message>
        <source>The database password was not changed: %1</source>
        <translation>Паролата на базата данни не беше сменена: %1</translation>
    </message>
    <message>
        <source>No secret service answered: the database password is kept in the settings file, which only you can read.</source>
        <translation>Няма отговор от услуга за пазене на тайни: паролата на базата данни се пази във файла с настройки, който само вие можете да четете.</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Хост</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Порт</translation>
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
        <source>PIN</source>
        <translation>ПИН</translation>
    </message>
    <message>
        <source>Confirm PIN</source>
        <translation>Потвърди ПИН</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Подразбиране</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Запис</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отказ</translation>
    </message>
    <message>
        <source> Language </source>
        <translation> Език </translation>
    </message>
    <message>
        <source>Styles</source>
        <translation>Стилове</translation>
    </message>
    <message>
        <source> Master PIN </source>
        <translation> Главен PIN </translation>
    </message>
    <message>
        <source> Tarnwick database server </source>
        <translation> Tarnwick база данни сървър </translation>
    </message>
    <message>
        <source>Default port 21200</source>
        <translation>Порт по подразбиране 21200</translation>
    </message>
    <message>
        <source>Style %1 not found.</source>
        <translation>Стилът %1 не е намерен.</translation>
    </message>
    <message>
        <source>Enter valid Host!</source>
        <translation>Въведете валиден Host!</translation>
    </message>
    <message>
        <source>PIN can be from 0000 to 9999</source>
        <translation>ПИН може да бъде от 0000 до 9999</translation>
    </message>
    <message>
        <source>The PIN and confirmation PIN did not match.</source>
        <translation>ПИН кодът и ПИН за потвърждение не съвпадат.</translation>
    </message>
</context>
<context>
    <name>TFormTarnwick</name>
    <message>
        <source>Style %1 not found.</source>
        <translation>Стилът %1 не е намерен.</translation>
    </message>
    <message>
        <source>Stop the running tunnels before local data is replaced from the server.</source>
        <translation>Спрете стартираните тунели, преди локалните данни да бъдат заменени от сървъра.</translation>
    </message>
</context>
<context>
    <name>TFrmConf</name>
    <message>
        <source>Use TLS</source>
        <translation>Използвайте TLS</translation>
    </message>
    <message>
        <source>Without TLS the server's user name, password and data travel in clear text.</source>
        <translation>Без TLS потребителското име, паролата и данните за сървъра минават като открит текст.</translation>
    </message>
    <message>
        <source>Forget the server's certificate</source>
        <translation>Забравете сертификата на сървъра</translation>
    </message>
    <message>
        <source>No certificate is kept for the server %1.</source>
        <translation>Не е запазен сертификат за сървъра %1.</translation>
    </message>
    <message>
        <source>The certificate of the server %1 is forgotten: the next connection shows the server's certificate and asks again.</source>
        <translation>Сертификатът на сървъра %1 е забравен: следващото свързване ще покаже сертификата на сървъра и ще попита отново.</translation>
    </message>
</context>
<context>
    <name>TunnelOptionsPane</name>
    <message>
        <source> Dropped tunnels </source>
        <translation> Прекъснали тунели </translation>
    </message>
    <message>
        <source>Reconnect dropped tunnels</source>
        <translation>Свързвайте отново прекъсналите тунели</translation>
    </message>
    <message>
        <source>Notify when a tunnel drops</source>
        <translation>Известявайте, когато тунел прекъсне</translation>
    </message>
    <message>
        <source>Keep-alive interval</source>
        <translation>Интервал на проверката за връзка</translation>
    </message>
    <message>
        <source> s</source>
        <translation> с</translation>
    </message>
    <message>
        <source>Keep-alive count</source>
        <translation>Брой проверки за връзка</translation>
    </message>
    <message>
        <source>Without a word from its server for an interval, a tunnel asks the server for an answer; with no answer for interval × count seconds it counts as dropped.</source>
        <translation>Когато сървърът не е казал нищо за един интервал, тунелът го моли за отговор; без отговор за интервал × брой секунди тунелът се смята за прекъснал.</translation>
    </message>
    <message>
        <source> Programs </source>
        <translation> Програми </translation>
    </message>
    <message>
        <source>putty beside this program, else on PATH</source>
        <translation>putty до тази програма, иначе от PATH</translation>
    </message>
    <message>
        <source>Terminal</source>
        <translation>Терминал</translation>
    </message>
    <message>
        <source>The terminal that runs the console SSH client, followed by its option for the command to run.</source>
        <translation>Терминалът, в който работи конзолният SSH клиент, следван от опцията му за командата, която да изпълни.</translation>
    </message>
    <message>
        <source>Remote Desktop</source>
        <translation>Отдалечен работен плот</translation>
    </message>
    <message>
        <source>The Remote Desktop client with its options; HOST and PORT are replaced by the address and port it connects to.</source>
        <translation>Клиентът за отдалечен работен плот с опциите му; HOST и PORT се заменят с адреса и порта, към които се свързва.</translation>
    </message>
    <message>
        <source>Put the user and password in the browser's address</source>
        <translation>Слагайте потребителя и паролата в адреса за браузъра</translation>
    </message>
    <message>
        <source>The browser keeps the address, password included, in its history.</source>
        <translation>Браузърът пази адреса, заедно с паролата, в историята си.</translation>
    </message>
</context>
</TS>
