#pragma once

#include <QCoreApplication>
#include <QFileDevice>
#include <QList>
#include <QLocale>
#include <QString>

#include "FileRow.h"

// The rules both panes share: size texts, the sort order, name comparisons that fold only the letters
// A to Z, locating a row by part of its name, and the selection rules every action applies first.
class FileRules {
    Q_DECLARE_TR_FUNCTIONS(FileRules)

public:
    // "1023 Bytes", "1024 Bytes", "1 KB" (1025), "1.5 KB" (1536, the locale's decimal separator): the
    // smallest unit in which the count is at most 1024 of the next, two decimals at most.
    static QString FormatFileSize(qint64 bytes, const QLocale& locale = QLocale());

    // Only A to Z are folded; every other character (Cyrillic letters, for one) compares exactly.
    static QChar foldAZ(QChar c) { return (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + 32) : c; }
    // Names lower-cased A to Z, compared by character code: <0, 0, >0.
    static int compareNames(const QString& a, const QString& b);
    static bool sameName(const QString& a, const QString& b) { return compareNames(a, b) == 0; }
    static bool containsName(const QString& name, const QString& part);

    // Display order: parent entry, then folders, then files; within a kind by name (compareNames).
    static bool rowLess(const FileRow& a, const FileRow& b);
    // Sorts stably, so rows of names that compare equal keep the order they came in.
    static void sortRows(QList<FileRow>& rows);

    // The next row (the previous one when backward) after `from` whose name contains `text` (A to Z
    // folded), wrapping around at the ends and coming back to `from` last; -1 when none. from = -1
    // starts at the first row (the last when backward).
    static int locate(const QList<FileRow>& rows, int from, const QString& text, bool backward);

    // The selection rules (CheckNode): 1 one file, 2 one item, 3 some items. selectedCount may stop at 2;
    // firstKind is the kind of the first selected row in list order.
    enum class Check { Pass, NoFilesSelected, SelectOneFile, SelectOneItem };
    static Check CheckNode(int rule, int selectedCount, ItemKind firstKind);
    // The message of a failed check in the current language (empty for Pass).
    static QString checkText(Check check);

    // The remote viewer's text: bytes above 127 become "?".
    static QString asciiText(const QByteArray& bytes);

    // "rwxr-xr-x" from the permission bits of a local item (owner, group, others).
    static QString permissionString(QFileDevice::Permissions permissions);
    // One permission triplet as an octal digit ("---" "0" to "rwx" "7"); any other triplet (with "s" or
    // "t", say) gives no digit at all.
    static QString RightsToOctalDigit(const QString& triplet);
    // The nine permission letters of a server's long listing line (its characters 2 to 10), trimmed.
    static QString rightsFromLongName(const QString& longName);
};
