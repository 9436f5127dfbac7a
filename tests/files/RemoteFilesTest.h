#pragma once

#include <memory>

#include "FilesGuiFixture.h"
#include "RemoteFolder.h"
#include "SshdServer.h"

// The file manager against the test sshd, with a fresh folder in the test user's home. A derived SetUp
// calls this one first and returns when it skipped or failed.
class RemoteFilesTest : public FilesGuiTest {
protected:
    void SetUp() override {
        if (const QString why = SshdServer::unavailableReason(); !why.isEmpty()) {
            GTEST_SKIP() << "SSH integration test skipped: " << why.toStdString();
        }
        const QString error = m_sshd.start();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        m_remote = std::make_unique<RemoteFolder>(SshdServer::userName());
        ASSERT_FALSE(m_remote->path().isEmpty());
    }

    SshdServer m_sshd;
    std::unique_ptr<RemoteFolder> m_remote;
};
