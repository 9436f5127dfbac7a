#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include "BookmarkStore.h"
#include "FileCommands.h"
#include "FileListModel.h"
#include "FilePane.h"
#include "FileRules.h"
#include "ScriptedDialogs.h"
#include "StoreFixture.h"
#include "TFrmSFTP.h"
#include "TFrmSFTPLogin.h"
#include "TempFolder.h"
#include "Translations.h"

// A fresh store in a temporary data folder, the scripted dialogs, English again afterwards.
class FilesGuiTest : public ::testing::Test {
protected:
    void TearDown() override { Translations::apply(0); }

    TDMData& data() { return m_store.data(); }

    // Switches the language; windows re-label on the posted LanguageChange.
    static void language(int lang) {
        Translations::apply(lang);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCoreApplication::processEvents();
    }

    static QStringList rowNames(const FilePane* pane) {
        QStringList out;
        for (const FileRow& r : pane->model()->rows()) {
            out << r.name;
        }
        return out;
    }
    static QStringList selectedNames(const FilePane* pane) {
        QStringList out;
        for (int r : pane->selectedRows()) {
            out << pane->model()->row(r).name;
        }
        return out;
    }
    static void select(FilePane* pane, const QStringList& names) {
        pane->ClearSelection();
        for (const QString& name : names) {
            const int row = pane->findName(name);
            pane->view()->selectionModel()->select(pane->model()->index(row, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    static void writeFile(const QString& path, qint64 size = 0) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(QByteArray(size, 'x'));
    }

    StoreFixture m_store;
    ScriptedDialogs m_dialogs;
};

// An explorer-mode file manager on a local folder `root`, which the test's SetUp fills.
class LocalExplorerTest : public FilesGuiTest {
protected:
    // An explorer-mode window showing `root`.
    std::unique_ptr<TFrmSFTP> explorer() {
        auto w = std::make_unique<TFrmSFTP>(data(), true, 0);
        w->FormShow();
        w->show();
        listLocal(*w, root);
        return w;
    }
    static void listLocal(TFrmSFTP& w, const QString& folder, const QString& select = QString()) {
        QSignalSpy listed(&w, &TFrmSFTP::localListed);
        w.OpenLocalDir(folder, select);
        ASSERT_TRUE(listed.wait(10000)) << folder.toStdString();
    }

    TempFolder m_folder;
    QString root;
};

// `root` holds a.txt (10 bytes), B.log (1536 bytes), catalog.txt (1025 bytes), sub/inner.txt (empty), the
// empty folders sub/deeper and Папка.
class LocalTreeTest : public LocalExplorerTest {
protected:
    void SetUp() override {
        root = m_folder.path() + QStringLiteral("tree");
        QDir().mkpath(root + QStringLiteral("/sub/deeper"));
        QDir().mkpath(root + QStringLiteral("/Папка"));
        writeFile(root + QStringLiteral("/a.txt"), 10);
        writeFile(root + QStringLiteral("/B.log"), 1536);
        writeFile(root + QStringLiteral("/catalog.txt"), 1025);
        writeFile(root + QStringLiteral("/sub/inner.txt"));
    }
};
