#pragma once

#include <memory>

#include "FilesGuiFixture.h"
#include "RemoteFolder.h"
#include "SshdServer.h"
#include "SshdTestStart.h"

// The file manager against the test sshd, with a fresh folder in the test user's home. A derived SetUp
// calls this one first and returns when it skipped or failed.
class RemoteFilesTest : public FilesGuiTest {
protected:
    void SetUp() override {
        START_TEST_SSHD(m_sshd);
        m_remote = std::make_unique<RemoteFolder>(SshdServer::userName());
        ASSERT_FALSE(m_remote->path().isEmpty());
    }

    SshdServer m_sshd;
    std::unique_ptr<RemoteFolder> m_remote;
};
