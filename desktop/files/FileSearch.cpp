#include "FileSearch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

#include <vector>

SearchPattern::SearchPattern(const QString& pattern) {
    const QString p = pattern.toLower();
    const qsizetype star = p.indexOf(QLatin1Char('*'));
    if (star < 0) {
        m_mode = Mode::Exact;
        m_text = p;
    } else if (star == 0) {
        m_mode = Mode::Star;
        m_rest = p.mid(1);
        const qsizetype second = p.indexOf(QLatin1Char('*'), 1);
        // Without a second "*" there is no text between two; an empty one is never found.
        m_text = second < 0 ? QString() : p.mid(1, second - 1);
    } else {
        m_mode = Mode::Prefix;
        m_text = p.left(star);
    }
}

bool SearchPattern::matches(const QString& name) const {
    const QString n = name.toLower();
    switch (m_mode) {
        case Mode::Exact:
            return n == m_text;
        case Mode::Prefix:
            return n.startsWith(m_text);
        case Mode::Star:
            return (!m_text.isEmpty() && n.contains(m_text)) || (!m_rest.isEmpty() && n.indexOf(m_rest, 1) >= 1);
    }
    return false;
}

namespace {

struct Entry {
    QString name;
    bool folder = false;
    bool link = false;
    qint64 size = 0;
};

// One folder's entries in the order the system gives them, "." and ".." left out. The entry types come
// with the directory entries themselves, so a walk asks the system nothing per entry except for links
// (whose target tells folder or file) and, when sizes are wanted, for files.
QList<Entry> readFolder(const QString& folder, bool sizes) {
    QList<Entry> entries;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        return entries;
    }
    const int fd = ::dirfd(dir);
    while (const dirent* d = ::readdir(dir)) {
        const char* n = d->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) {
            continue;
        }
        Entry e;
        e.name = QFile::decodeName(n);
        unsigned char type = d->d_type;
        struct stat own {};
        bool known = false;
        if (type == DT_UNKNOWN && ::fstatat(fd, n, &own, AT_SYMLINK_NOFOLLOW) == 0) {
            known = true;
            type = S_ISDIR(own.st_mode) ? DT_DIR : S_ISLNK(own.st_mode) ? DT_LNK : DT_REG;
        }
        if (type == DT_LNK) {
            e.link = true;
            struct stat target {};
            if (::fstatat(fd, n, &target, 0) == 0) {
                e.folder = S_ISDIR(target.st_mode);
                e.size = sizes && S_ISREG(target.st_mode) ? qint64(target.st_size) : 0;
            }
        } else {
            e.folder = type == DT_DIR;
            if (sizes && !e.folder) {
                known = known || ::fstatat(fd, n, &own, AT_SYMLINK_NOFOLLOW) == 0;
                e.size = known && S_ISREG(own.st_mode) ? qint64(own.st_size) : 0;
            }
        }
        entries.append(std::move(e));
    }
    ::closedir(dir);
    return entries;
}

// A folder being walked: its path with "/", its entries and the next one to look at.
struct Frame {
    QString path;
    QList<Entry> entries;
    qsizetype next = 0;
};

}  // namespace

bool FileSearch::SearchLocalFolder(const QString& folder, const SearchPattern& pattern, const std::atomic_bool& stop,
                                   const Sink& add) {
    std::vector<Frame> stack;
    const auto enter = [&stack](const QString& path) {
        Frame f;
        f.path = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
        f.entries = readFolder(path, false);
        stack.push_back(std::move(f));
    };
    enter(folder);
    while (!stack.empty()) {
        if (stop) {
            return false;
        }
        Frame& top = stack.back();
        if (top.next >= top.entries.size()) {
            stack.pop_back();
            continue;
        }
        const Entry& e = top.entries.at(top.next++);
        if (pattern.matches(e.name)) {
            add(SearchHit{e.name, top.path, e.folder ? ItemKind::Folder : ItemKind::File});
        }
        if (e.folder && !e.link) {
            const QString path = top.path + e.name;  // `top` is gone once the stack grows
            enter(path);
        }
    }
    return !stop;
}

bool FileSearch::searchLocalRows(const QString& rootDir, const QList<FileRow>& rows, const SearchPattern& pattern,
                                 bool subDirs, const std::atomic_bool& stop, const Sink& add) {
    for (const FileRow& row : rows) {
        if (stop) {
            return false;
        }
        if (row.kind == ItemKind::Parent) {
            continue;
        }
        if (pattern.matches(row.name)) {
            add(SearchHit{row.name, rootDir, row.kind});
        }
        if (row.kind == ItemKind::Folder && subDirs && !SearchLocalFolder(rootDir + row.name, pattern, stop, add)) {
            return false;
        }
    }
    return !stop;
}

bool FileSearch::CountLocalFolder(const QString& folder, const std::atomic_bool& stop, PropertyCounts& counts) {
    std::vector<QString> pending{folder};
    while (!pending.empty()) {
        if (stop) {
            return false;
        }
        const QString path = pending.back();
        pending.pop_back();
        const QString prefix = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
        for (const Entry& e : readFolder(path, true)) {
            if (e.folder && !e.link) {
                ++counts.folders;
                pending.push_back(prefix + e.name);
            } else {
                ++counts.files;
                counts.bytes += e.size;
            }
        }
    }
    return !stop;
}

bool FileSearch::countLocalRows(const QString& rootDir, const QList<FileRow>& rows, const std::atomic_bool& stop,
                                PropertyCounts& counts) {
    const bool several = rows.size() > 1;
    for (const FileRow& row : rows) {
        if (stop) {
            return false;
        }
        if (row.kind == ItemKind::File) {
            ++counts.files;
            counts.bytes += localFileSize(rootDir + row.name);
        } else if (row.kind == ItemKind::Folder) {
            if (!CountLocalFolder(rootDir + row.name, stop, counts)) {
                return false;
            }
            if (several) {
                ++counts.folders;
            }
        }
    }
    return !stop;
}

qint64 FileSearch::localFileSize(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isReadable() ? info.size() : 0;
}
