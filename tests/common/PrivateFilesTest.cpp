#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include "AtomicFile.h"
#include "IniFile.h"
#include "PrivateFiles.h"
#include "SqlDatabase.h"
#include "TempFolder.h"

namespace {

// A user's usual file-creation mask while the test runs: without the program's own care, new files
// would be 0644 and new folders 0755.
class OpenUmask {
public:
    OpenUmask() : m_old(::umask(022)) {}
    ~OpenUmask() { ::umask(m_old); }

private:
    mode_t m_old;
};

void writeFile(const QString& path, QFileDevice::Permissions mode) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    ASSERT_TRUE(QFile::setPermissions(path, mode));
}

constexpr QFileDevice::Permissions kShared = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadGroup | QFileDevice::ReadOther;
constexpr QFileDevice::Permissions kSharedFolder = kShared | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                                   QFileDevice::ExeOther;

}  // namespace

// Each way the programs write a file gives a private file even under an open file-creation mask, and a
// replaced file that was readable by others comes back private.
TEST(PrivateFiles, EveryWriterCreatesPrivateFiles) {
    OpenUmask umask;
    TempFolder dir;
    const QString replaced = dir.file(QStringLiteral("replaced.bin"));
    writeFile(replaced, kShared);
    ASSERT_EQ(PrivateFiles::modeText(replaced), QStringLiteral("0644"));

    const QList<std::pair<const char*, std::function<Result(const QString&)>>> writers = {
        {"new.bin", [](const QString& f) { return AtomicFile::write(f, "content"); }},
        {"replaced.bin", [](const QString& f) { return AtomicFile::write(f, "content"); }},
        {"copy.bin", [&](const QString& f) { return AtomicFile::copyOver(replaced, f); }},
        {"settings.ini",
         [](const QString& f) {
             IniFile ini;
             Result r = ini.setValue(QStringLiteral("SERVER"), QStringLiteral("PASSWORD"), QStringLiteral("x"));
             return r ? ini.save(f) : r;
         }},
        {"store.abs",
         [](const QString& f) {
             SqlDatabase db;
             Result r = db.open(f, QStringLiteral("pw"));
             return r ? db.exec(QStringLiteral("create table t (a int); insert into t values (1)")) : r;
         }},
        {"history.db3",
         [](const QString& f) {
             SqlDatabase db;
             Result r = db.openPlain(f);
             return r ? db.exec(QStringLiteral("create table t (a int)")) : r;
         }},
        {"empty", [](const QString& f) { return PrivateFiles::createEmpty(f); }},
    };
    for (const auto& [name, write] : writers) {
        const QString file = dir.file(QString::fromLatin1(name));
        ASSERT_TRUE(write(file)) << name;
        EXPECT_EQ(PrivateFiles::modeText(file), QStringLiteral("0600")) << name;
    }
    const QString folder = dir.file(QStringLiteral("a/b"));
    ASSERT_TRUE(PrivateFiles::makeFolder(folder));
    EXPECT_EQ(PrivateFiles::modeText(folder), QStringLiteral("0700"));
    EXPECT_FALSE(PrivateFiles::createEmpty(dir.file(QStringLiteral("empty"))));  // never over an existing file
}

// The process mask makes whatever a library creates private too.
TEST(PrivateFiles, ProcessMaskCoversFilesAndFoldersOfLibraries) {
    OpenUmask umask;
    PrivateFiles::restrictProcess();
    TempFolder dir;
    const QString folder = dir.file(QStringLiteral("made"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile f(dir.file(QStringLiteral("made/plain.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(PrivateFiles::modeText(folder), QStringLiteral("0700"));
    EXPECT_EQ(PrivateFiles::modeText(f.fileName()), QStringLiteral("0600"));
}

// Repair at start: the folder, its data files and the named subfolder's tree become private, each listed
// with its old mode; program files and private files are left alone.
TEST(PrivateFiles, RepairListsAndFixesWhatWasOpen) {
    TempFolder dir;
    const QString home = dir.file(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/tarnwick/old")));
    QFile::setPermissions(home, kSharedFolder);
    QFile::setPermissions(home + QStringLiteral("/tarnwick"), kSharedFolder);
    QFile::setPermissions(home + QStringLiteral("/tarnwick/old"), PrivateFiles::kFolder);
    writeFile(home + QStringLiteral("/tarnwick.abs"), kShared);
    writeFile(home + QStringLiteral("/127.0.0.1key_22"), kShared | QFileDevice::WriteOther);
    writeFile(home + QStringLiteral("/private.txt"), PrivateFiles::kFile);
    writeFile(home + QStringLiteral("/TarnwickServer"), kSharedFolder);  // a program file, not data
    writeFile(home + QStringLiteral("/tarnwick/old/tarnwick_1.abs"), kShared);

    const QList<PrivateFiles::Repaired> fixed = PrivateFiles::repair(home, {QStringLiteral("tarnwick")});
    QStringList lines;
    for (const PrivateFiles::Repaired& r : fixed) {
        EXPECT_TRUE(r.changed);
        lines << QDir(home).relativeFilePath(r.path) + QLatin1Char(' ') + r.oldMode;
    }
    lines.sort();
    EXPECT_EQ(lines, (QStringList{". 0755", "127.0.0.1key_22 0646", "tarnwick 0755", "tarnwick.abs 0644",
                                  "tarnwick/old/tarnwick_1.abs 0644"}));
    EXPECT_EQ(PrivateFiles::modeText(home), QStringLiteral("0700"));
    EXPECT_EQ(PrivateFiles::modeText(home + QStringLiteral("/tarnwick.abs")), QStringLiteral("0600"));
    EXPECT_EQ(PrivateFiles::modeText(home + QStringLiteral("/tarnwick/old/tarnwick_1.abs")), QStringLiteral("0600"));
    EXPECT_TRUE(PrivateFiles::repair(home, {QStringLiteral("tarnwick")}).isEmpty());  // nothing left to do
}
