#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "FileRules.h"
#include "FileSearch.h"
#include "TempFolder.h"

namespace {

struct PatternCase {
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(SearchPattern, TheStarRulesOnTheirEdges) {
    const PatternCase cases[] = {
        // "*" alone and "**": the text after / between the stars is empty, and empty is never found.
        {"*", "a", false},
        {"*", "readme.txt", false},
        {"**", "readme.txt", false},
        {"**", "a", false},
        // A leading star needs at least one character before the rest.
        {"*.txt", "notes.txt", true},
        {"*.txt", "a.txt.bak", true},
        {"*.txt", ".txt", false},
        {"*.txt", "NOTES.TXT", true},
        {"*.txt", "notes.tx", false},
        {"*readme", "readme", false},
        {"*readme", "xreadme", true},
        {"*ab", "abab", true},
        // Two stars: the text between them anywhere, the first character included.
        {"*log*", "syslog", true},
        {"*log*", "logfile", true},
        {"*log*", "Catalog.db", true},
        {"*log*", "lo.g", false},
        {"*a*zzz", "abc", true},
        // A star further in: the leading text; whatever follows the star is ignored.
        {"re*", "readme", true},
        {"re*", "Report.doc", true},
        {"re*", "are", false},
        {"re*", "re", true},
        {"re*.txt", "red.png", true},
        {"re*", "r", false},
        // Without a star: the whole name, in any case.
        {"readme", "README", true},
        {"readme", "ReadMe", true},
        {"readme", "readme.txt", false},
        {"readme", "areadme", false},
        // "?" and "." are ordinary characters.
        {"?", "?", true},
        {"?", "a", false},
        {"a?c", "abc", false},
        {"a.c", "abc", false},
        {"a.c", "A.C", true},
        {"*?*", "what?", true},
        {"*?*", "what", false},
        // Letters of every alphabet fold, Cyrillic too.
        {"ДОКУМЕНТ", "документ", true},
        {"*ФАЙЛ*", "мойфайл.txt", true},
        {"пап*", "Папка", true},
        {"*ä*", "BÄR", true},
    };
    for (const PatternCase& c : cases) {
        EXPECT_EQ(FileSearch::MatchesSearchPattern(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern)), c.matches)
            << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
    }
}

TEST(RightsToOctalDigit, EveryPlainTripletAndNoDigitForTheSpecialLetters) {
    const std::pair<const char*, const char*> cases[] = {
        {"---", "0"}, {"--x", "1"}, {"-w-", "2"}, {"-wx", "3"}, {"r--", "4"}, {"r-x", "5"},
        {"rw-", "6"}, {"rwx", "7"}, {"rws", ""},  {"rwS", ""},  {"r-t", ""},  {"rwT", ""},
        {"RWX", ""},  {"rw", ""},   {"", ""},     {"rwxr", ""}};
    for (const auto& [triplet, digit] : cases) {
        EXPECT_EQ(FileRules::RightsToOctalDigit(QLatin1String(triplet)), QLatin1String(digit)) << triplet;
    }
}

void writeFile(const QString& path, qint64 size) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(QByteArray(size, 'x'));
}

QStringList found(const QString& root, const QString& folder, const QString& pattern) {
    QStringList out;
    const std::atomic_bool stop{false};
    EXPECT_TRUE(FileSearch::SearchLocalFolder(folder, SearchPattern(pattern), stop, [&](const SearchHit& h) {
        out << h.folder.mid(root.size()) + h.name + (h.kind == ItemKind::Folder ? QStringLiteral("/") : QString());
    }));
    return out;
}

// A tree with a link back to its own top: the link is reported when it matches and never entered.
TEST(SearchLocalFolder, DepthFirstAndALinkLoopIsNotEntered) {
    TempFolder tmp;
    const QString root = tmp.path() + QStringLiteral("t");
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/log.d/inner")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/other")));
    writeFile(root + QStringLiteral("/a.log"), 1);
    writeFile(root + QStringLiteral("/log.d/b.log"), 1);
    writeFile(root + QStringLiteral("/log.d/inner/c.log"), 1);
    writeFile(root + QStringLiteral("/other/d.txt"), 1);
    ASSERT_TRUE(QFile::link(root, root + QStringLiteral("/log.d/back.log")));

    const QStringList hits = found(tmp.path(), root, QStringLiteral("*log*"));
    QStringList sorted = hits;
    sorted.sort();
    EXPECT_EQ(sorted, (QStringList{"t/a.log", "t/log.d/", "t/log.d/b.log", "t/log.d/back.log/", "t/log.d/inner/c.log"}));
    // Depth first: everything inside log.d comes right after log.d itself.
    const qsizetype at = hits.indexOf(QStringLiteral("t/log.d/"));
    ASSERT_GE(at, 0);
    for (qsizetype i = at + 1; i < at + 4; ++i) {
        EXPECT_TRUE(hits.at(i).startsWith(QStringLiteral("t/log.d/"))) << hits.join(QLatin1Char(' ')).toStdString();
    }
}

// Far deeper than a recursive walk would like; the deepest file is found and counted.
TEST(SearchLocalFolder, AVeryDeepTreeEndsAndIsCountedWhole) {
    TempFolder tmp;
    QString path = tmp.path() + QStringLiteral("d");
    const int depth = 1000;
    for (int i = 0; i < depth; ++i) {
        path += QStringLiteral("/d");
    }
    ASSERT_TRUE(QDir().mkpath(path));
    writeFile(path + QStringLiteral("/deep.txt"), 7);
    EXPECT_EQ(found(tmp.path(), tmp.path() + QStringLiteral("d"), QStringLiteral("deep.txt")).size(), 1);

    PropertyCounts counts;
    const std::atomic_bool stop{false};
    ASSERT_TRUE(FileSearch::CountLocalFolder(tmp.path() + QStringLiteral("d"), stop, counts));
    EXPECT_EQ(counts.folders, depth);
    EXPECT_EQ(counts.files, 1);
    EXPECT_EQ(counts.bytes, 7);

    const std::atomic_bool stopped{true};
    EXPECT_FALSE(FileSearch::SearchLocalFolder(tmp.path(), SearchPattern(QStringLiteral("*")), stopped,
                                               [](const SearchHit&) {}));
}

TEST(CountLocalRows, OneFolderCountsItsInsideTwoFoldersCountThemselvesToo) {
    TempFolder tmp;
    const QString root = tmp.path();
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("a/sub")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("b")));
    writeFile(root + QStringLiteral("a/x"), 1000);
    writeFile(root + QStringLiteral("a/sub/y"), 536);
    writeFile(root + QStringLiteral("b/z"), 1);
    writeFile(root + QStringLiteral("f"), 10);
    ASSERT_TRUE(QFile::link(root + QStringLiteral("f"), root + QStringLiteral("a/link")));
    const auto row = [](const char* name, ItemKind kind) {
        FileRow r;
        r.name = QLatin1String(name);
        r.kind = kind;
        return r;
    };
    const std::atomic_bool stop{false};
    struct Case {
        QList<FileRow> rows;
        qint64 files, folders, bytes;
    };
    const Case cases[] = {
        // The folder itself is not counted; a link counts as a file of its target's size.
        {{row("a", ItemKind::Folder)}, 3, 1, 1546},
        {{row("a", ItemKind::Folder), row("b", ItemKind::Folder)}, 4, 3, 1547},
        {{row("f", ItemKind::File)}, 1, 0, 10},
        {{row("..", ItemKind::Parent)}, 0, 0, 0},
        {{row("missing", ItemKind::Folder)}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        PropertyCounts counts;
        ASSERT_TRUE(FileSearch::countLocalRows(root, c.rows, stop, counts));
        EXPECT_EQ(counts.files, c.files) << c.rows.first().name.toStdString();
        EXPECT_EQ(counts.folders, c.folders) << c.rows.first().name.toStdString();
        EXPECT_EQ(counts.bytes, c.bytes) << c.rows.first().name.toStdString();
    }
}

}  // namespace
