#include <gtest/gtest.h>

#include "ValueChecks.h"

namespace {

struct Case {
    const char* text;
    bool expected;
};

void expectAll(bool (*check)(const QString&), std::initializer_list<Case> cases, const char* name) {
    for (const Case& c : cases) {
        EXPECT_EQ(check(QString::fromUtf8(c.text)), c.expected) << name << "(\"" << c.text << "\")";
    }
}

}  // namespace

TEST(ValueChecks, Port) {
    expectAll(IsValidPort,
              {{"1", true},
               {"22", true},
               {"65535", true},
               {"0", false},
               {"65536", false},
               {"-1", false},
               {"", false},
               {" 22", false},
               {"22 ", false},
               {"2a", false},
               {"0x16", false},
               {"22.0", false},
               {"99999999999999999999", false},
               {"022", true}},
              "IsValidPort");
}

TEST(ValueChecks, IPv4) {
    expectAll(IsValidIPv4,
              {{"127.0.0.1", true},
               {"0.0.0.0", true},
               {"255.255.255.255", true},
               {"256.1.1.1", false},
               {"1.2.3", false},
               {"1.2.3.4.5", false},
               {"01.2.3.4", false},
               {"1.2.3.4\n", false},
               {" 1.2.3.4", false},
               {"", false}},
              "IsValidIPv4");
}

TEST(ValueChecks, HostName) {
    expectAll(IsValidHostName,
              {{"localhost", true},
               {"a", true},
               {"my-host.example.com", true},
               {"x1.y2", true},
               {"under_score", false},
               {"-lead", false},
               {"trail-", false},
               {"a..b", false},
               {".a", false},
               {"a.", false},
               {"", false},
               {"host name", false},
               {"хост", false},
               {"host\n", false}},
              "IsValidHostName");
    // A host is an IPv4 address or a host name; a dotted quad out of range still reads as a host name.
    EXPECT_TRUE(IsValidHost(QStringLiteral("10.0.0.1")));
    EXPECT_TRUE(IsValidHost(QStringLiteral("300.1.1.1")));
    EXPECT_FALSE(IsValidHost(QStringLiteral("a_b")));
}

TEST(ValueChecks, Mac) {
    expectAll(IsValidMAC,
              {{"00:11:22:33:44:55", true},
               {"aa-bb-cc-dd-ee-ff", true},
               {"AA:bb-CC:dd-EE:ff", true},
               {"0011.2233.4455", false},
               {"00:11:22:33:44", false},
               {"00:11:22:33:44:55:66", false},
               {"0:11:22:33:44:55", false},
               {"gg:11:22:33:44:55", false},
               {"00:11:22:33:44:55\n", false},
               {"", false}},
              "IsValidMAC");
}
