#pragma once

#include <QString>

// The server link's own settings, kept in the program's settings: time-outs of the calls, whether the
// server is reached over TLS, and the server certificates accepted so far.
class ServerLinkSettings {
public:
    // Seconds allowed for the TCP connection to the server (default 10).
    static int connectTimeoutSeconds();
    // Seconds a transfer may stall (no byte sent or received) before the call fails (default 120).
    static int transferTimeoutSeconds();
    static void setConnectTimeoutSeconds(int seconds);
    static void setTransferTimeoutSeconds(int seconds);

    // "Use TLS" (default on). Turning it on again re-arms the clear-text warning.
    static bool useTls();
    static void setUseTls(bool on);
    // Whether the warning that credentials travel in clear text was shown since TLS was turned off.
    static bool plainWarningShown();
    static void setPlainWarningShown(bool shown);

    // The SHA-256 fingerprint of the certificate accepted for a server address ("host:port"), empty when
    // none was accepted yet.
    static QString pinnedCertificate(const QString& address);
    static void pinCertificate(const QString& address, const QString& fingerprint);
    // Forgets the certificate of one server; false when none was kept for it.
    static bool forgetCertificate(const QString& address);
};
