#include "SkyPanel.h"

#include <QPalette>

SkyPanel::SkyPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Panel1"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(166, 202, 240));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
}
