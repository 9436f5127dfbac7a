#include "MenuSplitButton.h"

#include <QCursor>
#include <QMenu>
#include <QToolButton>

QToolButton* menuSplitButton(QWidget* parent, const char* name, QMenu* dropDown) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setPopupMode(QToolButton::MenuButtonPopup);
    b->setMenu(dropDown);
    b->setMinimumWidth(80);
    QObject::connect(b, &QToolButton::clicked, b, [dropDown] { dropDown->popup(QCursor::pos()); });
    return b;
}
