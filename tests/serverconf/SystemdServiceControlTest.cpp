#include <gtest/gtest.h>

#include "Scripts.h"
#include "SystemdServiceControl.h"
#include "TempFolder.h"

using State = ServiceControl::State;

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
    const ServiceControl::Status status = control.status(QStringLiteral("TarnwickServerMng"));
    EXPECT_TRUE(status.readable);
    EXPECT_EQ(status.state, State::Running);
    EXPECT_TRUE(control.start(QStringLiteral("TarnwickServerMng")).ok());
    const Result stopped = control.stop(QStringLiteral("TarnwickServerMng"));
    EXPECT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.error(), QStringLiteral("Access denied"));
    EXPECT_FALSE(control.start(QStringLiteral("x; rm -rf /")).ok());
    EXPECT_EQ(readFile(dir.file(QStringLiteral("calls"))),
              QByteArray("show --property=LoadState,ActiveState -- TarnwickServerMng.service \n"
                         "--no-ask-password --no-block start -- TarnwickServerMng.service \n"
                         "--no-ask-password --no-block stop -- TarnwickServerMng.service \n"));
}

TEST(SystemdServiceControl, UnreachableManagerAndRefusedQuery) {
    TempFolder dir;
    SystemdServiceControl missing(dir.file(QStringLiteral("no-systemctl")));
    ServiceControl::Status status = missing.status(QStringLiteral("TarnwickServerMng"));
    EXPECT_TRUE(status.readable);
    EXPECT_EQ(status.state, State::Unknown);
    EXPECT_FALSE(missing.start(QStringLiteral("TarnwickServerMng")).ok());

    const QString systemctl = dir.file(QStringLiteral("systemctl"));
    ASSERT_TRUE(writeScript(systemctl, "echo 'Failed to get properties: Access denied' >&2; exit 1\n"));
    status = SystemdServiceControl(systemctl).status(QStringLiteral("TarnwickServerMng"));
    EXPECT_FALSE(status.readable);
}
