#pragma once

#include <gtest/gtest.h>

#include <QString>

#include "SshdServer.h"

// The opening of every test against the test sshd: skips the test where no sshd can run on this machine,
// otherwise starts `sshd` and fails the test when it does not start. A macro because GTEST_SKIP and
// ASSERT_* end the function they stand in (SetUp or the test itself), which a helper function cannot do.
#define START_TEST_SSHD(sshd)                                                                           \
    do {                                                                                                \
        if (const QString sshdUnavailable = SshdServer::unavailableReason(); !sshdUnavailable.isEmpty()) { \
            GTEST_SKIP() << "SSH integration test skipped: " << sshdUnavailable.toStdString();         \
        }                                                                                               \
        const QString sshdStartError = (sshd).start();                                                  \
        ASSERT_TRUE(sshdStartError.isEmpty()) << sshdStartError.toStdString();                          \
    } while (false)
