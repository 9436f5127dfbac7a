#include <gtest/gtest.h>

#include <optional>

#include "Scripts.h"
#include "SystemdServiceControl.h"
#include "TempFolder.h"

using State = ServiceControl::State;

namespace {

// Waits for the answer of an asynchronous call.
ServiceControl::Status statusOf(ServiceControl& control, const QString& service) {
    std::optional<ServiceControl::Status> answer;
    control.status(service, [&](const ServiceControl::Status& s) { answer = s; });
    EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
    return answer.value_or(ServiceControl::Status{});
}

Result requestOf(ServiceControl& control, bool start, const QString& service) {
    std::optional<Result> answer;
    auto done = [&](const Result& r) { answer = r; };
    start ? control.start(service, done) : control.stop(service, done);
    EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
    return answer.value_or(Result::failure(QStringLiteral("no answer")));
}

}  // namespace

TEST(SystemdServiceControl, MapsUnitStates) {
    struct Case {
        QByteArray output;
        bool readable;
        State state;
    };
    const QList<Case> cases = {
        {"LoadState=loaded\nActiveState=inactive\n", true, State::Stopped},
        {"LoadState=loaded\nActiveState=failed\n", true, State::Stopped},
        {"LoadState=loaded\nActiveState=activating\n", true, State::StartPending},
        {"LoadState=loaded\nActiveState=deactivating\n", true, State::StopPending},
        // A server that failed and waits for its restart is not running.
        {"LoadState=loaded\nActiveState=activating\nSubState=auto-restart\n", true, State::Stopped},
        {"LoadState=loaded\nActiveState=active\n", true, State::Running},
        {"ActiveState=reloading\nLoadState=loaded\n", true, State::Running},
        {"LoadState=not-found\nActiveState=inactive\n", false, State::Unknown},
        {"LoadState=loaded\nActiveState=maintenance\n", false, State::Unknown},
        {"garbage", false, State::Unknown},
    };
    for (const Case& c : cases) {
        const ServiceControl::Status status = SystemdServiceControl::parseShow(c.output);
        EXPECT_EQ(status.readable, c.readable) << c.output.constData();
        EXPECT_EQ(status.state, c.state) << c.output.constData();
    }
}

TEST(SystemdServiceControl, RunsSystemctlWithAnArgumentList) {
    TempFolder dir;
    const QString systemctl = dir.file(QStringLiteral("systemctl"));
    // Records its arguments; "show" answers a running unit, "stop" is refused.
    ASSERT_TRUE(writeScript(systemctl,
                            "printf '%s ' \"$@\" >> \"$(dirname \"$0\")/calls\"; echo >> \"$(dirname \"$0\")/calls\"\n"
                            "case \"$*\" in *show*) printf 'LoadState=loaded\\nActiveState=active\\n';;\n"
                            "*stop*) echo 'Access denied' >&2; exit 4;; esac\n"));
    SystemdServiceControl control(systemctl);
    const ServiceControl::Status status = statusOf(control, QStringLiteral("TarnwickServerMng"));
    EXPECT_TRUE(status.readable);
    EXPECT_EQ(status.state, State::Running);
    EXPECT_TRUE(requestOf(control, true, QStringLiteral("TarnwickServerMng")).ok());
    const Result stopped = requestOf(control, false, QStringLiteral("TarnwickServerMng"));
    EXPECT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.error(), QStringLiteral("Access denied"));
    EXPECT_FALSE(requestOf(control, true, QStringLiteral("x; rm -rf /")).ok());
    EXPECT_EQ(readFile(dir.file(QStringLiteral("calls"))),
              QByteArray("show --property=LoadState,ActiveState,SubState -- TarnwickServerMng.service \n"
                         "--no-ask-password --no-block start -- TarnwickServerMng.service \n"
                         "--no-ask-password --no-block stop -- TarnwickServerMng.service \n"));
}

TEST(SystemdServiceControl, UnreachableManagerAndRefusedQuery) {
    TempFolder dir;
    SystemdServiceControl missing(dir.file(QStringLiteral("no-systemctl")));
    ServiceControl::Status status = statusOf(missing, QStringLiteral("TarnwickServerMng"));
    EXPECT_TRUE(status.readable);
    EXPECT_EQ(status.state, State::Unknown);
    EXPECT_FALSE(requestOf(missing, true, QStringLiteral("TarnwickServerMng")).ok());

    const QString systemctl = dir.file(QStringLiteral("systemctl"));
    ASSERT_TRUE(writeScript(systemctl, "echo 'Failed to get properties: Access denied' >&2; exit 1\n"));
    SystemdServiceControl refusing(systemctl);
    status = statusOf(refusing, QStringLiteral("TarnwickServerMng"));
    EXPECT_FALSE(status.readable);
}

TEST(SystemdServiceControl, AHangingSystemctlIsStopped) {
    TempFolder dir;
    const QString systemctl = dir.file(QStringLiteral("systemctl"));
    ASSERT_TRUE(writeScript(systemctl, "exec sleep 60\n"));
    SystemdServiceControl control(systemctl, 200);
    const Result started = requestOf(control, true, QStringLiteral("TarnwickServerMng"));
    EXPECT_FALSE(started.ok());
    EXPECT_EQ(started.error(), QStringLiteral("systemctl did not answer in time"));
}
