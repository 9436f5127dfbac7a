// The account the SSH tests log in with: a per-machine password kept root-only, never in the repository,
// and an account the system's own sshd refuses.
#include <sys/stat.h>
#include <unistd.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "SshdServer.h"

namespace {

QString setUpOrSkipReason() {
    if (::geteuid() != 0)
        return QStringLiteral("the test account is set up by ./test as root");
    if (!QFileInfo::exists(SshdServer::passwordFile()))
        return QStringLiteral("scripts/test-setup.sh has not run on this machine");
    return QString();
}

}  // namespace

TEST(TestAccount, PasswordFileIsRootOnlyAndItsFolderPrivate) {
    if (const QString why = setUpOrSkipReason(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    struct stat file {};
    struct stat dir {};
    const QByteArray path = QFile::encodeName(SshdServer::passwordFile());
    ASSERT_EQ(::stat(path.constData(), &file), 0);
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(SshdServer::passwordFile()).path()).constData(), &dir), 0);
    EXPECT_EQ(file.st_mode & 07777, 0600u);
    EXPECT_EQ(file.st_uid, 0u);
    EXPECT_EQ(dir.st_mode & 07777, 0700u);
    EXPECT_EQ(dir.st_uid, 0u);
    EXPECT_GE(SshdServer::password().size(), 16);
}

TEST(TestAccount, PasswordIsNowhereInTheRepository) {
    if (const QString why = setUpOrSkipReason(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QByteArray secret = SshdServer::password().toUtf8();
    ASSERT_FALSE(secret.isEmpty());
    const QStringList roots{QStringLiteral("common"), QStringLiteral("platform"), QStringLiteral("desktop"),
                            QStringLiteral("server"),  QStringLiteral("serverconf"), QStringLiteral("tests"),
                            QStringLiteral("scripts"), QStringLiteral("bench"),    QStringLiteral("docs")};
    for (const QString& root : roots) {
        QDirIterator it(QStringLiteral(PROJECT_SOURCE_DIR "/") + root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
            EXPECT_FALSE(f.readAll().contains(secret)) << f.fileName().toStdString();
        }
    }
}

TEST(TestAccount, SystemSshdRefusesTheAccount) {
    if (const QString why = setUpOrSkipReason(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QFile dropIn(QStringLiteral("/etc/ssh/sshd_config.d/tarnwick-test-deny.conf"));
    ASSERT_TRUE(dropIn.open(QIODevice::ReadOnly)) << "the sshd drop-in is missing";
    const QByteArray wanted = "DenyUsers " + SshdServer::userName().toUtf8();
    EXPECT_TRUE(dropIn.readAll().contains(wanted));
    // The system's configuration includes the drop-in folder, so the line applies to it.
    QFile main(QStringLiteral("/etc/ssh/sshd_config"));
    if (main.open(QIODevice::ReadOnly)) {
        EXPECT_TRUE(main.readAll().contains("Include /etc/ssh/sshd_config.d/*.conf"));
    }
}
