#pragma once

#include <QCoreApplication>
#include <QString>

#include <atomic>
#include <functional>

// Local copies of the paste run (CopyLocalFile, CopyLocalFolder), without windows: every question, log
// line and progress step goes through the hooks, which the paste run carries to the UI thread.
// Files are copied by the kernel where it can (copy_file_range) in large steps, else through a 1 MiB
// buffer; the new content goes to a temporary name beside the destination and replaces it when complete.
// Symbolic links inside a copied folder are copied as links, never followed.
class LocalCopier {
    Q_DECLARE_TR_FUNCTIONS(LocalCopier)

public:
    struct Hooks {
        // The two labels (source, destination) of the file being copied.
        std::function<void(const QString&, const QString&)> begin = [](const QString&, const QString&) {};
        // Bar position 0..100.
        std::function<void(int)> percent = [](int) {};
        std::function<void(const QString&)> log = [](const QString&) {};
        // A Yes / No question; true for Yes.
        std::function<bool(const QString&)> ask = [](const QString&) { return false; };
        // Hides the progress panel (a No that ends the run).
        std::function<void()> hidePanel = [] {};
    };

    LocalCopier(std::atomic_bool& copyContinue, Hooks hooks) : m_continue(copyContinue), m_hooks(std::move(hooks)) {}

    // Empty when every byte was copied; the error's text on a failure. Stopped (the copy continue flag
    // cleared) leaves `complete` false and reports nothing.
    QString CopyLocalFile(const QString& source, const QString& destination, bool& complete);
    // True when everything was copied (mask "*.*": every entry).
    bool CopyLocalFolder(const QString& source, const QString& destination, bool ask, int depth = 0);

private:
    std::atomic_bool& m_continue;
    Hooks m_hooks;
};
