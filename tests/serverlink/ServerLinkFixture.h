#pragma once

#include <gtest/gtest.h>

#include <QList>
#include <QPair>
#include <QString>
#include <memory>

#include "ScriptedDialogs.h"
#include "ServconfRecord.h"
#include "ServerFixture.h"
#include "ServerLinkCommands.h"
#include "TDMData.h"
#include "TempFolder.h"

// One desktop program's data: a data folder with its open local database.
class LocalDesktop {
public:
    LocalDesktop();

    TDMData& data() { return m_data; }
    QString folder() const { return m_home.path(); }

    void setServconf(const ServconfRecord& config);
    ServconfRecord servconf();
    qint64 addTunnel(const QString& name, const QString& remark = QString());
    void addLogin(qint64 tunnelId, const QString& user);
    QStringList tunnelNames();
    // (tunnel name, login user) of every login, ordered by login ID.
    QList<QPair<QString, QString>> loginsByTunnel();
    QStringList backups() const;

private:
    TempFolder m_home;
    TDMData m_data;
};

// A running TarnwickServer (over TLS unless a test writes another INI) whose database holds the given
// content, a local desktop whose servconfig points at it with the accepted credentials and whose settings
// have its certificate accepted, scripted dialogs and the four commands.
class ServerLinkTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Creates the server's database (servconfig: this server's port, PIN "1234") and starts the server.
    void startServer(const QList<TestTunnel>& tunnels = {}, const QList<TestLogin>& logins = {});
    ServconfRecord serverServconf() const;
    // The fingerprint the server logged for its certificate at its last start (empty for a plain server).
    QString serverFingerprint() const;
    // "127.0.0.1:port", as the desktop keeps the server's certificate.
    QString address() const;
    // Points a desktop at the server with the accepted credentials.
    void connect(LocalDesktop& desktop);
    int connections() const;

    // Runs a command with "Yes" to the confirmation.
    void confirmAndRun(void (ServerLinkCommands::*command)(QWidget*));
    ScriptedDialogs::Asked lastMessage() const;

    ServerHome home;
    int port = 0;
    std::unique_ptr<ServerProcess> server;
    LocalDesktop local;
    ScriptedDialogs dialogs;
    int reloads = 0;
    int closes = 0;
    int reopens = 0;
    std::unique_ptr<ServerLinkCommands> commands;
};
