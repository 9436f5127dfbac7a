#include "TunnelChannel.h"

TunnelChannel::TunnelChannel(qint64 id, TunnelClient* client, QObject* parent)
    : QObject(parent), m_id(id), m_client(client) {
    setObjectName(nameFor(id));
}

TunnelChannel::~TunnelChannel() {
    disconnectChannel();
}

int TunnelChannel::sourcePort() const {
    return m_client ? m_client->forward().settings().localPort : 0;
}

QString TunnelChannel::destHost() const {
    return m_client ? m_client->forward().settings().destHost : QString();
}

int TunnelChannel::destPort() const {
    return m_client ? m_client->forward().settings().destPort : 0;
}

Result TunnelChannel::connectChannel(ForwardEventHandler events, HostKeyVerifier verify) {
    if (!m_client) {
        return Result::failure(tr("The tunnel's client is gone"));
    }
    SshForward& forward = m_client->forward();
    if (Result r = forward.listen(); !r) {
        return r;
    }
    return forward.startRelay(std::move(events), std::move(verify));
}

void TunnelChannel::disconnectChannel() {
    if (m_client) {
        m_client->forward().stopRelay();
    }
}
