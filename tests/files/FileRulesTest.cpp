#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>

#include "FileRules.h"
#include "SftpTransfer.h"
#include "LocalLister.h"
#include "TempFolder.h"

namespace {

FileRow row(const QString& name, ItemKind kind = ItemKind::File) {
    FileRow r;
    r.name = name;
    r.kind = kind;
    return r;
}

QStringList names(const QList<FileRow>& rows) {
    QStringList out;
    for (const FileRow& r : rows) {
        out << r.name;
    }
    return out;
}

TEST(FormatFileSize, SmallestUnitWithAtMostTwoDecimals) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0 Bytes"},
        {1023, "1023 Bytes"},
        {1024, "1024 Bytes"},  // not greater than 1024: still bytes
        {1025, "1 KB"},
        {1536, "1.5 KB"},
        {1048576, "1024 KB"},
        {1048577, "1 MB"},
        {qint64(5) * 1024 * 1024 * 1024 + 1, "5 GB"},
        {123456789, "117.74 MB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileRules::FormatFileSize(c.bytes, english), QLatin1String(c.text)) << c.bytes;
    }
    // The locale's decimal separator, no thousands separator.
    const QLocale bulgarian(QLocale::Bulgarian, QLocale::Bulgaria);
    EXPECT_EQ(FileRules::FormatFileSize(1536, bulgarian), QStringLiteral("1,5 KB"));
    EXPECT_EQ(FileRules::FormatFileSize(1023, bulgarian), QStringLiteral("1023 Bytes"));
}

// Parent entry, then folders, then files; names lower-cased A to Z only and compared by character code.
TEST(FileRules, SortsKindFirstThenNamesFoldedAToZOnly) {
    QList<FileRow> rows = {row("b.txt"),
                           row("Beta", ItemKind::Folder),
                           row("Zeta.txt"),
                           row("..", ItemKind::Parent),
                           row("alpha", ItemKind::Folder),
                           row("Банка"),
                           row("акт"),
                           row("a.txt"),
                           row("_x")};
    FileRules::sortRows(rows);
    // "_" (0x5F) sorts before the folded letters; Cyrillic capitals (0x41x) before small ones (0x43x).
    EXPECT_EQ(names(rows), QStringList({"..", "alpha", "Beta", "_x", "a.txt", "b.txt", "Zeta.txt", "Банка", "акт"}));

    EXPECT_EQ(FileRules::compareNames(QStringLiteral("README"), QStringLiteral("readme")), 0);
    EXPECT_NE(FileRules::compareNames(QStringLiteral("Документ"), QStringLiteral("документ")), 0);
    EXPECT_TRUE(FileRules::sameName(QStringLiteral("Photo.JPG"), QStringLiteral("photo.jpg")));
    // Equal names keep the order they came in.
    QList<FileRow> same = {row("Readme"), row("README"), row("readme")};
    FileRules::sortRows(same);
    EXPECT_EQ(names(same), QStringList({"Readme", "README", "readme"}));
}

TEST(FileRules, LocateFindsPartsOfNamesAndWrapsAround) {
    const QList<FileRow> rows = {row("..", ItemKind::Parent), row("Logs", ItemKind::Folder), row("a.txt"),
                                 row("catalog.TXT"), row("Отчет.txt")};
    EXPECT_EQ(FileRules::locate(rows, -1, QStringLiteral("txt"), false), 2);
    EXPECT_EQ(FileRules::locate(rows, 2, QStringLiteral("TXT"), false), 3);
    EXPECT_EQ(FileRules::locate(rows, 3, QStringLiteral("txt"), false), 4);
    EXPECT_EQ(FileRules::locate(rows, 4, QStringLiteral("log"), false), 1);  // wraps to the start
    EXPECT_EQ(FileRules::locate(rows, 1, QStringLiteral("log"), false), 3);
    EXPECT_EQ(FileRules::locate(rows, 3, QStringLiteral("log"), false), 1);
    EXPECT_EQ(FileRules::locate(rows, 1, QStringLiteral("log"), true), 3);  // backward wraps to the end
    EXPECT_EQ(FileRules::locate(rows, -1, QStringLiteral("txt"), true), 4);
    EXPECT_EQ(FileRules::locate(rows, 2, QStringLiteral("a.txt"), false), 2);   // the focused row comes last
    EXPECT_EQ(FileRules::locate(rows, 0, QStringLiteral("отчет"), false), -1);  // Cyrillic is not folded
    EXPECT_EQ(FileRules::locate(rows, 0, QStringLiteral("zzz"), false), -1);
    EXPECT_EQ(FileRules::locate({}, -1, QStringLiteral("a"), false), -1);
}

TEST(FileRules, SelectionRulesWithTheParentEntry) {
    using C = FileRules::Check;
    const struct {
        int rule;
        int count;
        ItemKind first;
        C expected;
    } cases[] = {
        {1, 0, ItemKind::File, C::NoFilesSelected},
        {1, 1, ItemKind::File, C::Pass},
        {1, 1, ItemKind::Folder, C::NoFilesSelected},
        {1, 1, ItemKind::Parent, C::NoFilesSelected},
        {1, 2, ItemKind::File, C::SelectOneFile},
        {2, 0, ItemKind::File, C::NoFilesSelected},
        {2, 1, ItemKind::Folder, C::Pass},
        {2, 1, ItemKind::File, C::Pass},
        {2, 1, ItemKind::Parent, C::NoFilesSelected},
        {2, 2, ItemKind::Folder, C::SelectOneItem},
        {3, 0, ItemKind::File, C::NoFilesSelected},
        {3, 2, ItemKind::Folder, C::Pass},
        {3, 1, ItemKind::Parent, C::NoFilesSelected},
        // The parent entry sorts first: selected with others it is the first row, and rule 3 fails.
        {3, 2, ItemKind::Parent, C::NoFilesSelected},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileRules::CheckNode(c.rule, c.count, c.first), c.expected)
            << "rule " << c.rule << " count " << c.count << " kind " << int(c.first);
    }
    EXPECT_EQ(FileRules::checkText(C::SelectOneItem), QStringLiteral("Select one file or folder!"));
}

TEST(FileRules, RightsFromTheLongNameAndFromModeBits) {
    EXPECT_EQ(FileRules::rightsFromLongName(QStringLiteral("drwxr-x---    2 u g 4096 Jan  1 10:00 x")),
              QStringLiteral("rwxr-x---"));
    EXPECT_EQ(FileRules::rightsFromLongName(QStringLiteral("-rwSr--r-T 1 u g 0 Jan 1 x")), QStringLiteral("rwSr--r-T"));
    EXPECT_EQ(FileRules::permissionString(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                          QFileDevice::ExeOther),
              QStringLiteral("rw-r----x"));
}

// The local listing: every entry (hidden ones too) with its permission string and size, the parent
// entry first, sorted; a missing folder lists nothing; the root has no parent entry.
TEST(LocalLister, ListsEntriesHiddenOnesTooWithPermissions) {
    TempFolder tmp;
    QDir(tmp.path()).mkdir(QStringLiteral("Zeta"));
    QDir(tmp.path()).mkdir(QStringLiteral("папка"));
    QFile hidden(tmp.file(QStringLiteral(".hidden")));
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    hidden.write(QByteArray(1536, 'x'));
    hidden.close();
    hidden.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile plain(tmp.file(QStringLiteral("Notes.txt")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    const std::optional<FileListing> listing = LocalLister::list(tmp.path());
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->folder, QDir::cleanPath(tmp.path()));
    EXPECT_EQ(names(listing->rows), QStringList({"..", "Zeta", "папка", ".hidden", "Notes.txt"}));
    EXPECT_EQ(listing->rows[0].kind, ItemKind::Parent);
    EXPECT_EQ(listing->rows[1].kind, ItemKind::Folder);
    EXPECT_EQ(listing->rows[3].size, 1536);
    EXPECT_EQ(listing->rows[3].rights, QStringLiteral("rw-------"));

    EXPECT_FALSE(LocalLister::list(tmp.file(QStringLiteral("missing"))));
    const std::optional<FileListing> root = LocalLister::list(QStringLiteral("/"));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->folder, QStringLiteral("/"));
    EXPECT_FALSE(names(root->rows).contains(QStringLiteral("..")));
    EXPECT_EQ(LocalLister::normalise(QStringLiteral("  /usr/share/ ")), QStringLiteral("/usr/share"));
    EXPECT_EQ(LocalLister::normalise(QStringLiteral("/usr/share/..")), QStringLiteral("/usr"));
}

}  // namespace

// The remote viewer turns every byte above 127 into "?" and keeps the rest.
TEST(FileRules, AsciiTextShowsBytesAbove127AsQuestionMarks) {
    EXPECT_EQ(FileRules::asciiText(QByteArray("a\xc3\xa9\x7f\x80\xff z\n", 9)), QStringLiteral("a??\x7f?? z\n"));
    EXPECT_EQ(FileRules::asciiText(QByteArray()), QString());
}

// Names from a server that may become a local name.
TEST(SftpTransfer, SafeLocalNamesRefuseSeparatorsNulAndDots) {
    const std::pair<QByteArray, bool> cases[] = {
        {"a.txt", true},      {"..a", true},       {"Отчет май", true}, {".", false},        {"..", false},
        {"", false},          {"a/b", false},      {"../x", false},     {"/", false},        {QByteArray("a\0b", 3), false},
    };
    for (const auto& [name, safe] : cases) {
        EXPECT_EQ(SftpTransfer::safeLocalName(name), safe) << name.toStdString();
    }
}
