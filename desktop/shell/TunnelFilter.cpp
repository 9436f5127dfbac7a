#include "TunnelFilter.h"

bool TunnelFilter::add(const QString& field, const QString& text) {
    const QString name = field.toUpper();
    if (name.isEmpty() || text.isEmpty()) {
        return false;
    }
    for (const Entry& e : m_entries) {
        if (e.field == name) {
            return false;
        }
    }
    m_entries.prepend({name, text});
    return true;
}

QStringList TunnelFilter::lines() const {
    QStringList result;
    for (const Entry& e : m_entries) {
        result << e.field + QLatin1Char('=') + e.text;
    }
    return result;
}

QString TunnelFilter::fieldText(const QVariant& value) {
    if (value.isNull()) {
        return QString();
    }
    return value.toString();
}
