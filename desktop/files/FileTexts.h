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
    // A name received from a server that holds "/" (or bytes that are not UTF-8): shown, never a path.
    static QString unusableName(const QString& name) {
        return tr("The name \"%1\" cannot be used in a path.").arg(name);
    }
};
