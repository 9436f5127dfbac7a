#pragma once

#include <QCoreApplication>
#include <QString>

// The file manager's messages in the current interface language, shared by its windows.
class FileTexts {
    Q_DECLARE_TR_FUNCTIONS(FileTexts)

public:
    static QString folder() { return tr("Folder"); }
    static QString alreadyExists() { return tr(" already exists."); }
    static QString replaceQuestion() { return tr("Do you want to replace it?"); }
    static QString newDirectory() { return tr("New directory"); }
    // "Rename \"%s\" to" with the name.
    static QString renameLabel(const QString& name) { return tr("Rename \"%1\" to").arg(name); }
    static QString renameCaption() { return tr("Rename"); }
    static QString deleteQuestion(const QString& name) { return tr("Do you really want to delete the %1?").arg(name); }
    static QString locateCaption() { return tr("Locate"); }
    static QString locatePrompt() { return tr("Name"); }
    static QString clickLocateFirst() { return tr("Click locate first!"); }
    static QString notFound() { return tr("File or Directory not found!"); }
    static QString enterUser() { return tr("Enter User!"); }
    static QString hostKeyDeleted() {
        return tr("Host key deleted successful.") + QLatin1Char('\n') + tr("Restart application and try again.");
    }
    static QString hostKeyNotDeleted() { return tr("Host key cannot be deleted."); }
    static QString logCaption() { return tr("Log"); }
    // target + " already exists." + "\n\r" + "Do you want to replace it?"
    static QString overwriteQuestion(const QString& target) {
        return target + alreadyExists() + QStringLiteral("\n\r") + replaceQuestion();
    }
    static QString cannotCreateFolder(const QString& folder) { return tr("Cannot create folder ") + folder; }
    static QString cannotCopyFile(const QString& path) { return tr("Cannot copy file ") + path; }
    static QString cannotCreateFolderContinue(const QString& folder) {
        return tr("Cannot create folder:") + QStringLiteral("\n\r") + folder + QStringLiteral("\n\r") + continueQuestion();
    }
    static QString cannotCopy(const QString& source) {
        return tr("Can not copy: ") + source + QStringLiteral("\n\r") + continueQuestion();
    }
    static QString continueQuestion() { return tr("CONTINUE?"); }
    static QString alreadyExistsName() { return tr("File or Directory with this name already exist!"); }
    static QString downloadQuestion(int count, const QString& name, const QString& folder) {
        const QString what =
            count == 1 ? QString(tr("Dowload file ") + name) : QString(tr("Download ") + QString::number(count) + tr(" files"));
        return what +
               tr(" to local directory: ") + QStringLiteral("\n\r") + folder;
    }
    static QString uploadQuestion(int count, const QString& name, const QString& folder) {
        const QString what =
            count == 1 ? QString(tr("Upload file ") + name) : QString(tr("Upload ") + QString::number(count) + tr(" files"));
        return what +
               tr(" to remote directory: ") + QStringLiteral("\n\r") + folder;
    }
    // Items left out for safety (in the log).
    static QString skippedName(const QString& path) {
        return tr("Skipped: the name cannot be used in a local path: ") + path;
    }
    static QString skippedLink(const QString& path) { return tr("Skipped: symbolic link ") + path; }
    static QString skippedLoop(const QString& path) { return tr("Skipped: folder already visited or too deep ") + path; }
    // A name received from a server that holds "/" (or bytes that are not UTF-8): shown, never a path.
    static QString unusableName(const QString& name) {
        return tr("The name \"%1\" cannot be used in a path.").arg(name);
    }
};
