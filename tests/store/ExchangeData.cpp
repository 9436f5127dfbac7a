#include "ExchangeData.h"

#include "DataPacket.h"
#include "SqlDatabase.h"
#include "SqlStatement.h"

namespace {

void run(SqlDatabase& db, const QString& sql, const QVariantList& values) {
    SqlStatement q(db, sql);
    for (int i = 0; i < values.size(); ++i) {
        (void)q.bind(QStringLiteral("p%1").arg(i), values[i]);
    }
    const Result r = q.exec();
    if (!r) {
        qFatal("%s", qPrintable(r.error()));
    }
}

}  // namespace

void seedExchangeData(SqlDatabase& db) {
    const QString tunnel = QStringLiteral(
        "insert into tarnwick (ID, TunnelName, LocalPort, SSHHost, SSHPort, SSHUser, SSHPassword, RemoteHost, "
        "RemotePort, Enable, Remark, RemoteMAC) values (:p0, :p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10, :p11)");
    const QVariant null;
    run(db, tunnel,
        {3, "Web", 8080, "ssh.example.com", 22, null, "", "10.0.0.5", 80, 1, QString(1024, QChar(0x0436)), null});
    run(db, tunnel,
        {7, "Файлов сървър  ", 8081, "сървър.example", 2222, "потребител", "p@ss  ", "10.0.0.6", 445, 0, "", "00:11:22:33:44:55"});
    run(db, tunnel, {12, "Third", 8082, "127.0.0.1", 22, "", null, "localhost", 3389, null, null, ""});
    const QString login =
        QStringLiteral("insert into TLogins (ID, TUNNELID, TUser, TPassword, Remark) values (:p0, :p1, :p2, :p3, :p4)");
    run(db, login, {1, 7, "admin", null, "първи"});
    run(db, login, {4, 12, "root ", "secret", null});
    run(db, login, {5, 7, "", "", ""});
    run(db, login, {9, 99, "orphan", "x", null});
    const QString sftp =
        QStringLiteral("insert into sftp (HOST, PORT, USERNAME, PASS, Remark) values (:p0, :p1, :p2, :p3, :p4)");
    run(db, sftp, {"files.example", 22, "ivan", null, null});
    run(db, sftp, {"сървър.bg", 2022, "мария", "парола", QString(1024, QLatin1Char('r'))});
    const QString bookmark = QStringLiteral(
        "insert into bookmarks (ID, FOCUSEDVIEW, TYPEBOOK, BOOK, PATH) values (:p0, :p1, :p2, :p3, :p4)");
    run(db, bookmark, {2, 1, 1, "Home", "/home/ivan"});
    run(db, bookmark, {6, 2, 2, "Сървър", "/srv/данни "});
    const QString favorite =
        QStringLiteral("insert into favorites (MENULANGUAGE, MENUNAME, MENUCAPTION) values (:p0, :p1, :p2)");
    run(db, favorite, {0, "PStop", "Stop"});
    run(db, favorite, {1, "PStart", "Старт"});
    run(db, favorite, {0, "PingSSHHost1", "SSH Host Tools - Ping"});
    run(db, favorite, {1, "PingSSHHost1", "SSH инструменти - Ping"});
}

QStringList dumpTable(SqlDatabase& db, const QString& table, bool trimmed) {
    QString sql;
    if (table == QLatin1String("tarnwick")) {
        sql = QStringLiteral(
            "select TunnelName, LocalPort, SSHHost, SSHPort, SSHUser, SSHPassword, RemoteHost, RemotePort, Enable, "
            "Remark, RemoteMAC from tarnwick order by LocalPort");
    } else if (table == QLatin1String("TLogins")) {
        sql = QStringLiteral(
            "select t.TunnelName, l.TUser, l.TPassword, l.Remark from TLogins l left join tarnwick t on t.ID = "
            "l.TUNNELID order by t.LocalPort, l.ID");
    } else if (table == QLatin1String("sftp")) {
        sql = QStringLiteral("select * from sftp order by HOST");
    } else if (table == QLatin1String("bookmarks")) {
        sql = QStringLiteral("select FOCUSEDVIEW, TYPEBOOK, BOOK, PATH from bookmarks order by ID");
    } else {
        sql = QStringLiteral("select MENULANGUAGE, MENUNAME, MENUCAPTION from favorites order by IDSORT");
    }
    QStringList lines;
    SqlStatement q(db, sql);
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.columnNames().size(); ++i) {
            const QVariant v = q.value(i);
            QString text = v.isNull() ? QStringLiteral("<null>") : v.toString();
            if (trimmed && !v.isNull()) {
                text = DataPacket::trimTrailing(text);
            }
            values << text;
        }
        lines << values.join(QLatin1Char('|'));
    }
    if (!q.status()) {
        lines << QStringLiteral("error: ") + q.status().error();
    }
    return lines;
}

QStringList dumpAll(SqlDatabase& db) {
    QStringList all;
    for (const char* table : {"tarnwick", "TLogins", "sftp", "bookmarks", "favorites"}) {
        all << QLatin1String(table) << dumpTable(db, QLatin1String(table));
    }
    return all;
}
