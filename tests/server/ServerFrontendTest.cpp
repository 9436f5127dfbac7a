// TarnwickServer's HTTP front end against clients no honest program would be: odd framing, oversized and
// compressed bodies, slow, idle and half-closed connections, bursts of connects, and stopping while they
// are open.
#include <gtest/gtest.h>

#include <QThread>
#include <csignal>
#include <memory>
#include <vector>

#include "ServerFixture.h"

namespace {

const QByteArray kEcho = QByteArrayLiteral("/TServerMethodsTarnwick/EchoString");

QByteArray auth() {
    return "Authorization: " + basicAuthorization(ServerHome::kUser, ServerHome::kPass) + "\r\n";
}

// A server with small bounds, so that tests reach them cheaply.
class ServerFrontend : public ::testing::Test {
protected:
    void SetUp() override {
        ServerHome::createDatabase(home.database(), ServerHome::kUser, ServerHome::kPass);
        port = freePort();
        home.writeStandardIni(port, QStringLiteral("MAXREQUESTBYTES=4096\r\nMAXHEADERBYTES=4096\r\n"
                                                   "HEADERTIMEOUT=1\r\nREQUESTTIMEOUT=2\r\nIDLETIMEOUT=2\r\n"
                                                   "MAXCONNECTIONSPERIP=600\r\n"));
        server = std::make_unique<ServerProcess>(home);
        ASSERT_TRUE(server->start());
    }

    int exchange(const QByteArray& request, QByteArray* body = nullptr) const {
        RawConnection c(port);
        EXPECT_TRUE(c.send(request));
        return c.readAnswer(10000, body);
    }

    ServerHome home;
    int port = 0;
    std::unique_ptr<ServerProcess> server;
};

struct RequestCase {
    const char* name;
    QByteArray request;  // "%AUTH%" stands for the Authorization line
    int status;
    const char* body;  // expected answer text, nullptr: not checked
};

void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.name;
}

class ServerRequests : public ServerFrontend, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(ServerRequests, AreAnsweredWithTheirStatus) {
    const RequestCase& c = GetParam();
    QByteArray request = c.request;
    request.replace("%AUTH%", auth());
    QByteArray body;
    EXPECT_EQ(exchange(request, &body), c.status) << body.constData();
    if (c.body) {
        EXPECT_EQ(body, QByteArray(c.body));
    }
}

QByteArray chunked(int chunks, int size) {
    QByteArray out;
    for (int i = 0; i < chunks; ++i) {
        out += QByteArray::number(size, 16) + "\r\n" + QByteArray(size, 'x') + "\r\n";
    }
    return out + "0\r\n\r\n";
}

const QByteArray kPost = "POST " + kEcho + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";

INSTANTIATE_TEST_SUITE_P(
    Server, ServerRequests,
    ::testing::Values(
        RequestCase{"echo", kPost + "%AUTH%Content-Length: 3\r\n\r\nabc", 200, "abc"},
        RequestCase{"bodyless_post_is_empty_body", kPost + "%AUTH%Connection: close\r\n\r\n", 200, ""},
        RequestCase{"chunked_body_within_bound", kPost + "%AUTH%Transfer-Encoding: chunked\r\n\r\n" + chunked(2, 5),
                    200, "xxxxxxxxxx"},
        RequestCase{"no_credentials", kPost + "Content-Length: 3\r\n\r\nabc", 401, nullptr},
        RequestCase{"get_on_a_method_path", "GET " + kEcho + " HTTP/1.1\r\nHost: x\r\n%AUTH%\r\n", 405, nullptr},
        RequestCase{"unknown_method", "POST /TServerMethodsTarnwick/Nope HTTP/1.1\r\nHost: x\r\n%AUTH%\r\n", 404,
                    nullptr},
        RequestCase{"length_and_chunked", kPost + "%AUTH%Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                              chunked(1, 3),
                    400, nullptr},
        RequestCase{"two_lengths", kPost + "%AUTH%Content-Length: 3\r\nContent-Length: 5\r\n\r\nabcde", 400, nullptr},
        RequestCase{"negative_length", kPost + "%AUTH%Content-Length: -5\r\n\r\nabc", 400, nullptr},
        RequestCase{"header_without_colon", kPost + "%AUTH%Content-Length: 3\r\nno colon here\r\n\r\nabc", 400,
                    nullptr},
        RequestCase{"huge_length", kPost + "%AUTH%Content-Length: 99999999999999999\r\n\r\nabc", 413, nullptr},
        RequestCase{"length_over_bound", kPost + "%AUTH%Content-Length: 5000\r\n\r\n" + QByteArray(5000, 'x'), 413,
                    nullptr},
        RequestCase{"chunked_over_bound", kPost + "%AUTH%Transfer-Encoding: chunked\r\n\r\n" + chunked(5, 1000), 413,
                    nullptr},
        RequestCase{"gzip_content", kPost + "%AUTH%Content-Encoding: gzip\r\nContent-Length: 3\r\n\r\nabc", 415,
                    nullptr},
        RequestCase{"gzip_transfer", kPost + "%AUTH%Transfer-Encoding: gzip, chunked\r\n\r\n" + chunked(1, 3), 415,
                    nullptr},
        RequestCase{"headers_over_bound",
                    kPost + "%AUTH%X-Filler: " + QByteArray(5000, 'a') + "\r\nContent-Length: 3\r\n\r\nabc", 431,
                    nullptr},
        RequestCase{"headers_over_connection_memory",
                    kPost + "%AUTH%X-Filler: " + QByteArray(100000, 'a') + "\r\nContent-Length: 3\r\n\r\nabc", 431,
                    nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerFrontend, HalfClosedClientStillGetsItsAnswer) {
    RawConnection c(port);
    ASSERT_TRUE(c.send(kPost + auth() + "Content-Length: 5\r\n\r\nhello"));
    c.halfClose();
    QByteArray body;
    EXPECT_EQ(c.readAnswer(10000, &body), 200);
    EXPECT_EQ(body, QByteArray("hello"));
}

TEST_F(ServerFrontend, KeptAliveConnectionServesSeveralRequests) {
    RawConnection c(port);
    for (const QByteArray& text : {QByteArray("one"), QByteArray("two"), QByteArray("three")}) {
        ASSERT_TRUE(c.send(kPost + auth() + "Content-Length: " + QByteArray::number(text.size()) + "\r\n\r\n" + text));
        QByteArray body;
        EXPECT_EQ(c.readAnswer(10000, &body), 200);
        EXPECT_EQ(body, text);
    }
}

TEST_F(ServerFrontend, SlowAndIdleClientsAreCutAtTheirDeadlinesAndDelayNobody) {
    // Slow senders from one address, idle sockets from others; an honest client is answered meanwhile.
    std::vector<std::unique_ptr<RawConnection>> slow;
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 16; ++i) {
        slow.push_back(std::make_unique<RawConnection>(port, "127.0.0.2"));
        ASSERT_TRUE(slow.back()->send("POST " + kEcho + " HTTP/1.1\r\n"));
    }
    for (int i = 0; i < 200; ++i) {
        idle.push_back(std::make_unique<RawConnection>(port, i % 2 ? "127.0.0.3" : "127.0.0.4"));
        ASSERT_TRUE(idle.back()->isOpen());
    }
    const QByteArray slowBody = kPost + auth() + "Content-Length: 3\r\n\r\n";
    std::vector<std::unique_ptr<RawConnection>> slowBodies;
    for (int i = 0; i < 8; ++i) {
        slowBodies.push_back(std::make_unique<RawConnection>(port, "127.0.0.5"));
        ASSERT_TRUE(slowBodies.back()->send(slowBody + "a"));
    }
    ServerClient honest(port, ServerHome::kUser, ServerHome::kPass);
    EXPECT_EQ(honest.call(QStringLiteral("EchoString"), "honest").text(), QStringLiteral("honest"));

    // One byte a few times a second keeps no connection past its deadline.
    int cut = 0;
    for (int round = 0; round < 40 && cut < int(slow.size()); ++round) {
        cut = 0;
        for (auto& c : slow) {
            if (!c->send("X")) {
                ++cut;
            }
        }
        QThread::msleep(250);
    }
    EXPECT_EQ(cut, int(slow.size())) << "slow header senders outlived the header deadline";
    for (auto& c : idle) {
        EXPECT_TRUE(c->closedByPeer(10000));
    }
    for (auto& c : slowBodies) {
        EXPECT_TRUE(c->closedByPeer(10000));
    }
    EXPECT_EQ(honest.call(QStringLiteral("EchoString"), "still").text(), QStringLiteral("still"));
}

TEST_F(ServerFrontend, BurstOfTwoHundredConnectsIsServedWithoutAReset) {
    std::vector<std::unique_ptr<RawConnection>> burst;
    for (int i = 0; i < 200; ++i) {
        burst.push_back(std::make_unique<RawConnection>(port));
    }
    int answered = 0;
    for (auto& c : burst) {
        ASSERT_TRUE(c->isOpen());
        if (c->send(kPost + auth() + "Connection: close\r\nContent-Length: 2\r\n\r\nok")) {
            answered += c->readAnswer(10000) == 200 ? 1 : 0;
        }
    }
    EXPECT_EQ(answered, 200);
}

TEST_F(ServerFrontend, TermWithSlowClientsEndsAtOnce) {
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 32; ++i) {
        slow.push_back(std::make_unique<RawConnection>(port, "127.0.0.6"));
        ASSERT_TRUE(slow.back()->send(kPost + auth() + "Content-Length: 100\r\n\r\nabc"));
    }
    server->signal(SIGTERM);
    EXPECT_EQ(server->waitForExit(2000), 0);
}

TEST_F(ServerFrontend, PauseAndContinueWithSlowClientsEndAtOnce) {
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 32; ++i) {
        slow.push_back(std::make_unique<RawConnection>(port, "127.0.0.6"));
        ASSERT_TRUE(slow.back()->send("POST " + kEcho));
    }
    server->signal(SIGUSR1);
    bool closed = false;
    for (int i = 0; i < 200 && !closed; ++i) {
        closed = !canConnect(port);
        QThread::msleep(10);
    }
    EXPECT_TRUE(closed);
    server->signal(SIGUSR2);
    ServerClient honest(port, ServerHome::kUser, ServerHome::kPass);
    bool answered = false;
    for (int i = 0; i < 200 && !answered; ++i) {
        answered = honest.call(QStringLiteral("EchoString"), "back").text() == QStringLiteral("back");
        QThread::msleep(10);
    }
    EXPECT_TRUE(answered);
}

TEST_F(ServerFrontend, FailedLoginsFromOneAddressAreLimited) {
    ServerClient wrong(port, ServerHome::kUser, QStringLiteral("wrong"));
    QList<int> statuses;
    for (int i = 0; i < 12; ++i) {
        statuses << wrong.call(QStringLiteral("EchoString"), "x").status;
    }
    EXPECT_EQ(statuses.count(401), 10);
    EXPECT_EQ(statuses.count(429), 2);
    // Another address is not held back by the first one's failures.
    RawConnection other(port, "127.0.0.7");
    ASSERT_TRUE(other.send(kPost + auth() + "Content-Length: 2\r\n\r\nok"));
    EXPECT_EQ(other.readAnswer(10000), 200);
}

}  // namespace
