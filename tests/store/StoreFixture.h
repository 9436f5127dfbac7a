#pragma once

#include <QString>

#include "TDMData.h"
#include "TempFolder.h"
#include "TunnelRecord.h"
#include "TunnelStore.h"

// A fresh local store in a temporary data folder, open, with helpers to add tunnels and logins.
class StoreFixture {
public:
    StoreFixture();

    TDMData& data() { return m_data; }
    TunnelStore& store() { return m_store; }

    // A valid tunnel with the given name and local port; stored and returned with its ID.
    TunnelRecord addTunnel(const QString& name, int localPort, const QString& user = QStringLiteral("user"),
                           const QString& password = QStringLiteral("secret"));
    qint64 addLogin(qint64 tunnelId, const QString& user, const QString& password, qint64 loginId = 0);
    int count(const QString& table);
    TunnelRecord read(qint64 id);

    static TunnelRecord sample(const QString& name, int localPort);

private:
    TempFolder m_home;
    TDMData m_data;
    TunnelStore m_store;
};
