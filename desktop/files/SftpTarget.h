#pragma once

#include <QString>

// Where an SFTP session connects and where it keeps the keys of the servers it trusts.
struct SftpTarget {
    QString host;
    int port = 22;
    QString user;
    QString password;
    // A private key file to log in with (empty: none); an SSH agent and the password are tried too.
    QString keyFile;
    int timeoutSeconds = 5;
    // The program folder (trailing "/"): an accepted key is kept there in host + ".key_" + port.
    QString keyFolder;
    // SFTP conversations a large download or upload spreads its requests over.
    int lanes = 2;
    // The ciphers to offer, comma separated; empty: AES-GCM first where the CPU has AES instructions.
    QString ciphers;

    static QString keyExtension(int port) { return QStringLiteral(".key_") + QString::number(port); }
};
