// The network tools in the main window: their entries are wired, and the Log tab shows the DNS record
// list after a DNS query and the log pane again after a command that writes to the log pane.
#include <QAction>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QUdpSocket>

#include "NetToolsCommands.h"
#include "ShellGuiFixture.h"
#include "TunnelListModel.h"
#include "TunnelStore.h"
#include "tarnwickf.h"

namespace {

class NetToolsWindowTest : public ShellGuiTest {};

TEST_F(NetToolsWindowTest, EntriesAreWiredAndTheLogTabFollowsTheRecordListFlag) {
    ASSERT_TRUE(data->CreateDataBase(true));
    ASSERT_TRUE(data->ReopenDatabase());
    TunnelRecord t;
    t.TunnelName = QStringLiteral("t");
    t.LocalPort = 8022;
    t.SSHHost = QStringLiteral("tw.test");
    t.SSHPort = 22;
    t.RemoteHost = QStringLiteral("10.0.0.1");
    t.RemotePort = 80;
    ASSERT_TRUE(TunnelStore(*data).InsUpdtarnwick(t, &t.ID));
    // A resolver port where nobody listens: every type fails at once.
    QUdpSocket closed;
    ASSERT_TRUE(closed.bind(QHostAddress::LocalHost, 0));
    setSetting(QStringLiteral("DNSResolver"), QStringLiteral("127.0.0.1"));
    setSetting(QStringLiteral("DNSResolverPort"), closed.localPort());
    closed.close();

    TFormTarnwick w(*data);
    ASSERT_TRUE(w.create());
    for (const char* name : {"Ping1", "raceroute1", "WhoIS2", "MACAddressLookup2", "PingSSHHost1", "traceroute1",
                             "DNSRecordQuery1", "WhoIS1", "PingRemoteHost1", "MACAddressLookup1", "tbtnDownload",
                             "ipv4addressspacecsv1", "tldservlist1", "ouitxt1"}) {
        QAction* a = w.action(QLatin1String(name));
        ASSERT_TRUE(a) << name;
        EXPECT_TRUE(a->isEnabled()) << name;
    }
    w.show();
    w.grid()->setCurrentIndex(w.tunnelModel()->index(0, TunnelListModel::TunnelName));
    auto* net = w.findChild<NetToolsCommands*>(QStringLiteral("NetToolsCommands"));
    ASSERT_TRUE(net);
    w.action(QStringLiteral("DNSRecordQuery1"))->trigger();
    EXPECT_TRUE(w.recordListFlag());
    EXPECT_TRUE(w.records()->isVisible());
    EXPECT_FALSE(w.log()->isVisible());
    EXPECT_FALSE(w.grid()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !net->dnsRunning(); }, 120000));
    ASSERT_EQ(w.records()->topLevelItemCount(), 21);
    EXPECT_EQ(w.records()->topLevelItem(20)->text(0), QStringLiteral("20"));
    EXPECT_EQ(w.records()->topLevelItem(20)->text(1), QStringLiteral("-"));

    // Back to the tunnels and to the Log tab: still the list; Clear Log writes to the log pane.
    w.showTab(0);
    w.showTab(1);
    EXPECT_TRUE(w.records()->isVisible());
    w.action(QStringLiteral("PClearLog"))->trigger();
    EXPECT_FALSE(w.recordListFlag());
    EXPECT_TRUE(w.log()->isVisible());
    EXPECT_FALSE(w.records()->isVisible());
}

}  // namespace
