#pragma once

// Time-outs of the calls to the tunnel database server, kept in the program's settings.
class ServerLinkSettings {
public:
    // Seconds allowed for the TCP connection to the server (default 10).
    static int connectTimeoutSeconds();
    // Seconds a transfer may stall (no byte sent or received) before the call fails (default 120).
    static int transferTimeoutSeconds();
    static void setConnectTimeoutSeconds(int seconds);
    static void setTransferTimeoutSeconds(int seconds);
};
