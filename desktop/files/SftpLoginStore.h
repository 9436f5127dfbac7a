#pragma once

#include <QList>
#include <QString>

#include "Result.h"

class TDMData;

// A saved SFTP login: one row of the sftp table. Host, port and user name identify it.
struct SftpLogin {
    QString HOST;
    int PORT = 22;
    QString USERNAME;
    QString PASS;
    QString REMARK;

    // The list entry: user + "@" + host + ":" + port.
    QString entry() const { return USERNAME + QLatin1Char('@') + HOST + QLatin1Char(':') + QString::number(PORT); }
};

// The saved SFTP logins in the local store. Opens the connection when it is closed.
class SftpLoginStore {
public:
    explicit SftpLoginStore(TDMData& data);

    // Every saved login in host order.
    Result list(QList<SftpLogin>& out);
    // Updates the password and remark of the row with the same host, port and user; inserts otherwise.
    Result save(const SftpLogin& login);
    // Deletes the row of this host, port and user (nothing when there is none).
    Result remove(const QString& host, int port, const QString& user);
    Result removeAll();

private:
    TDMData& m_data;
};
