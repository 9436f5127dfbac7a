#include "ServerContext.h"

#include "SystemLog.h"

void ServerContext::logError(const QString& message) {
    m_systemLog.writeError(message, kEventId);
    m_fileLog.write(QStringLiteral("Error! ") + message);
}
