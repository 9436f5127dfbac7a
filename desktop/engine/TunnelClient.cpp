#include "TunnelClient.h"

TunnelClient::TunnelClient(qint64 id, const ForwardSettings& settings, QObject* parent)
    : QObject(parent), m_id(id), m_forward(std::make_unique<SshForward>(settings)) {
    setObjectName(nameFor(id));
}

TunnelClient::~TunnelClient() {
    disconnectClient();
}

void TunnelClient::disconnectClient() {
    m_forward->stop();
}
