#include "ValueChecks.h"

#include <QRegularExpression>

namespace {

// '$' also matches before a final line break, so the match must cover the whole text.
bool wholeMatch(const QRegularExpression& re, const QString& text) {
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() && m.capturedStart(0) == 0 && m.capturedLength(0) == text.size();
}

}  // namespace

bool IsValidIPv4(const QString& text) {
    static const QRegularExpression re(QStringLiteral(
        "^(([0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5])\\.){3}([0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5])$"));
    return wholeMatch(re, text);
}

bool IsValidHostName(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("^(([a-zA-Z0-9]|[a-zA-Z0-9][a-zA-Z0-9\\-]*[a-zA-Z0-9])\\.)*([A-Za-z0-9]|[A-Za-z0-9][A-Za-z0-9\\-"
                       "]*[A-Za-z0-9])$"));
    return wholeMatch(re, text);
}

bool IsValidHost(const QString& text) {
    return IsValidIPv4(text) || IsValidHostName(text);
}

bool IsValidPort(const QString& text) {
    // An optional sign and decimal digits only: no blanks, no hexadecimal, no fractions.
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]{1,10}$"));
    if (!wholeMatch(re, text)) {
        return false;
    }
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    return ok && n >= 1 && n <= 65535;
}

bool IsValidMAC(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^([0-9A-Fa-f]{2}[:-]){5}([0-9A-Fa-f]{2})$"));
    return wholeMatch(re, text);
}
