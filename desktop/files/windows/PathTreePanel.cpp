#include "PathTreePanel.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStandardPaths>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const int kPathRole = Qt::UserRole + 1;
const int kLocalNodeRole = Qt::UserRole + 2;
enum LocalNode { Component = 0, Desktop = 1, Root = 2, Home = 3, CurrentPath = 4 };

QString localNodeText(int node) {
    switch (node) {
        case Desktop:
            return PathTreePanel::tr("Desktop");
        case Root:
            return QStringLiteral("/");
        case Home:
            return PathTreePanel::tr("Home");
        case CurrentPath:
            return PathTreePanel::tr("Current Path");
        default:
            return QString();
    }
}

}  // namespace

PathTreePanel::PathTreePanel(bool remote, const QString& panelName, const QString& treeName, const QString& buttonName,
                             QWidget* parent)
    : QWidget(parent), m_remote(remote) {
    setObjectName(panelName);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(treeName);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setExpandsOnDoubleClick(false);
    m_tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_button = new QToolButton(this);
    m_button->setObjectName(buttonName);
    m_button->setText(QStringLiteral("∨"));
    m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_button, 0, Qt::AlignTop);
    m_button->setFixedHeight(collapsedHeight());
    setFixedHeight(collapsedHeight());
    connect(m_button, &QToolButton::clicked, this, &PathTreePanel::buttonClicked);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &PathTreePanel::itemDoubleClicked);
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this] {
        if (!m_expanded) {
            expandPanel(false);
        }
    });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, &PathTreePanel::itemCollapsed);
}

int PathTreePanel::collapsedHeight() const {
    return qRound(23.0 * logicalDpiY() / 96.0);
}

int PathTreePanel::expandedHeight() const {
    return qRound(80.0 * logicalDpiY() / 96.0);
}

void PathTreePanel::expandPanel(bool fullTree) {
    m_expanded = true;
    setFixedHeight(expandedHeight());
    m_tree->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (fullTree) {
        m_tree->expandAll();
    }
    m_button->setText(QStringLiteral("∧"));
}

void PathTreePanel::collapsePanel() {
    if (!m_expanded) {
        return;
    }
    m_expanded = false;
    m_tree->blockSignals(true);
    m_tree->collapseAll();
    m_tree->blockSignals(false);
    setFixedHeight(collapsedHeight());
    m_tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tree->scrollToTop();
    m_button->setText(QStringLiteral("∨"));
}

void PathTreePanel::buttonClicked() {
    if (m_expanded) {
        collapsePanel();
    } else {
        expandPanel(true);
    }
}

void PathTreePanel::leaveEvent(QEvent* event) {
    collapsePanel();
    QWidget::leaveEvent(event);
}

void PathTreePanel::itemCollapsed(QTreeWidgetItem* item) {
    const bool root = m_remote ? item == m_root : item->data(0, kLocalNodeRole).toInt() == CurrentPath;
    if (!root) {
        collapsePanel();
    }
}

void PathTreePanel::itemDoubleClicked(QTreeWidgetItem* item) {
    const QString path = item->data(0, kPathRole).toString();
    collapsePanel();
    if (!path.isEmpty()) {
        emit folderChosen(path, m_remote);
    }
}

QTreeWidgetItem* PathTreePanel::addChain(QTreeWidgetItem* top, const QStringList& parts, const QString& root) {
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    QTreeWidgetItem* parent = top;
    QString path = root;
    for (const QString& part : parts) {
        path += (path.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + part;
        auto* node = new QTreeWidgetItem(parent, {part});
        node->setIcon(0, folder);
        node->setData(0, kPathRole, path);
        parent = node;
    }
    return parent;
}

void PathTreePanel::setPath(const QString& path) {
    m_path = path;
    m_tree->clear();
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (m_remote) {
        m_root = new QTreeWidgetItem(m_tree, {QStringLiteral("/")});
        m_root->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
        m_root->setData(0, kPathRole, QStringLiteral("/"));
        addChain(m_root, parts, QStringLiteral("/"));
        return;
    }
    m_root = nullptr;
    const struct {
        LocalNode node;
        QString folder;
        QStyle::StandardPixmap icon;
    } tops[] = {
        {Desktop, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), QStyle::SP_DesktopIcon},
        {Root, QStringLiteral("/"), QStyle::SP_DriveHDIcon},
        {Home, QDir::homePath(), QStyle::SP_DirHomeIcon},
        {CurrentPath, path, QStyle::SP_DirOpenIcon},
    };
    for (const auto& t : tops) {
        auto* item = new QTreeWidgetItem(m_tree, {localNodeText(t.node)});
        item->setIcon(0, style()->standardIcon(t.icon));
        item->setData(0, kPathRole, t.folder);
        item->setData(0, kLocalNodeRole, int(t.node));
        if (t.node == CurrentPath) {
            addChain(item, parts, QStringLiteral("/"));
        }
    }
}

void PathTreePanel::retranslate() {
    if (m_remote) {
        return;
    }
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tree->topLevelItem(i);
        item->setText(0, localNodeText(item->data(0, kLocalNodeRole).toInt()));
    }
}
