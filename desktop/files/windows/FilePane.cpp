#include "FilePane.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeDatabase>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include "FileListModel.h"
#include "FileRules.h"
#include "PathTreePanel.h"

namespace {

// Rows 18 pixels high.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(18);
        return s;
    }
};

}  // namespace

FilePane::FilePane(bool remote, const Names& names, QWidget* parent)
    : QWidget(parent), m_remote(remote), m_model(new FileListModel(remote, this)) {
    setObjectName(QLatin1String(names.panel));
    m_model->setKindIcons(style()->standardIcon(QStyle::SP_FileIcon), style()->standardIcon(QStyle::SP_DirIcon),
                          style()->standardIcon(QStyle::SP_FileDialogToParent));

    m_pathBox = new QLineEdit(QStringLiteral("."), this);
    m_pathBox->setObjectName(QLatin1String(names.pathBox));
    m_pathBox->setReadOnly(true);
    QFont bold = m_pathBox->font();
    bold.setBold(true);
    m_pathBox->setFont(bold);
    QPalette pal = m_pathBox->palette();
    pal.setColor(QPalette::Base, QColor(0xD6, 0xEB, 0xFF));
    pal.setColor(QPalette::Text, Qt::black);
    m_pathBox->setPalette(pal);

    m_tree = new PathTreePanel(remote, QLatin1String(names.treePanel), QLatin1String(names.tree),
                               QLatin1String(names.treeButton), this);
    connect(m_tree, &PathTreePanel::folderChosen, this, &FilePane::folderChosen);

    m_view = new QTreeView(this);
    m_view->setObjectName(QLatin1String(names.view));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new RowDelegate(m_view));
    m_view->setRootIsDecorated(false);
    m_view->setItemsExpandable(false);
    m_view->setUniformRowHeights(true);
    m_view->setAllColumnsShowFocus(true);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSortingEnabled(false);
    m_view->setTextElideMode(Qt::ElideRight);
    // Striped: odd rows in the window colour, even rows light yellow.
    m_view->setAlternatingRowColors(true);
    QPalette viewPal = m_view->palette();
    viewPal.setColor(QPalette::AlternateBase, QColor(0xFF, 0xFF, 0xE1));
    m_view->setPalette(viewPal);
    m_view->header()->setStretchLastSection(false);
    m_view->header()->setSectionsMovable(false);
    // The designed widths, or what the longest size and date texts need.
    const QFontMetrics metrics(m_view->font());
    const QString widest[] = {
        QString(), QString(), FileRules::FormatFileSize(1023) + QStringLiteral("  "),
        QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58)), QLocale::ShortFormat) + QStringLiteral("  "),
        QStringLiteral("rwxrwxrwx  ")};
    for (int c = 0; c < FileListModel::ColumnCount; ++c) {
        m_view->setColumnWidth(c,
                               qMax(FileListModel::columnWidth(c, remote), metrics.horizontalAdvance(widest[c]) + 8));
    }
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (m_contextMenu) {
            emit focusEntered();
            m_contextMenu->popup(m_view->viewport()->mapToGlobal(pos));
        }
    });
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) {
            emit activated(index.row());
        }
    });
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &FilePane::loadRowLooks);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_pathBox);
    layout->addWidget(m_tree);
    layout->addWidget(m_view, 1);
}

QString FilePane::folderText() const {
    return m_pathBox->text();
}

QString FilePane::rootDir() const {
    const QString folder = folderText();
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

void FilePane::showListing(const FileListing& listing, const QString& selectName) {
    m_model->setListing(listing);
    m_pathBox->setText(listing.folder);
    m_tree->setPath(listing.folder);
    const int found = selectName.isEmpty() ? -1 : findName(selectName);
    if (found >= 0) {
        selectOnly(found);
    } else if (m_model->rowCount() > 0) {
        m_view->selectionModel()->setCurrentIndex(m_model->index(0, 0), QItemSelectionModel::NoUpdate);
        m_view->scrollToTop();
    }
    loadRowLooks();
}

void FilePane::clearRows() {
    m_model->clear();
    m_pathBox->setText(QStringLiteral("."));
}

void FilePane::setBusy(bool busy) {
    if (busy) {
        m_view->viewport()->setCursor(Qt::WaitCursor);
        m_pathBox->setCursor(Qt::WaitCursor);
    } else {
        m_view->viewport()->unsetCursor();
        m_pathBox->unsetCursor();
    }
}

void FilePane::retranslate() {
    m_model->retranslate();
    m_tree->retranslate();
}

QList<int> FilePane::selectedRows() const {
    QList<int> rows;
    const QModelIndexList selected = m_view->selectionModel()->selectedRows();
    rows.reserve(selected.size());
    for (const QModelIndex& i : selected) {
        rows.append(i.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

int FilePane::GetSelectedItem() const {
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

int FilePane::GetSelNodeCount() const {
    const QItemSelection selection = m_view->selectionModel()->selection();
    int count = 0;
    for (const QItemSelectionRange& range : selection) {
        count += range.height();
        if (count >= 2) {
            return 2;
        }
    }
    return count;
}

void FilePane::ClearSelection() {
    m_view->selectionModel()->clearSelection();
}

void FilePane::selectAll() {
    const int n = m_model->rowCount();
    QItemSelection selection;
    int first = 0;
    while (first < n && m_model->row(first).kind == ItemKind::Parent) {
        ++first;
    }
    if (first < n) {
        selection.select(m_model->index(first, 0), m_model->index(n - 1, FileListModel::ColumnCount - 1));
    }
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void FilePane::selectNone() {
    ClearSelection();
}

void FilePane::invertSelection() {
    const int n = m_model->rowCount();
    QItemSelection toggle;
    for (int r = 0; r < n; ++r) {
        if (m_model->row(r).kind != ItemKind::Parent) {
            toggle.select(m_model->index(r, 0), m_model->index(r, FileListModel::ColumnCount - 1));
        }
    }
    m_view->selectionModel()->select(toggle, QItemSelectionModel::Toggle);
}

void FilePane::selectOnly(int row) {
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

int FilePane::currentRow() const {
    const QModelIndex current = m_view->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

int FilePane::findName(const QString& name) const {
    const QList<FileRow>& rows = m_model->rows();
    for (int r = 0; r < rows.size(); ++r) {
        if (FileRules::sameName(rows.at(r).name, name)) {
            return r;
        }
    }
    return -1;
}

bool FilePane::LocateFile(const QString& name) const {
    return findName(name) >= 0;
}

void FilePane::loadRowLooks() {
    const int n = m_model->rowCount();
    if (n == 0) {
        return;
    }
    const QRect area = m_view->viewport()->rect();
    int first = m_view->indexAt(area.topLeft()).row();
    int last = m_view->indexAt(QPoint(0, area.bottom())).row();
    if (first < 0) {
        first = 0;
    }
    if (last < 0) {
        last = n - 1;
    }
    static const QMimeDatabase mimes;
    const QString folder = rootDir();
    for (int r = first; r <= last && r < n; ++r) {
        const FileRow& row = m_model->row(r);
        if (row.kind == ItemKind::Parent || m_model->hasRowLook(r) || (m_remote && row.kind != ItemKind::File)) {
            continue;
        }
        if (m_remote) {
            // From the name's extension alone: nothing is read from the server.
            const QMimeType type = mimes.mimeTypeForFile(row.name, QMimeDatabase::MatchExtension);
            const QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
            m_model->setRowLook(r, icon, type.comment());
            continue;
        }
        const QFileInfo info(folder + row.name);
        const QDateTime modified = info.lastModified();
        const qint64 seconds = modified.isValid() ? modified.toSecsSinceEpoch() : 0;
        if (row.kind == ItemKind::File) {
            m_model->setRowLook(r, m_icons.icon(info), mimes.mimeTypeForFile(info).comment(), seconds);
        } else {
            m_model->setRowLook(r, QIcon(), QString(), seconds);
        }
    }
}

bool FilePane::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::FocusIn:
            if (watched == m_view) {
                emit focusEntered();
            }
            break;
        case QEvent::MouseButtonPress:
            if (watched == m_view->viewport()) {
                emit focusEntered();
            }
            break;
        case QEvent::Resize:
            if (watched == m_view->viewport()) {
                loadRowLooks();
            }
            break;
        case QEvent::KeyPress:
            if (watched == m_view) {
                const auto* key = static_cast<QKeyEvent*>(event);
                if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && currentRow() >= 0) {
                    emit activated(currentRow());
                    return true;
                }
                if (key->key() == Qt::Key_Delete) {
                    emit deletePressed();
                    return true;
                }
            }
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}
