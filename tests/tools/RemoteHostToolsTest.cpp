// The commands Wake-up and Arping build for the SSH host, and the reading of its ifconfig output in the
// classic and the current layout.
#include <gtest/gtest.h>

#include "RemoteHostTools.h"

namespace {

const char* const kClassic =
    "eth0      Link encap:Ethernet  HWaddr 52:54:00:12:34:56\n"
    "          inet addr:192.168.1.5  Bcast:192.168.1.255  Mask:255.255.255.0\n"
    "          UP BROADCAST RUNNING MULTICAST  MTU:1500  Metric:1\n"
    "\n"
    "eth1:2    Link encap:Ethernet  HWaddr 52:54:00:12:34:57\n"
    "          inet addr:10.0.0.5  Bcast:10.0.0.255  Mask:255.255.255.0\n"
    "\n"
    "lo        Link encap:Local Loopback\n"
    "          inet addr:127.0.0.1  Mask:255.0.0.0\n";

const char* const kCurrent =
    "enp3s0: flags=4163<UP,BROADCAST,RUNNING,MULTICAST>  mtu 1500\n"
    "        inet 192.168.1.5  netmask 255.255.255.0  broadcast 192.168.1.255\n"
    "        inet6 fe80::5054:ff:fe12:3456  prefixlen 64  scopeid 0x20<link>\n"
    "        ether 52:54:00:12:34:56  txqueuelen 1000  (Ethernet)\n"
    "\n"
    "veth.7: flags=4163<UP,BROADCAST,RUNNING,MULTICAST>  mtu 1500\r\n"
    "        inet 10.0.0.5  netmask 255.255.255.0  broadcast 10.0.0.255\r\n"
    "\n"
    "lo: flags=73<UP,LOOPBACK,RUNNING>  mtu 65536\n"
    "        inet 127.0.0.1  netmask 255.0.0.0\n";

TEST(RemoteHostTools, InterfaceOfTheRemoteHostsNetwork) {
    using S = RemoteHostTools::Interface::Status;
    const struct {
        const char* output;
        const char* host;
        S status;
        const char* name;
    } cases[] = {
        {kClassic, "192.168.1.20", S::Found, "eth0"},
        {kClassic, "10.0.0.7", S::Found, "eth1:2"},
        {kClassic, "127.0.0.1", S::Found, "lo"},
        {kClassic, "172.16.4.4", S::NotOnNetwork, ""},
        {kCurrent, "192.168.1.20", S::Found, "enp3s0"},
        {kCurrent, "10.0.0.7", S::Found, "veth.7"},
        {kCurrent, "172.16.4.4", S::NotOnNetwork, ""},
        // A host name: its prefix up to the last dot is found nowhere.
        {kCurrent, "printer.lan", S::NotOnNetwork, ""},
        {kCurrent, "", S::NotOnNetwork, ""},
        // The line before the match names nothing in either layout.
        {"header without a name\n  inet 10.0.0.5\n", "10.0.0.9", S::NotOnNetwork, ""},
        {"Link encap:Ethernet\n  inet addr:10.0.0.5\n", "10.0.0.9", S::NotOnNetwork, ""},
        // The match on the very first line has no line before it.
        {"inet 10.0.0.5\n", "10.0.0.9", S::Failed, ""},
        // A name that is no interface name never reaches a command line.
        {"x;reboot  Link encap:Ethernet\n  inet addr:10.0.0.5\n", "10.0.0.9", S::Failed, ""},
        {"$(id): flags=4163<UP>  mtu 1500\n  inet 10.0.0.5\n", "10.0.0.9", S::Failed, ""},
    };
    for (const auto& c : cases) {
        const RemoteHostTools::Interface found =
            RemoteHostTools::findInterface(QString::fromUtf8(c.output), QString::fromUtf8(c.host));
        EXPECT_EQ(found.status, c.status) << c.host << " in\n" << c.output;
        EXPECT_EQ(found.name, QString::fromUtf8(c.name)) << c.host;
        EXPECT_EQ(found.error.isEmpty(), c.status != S::Failed) << c.host;
    }
}

TEST(RemoteHostTools, CommandsAreCheckedAndQuoted) {
    QString command;
    ASSERT_TRUE(RemoteHostTools::wakeCommand("10.0.0.7", "00:11:22:33:44:55", command));
    EXPECT_EQ(command, "wakeonlan '-i' '10.0.0.255' '00:11:22:33:44:55'");
    // wakeonlan reads ":" only.
    ASSERT_TRUE(RemoteHostTools::wakeCommand("10.0.0.7", "00-24-1d-44-55-66", command));
    EXPECT_EQ(command, "wakeonlan '-i' '10.0.0.255' '00:24:1d:44:55:66'");
    // A host name gives its text up to the last dot plus 255.
    ASSERT_TRUE(RemoteHostTools::wakeCommand("nas.office.lan", "00:11:22:33:44:55", command));
    EXPECT_EQ(command, "wakeonlan '-i' 'nas.office.255' '00:11:22:33:44:55'");

    ASSERT_TRUE(RemoteHostTools::arpingCommand("10.0.0.7", "eth1:2", command));
    EXPECT_EQ(command, "arping '10.0.0.7' -I 'eth1:2' -c 4");

    command = "unchanged";
    const struct {
        const char* host;
        const char* mac;
        const char* error;
    } refused[] = {
        {"10.0.0.7;reboot", "00:11:22:33:44:55", "Ivalid host:\n\r10.0.0.7;reboot"},
        {"$(id).lan", "00:11:22:33:44:55", "Ivalid host:\n\r$(id).lan"},
        {"10.0.0.7", "00:11:22:33:44:55';reboot;'", "Invalid MAC address.\n00:11:22:33:44:55';reboot;'"},
        {"10.0.0.7", "0011.2233.4455", "Invalid MAC address.\n0011.2233.4455"},
    };
    for (const auto& r : refused) {
        const Result result = RemoteHostTools::wakeCommand(r.host, r.mac, command);
        EXPECT_FALSE(result) << r.host << " " << r.mac;
        EXPECT_EQ(result.error(), QString::fromUtf8(r.error));
    }
    EXPECT_FALSE(RemoteHostTools::arpingCommand("10.0.0.7`id`", "eth0", command));
    EXPECT_FALSE(RemoteHostTools::arpingCommand("10.0.0.7", "eth0 -f", command));
    EXPECT_EQ(command, "unchanged");
}

}  // namespace
