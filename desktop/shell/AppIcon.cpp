#include "AppIcon.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

QIcon AppIcon::icon() {
    static const QIcon icon = [] {
        QIcon result;
        for (int size : {16, 24, 32, 48, 64}) {
            QPixmap pm(size, size);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(QColor(0x1f, 0x5f, 0xa8));
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(QRectF(0, 0, size, size), size / 5.0, size / 5.0);
            QFont f;
            f.setBold(true);
            f.setPixelSize(size * 3 / 4);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("T"));
            p.end();
            result.addPixmap(pm);
        }
        return result;
    }();
    return icon;
}
