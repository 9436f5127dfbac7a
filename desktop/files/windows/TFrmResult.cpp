#include "TFrmResult.h"

#include <QAction>
#include <algorithm>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeDatabase>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "FileOperations.h"
#include "FileRules.h"
#include "FileTexts.h"
#include "MenuSplitButton.h"
#include "ResultListModel.h"
#include "SftpSession.h"
#include "TFrmSFTP.h"
#include "TransferJob.h"
#include "WorkingPanel.h"

namespace {

struct Caption {
    const char* name;
    const char* text;
};

const Caption kCaptions[] = {
    {"Openfolderlocation", QT_TRANSLATE_NOOP("TFrmResult", "Open folder location")},
    {"AcViewFile", QT_TRANSLATE_NOOP("TFrmResult", "View File")},
    {"ActionOpenFile", QT_TRANSLATE_NOOP("TFrmResult", "Open File/Folder")},
    {"AcLocate", QT_TRANSLATE_NOOP("TFrmResult", "Locate")},
    {"AcLocateNext", QT_TRANSLATE_NOOP("TFrmResult", "Locate Next")},
    {"ACLocatePrevious", QT_TRANSLATE_NOOP("TFrmResult", "Locate Previous")},
    {"AcSelectAll", QT_TRANSLATE_NOOP("TFrmResult", "Select all")},
    {"AcSelectNone", QT_TRANSLATE_NOOP("TFrmResult", "Select none")},
    {"AcInvertSelection", QT_TRANSLATE_NOOP("TFrmResult", "Invert Selection")},
    {"AcExit", QT_TRANSLATE_NOOP("TFrmResult", "Exit")},
};

constexpr QFileDevice::Permissions kOwnerAll =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

}  // namespace

TFrmResult::TFrmResult(TFrmSFTP& owner)
    : QDialog(&owner),
      m_owner(owner),
      m_bookmarks(owner.data()),
      m_model(new ResultListModel(this)),
      m_list(new QTreeView(this)),
      m_working(new WorkingPanel(this)) {
    setObjectName(QStringLiteral("TFrmResult"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::WindowModal);
    setMinimumSize(904, 558);
    resize(904, 558);

    addAction("Openfolderlocation", QKeySequence(Qt::CTRL | Qt::Key_O));
    addAction("AcDelete", QKeySequence());  // the Delete key in the list
    addAction("AcViewFile", QKeySequence(Qt::Key_F10));
    addAction("ActionOpenFile", QKeySequence(Qt::Key_F4));
    addAction("AcLocate", QKeySequence(Qt::CTRL | Qt::Key_F));
    addAction("AcLocateNext", QKeySequence(Qt::Key_F3));
    addAction("ACLocatePrevious", QKeySequence(Qt::CTRL | Qt::Key_F3));
    addAction("AcSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A));
    addAction("AcSelectNone", QKeySequence());
    addAction("AcInvertSelection", QKeySequence());
    addAction("AcExit", QKeySequence(Qt::Key_F12));
    const QString open = QStringLiteral("Openfolderlocation"), del = QStringLiteral("AcDelete"),
                  view = QStringLiteral("AcViewFile"), file = QStringLiteral("ActionOpenFile"),
                  first = QStringLiteral("AcLocate"), next = QStringLiteral("AcLocateNext"),
                  previous = QStringLiteral("ACLocatePrevious");
    addMenu("PopupMenu1", {open, del, view, file, first, next, previous});
    addMenu("PopupFile", {open, del, view, file});
    addMenu("PopupSearch", {first, next, previous});
    addMenu("PopupSelect",
            {QStringLiteral("AcSelectAll"), QStringLiteral("AcSelectNone"), QStringLiteral("AcInvertSelection")});
    for (const char* name : {"PopupMenu1", "PopupFile"}) {
        connect(menu(QLatin1String(name)), &QMenu::aboutToShow, this, &TFrmResult::popupState);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("PanelTop"));
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(menuSplitButton(this, "BFile", menu(QStringLiteral("PopupFile"))));
    bar->addWidget(menuSplitButton(this, "BSearch", menu(QStringLiteral("PopupSearch"))));
    bar->addStretch(1);
    bar->addWidget(menuSplitButton(this, "BSelect", menu(QStringLiteral("PopupSelect"))));
    layout->addWidget(top);

    m_model->setKindIcons(style()->standardIcon(QStyle::SP_FileIcon), style()->standardIcon(QStyle::SP_DirIcon));
    m_list->setObjectName(QStringLiteral("TreeListViewResult"));
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setAlternatingRowColors(true);
    QPalette pal = m_list->palette();
    pal.setColor(QPalette::AlternateBase, QColor(0xFF, 0xFF, 0xE1));
    m_list->setPalette(pal);
    m_list->header()->setStretchLastSection(false);
    for (int c = 0; c < ResultListModel::ColumnCount; ++c) {
        m_list->setColumnWidth(c, ResultListModel::columnWidth(c));
    }
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        menu(QStringLiteral("PopupMenu1"))->popup(m_list->viewport()->mapToGlobal(pos));
    });
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) {
            Openfolderlocation();
        }
    });
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &TFrmResult::loadRowLooks);
    m_list->installEventFilter(this);
    layout->addWidget(m_list, 1);

    const auto on = [this](const char* name, auto&& slot) {
        connect(action(QLatin1String(name)), &QAction::triggered, this, std::forward<decltype(slot)>(slot));
    };
    on("Openfolderlocation", [this] { Openfolderlocation(); });
    on("AcDelete", [this] { AcDeleteExecute(); });
    on("AcViewFile", [this] { AcViewFileExecute(); });
    on("ActionOpenFile", [this] { ActionOpenFileExecute(); });
    on("AcLocate", [this] { locate(true, false); });
    on("AcLocateNext", [this] { locate(false, false); });
    on("ACLocatePrevious", [this] { locate(false, true); });
    on("AcSelectAll", [this] { selectRows(0); });
    on("AcSelectNone", [this] { selectRows(1); });
    on("AcInvertSelection", [this] { selectRows(2); });
    on("AcExit", [this] { close(); });
    connect(m_working, &WorkingPanel::stopClicked, this, [this] {
        if (m_request) {
            if (SftpSession* s = m_owner.session()) {
                s->cancel(m_request);
            }
        }
    });
    m_working->raise();
    retranslate();
}

TFrmResult::~TFrmResult() = default;

QAction* TFrmResult::addAction(const char* name, const QKeySequence& key) {
    auto* a = new QAction(this);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    QWidget::addAction(a);
    m_actions.insert(a->objectName(), a);
    return a;
}

QMenu* TFrmResult::addMenu(const char* name, const QStringList& actions) {
    auto* m = new QMenu(this);
    m->setObjectName(QLatin1String(name));
    for (const QString& a : actions) {
        m->addAction(action(a));
    }
    m_menus.insert(m->objectName(), m);
    return m;
}

void TFrmResult::retranslate() {
    for (const Caption& c : kCaptions) {
        action(QLatin1String(c.name))->setText(QCoreApplication::translate("TFrmResult", c.text));
    }
    action(QStringLiteral("AcDelete"))->setText(m_type == Bookmarks ? tr("Delete booktmark") : tr("Delete"));
    const std::pair<const char*, QString> buttons[] = {
        {"BFile", tr("File")}, {"BSearch", tr("Search")}, {"BSelect", tr("Select")}};
    for (const auto& [name, text] : buttons) {
        findChild<QToolButton*>(QLatin1String(name))->setText(text);
    }
    setWindowTitle(m_type == Bookmarks ? tr("Bookmarks") : tr("Search result for: ") + m_pattern);
    m_model->retranslate();
    m_working->retranslate();
}

void TFrmResult::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QDialog::changeEvent(event);
}

void TFrmResult::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    placeWorking();
    loadRowLooks();
}

void TFrmResult::placeWorking() {
    m_working->adjustSize();
    m_working->move((width() - m_working->width()) / 2, (height() - m_working->height()) / 2);
}

bool TFrmResult::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Openfolderlocation();
            return true;
        }
        if (key == Qt::Key_Delete) {
            AcDeleteExecute();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmResult::clearRows() {
    m_model->clear();
}

void TFrmResult::setRows(const QList<SearchHit>& hits) {
    m_model->setHits(hits);
}

void TFrmResult::TreeListViewResultAddItem(const QString& FlNam, const QString& FoldPath, int TreeImageIndex) {
    QList<SearchHit> hits = m_model->hits();
    hits.append(SearchHit{FlNam, FoldPath, TreeImageIndex == 1 ? ItemKind::Folder : ItemKind::File});
    m_model->setHits(hits);
}

void TFrmResult::showFor(int lang) {
    m_lang = lang;
    FormShow();
    if (parentWidget()) {
        const QRect owner = parentWidget()->geometry();
        move(owner.center() - rect().center());
    }
    show();
    raise();
    activateWindow();
    m_list->setFocus();
    loadRowLooks();
}

void TFrmResult::FormShow() {
    retranslate();
    if (m_model->rowCount() > 0) {
        m_list->selectionModel()->setCurrentIndex(m_model->index(0, 0), QItemSelectionModel::NoUpdate);
        m_list->scrollToTop();
    }
}

void TFrmResult::popupState() {
    const bool local = m_owner.FocusedView() != 2;
    QAction* open = action(QStringLiteral("ActionOpenFile"));
    open->setVisible(local);
    open->setEnabled(local);
}

void TFrmResult::loadRowLooks() {
    const int n = m_model->rowCount();
    if (n == 0 || !isVisible()) {
        return;
    }
    const QRect area = m_list->viewport()->rect();
    int first = m_list->indexAt(area.topLeft()).row();
    int last = m_list->indexAt(QPoint(0, area.bottom())).row();
    first = qMax(first, 0);
    if (last < 0) {
        last = n - 1;
    }
    static const QMimeDatabase mimes;
    const bool local = m_owner.FocusedView() != 2;
    for (int r = first; r <= last && r < n; ++r) {
        const SearchHit& h = m_model->hit(r);
        if (m_model->hasRowLook(r) || h.kind != ItemKind::File) {
            continue;
        }
        if (local) {
            const QFileInfo info(h.folder + h.name);
            m_model->setRowLook(r, m_icons.icon(info), mimes.mimeTypeForFile(info).comment());
        } else {
            const QMimeType type = mimes.mimeTypeForFile(h.name, QMimeDatabase::MatchExtension);
            m_model->setRowLook(r, QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName())),
                                type.comment());
        }
    }
}

QList<int> TFrmResult::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& i : m_list->selectionModel()->selectedRows()) {
        rows.append(i.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TFrmResult::selectedCount() const {
    return int(m_list->selectionModel()->selectedRows().size());
}

int TFrmResult::firstSelected() const {
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

void TFrmResult::Openfolderlocation() {
    const int count = selectedCount();
    if (count != 1) {
        const FileRules::Check check = count == 0 ? FileRules::Check::NoFilesSelected : FileRules::Check::SelectOneFile;
        Dialogs::instance().message(this, Dialogs::Kind::Confirmation, windowTitle(), FileRules::checkText(check),
                                    Dialogs::Ok, Dialogs::Ok);
        return;
    }
    int row = m_list->currentIndex().row();
    if (row < 0 || !m_list->selectionModel()->isRowSelected(row, QModelIndex())) {
        row = firstSelected();
    }
    const SearchHit hit = m_model->hit(row);
    if (m_owner.FocusedView() == 2) {
        m_owner.OpenDir(hit.folder, hit.name);
    } else {
        m_owner.OpenLocalDir(hit.folder, hit.name);
    }
}

// Delete -----------------------------------------------------------------------------------------------

void TFrmResult::AcDeleteExecute() {
    if (m_deleting) {
        return;
    }
    const QList<int> rows = selectedRows();
    if (m_type == Bookmarks) {
        if (!rows.isEmpty()) {
            deleteBookmarks();
        }
        return;
    }
    if (rows.isEmpty() || m_model->hit(rows.first()).kind == ItemKind::Parent) {
        Dialogs::instance().message(this, Dialogs::Kind::Confirmation, windowTitle(),
                                    FileRules::checkText(FileRules::Check::NoFilesSelected), Dialogs::Ok, Dialogs::Ok);
        return;
    }
    m_toDelete.clear();
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        m_toDelete.append(*it);
    }
    m_deleting = true;
    m_yesToAll = false;
    m_remoteDelete = m_owner.FocusedView() == 2;
    m_working->begin();
    m_working->hide();
    if (m_remoteDelete && m_owner.session()) {
        connect(m_owner.session(), &SftpSession::finished, this, &TFrmResult::remoteDeleted, Qt::UniqueConnection);
    }
    deleteNext();
}

void TFrmResult::deleteBookmarks() {
    if (Dialogs::instance().message(this, Dialogs::Kind::Warning, windowTitle(), tr("Are you sure?"),
                                    Dialogs::Buttons(Dialogs::Yes) | Dialogs::No, Dialogs::No) != Dialogs::Yes) {
        return;
    }
    const QList<int> rows = selectedRows();
    const int view = m_owner.FocusedView() == 2 ? 2 : 1;
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        const SearchHit& h = m_model->hit(*it);
        if (const Result r = m_bookmarks.remove(Bookmark{view, int(h.kind), h.name, h.folder}); !r) {
            Dialogs::error(this, r.error());
            return;
        }
        m_model->removeHit(*it);
    }
}

void TFrmResult::deleteNext() {
    while (!m_toDelete.isEmpty()) {
        if (m_working->stopRequested()) {
            endDelete(false);
            return;
        }
        const int row = m_toDelete.first();
        const SearchHit hit = m_model->hit(row);
        if (!m_yesToAll) {
            const Dialogs::Button b = Dialogs::instance().message(
                this, Dialogs::Kind::Warning, windowTitle(), FileTexts::deleteQuestion(hit.name),
                Dialogs::Buttons(Dialogs::Yes) | Dialogs::No | Dialogs::Cancel | Dialogs::YesToAll, Dialogs::No);
            if (b == Dialogs::Cancel) {
                endDelete(false);
                return;
            }
            if (b == Dialogs::YesToAll) {
                m_yesToAll = true;
            } else if (b != Dialogs::Yes) {
                m_toDelete.removeFirst();
                continue;
            }
        }
        if (!m_working->isVisible()) {
            placeWorking();
            m_working->show();
            m_working->raise();
        }
        if (m_remoteDelete) {
            SftpSession* s = m_owner.session();
            if (!s) {
                endDelete(false);
                return;
            }
            FileRow item;
            item.name = hit.name;
            item.kind = hit.kind;
            m_request = s->removeItem(hit.folder, item);
            return;  // remoteDeleted() goes on
        }
        const QString path = hit.folder + hit.name;
        const QFileInfo info(path);
        if (hit.kind == ItemKind::File || info.isSymLink()) {
            // A file without write permission stays, as in the file manager's own Delete (silently).
            if (info.isSymLink() || (QFile::permissions(path) & QFileDevice::WriteOwner)) {
                QFile::remove(path);
            }
        } else {
            m_owner.operations().DelLocalDirectory(path);
            QFile::setPermissions(path, kOwnerAll);
            QDir().rmdir(path);
        }
        m_toDelete.removeFirst();
        m_model->removeHit(row);
        QCoreApplication::processEvents();
    }
    endDelete(true);
}

void TFrmResult::remoteDeleted(quint64 request, const Result& result) {
    if (request != m_request || !m_request) {
        return;
    }
    m_request = 0;
    if (!result) {
        const bool stopped = m_working->stopRequested();
        m_working->end();
        if (!stopped) {
            Dialogs::error(this, result.error());
        }
        endDelete(false);
        return;
    }
    m_model->removeHit(m_toDelete.takeFirst());
    deleteNext();
}

void TFrmResult::endDelete(bool complete) {
    m_working->end();
    m_toDelete.clear();
    m_deleting = false;
    if (complete) {
        if (m_remoteDelete) {
            m_owner.OpenDir(m_owner.GetRootDir());
        } else {
            m_owner.OpenLocalDir(m_owner.GetLocalRootDir());
        }
    }
    emit deleteEnded();
}

// View, Open, Locate, Select ----------------------------------------------------------------------------

void TFrmResult::AcViewFileExecute() {
    const int first = firstSelected();
    const FileRules::Check check =
        FileRules::CheckNode(1, qMin(selectedCount(), 2), first >= 0 ? m_model->hit(first).kind : ItemKind::File);
    if (check != FileRules::Check::Pass) {
        Dialogs::instance().message(this, Dialogs::Kind::Confirmation, windowTitle(), FileRules::checkText(check),
                                    Dialogs::Ok, Dialogs::Ok);
        return;
    }
    int row = m_list->currentIndex().row();
    if (row < 0 || !m_list->selectionModel()->isRowSelected(row, QModelIndex())) {
        row = first;
    }
    const SearchHit& h = m_model->hit(row);
    FileRow item;
    item.name = h.name;
    item.kind = h.kind;
    m_owner.operations().ViewFile(m_owner.FocusedView() == 2 ? 2 : 1, h.folder, item);
}

void TFrmResult::ActionOpenFileExecute() {
    if (m_owner.FocusedView() == 2) {
        return;
    }
    const int first = firstSelected();
    const FileRules::Check check =
        FileRules::CheckNode(2, qMin(selectedCount(), 2), first >= 0 ? m_model->hit(first).kind : ItemKind::File);
    if (check != FileRules::Check::Pass) {
        Dialogs::instance().message(this, Dialogs::Kind::Confirmation, windowTitle(), FileRules::checkText(check),
                                    Dialogs::Ok, Dialogs::Ok);
        return;
    }
    const SearchHit& h = m_model->hit(first);
    QDesktopServices::openUrl(QUrl::fromLocalFile(h.folder + h.name));
}

void TFrmResult::locate(bool first, bool backward) {
    const int row = m_owner.LocateRow(this, m_model->asRows(), m_list->currentIndex().row(), first, backward);
    if (row < 0) {
        return;
    }
    m_list->selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_list->scrollTo(m_model->index(row, 0));
}

void TFrmResult::selectRows(int how) {
    QItemSelectionModel* sel = m_list->selectionModel();
    const int n = m_model->rowCount();
    if (n == 0) {
        return;
    }
    const QItemSelection all(m_model->index(0, 0), m_model->index(n - 1, ResultListModel::ColumnCount - 1));
    switch (how) {
        case 0:
            sel->select(all, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            break;
        case 1:
            sel->clearSelection();
            break;
        default:
            sel->select(all, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
            break;
    }
}
