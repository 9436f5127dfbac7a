#include <gtest/gtest.h>

#include "KnownPorts.h"
#include "PortScanPlan.h"
#include "ToolsSettings.h"

namespace {

PortScanCriteria hostOnly(const QString& host) {
    PortScanCriteria c;
    c.host = host;
    c.portFrom = 20;
    c.portTo = 22;
    return c;
}

PortScanCriteria portList(const QString& list) {
    PortScanCriteria c;
    c.host = QStringLiteral("127.0.0.1");
    c.portList = true;
    c.portListText = list;
    return c;
}

}  // namespace

// The scanner's 100 rows, the quick check's 97, and the combo's 98 items with the eight worded differently.
TEST(KnownPorts, TableAndComboItems) {
    EXPECT_EQ(KnownPorts::ports().size(), 100);
    EXPECT_EQ(KnownPorts::ports(KnownPorts::Table::QuickCheck).size(), 97);
    EXPECT_EQ(KnownPorts::GetPortDescription(22), QStringLiteral(" SSH"));
    EXPECT_EQ(KnownPorts::GetPortDescription(2049), QStringLiteral(" Network File System "));
    EXPECT_EQ(KnownPorts::GetPortDescription(5900), QStringLiteral(" VNC"));
    EXPECT_EQ(KnownPorts::GetPortDescription(5900, KnownPorts::Table::QuickCheck), QString());
    EXPECT_EQ(KnownPorts::GetPortDescription(9982, KnownPorts::Table::QuickCheck), QString());
    EXPECT_EQ(KnownPorts::GetPortDescription(3), QString());

    const QStringList& items = KnownPorts::comboItems();
    ASSERT_EQ(items.size(), 98);
    EXPECT_EQ(items[0], QString());
    EXPECT_TRUE(items.contains(QStringLiteral("22   - SSH")));
    EXPECT_TRUE(items.contains(QStringLiteral("1080 - Socks")));
    for (const char* odd : {"20   - File Transfer Protoco l- Data (FTP-DATA)", "21   - File Transfer Protoco l- Contro (FTP)",
                            "102  - ISO- TSAP Class 0", "109  - Post Office Protocol -  Version 2 (POP2)",
                            "110  - Post Office Protocol -  Version 3 (POP3)", "550  - New- who",
                            "5001 - commplex- link", "8000 - http- alt"}) {
        EXPECT_TRUE(items.contains(QString::fromUtf8(odd))) << odd;
    }
    // Every item reads back as its row's port, in table order.
    QList<int> fromItems;
    for (qsizetype i = 1; i < items.size(); ++i) {
        fromItems << KnownPorts::portOfItem(items[i]);
    }
    EXPECT_EQ(fromItems, KnownPorts::ports(KnownPorts::Table::QuickCheck));
}

// The host check and the range rule.
TEST(PortScanPlan, HostsAndRanges) {
    struct Case {
        const char* host;
        bool valid;
        QStringList hosts;
    };
    const Case cases[] = {
        {"192.168.1.1-3", true, {"192.168.1.1", "192.168.1.2", "192.168.1.3"}},
        {"10.0.0.254-255", true, {"10.0.0.254", "10.0.0.255"}},
        {"192.168.1.5-3", true, {}},                                   // no host, still a scan
        {"127.0.0.1-300", true, {"127.0.0.1-300"}},                    // over 255: one host name
        {"example-host.lan", true, {"example-host.lan"}},              // a name with a dash
        {"127.0.0.1", true, {"127.0.0.1"}},
        {"bad host", false, {}},
        {"", false, {}},
        {"-127.0.0.1", false, {}},
        {"127.0.0.1-", false, {}},
    };
    for (const Case& c : cases) {
        const PortScanPlan plan = PortScanPlan::make(hostOnly(QString::fromUtf8(c.host)));
        EXPECT_EQ(plan.ok(), c.valid) << c.host;
        if (c.valid) {
            EXPECT_EQ(plan.hosts(), c.hosts) << c.host;
        } else {
            EXPECT_EQ(plan.invalid, PortScanPlan::Field::Host) << c.host;
            EXPECT_EQ(plan.error, QStringLiteral("Enter valid Host!"));
        }
    }
    EXPECT_TRUE(PortScanPlan::make(hostOnly(QStringLiteral("192.168.1.1-3"))).range);
    EXPECT_FALSE(PortScanPlan::make(hostOnly(QStringLiteral("127.0.0.1-300"))).range);
}

// Ports of the three modes, the header lines, and the refused port lists.
TEST(PortScanPlan, PortsAndHeader) {
    const PortScanPlan range = PortScanPlan::make(hostOnly(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(range.ports, (QList<quint16>{20, 21, 22}));
    EXPECT_EQ(range.header, (QStringList{"Scan from port: 20 to port: 22", ""}));

    const PortScanPlan list = PortScanPlan::make(portList(QStringLiteral("443,22, 80")));
    ASSERT_TRUE(list.ok());
    EXPECT_EQ(list.ports, (QList<quint16>{443, 22, 80}));
    EXPECT_EQ(list.header, (QStringList{"Scan port list: 443,22, 80", ""}));

    for (const char* bad : {"22,80,abc", "", "65536", "0", "22,,80", "22;80", "8 0"}) {
        const PortScanPlan p = PortScanPlan::make(portList(QString::fromUtf8(bad)));
        EXPECT_EQ(p.invalid, PortScanPlan::Field::PortList) << bad;
        EXPECT_EQ(p.error, PortScanPlan::portListError()) << bad;
    }

    PortScanCriteria known = hostOnly(QStringLiteral("127.0.0.1"));
    known.knownPorts = true;
    const PortScanPlan k = PortScanPlan::make(known);
    EXPECT_EQ(k.header, (QStringList{"Scan known ports", ""}));
    ASSERT_EQ(k.ports.size(), 97);
    EXPECT_EQ(k.ports.first(), 1);
    EXPECT_EQ(k.ports.last(), 9200);

    PortScanCriteria backwards = hostOnly(QStringLiteral("127.0.0.1"));
    backwards.portFrom = 30;
    backwards.portTo = 20;
    EXPECT_TRUE(PortScanPlan::make(backwards).ports.isEmpty());
    backwards.portFrom = 0;
    EXPECT_EQ(PortScanPlan::make(backwards).invalid, PortScanPlan::Field::PortFrom);
    backwards.portFrom = 1;
    backwards.portTo = 65536;
    EXPECT_EQ(PortScanPlan::make(backwards).invalid, PortScanPlan::Field::PortTo);
}

// The Remote Desktop setting becomes a program and its arguments, never a shell line.
TEST(ToolsSettings, RemoteDesktopCommand) {
    EXPECT_EQ(ToolsSettings::rdpArguments(QStringLiteral("10.0.0.5"), 3389),
              (QStringList{"xfreerdp", "/v:10.0.0.5:3389"}));
    ToolsSettings::setRdpCommand(QStringLiteral("\"/opt/my rdp/client\" --host HOST --port PORT"));
    EXPECT_EQ(ToolsSettings::rdpArguments(QStringLiteral("REPORTS-HOST"), 1),
              (QStringList{"/opt/my rdp/client", "--host", "REPORTS-HOST", "--port", "1"}));
    ToolsSettings::setRdpCommand(QStringLiteral("xfreerdp /v:HOST:PORT"));
}
