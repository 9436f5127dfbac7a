// The rules of the network tools that need no peer: the whois server choice from the two reference
// lists, the MAC vendor lookup, the age of a reference list, the hop line and the remote command's quoting.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "MacLookup.h"
#include "PingTrace.h"
#include "QtPrinters.h"
#include "ReferenceLists.h"
#include "RemoteCommand.h"
#include "WhoisLookup.h"

namespace {

// The layout of the IANA file: quoted notes holding commas and line breaks, columns in its order.
const char* const kAddressSpace =
    "Prefix,Designation,Date,WHOIS,RDAP,Status [1],Note\n"
    "000/8,IANA - Local Identification,1981-09,,,RESERVED,[2]\n"
    "001/8,APNIC,2010-01,whois.apnic.net,https://rdap.apnic.net/,ALLOCATED,\n"
    "009/8,Administered by ARIN,1992-08,whois.arin.net,\"https://rdap.arin.net/registry\n"
    "http://rdap.arin.net/registry\",LEGACY,\"a note, with a comma\"\n"
    "010/8,IANA - Private Use,1995-06,,,RESERVED,[3]\n"
    "100/8,ARIN,2010-11,whois.arin.net.100,,ALLOCATED,\n"
    "127/8,IANA - Loopback,1981-09,,,RESERVED,[5]\n";

TEST(WhoisLookup, AddressServerFromPaddedFirstNumber) {
    const struct {
        const char* address;
        const char* padded;
        const char* server;
    } cases[] = {
        {"9.1.2.3", "009", "whois.arin.net"},      // one digit: two zeros
        {"100.1.2.3", "100", "whois.arin.net.100"},  // three digits: as it is
        {"1.2.3.4", "001", "whois.apnic.net"},
        {"10.0.0.1", "010", ""},  // a row without a whois server
        {"77.1.1.1", "077", ""},  // no row at all
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WhoisLookup::paddedPrefix(QString::fromLatin1(c.address)), QLatin1String(c.padded)) << c.address;
        EXPECT_EQ(WhoisLookup::serverForAddress(QString::fromLatin1(kAddressSpace), QString::fromLatin1(c.address)),
                  QLatin1String(c.server))
            << c.address;
    }
    EXPECT_EQ(WhoisLookup::paddedPrefix(QStringLiteral("12.1.1.1")), QStringLiteral("012"));
    // The columns are found by name, in any order; without them no server is chosen.
    EXPECT_EQ(WhoisLookup::serverForAddress(QStringLiteral("WHOIS,x,Prefix\r\nw.example,1,009/8\r\n"),
                                            QStringLiteral("9.9.9.9")),
              QStringLiteral("w.example"));
    EXPECT_EQ(WhoisLookup::serverForAddress(QStringLiteral("Block,Server\n009/8,w\n"), QStringLiteral("9.9.9.9")),
              QString());
}

TEST(WhoisLookup, CsvKeepsQuotedCommasAndLineBreaks) {
    const QList<QStringList> rows = WhoisLookup::parseCsv(QString::fromLatin1(kAddressSpace));
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows.at(3).size(), 7);
    EXPECT_EQ(rows.at(3).at(4), QStringLiteral("https://rdap.arin.net/registry\nhttp://rdap.arin.net/registry"));
    EXPECT_EQ(rows.at(3).at(6), QStringLiteral("a note, with a comma"));
    EXPECT_EQ(WhoisLookup::parseCsv(QStringLiteral("a,\"b \"\"c\"\"\",\n")).first(),
              (QStringList{"a", "b \"c\"", ""}));
}

TEST(WhoisLookup, DomainServerIsTheFirstKeyFound) {
    const QString list = QStringLiteral(
        "# comment line\n"
        ".br.com\twhois.centralnic.net\n"
        ".example.com\tVERISIGN \twhois.first.example \t\r\n"
        ".com\tVERISIGN whois.verisign-grs.com\n"
        ".org\twhois.pir.org\n"
        "nokey\n");
    EXPECT_EQ(WhoisLookup::serverForDomain(list, QStringLiteral("host.example.com")), QStringLiteral("whois.first.example"));
    EXPECT_EQ(WhoisLookup::serverForDomain(list, QStringLiteral("other.com")), QStringLiteral("whois.verisign-grs.com"));
    EXPECT_EQ(WhoisLookup::serverForDomain(list, QStringLiteral("a.org")), QStringLiteral("whois.pir.org"));
    // A plain substring test, case-sensitive; lines without a tab have no key.
    EXPECT_EQ(WhoisLookup::serverForDomain(list, QStringLiteral("A.ORG")), QString());
    EXPECT_EQ(WhoisLookup::serverForDomain(list, QStringLiteral("nokey")), QString());
    EXPECT_EQ(WhoisLookup::serverForDomain(list, QStringLiteral("x.net")), QString());
}

const char* const kOui =
    "OUI/MA-L\t\t\tOrganization\n"
    "company_id\t\t\tOrganization\n"
    "\n"
    "00-24-1D   (hex)\t\tGIGA-BYTE TECHNOLOGY CO.,LTD.\n"
    "00241D     (base 16)\t\tGIGA-BYTE TECHNOLOGY CO.,LTD.\n"
    "\t\t\t\tPin-Jen City\n"
    "\t\t\t\tTaoyuan  324\n"
    "\t\t\t\tTW\n"
    "\n"
    "AA-BB-CC   (hex)\t\tOTHER\n"
    "AABBCC     (base 16)\t\tOTHER\n"
    "\t\t\t\tStreet 00241D\n"
    "\t\t\t\tTown\n"
    "\t\t\t\tXX\n"
    "\n";

QStringList lookup(const char* registry, const QString& key) {
    QBuffer buffer;
    buffer.setData(registry);
    buffer.open(QIODevice::ReadOnly);
    return MacLookup::lookup(buffer, key);
}

TEST(MacLookup, KeyIgnoresSeparatorsAndCase) {
    for (const char* mac : {"00-24-1d-44-55-66", "00:24:1D:44:55:66", "00241d445566"}) {
        EXPECT_EQ(MacLookup::key(QString::fromLatin1(mac)), QStringLiteral("00241D")) << mac;
    }
}

TEST(MacLookup, HitWritesHeaderLineAddressHeadingAndNextLines) {
    // "00241D" is found on the (base 16) line; the (hex) line holds "00-24-1D" and does not match.
    const QStringList hit = lookup("00241D     (base 16)\t\tVENDOR\n\t\t\t\tStreet\n\t\t\t\tTown\n\t\t\t\tXX\n\nnext\n",
                                   QStringLiteral("00241D"));
    EXPECT_EQ(hit, (QStringList{"MAC Address/OUI\t\tVendor {Company}", "00241D     \t\tVENDOR", "",
                                "\t\t\tAddress", "\t\t\tStreet", "\t\t\tTown", "\t\t\tXX"}));
    EXPECT_TRUE(lookup(kOui, QStringLiteral("123456")).isEmpty());
}

TEST(MacLookup, KeyInAddressLinesRestartsTheBlockThere) {
    // The whole registry: the block stops after the third line that follows the address heading.
    EXPECT_EQ(lookup(kOui, QStringLiteral("00241D")),
              (QStringList{"MAC Address/OUI\t\tVendor {Company}", "00241D     \t\tGIGA-BYTE TECHNOLOGY CO.,LTD.", "",
                           "\t\t\tAddress", "\t\t\tPin-Jen City", "\t\t\tTaoyuan  324", "\t\t\tTW"}));
    // The key again in the vendor's first address line: the block restarts at that line.
    const char* const again =
        "00241D     (base 16)\t\tV\n\t\t\t\tStreet 00241D\n\t\t\t\tTown\n\t\t\t\tXX\n\t\t\t\tYY\n\t\t\t\tZZ\n";
    EXPECT_EQ(lookup(again, QStringLiteral("00241D")),
              (QStringList{"MAC Address/OUI\t\tVendor {Company}", "00241D     \t\tV", "MAC Address/OUI\t\tVendor {Company}",
                           "\t\t\tStreet 00241D", "", "\t\t\tAddress", "\t\t\tTown", "\t\t\tXX", "\t\t\tYY"}));
}

TEST(ReferenceLists, OutOfDateAfterThirtyDays) {
    QTemporaryDir dir;
    const QString path = ReferenceLists::path(dir.path(), ReferenceLists::kOui);
    EXPECT_TRUE(path.endsWith(QStringLiteral("/oui.txt")));
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_TRUE(ReferenceLists::outOfDate(path, now));  // missing
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    const QDateTime written(QDate(2026, 1, 1), QTime(12, 0));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    file.close();
    EXPECT_FALSE(ReferenceLists::outOfDate(path, written.addDays(30)));
    EXPECT_TRUE(ReferenceLists::outOfDate(path, written.addDays(30).addSecs(60)));
    EXPECT_TRUE(ReferenceLists::outOfDate(path, written.addDays(31)));
    EXPECT_FALSE(ReferenceLists::outOfDate(path, written.addDays(1)));
}

TEST(PingTrace, HopLineLayout) {
    EXPECT_EQ(PingTrace::hopLine(0, QStringLiteral("10.0.0.1"), 3), QStringLiteral("1       3 ms   10.0.0.1"));
    EXPECT_EQ(PingTrace::hopLine(11, QString(), -1), QStringLiteral("12       * ms   "));
}

TEST(RemoteCommand, RemoteHostIsCheckedAndQuoted) {
    QString command;
    ASSERT_TRUE(RemoteCommand::pingCommand(QStringLiteral("10.1.2.3"), command));
    EXPECT_EQ(command, QStringLiteral("ping '10.1.2.3' -c 4"));
    ASSERT_TRUE(RemoteCommand::pingCommand(QStringLiteral("host-a.example"), command));
    EXPECT_EQ(command, QStringLiteral("ping 'host-a.example' -c 4"));
    for (const char* bad : {"a;reboot", "$(id)", "a b", "-c9", "'x'", ""}) {
        EXPECT_FALSE(RemoteCommand::pingCommand(QString::fromLatin1(bad), command)) << bad;
    }
    EXPECT_EQ(RemoteCommand::quote(QStringLiteral("it's")), QStringLiteral("'it'\\''s'"));
    EXPECT_EQ(RemoteCommand::commandLine(QStringLiteral("wakeonlan"), {"a b", "c"}),
              QStringLiteral("wakeonlan 'a b' 'c'"));
}

}  // namespace
