#include <gtest/gtest.h>

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ServerConfPaths.h"
#include "ServerIni.h"
#include "ServerIniFields.h"
#include "TempFolder.h"

namespace {

QByteArray readAll(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& name, const QByteArray& content) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

}  // namespace

TEST(ServerIni, SetValueChangesOnlyItsLine) {
    ServerIni ini;
    ini.parse(
        "; the server's settings\r\n[DatabasePath]\r\npath=/old/tarnwick.abs\r\nPASSWORD=secret\r\n\r\n"
        "[SERVER]\r\nBINDADDRESS=127.0.0.1\r\n\r\n[OTHER]\r\nDSPORT=1\r\n");
    ASSERT_TRUE(ini.setValue(QStringLiteral("DATABASEPATH"), QStringLiteral("PATH"), QStringLiteral("/new/db.abs")));
    ASSERT_TRUE(ini.setValue(QStringLiteral("SERVER"), QStringLiteral("DSPORT"), QStringLiteral("21201")));
    EXPECT_EQ(ini.content(),
              QByteArray("; the server's settings\r\n[DatabasePath]\r\npath=/new/db.abs\r\nPASSWORD=secret\r\n\r\n"
                         "[SERVER]\r\nBINDADDRESS=127.0.0.1\r\nDSPORT=21201\r\n\r\n[OTHER]\r\nDSPORT=1\r\n"));
    EXPECT_EQ(ini.value(QStringLiteral("server"), QStringLiteral("dsport")), QStringLiteral("21201"));
    EXPECT_EQ(ini.value(QStringLiteral("OTHER"), QStringLiteral("DSPORT")), QStringLiteral("1"));
}

TEST(ServerIni, AddsSectionsToAnEmptyFileAndRefusesLineBreaks) {
    ServerIni ini;
    ini.parse(QByteArray());
    ASSERT_TRUE(ini.setValue(QStringLiteral("DATABASEPATH"), QStringLiteral("PATH"), QStringLiteral("/db.abs")));
    ASSERT_TRUE(ini.setValue(QStringLiteral("SERVER"), QStringLiteral("DSPORT"), QStringLiteral("21200")));
    EXPECT_EQ(ini.content(), QByteArray("[DATABASEPATH]\nPATH=/db.abs\n\n[SERVER]\nDSPORT=21200\n"));

    const Result refused =
        ini.setValue(QStringLiteral("DATABASEPATH"), QStringLiteral("PATH"), QStringLiteral("/x\n[SERVER]\nDSPORT=1"));
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(ini.value(QStringLiteral("DATABASEPATH"), QStringLiteral("PATH")), QStringLiteral("/db.abs"));
}

TEST(ServerIniFields, MissingFileAndBadValuesGiveDefaults) {
    TempFolder dir;
    ServerIniFields fields;
    ASSERT_TRUE(ServerIniFields::read(dir.file(QStringLiteral("none.ini")), fields));
    EXPECT_EQ(fields.databasePath, ServerConfPaths::defaultDatabasePath());
    EXPECT_EQ(fields.port, 21200);
    EXPECT_TRUE(fields.tls) << "a new file serves HTTPS";

    writeAll(dir.file(QStringLiteral("a.ini")), "[SERVER]\nDSPORT=abc\n[DATABASEPATH]\nPATH=/srv/t.abs\n");
    ASSERT_TRUE(ServerIniFields::read(dir.file(QStringLiteral("a.ini")), fields));
    EXPECT_EQ(fields.databasePath, QStringLiteral("/srv/t.abs"));
    EXPECT_EQ(fields.port, 21200);
}

TEST(ServerIniFields, UnreadableFileIsNotOverwritten) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    TempFolder dir;
    const QString name = dir.file(QStringLiteral("TarnwickServer.ini"));
    writeAll(name, "[SERVER]\nDSPORT=1\nOTHER=kept\n");
    QFile::setPermissions(name, QFileDevice::WriteOwner);
    ServerIniFields fields;
    fields.databasePath = QStringLiteral("/db.abs");
    fields.port = 2;
    EXPECT_FALSE(fields.write(name).ok());
    QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(readAll(name), QByteArray("[SERVER]\nDSPORT=1\nOTHER=kept\n"));
}

TEST(ServerIniFields, TlsSettingsReadAndWritten) {
    TempFolder dir;
    const QString name = dir.file(QStringLiteral("TarnwickServer.ini"));
    struct Case {
        const char* what;
        QByteArray before;
        bool tls;
        QString cert;
        QString key;
        QByteArray after;
    };
    const QList<Case> cases = {
        {"no TLS key reads as off; empty paths add no keys", "[SERVER]\nDSPORT=1\n", true, {}, {},
         "[SERVER]\nDSPORT=2\nTLS=1\n\n[DATABASEPATH]\nPATH=/db.abs\n"},
        {"off without a TLS key adds none", "[SERVER]\nDSPORT=1\n", false, {}, {},
         "[SERVER]\nDSPORT=2\n\n[DATABASEPATH]\nPATH=/db.abs\n"},
        {"paths written", "[SERVER]\nTLS=1\n", false, QStringLiteral("/etc/t/cert.pem"), QStringLiteral("k.pem"),
         "[SERVER]\nTLS=0\nDSPORT=2\nTLSCERT=/etc/t/cert.pem\nTLSKEY=k.pem\n\n[DATABASEPATH]\nPATH=/db.abs\n"},
        {"a path emptied over an existing key", "[SERVER]\nTLS=1\nTLSCERT=c.pem\nTLSKEY=k.pem\n", true, {}, {},
         "[SERVER]\nTLS=1\nTLSCERT=\nTLSKEY=\nDSPORT=2\n\n[DATABASEPATH]\nPATH=/db.abs\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeAll(name, c.before);
        ServerIniFields read;
        ASSERT_TRUE(ServerIniFields::read(name, read));
        EXPECT_EQ(read.tls, c.before.contains("TLS=1"));
        ServerIniFields fields{QStringLiteral("/db.abs"), 2, c.tls, c.cert, c.key};
        ASSERT_TRUE(fields.write(name));
        EXPECT_EQ(readAll(name), c.after);
        ASSERT_TRUE(ServerIniFields::read(name, read));
        EXPECT_EQ(read.tls, c.tls);
        EXPECT_EQ(read.tlsCertificate, c.cert);
        EXPECT_EQ(read.tlsKey, c.key);
    }
}

TEST(ServerIniFields, SavedAsRootTheFileStaysTheServiceUsers) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root saves files of other users";
    }
    TempFolder dir;
    const QString name = dir.file(QStringLiteral("TarnwickServer.ini"));
    const QString fresh = dir.file(QStringLiteral("sub/TarnwickServer.ini"));
    writeAll(name, "[SERVER]\nDSPORT=1\n");
    ASSERT_EQ(::chown(QFile::encodeName(name).constData(), 65534, 65534), 0);
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("sub"))));
    ASSERT_EQ(::chown(QFile::encodeName(dir.file(QStringLiteral("sub"))).constData(), 65534, 65534), 0);
    ServerIniFields fields;
    fields.databasePath = QStringLiteral("/db.abs");
    fields.port = 2;
    for (const QString& file : {name, fresh}) {
        ASSERT_TRUE(fields.write(file));
        const QFileInfo info(file);
        EXPECT_EQ(info.ownerId(), 65534u) << qPrintable(file);
        EXPECT_EQ(info.groupId(), 65534u) << qPrintable(file);
        EXPECT_EQ(info.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    }
}
