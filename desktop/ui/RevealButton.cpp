#include "RevealButton.h"

#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// An eye, drawn so that no image file is needed.
QIcon eyeIcon() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.moveTo(3, 16);
    outline.quadTo(16, 3, 29, 16);
    outline.quadTo(16, 29, 3, 16);
    p.setPen(QPen(QColor(40, 40, 40), 2.5));
    p.setBrush(Qt::white);
    p.drawPath(outline);
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QPointF(16, 16), 5, 5);
    p.end();
    return QIcon(pm);
}

}  // namespace

RevealButton::RevealButton(QLineEdit* edit, QWidget* parent) : QToolButton(parent), m_edit(edit) {
    setIcon(eyeIcon());
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(false);
    connect(this, &QToolButton::pressed, this, [this] { m_edit->setEchoMode(QLineEdit::Normal); });
    connect(this, &QToolButton::released, this, [this] { m_edit->setEchoMode(QLineEdit::Password); });
}

void RevealButton::mask(QLineEdit* edit) {
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}
