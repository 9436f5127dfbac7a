#include "TunnelClient.h"

#include <atomic>

namespace {
std::atomic<quint64> nextSerial{1};
}

TunnelClient::TunnelClient(qint64 id, const ForwardSettings& settings, QObject* parent)
    : QObject(parent), m_id(id), m_serial(nextSerial++), m_forward(std::make_unique<SshForward>(settings)) {
    setObjectName(nameFor(id));
}

TunnelClient::~TunnelClient() {
    disconnectClient();
}

void TunnelClient::disconnectClient() {
    m_forward->stop();
}
