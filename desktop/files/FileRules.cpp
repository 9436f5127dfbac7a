#include "FileRules.h"

#include <algorithm>
#include <cmath>

QString FileRules::FormatFileSize(qint64 bytes, const QLocale& locale) {
    static const char* const kUnits[] = {"Bytes", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
    const double value = double(bytes);
    int e = 0;
    double unit = 1.0;
    while (e < 8 && value > unit * 1024.0) {
        ++e;
        unit *= 1024.0;
    }
    // At most two decimals, no thousands separator: "###0.##".
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = l.toString(value / unit, 'f', 2);
    const QString point = l.decimalPoint();
    if (text.contains(point)) {
        while (text.endsWith(l.zeroDigit())) {
            text.chop(1);
        }
        if (text.endsWith(point)) {
            text.chop(point.size());
        }
    }
    return text + QLatin1Char(' ') + QLatin1String(kUnits[e]);
}

int FileRules::compareNames(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    const QChar* pa = a.constData();
    const QChar* pb = b.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = foldAZ(pa[i]).unicode();
        const char16_t cb = foldAZ(pb[i]).unicode();
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool FileRules::containsName(const QString& name, const QString& part) {
    if (part.isEmpty()) {
        return false;
    }
    const qsizetype last = name.size() - part.size();
    for (qsizetype start = 0; start <= last; ++start) {
        qsizetype i = 0;
        while (i < part.size() && foldAZ(name.at(start + i)) == foldAZ(part.at(i))) {
            ++i;
        }
        if (i == part.size()) {
            return true;
        }
    }
    return false;
}

bool FileRules::rowLess(const FileRow& a, const FileRow& b) {
    if (a.kind != b.kind) {
        return quint8(a.kind) > quint8(b.kind);
    }
    return compareNames(a.name, b.name) < 0;
}

void FileRules::sortRows(QList<FileRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(), &FileRules::rowLess);
}

int FileRules::locate(const QList<FileRow>& rows, int from, const QString& text, bool backward) {
    const int n = int(rows.size());
    if (n == 0 || text.isEmpty()) {
        return -1;
    }
    if (from < 0 || from >= n) {
        from = backward ? 0 : n - 1;  // so that the first step lands on the last / the first row
    }
    for (int step = 1; step <= n; ++step) {
        const int row = backward ? (from - step + n * 2) % n : (from + step) % n;
        if (containsName(rows.at(row).name, text)) {
            return row;
        }
    }
    return -1;
}

FileRules::Check FileRules::CheckNode(int rule, int selectedCount, ItemKind firstKind) {
    switch (rule) {
        case 1:
            if (selectedCount == 0 || (selectedCount == 1 && firstKind != ItemKind::File)) {
                return Check::NoFilesSelected;
            }
            return selectedCount > 1 ? Check::SelectOneFile : Check::Pass;
        case 2:
            if (selectedCount == 0 || (selectedCount == 1 && firstKind == ItemKind::Parent)) {
                return Check::NoFilesSelected;
            }
            return selectedCount > 1 ? Check::SelectOneItem : Check::Pass;
        default:
            return selectedCount == 0 || firstKind == ItemKind::Parent ? Check::NoFilesSelected : Check::Pass;
    }
}

QString FileRules::checkText(Check check) {
    switch (check) {
        case Check::NoFilesSelected:
            return tr("No files selected!");
        case Check::SelectOneFile:
            return tr("Select one file!");
        case Check::SelectOneItem:
            return tr("Select one file or folder!");
        case Check::Pass:
            break;
    }
    return QString();
}

QString FileRules::permissionString(QFileDevice::Permissions p) {
    const std::pair<QFileDevice::Permission, char> bits[] = {
        {QFileDevice::ReadOwner, 'r'}, {QFileDevice::WriteOwner, 'w'}, {QFileDevice::ExeOwner, 'x'},
        {QFileDevice::ReadGroup, 'r'}, {QFileDevice::WriteGroup, 'w'}, {QFileDevice::ExeGroup, 'x'},
        {QFileDevice::ReadOther, 'r'}, {QFileDevice::WriteOther, 'w'}, {QFileDevice::ExeOther, 'x'}};
    QString text(9, QLatin1Char('-'));
    for (int i = 0; i < 9; ++i) {
        if (p.testFlag(bits[i].first)) {
            text[i] = QLatin1Char(bits[i].second);
        }
    }
    return text;
}

QString FileRules::rightsFromLongName(const QString& longName) {
    return longName.mid(1, 9).trimmed();
}

QString FileRules::asciiText(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        *out++ = quint8(c) > 127 ? QLatin1Char('?') : QLatin1Char(c);
    }
    return text;
}

QString FileRules::RightsToOctalDigit(const QString& triplet) {
    static const char* const kTriplets[] = {"---", "--x", "-w-", "-wx", "r--", "r-x", "rw-", "rwx"};
    for (int digit = 0; digit < 8; ++digit) {
        if (triplet == QLatin1String(kTriplets[digit])) {
            return QString::number(digit);
        }
    }
    return QString();
}
