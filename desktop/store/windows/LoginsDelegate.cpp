#include "LoginsDelegate.h"

#include <QLineEdit>

#include "LoginsModel.h"

QWidget* LoginsDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setMaxLength(LoginsModel::maxLength(index.column()));
    }
    m_editor = editor;
    return editor;
}

void LoginsDelegate::commitOpenEditor() {
    if (QWidget* editor = m_editor.data()) {
        m_editor.clear();
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}
