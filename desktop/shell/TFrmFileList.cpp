#include "TFrmFileList.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TFrmFileList::TFrmFileList(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrmFileList"));
    m_view = new QPlainTextEdit(this);
    m_view->setObjectName(QStringLiteral("FileListView"));
    m_view->setReadOnly(true);
    m_view->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    resize(760, 520);
}

bool TFrmFileList::load(const QString& path, QString* error) {
    setWindowTitle(QFileInfo(path).fileName());
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) {
            *error = f.errorString();
        }
        return false;
    }
    m_view->setPlainText(QString::fromUtf8(f.readAll()));
    return true;
}
