// Log-ins other than the password against a real OpenSSH sshd on 127.0.0.1: key files, an ssh-agent the
// test starts, keyboard-interactive through PAM, and the failures that name what was tried.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <memory>

#include "EchoServer.h"
#include "HostKeyStore.h"
#include "RecordingUi.h"
#include "SshAuthenticator.h"
#include "SshdServer.h"
#include "TempFolder.h"
#include "TestSockets.h"
#include "TunnelController.h"

namespace {

const QString kPassphrase = QStringLiteral("grey heron at dawn");

// Keeps SSH_AUTH_SOCK away from the test (or set to the test's own agent) and puts it back afterwards.
class AgentEnvironment {
public:
    AgentEnvironment() : m_saved(qgetenv("SSH_AUTH_SOCK")), m_had(qEnvironmentVariableIsSet("SSH_AUTH_SOCK")) {
        qunsetenv("SSH_AUTH_SOCK");
    }
    ~AgentEnvironment() {
        if (m_had)
            qputenv("SSH_AUTH_SOCK", m_saved);
        else
            qunsetenv("SSH_AUTH_SOCK");
    }

private:
    QByteArray m_saved;
    bool m_had;
};

// A real ssh-agent on a socket of the test's own, holding the keys added to it.
class SshAgent {
public:
    explicit SshAgent(const QString& socket) : m_socket(socket) {
        m_process.start(QStringLiteral("ssh-agent"), {QStringLiteral("-D"), QStringLiteral("-a"), socket});
        const QDeadlineTimer deadline(10000);
        while (!QFileInfo::exists(socket) && !deadline.hasExpired() && m_process.state() != QProcess::NotRunning)
            QThread::msleep(20);
    }
    ~SshAgent() {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    bool add(const QString& keyFile) {
        QProcess add;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SSH_AUTH_SOCK"), m_socket);
        add.setProcessEnvironment(env);
        add.start(QStringLiteral("ssh-add"), {keyFile});
        return add.waitForFinished(10000) && add.exitStatus() == QProcess::NormalExit && add.exitCode() == 0;
    }

private:
    QString m_socket;
    QProcess m_process;
};

QByteArray readAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SshLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString why = SshdServer::unavailableReason(); !why.isEmpty()) {
            GTEST_SKIP() << "SSH integration test skipped: " << why.toStdString();
        }
        SshAuthenticator::forgetPassphrases();
        ASSERT_TRUE(makeKey(m_ed25519, {QStringLiteral("-t"), QStringLiteral("ed25519")}, QString()));
        ASSERT_TRUE(makeKey(m_rsa, {QStringLiteral("-t"), QStringLiteral("rsa"), QStringLiteral("-b"),
                                    QStringLiteral("2048")},
                            kPassphrase));
        ASSERT_TRUE(makeKey(m_stranger, {QStringLiteral("-t"), QStringLiteral("ed25519")}, QString()));
        m_keys = std::make_unique<HostKeyStore>(m_home.path());
        m_controller = std::make_unique<TunnelController>(*m_keys, m_ui);
    }

    // Starts sshd for the test user with these log-ins; the authorized keys are the ed25519 and RSA ones.
    void startServer(bool password, bool publicKey, bool interactive) {
        SshdServer::Logins logins;
        logins.password = password;
        logins.keyboardInteractive = interactive;
        if (publicKey)
            logins.authorizedKeys = readAll(m_ed25519 + QStringLiteral(".pub")) + readAll(m_rsa + QStringLiteral(".pub"));
        m_sshd.setLogins(logins);
        const QString error = m_sshd.start();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    bool makeKey(const QString& file, const QStringList& type, const QString& passphrase) {
        QByteArray out;
        return runProgram(QStringLiteral("ssh-keygen"),
                          type + QStringList{QStringLiteral("-q"), QStringLiteral("-N"), passphrase,
                                             QStringLiteral("-C"), QStringLiteral("test"), QStringLiteral("-f"), file},
                          {}, &out) == 0;
    }

    TunnelRecord tunnel(qint64 id, const QString& name, const QString& keyFile, const QString& password = QString()) {
        TunnelRecord t = loopbackTunnel(name, m_sshd.port(), SshdServer::userName(), password, m_echo.port());
        t.ID = id;
        if (!keyFile.isEmpty())
            m_ui.keyFiles.insert(name, keyFile);
        return t;
    }

    // Starts the tunnel and checks that it carries data.
    void expectStarts(const TunnelRecord& t) {
        ASSERT_TRUE(m_controller->Start(t, 1)) << m_ui.errors.join(QLatin1Char('|')).toStdString();
        bool ok = false;
        EXPECT_EQ(echoThrough(t.LocalPort, QByteArrayLiteral("through the tunnel"), &ok),
                  QByteArrayLiteral("through the tunnel"));
        EXPECT_TRUE(ok);
    }

    // Starts the tunnel, expecting it to fail; the error dialog's text.
    QString startError(const TunnelRecord& t) {
        m_ui.errors.clear();
        EXPECT_FALSE(m_controller->Start(t, 1));
        EXPECT_FALSE(isListening(t.LocalPort));
        return m_ui.errors.value(0);
    }

    AgentEnvironment m_agentEnvironment;
    TempFolder m_home;
    const QString m_ed25519 = m_home.file(QStringLiteral("id_ed25519"));
    const QString m_rsa = m_home.file(QStringLiteral("id_rsa"));
    const QString m_stranger = m_home.file(QStringLiteral("id_stranger"));
    SshdServer m_sshd;
    EchoServer m_echo;
    RecordingUi m_ui;
    std::unique_ptr<HostKeyStore> m_keys;
    std::unique_ptr<TunnelController> m_controller;
};

TEST_F(SshLoginTest, KeyFilesLogInWhereTheServerTakesNoPassword) {
    startServer(false, true, false);
    // ed25519 without a passphrase: nothing is asked.
    expectStarts(tunnel(1, QStringLiteral("plain"), m_ed25519));
    EXPECT_TRUE(m_ui.passphraseAsks.isEmpty());

    // RSA with a passphrase: asked once for two starts, after a wrong one once more.
    const TunnelRecord rsa = tunnel(2, QStringLiteral("guarded"), m_rsa);
    m_ui.passphrases = {QStringLiteral("wrong"), kPassphrase};
    expectStarts(rsa);
    EXPECT_EQ(m_ui.passphraseAsks, QStringList({m_rsa, m_rsa}));
    ASSERT_TRUE(m_controller->Stop(rsa));
    expectStarts(rsa);
    EXPECT_EQ(m_ui.passphraseAsks.size(), 2);
    EXPECT_EQ(m_ui.offUiThreadCalls, 0);
}

TEST_F(SshLoginTest, AnAgentStartedByTheTestLogsInWithoutFileOrPassword) {
    startServer(false, true, false);
    SshAgent agent(m_home.file(QStringLiteral("agent.sock")));
    ASSERT_TRUE(agent.add(m_ed25519));
    qputenv("SSH_AUTH_SOCK", QFile::encodeName(m_home.file(QStringLiteral("agent.sock"))));
    expectStarts(tunnel(3, QStringLiteral("agent"), QString()));
    EXPECT_TRUE(m_ui.passphraseAsks.isEmpty());
}

TEST_F(SshLoginTest, FailuresNameTheMethodsTriedAndWhy) {
    startServer(false, true, false);
    QFile::copy(m_ed25519, m_home.file(QStringLiteral("open_key")));
    QFile::setPermissions(m_home.file(QStringLiteral("open_key")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                              QFileDevice::ReadOther);
    const struct {
        QString keyFile;
        QString password;
        QStringList passphrases;
        QStringList expected;
    } cases[] = {
        {QString(), QString(), {}, {QStringLiteral("Methods tried: none. Methods the server accepts: publickey.")}},
        // A password is not offered to a server that does not take one.
        {QString(), QStringLiteral("secret"), {}, {QStringLiteral("Methods tried: none.")}},
        {m_home.file(QStringLiteral("open_key")), QString(), {},
         {QStringLiteral("Methods tried: key file."), QStringLiteral("Permissions 0644 for '") +
                                                          m_home.file(QStringLiteral("open_key")) +
                                                          QStringLiteral("' are too open.")}},
        {m_stranger, QString(), {}, {QStringLiteral("The server refused key file ") + m_stranger}},
        {m_rsa, QString(), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
         {QStringLiteral("Wrong passphrase for key file ") + m_rsa}},
        {m_rsa, QString(), {}, {QStringLiteral("No passphrase given for key file ") + m_rsa}},
        {m_home.file(QStringLiteral("missing")), QString(), {}, {QStringLiteral("not found")}},
    };
    int id = 10;
    for (const auto& c : cases) {
        m_ui.passphrases = c.passphrases;
        const QString error = startError(tunnel(id, QStringLiteral("t%1").arg(id), c.keyFile, c.password));
        ++id;
        EXPECT_TRUE(error.contains(QStringLiteral("Authentication failed."))) << error.toStdString();
        for (const QString& part : c.expected)
            EXPECT_TRUE(error.contains(part)) << error.toStdString() << " lacks " << part.toStdString();
        EXPECT_FALSE(error.contains(QStringLiteral("secret")));
        EXPECT_TRUE(m_ui.passphrases.isEmpty()) << error.toStdString();
    }
}

TEST_F(SshLoginTest, KeyboardInteractiveAnswersReachTheServer) {
    startServer(false, false, true);
    const TunnelRecord t = tunnel(20, QStringLiteral("asked"), QString());
    m_ui.answers = {QStringLiteral("wrong answer")};
    const QString error = startError(t);
    EXPECT_TRUE(error.contains(QStringLiteral("Methods tried: keyboard-interactive."))) << error.toStdString();
    ASSERT_FALSE(m_ui.asked.isEmpty());
    ASSERT_EQ(m_ui.asked.first().questions.size(), 1);
    EXPECT_TRUE(m_ui.asked.first().questions.first().text.contains(QStringLiteral("assword")));
    EXPECT_FALSE(m_ui.asked.first().questions.first().echo);

    m_ui.answers = {SshdServer::password()};
    expectStarts(t);
    EXPECT_EQ(m_ui.offUiThreadCalls, 0);
}

TEST_F(SshLoginTest, StartAllStartsKeyOnlyTunnelsAndSkipsThoseWithNothingToLogInWith) {
    startServer(true, true, false);
    const TunnelRecord keyOnly = tunnel(30, QStringLiteral("key-only"), m_ed25519);
    const TunnelRecord nothing = tunnel(31, QStringLiteral("nothing"), QString());
    const TunnelRecord password = tunnel(32, QStringLiteral("password"), QString(), SshdServer::password());
    ASSERT_TRUE(m_controller->StartAll({keyOnly, nothing, password}));
    EXPECT_TRUE(m_controller->isRunning(30));
    EXPECT_FALSE(m_controller->isRunning(31));
    EXPECT_TRUE(m_controller->isRunning(32));
    EXPECT_TRUE(m_ui.errors.isEmpty()) << m_ui.errors.join(QLatin1Char('|')).toStdString();
}

}  // namespace
