#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "DataExchange.h"
#include "DataPacket.h"
#include "ExchangeData.h"
#include "PrivateFiles.h"
#include "SqlStatement.h"
#include "StoreFixture.h"
#include "TempFolder.h"
#include "TunnelMerge.h"

namespace {

using Kind = DataExchange::Kind;

QStringList withoutOrphans(QStringList lines) {
    lines.removeIf([](const QString& l) { return l.startsWith(QStringLiteral("<null>|")); });
    return lines;
}

void writeText(const QString& file, const QByteArray& text) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

class DataExchangeTest : public ::testing::Test {
protected:
    void SetUp() override { seedExchangeData(source.data().ABSDatabase1()); }
    SqlDatabase& src() { return source.data().ABSDatabase1(); }
    SqlDatabase& dst() { return target.data().ABSDatabase1(); }

    StoreFixture source;
    StoreFixture target;
    TempFolder files;
};

// Every kind goes out to its file and comes back into another database with every value: NULL stays NULL,
// empty stays empty, Cyrillic and 1024-character remarks whole, trailing blanks removed; the rows already
// there are replaced, the tunnels get new IDs and the logins follow them (a login of no tunnel is left out).
TEST_F(DataExchangeTest, EveryKindRoundTripsThroughItsFile) {
    target.addTunnel(QStringLiteral("Old"), 9000);
    seedExchangeData(dst());  // same IDs, other rows to be replaced
    ASSERT_TRUE(dst().exec(QStringLiteral("update sftp set PASS = 'old'; delete from favorites where MENULANGUAGE = 0")));

    QStringList written;
    ASSERT_TRUE(DataExchange::exportTunnels(src(), files.path(), QStringLiteral("123"), &written));
    EXPECT_EQ(written, QStringList({files.file("tarnwick_123.XML"), files.file("TLogins_123.XML")}));
    for (const auto& [kind, name] : {std::pair{Kind::Sftp, "sftp.XML"}, std::pair{Kind::Bookmarks, "bookmarks.XML"},
                                     std::pair{Kind::Favorites, "favorites.XML"}}) {
        ASSERT_TRUE(DataExchange::exportKind(src(), kind, files.file(QLatin1String(name))));
        EXPECT_EQ(PrivateFiles::modeText(files.file(QLatin1String(name))), QStringLiteral("0600"));
    }

    DataPacket tunnels, logins;
    ASSERT_TRUE(DataExchange::readFile(files.file("tarnwick_123.XML"), tunnels));
    ASSERT_TRUE(DataExchange::readFile(files.file("TLogins_123.XML"), logins));
    EXPECT_EQ(DataExchange::kindsOf(tunnels), QList<Kind>{Kind::Tunnels});
    EXPECT_TRUE(DataExchange::kindsOf(logins).isEmpty());
    Result r = DataExchange::importTunnels(dst(), tunnels, &logins);
    ASSERT_TRUE(r) << r.error().toStdString();
    for (const auto& [kind, name] : {std::pair{Kind::Sftp, "sftp.XML"}, std::pair{Kind::Bookmarks, "bookmarks.XML"},
                                     std::pair{Kind::Favorites, "favorites.XML"}}) {
        DataPacket packet;
        ASSERT_TRUE(DataExchange::readFile(files.file(QLatin1String(name)), packet));
        ASSERT_EQ(DataExchange::kindsOf(packet), QList<Kind>{kind}) << name;
        r = DataExchange::importRows(dst(), kind, packet);
        ASSERT_TRUE(r) << name << ": " << r.error().toStdString();
    }

    for (const char* table : {"tarnwick", "sftp", "bookmarks", "favorites"}) {
        EXPECT_EQ(dumpTable(dst(), QLatin1String(table)), dumpTable(src(), QLatin1String(table), true)) << table;
    }
    EXPECT_EQ(dumpTable(dst(), QStringLiteral("TLogins")), withoutOrphans(dumpTable(src(), QStringLiteral("TLogins"), true)));
    // New IDs, in packet order.
    SqlStatement ids(dst(), QStringLiteral("select ID from tarnwick order by ID"));
    QList<qlonglong> got;
    while (ids.next()) {
        got << ids.value(0).toLongLong();
    }
    EXPECT_EQ(got, QList<qlonglong>({13, 14, 15}));
    // The favourites file carries no IDSORT and the import keeps its order across both languages.
    DataPacket favorites;
    ASSERT_TRUE(DataExchange::readFile(files.file("favorites.XML"), favorites));
    EXPECT_EQ(favorites.fieldIndex(QStringLiteral("IDSORT")), -1);
    EXPECT_EQ(dumpTable(dst(), QStringLiteral("favorites")).first(), QStringLiteral("0|PStop|Stop"));
}

// The logins file is found by dropping as many characters as "tarnwick_" has from the front of the name.
TEST(DataExchangeNames, CompanionLoginsFileByPrefixLength) {
    const std::pair<const char*, const char*> cases[] = {
        {"/x/tarnwick_1234.XML", "/x/TLogins_1234.XML"},
        {"/x/backup_2_1234.XML", "/x/TLogins_1234.XML"},
        {"/x/Tarnwick_55.xml", "/x/TLogins_55.xml"},
        {"/x/short.XML", "/x/TLogins_"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(DataExchange::companionLoginsFile(QLatin1String(in)), QLatin1String(out)) << in;
    }
}

// A server link packet imports as an export does, and an exported file merges on the server side.
TEST_F(DataExchangeTest, ExportFilesAndServerLinkPacketsAreOneFormat) {
    DataPacket tunnels, logins;
    ASSERT_TRUE(TunnelMerge::readPackets(src(), tunnels, logins));
    Result r = DataExchange::importTunnels(dst(), tunnels, &logins);
    ASSERT_TRUE(r) << r.error().toStdString();
    EXPECT_EQ(dumpTable(dst(), QStringLiteral("tarnwick")), dumpTable(src(), QStringLiteral("tarnwick"), true));

    ASSERT_TRUE(DataExchange::exportTunnels(src(), files.path(), QStringLiteral("7")));
    DataPacket fileTunnels, fileLogins;
    ASSERT_TRUE(DataExchange::readFile(files.file("tarnwick_7.XML"), fileTunnels));
    ASSERT_TRUE(DataExchange::readFile(files.file("TLogins_7.XML"), fileLogins));
    r = TunnelMerge::merge(dst(), fileTunnels, fileLogins);
    ASSERT_TRUE(r) << r.error().toStdString();
    EXPECT_EQ(dumpTable(dst(), QStringLiteral("TLogins")).size(), 3);
}

// Packets that must not reach the tables: each is refused by the check, and the import leaves every table
// as it was.
TEST_F(DataExchangeTest, BadPacketsAreRefusedAndChangeNothing) {
    ASSERT_TRUE(DataExchange::exportTunnels(src(), files.path(), QStringLiteral("1")));
    QFile f(files.file("tarnwick_1.XML"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    f.close();
    const QByteArray row3 = QByteArrayLiteral("TunnelName=\"Third\"");
    ASSERT_TRUE(good.contains(row3));
    ASSERT_TRUE(good.contains("LocalPort=\"8082\""));

    struct Case {
        const char* what;
        QByteArray xml;
        const char* error;
    };
    auto replaced = [&](const QByteArray& from, const QByteArray& to) { return QByteArray(good).replace(from, to); };
    const Case cases[] = {
        {"name twice (letter case differs)", replaced(row3, "TunnelName=\"web\""), "same TunnelName"},
        {"local port twice", replaced("LocalPort=\"8082\"", "LocalPort=\"8080\""), "same LocalPort"},
        {"port out of range", replaced("LocalPort=\"8082\"", "LocalPort=\"70000\""), "outside 1 to 65535"},
        {"unknown column", replaced("<FIELD attrname=\"OLDID\"", "<FIELD attrname=\"Colour\" fieldtype=\"i4\"/><FIELD attrname=\"OLDID\""),
         "fields this version does not know: Colour"},
        {"name longer than the column", replaced(row3, "TunnelName=\"" + QByteArray(255, 'n') + "\""), "longer than 254"},
        {"required value missing", replaced(row3, ""), "TunnelName must have a value"},
        {"integer that is text", replaced("attrname=\"LocalPort\" fieldtype=\"i4\"", "attrname=\"LocalPort\" fieldtype=\"string.uni\" WIDTH=\"9\""),
         "LocalPort of the tunnels packet is not an integer field"},
    };
    const QStringList before = dumpAll(dst());
    seedExchangeData(dst());
    const QStringList seeded = dumpAll(dst());
    ASSERT_NE(before, seeded);
    for (const Case& c : cases) {
        ASSERT_NE(c.xml, good) << c.what;
        DataPacket packet;
        Result r = DataPacket::fromXml(c.xml, packet);
        if (r) {
            r = DataExchange::importTunnels(dst(), packet, nullptr);
        }
        ASSERT_FALSE(r) << c.what;
        EXPECT_TRUE(r.error().contains(QLatin1String(c.error))) << c.what << ": " << r.error().toStdString();
        EXPECT_EQ(dumpAll(dst()), seeded) << c.what;
    }
}

// Files are read with a bound and without entities.
TEST_F(DataExchangeTest, FilesWithEntitiesOrTooLargeAreNotRead) {
    const QString entities = files.file("entities.XML");
    writeText(entities,
              "<?xml version=\"1.0\"?><!DOCTYPE DATAPACKET [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
              "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"HOST\" fieldtype=\"string.uni\" "
              "WIDTH=\"1024\"/></FIELDS></METADATA><ROWDATA><ROW HOST=\"&b;\"/></ROWDATA></DATAPACKET>");
    DataPacket packet;
    Result r = DataExchange::readFile(entities, packet);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().contains(QStringLiteral("document type"))) << r.error().toStdString();

    const QString large = files.file("large.XML");
    {
        QFile f(large);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(DataExchange::kMaxFileBytes + 1));
    }
    r = DataExchange::readFile(large, packet);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().contains(QStringLiteral("larger than"))) << r.error().toStdString();
}

}  // namespace
