#include "MacLookup.h"

#include <QIODevice>
#include <QTextStream>

QString MacLookup::key(const QString& mac) {
    QString k = mac;
    k.remove(QLatin1Char(':')).remove(QLatin1Char('-'));
    return k.left(6).toUpper();
}

QStringList MacLookup::lookup(QIODevice& registry, const QString& key) {
    QStringList out;
    QTextStream in(&registry);
    int c = 0;
    QString line;
    while (in.readLineInto(&line)) {
        if (line.contains(key)) {
            c = 1;
        }
        if (c == 1) {
            out << QStringLiteral("MAC Address/OUI\t\tVendor {Company}");
        }
        if (c == 2) {
            out << QString() << QStringLiteral("\t\t\tAddress");
        }
        if (c > 0) {
            QString shown = line;
            shown.remove(QStringLiteral("(hex)")).remove(QStringLiteral("(base 16)"));
            shown.replace(QStringLiteral("\t\t\t\t"), QStringLiteral("\t\t\t"));
            out << shown;
        }
        if (c == 4) {
            break;
        }
        if (c > 0) {
            ++c;
        }
    }
    return out;
}
