#include <gtest/gtest.h>

#include "DataPacket.h"
#include "Schema.h"
#include "SqlDatabase.h"
#include "SqlStatement.h"
#include "TempFolder.h"
#include "TunnelMerge.h"

namespace {

class DataPacketTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.open(dir.file(QStringLiteral("t.abs")), QStringLiteral("pw")));
        ASSERT_TRUE(Schema::createMainTables(db));
        ASSERT_TRUE(Schema::createCommonTables(db));
        ASSERT_TRUE(db.exec(QStringLiteral(
            "insert into tarnwick (ID, TunnelName, LocalPort, SSHHost, SSHPort, SSHUser, SSHPassword, RemoteHost, "
            "RemotePort, Enable, Remark, RemoteMAC) values "
            "(7, 'b', 1, 'h', 22, NULL, 'pw  ', 'r', 2, NULL, 'abc \t\n', ''),"
            "(3, 'a', 1, 'h', 22, 'u', '', 'r', 2, 1, NULL, NULL)")));
    }

    TempFolder dir;
    SqlDatabase db;
};

TEST_F(DataPacketTest, QueryPacketCarriesMetadataNullsOrderAndTheValueRule) {
    SqlStatement q(db, TunnelMerge::tunnelSelect());
    DataPacket p;
    Result r = DataPacket::fromQuery(q, p);
    ASSERT_TRUE(r) << qPrintable(r.error());

    ASSERT_EQ(p.fields().size(), 13);
    using T = DataPacket::FieldType;
    struct Expect {
        const char* name;
        T type;
        int size;
        bool required;
    };
    const Expect expected[] = {
        {"ID", T::AutoInc, 0, true},      {"TunnelName", T::Text, 254, true}, {"LocalPort", T::Integer, 0, true},
        {"SSHHost", T::Text, 1024, true}, {"SSHUser", T::Text, 254, false},   {"Enable", T::Integer, 0, false},
        {"Remark", T::Text, 1024, false}, {"RemoteMAC", T::Text, 17, false},  {"OLDID", T::AutoInc, 0, true}};
    for (const Expect& e : expected) {
        const int i = p.fieldIndex(QString::fromLatin1(e.name));
        ASSERT_GE(i, 0) << e.name;
        EXPECT_EQ(p.fields()[i].type, e.type) << e.name;
        EXPECT_EQ(p.fields()[i].size, e.size) << e.name;
        EXPECT_EQ(p.fields()[i].required, e.required) << e.name;
    }
    EXPECT_EQ(p.fields().last().name, QStringLiteral("OLDID"));

    ASSERT_EQ(p.rowCount(), 2);
    auto value = [&](int row, const char* name) { return p.rows()[row][p.fieldIndex(QString::fromLatin1(name))]; };
    EXPECT_EQ(value(0, "TunnelName"), QVariant(QStringLiteral("a")));  // ordered by ID
    EXPECT_EQ(value(1, "OLDID"), QVariant(qlonglong(7)));
    EXPECT_TRUE(value(1, "SSHUser").isNull());
    EXPECT_TRUE(value(1, "Enable").isNull());
    EXPECT_EQ(value(1, "SSHPassword"), QVariant(QStringLiteral("pw")));
    EXPECT_EQ(value(1, "Remark"), QVariant(QStringLiteral("abc")));
    EXPECT_EQ(value(1, "RemoteMAC"), QVariant(QStringLiteral("")));
    EXPECT_FALSE(value(1, "RemoteMAC").isNull());

    QByteArray xml;
    ASSERT_TRUE(p.toXml(xml));
    DataPacket back;
    r = DataPacket::fromXml(xml, back);
    ASSERT_TRUE(r) << qPrintable(r.error());
    ASSERT_EQ(back.fields().size(), p.fields().size());
    for (int i = 0; i < p.fields().size(); ++i) {
        EXPECT_EQ(back.fields()[i].name, p.fields()[i].name);
        EXPECT_EQ(back.fields()[i].type, p.fields()[i].type);
        EXPECT_EQ(back.fields()[i].size, p.fields()[i].size);
        EXPECT_EQ(back.fields()[i].required, p.fields()[i].required);
    }
    EXPECT_EQ(back.rows(), p.rows());
}

TEST(DataPacket, MalformedPacketsAreRefused) {
    const QByteArray head =
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"N\" fieldtype=\"i4\" required=\"true\"/>"
        "<FIELD attrname=\"S\" fieldtype=\"string.uni\" WIDTH=\"3\"/>"
        "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    const QByteArray tail = "</ROWDATA></DATAPACKET>";
    DataPacket ok;
    ASSERT_TRUE(DataPacket::fromXml(head + "<ROW N=\"1\" S=\"ab \"/><ROW N=\"-2\"/>" + tail, ok));
    EXPECT_EQ(ok.rows().size(), 2);
    EXPECT_EQ(ok.rows()[0][1], QVariant(QStringLiteral("ab")));

    const QByteArray bad[] = {
        "",
        "not xml",
        "<OTHER/>",
        head + "<ROW N=\"1\"/>",                           // truncated
        head + "<ROW N=\"x\"/>" + tail,                    // not an integer
        head + "<ROW S=\"a\"/>" + tail,                    // required value missing
        head + "<ROW N=\"1\" S=\"abcd\"/>" + tail,         // longer than its width
        head + "<ROW N=\"1\" Z=\"1\"/>" + tail,            // unknown field
        head + "<ROW N=\"1\"/>" + tail + "<DATAPACKET/>",  // two roots
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"blob\"/></FIELDS></METADATA><ROWDATA/>"
        "</DATAPACKET>",
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/><FIELD attrname=\"a\" "
        "fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA/></DATAPACKET>",
        "<DATAPACKET><ROWDATA/></DATAPACKET>",
    };
    for (const QByteArray& xml : bad) {
        DataPacket p;
        EXPECT_FALSE(DataPacket::fromXml(xml, p)) << xml.constData();
    }
}

TEST(DataPacket, FieldCountAndValueLengthAreBounded) {
    auto packet = [](int fields, const QByteArray& row) -> QByteArray {
        QByteArray xml = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
        for (int i = 0; i < fields; ++i) {
            xml += "<FIELD attrname=\"F" + QByteArray::number(i) + "\" fieldtype=\"string.uni\"/>";
        }
        return xml + "</FIELDS><PARAMS/></METADATA><ROWDATA>" + row + "</ROWDATA></DATAPACKET>";
    };
    DataPacket p;
    EXPECT_TRUE(DataPacket::fromXml(packet(DataPacket::kMaxFields, "<ROW F0=\"a\"/>"), p));
    EXPECT_EQ(p.fieldIndex(QStringLiteral("f255")), 255);
    Result tooMany = DataPacket::fromXml(packet(20000, "<ROW F0=\"a\"/>"), p);
    EXPECT_FALSE(tooMany);
    EXPECT_TRUE(tooMany.error().contains(QStringLiteral("more than 256 fields"))) << qPrintable(tooMany.error());
    EXPECT_FALSE(
        DataPacket::fromXml(packet(1, "<ROW F0=\"" + QByteArray(DataPacket::kMaxValueChars + 1, 'a') + "\"/>"), p));
    EXPECT_TRUE(DataPacket::fromXml(packet(1, "<ROW F0=\"" + QByteArray(1000, 'a') + "\" RowState=\"4\"/>"), p));
}

TEST(DataPacket, ACharacterXmlCannotCarryIsAnErrorNotAGarbledFile) {
    DataPacket p;
    p.addField({QStringLiteral("S"), DataPacket::FieldType::Text, 0, false});
    ASSERT_TRUE(p.appendRow(QVariantList{QVariant(QString(QStringLiteral("a") + QChar(1) + QStringLiteral("b")))}));
    QByteArray xml;
    const Result r = p.toXml(xml);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.error().contains(QStringLiteral("U+0001"))) << qPrintable(r.error());
}

TEST_F(DataPacketTest, AFailedMergeLeavesTheTablesAsTheyWere) {
    ASSERT_TRUE(db.exec(QStringLiteral("insert into TLogins (TUNNELID, TUser) values (3, 'x')")));
    DataPacket tunnels;
    DataPacket logins;
    ASSERT_TRUE(TunnelMerge::readPackets(db, tunnels, logins));
    DataPacket twice = tunnels;
    ASSERT_TRUE(twice.appendRow(tunnels.rows()[0]));  // the same name again: the unique index refuses it
    const Result r = TunnelMerge::merge(db, twice, logins);
    EXPECT_FALSE(r);
    DataPacket after;
    DataPacket afterLogins;
    ASSERT_TRUE(TunnelMerge::readPackets(db, after, afterLogins));
    EXPECT_EQ(after.rows(), tunnels.rows());
    EXPECT_EQ(afterLogins.rows(), logins.rows());
}

}  // namespace
