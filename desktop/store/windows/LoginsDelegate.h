#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

// Cell editors of the logins grid, limited to the column's width in the store; remembers the open editor
// so that the window can take its text over when it closes.
class LoginsDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Stores the open editor's text into the model and closes the editor.
    void commitOpenEditor();

private:
    mutable QPointer<QWidget> m_editor;
};
