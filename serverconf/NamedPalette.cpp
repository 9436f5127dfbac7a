#include "NamedPalette.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace {

QPalette cyanDusk() {
    const QColor window(0x1e, 0x2f, 0x38);
    const QColor base(0x15, 0x22, 0x29);
    const QColor alternate(0x23, 0x37, 0x41);
    const QColor button(0x27, 0x3f, 0x4a);
    const QColor text(0xd6, 0xee, 0xf2);
    const QColor disabledText(0x6c, 0x86, 0x8f);
    const QColor accent(0x22, 0xb8, 0xc8);

    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, alternate);
    p.setColor(QPalette::ToolTipBase, alternate);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabledText);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(0xff, 0x8a, 0x80));
    p.setColor(QPalette::Light, button.lighter(150));
    p.setColor(QPalette::Midlight, button.lighter(120));
    p.setColor(QPalette::Mid, button.darker(130));
    p.setColor(QPalette::Dark, button.darker(170));
    p.setColor(QPalette::Shadow, QColor(0x08, 0x10, 0x14));
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, QColor(0x0b, 0x1a, 0x20));
    p.setColor(QPalette::Link, accent.lighter(120));
    p.setColor(QPalette::LinkVisited, QColor(0x7f, 0xa8, 0xd8));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, disabledText);
    }
    p.setColor(QPalette::Disabled, QPalette::Button, window);
    p.setColor(QPalette::Disabled, QPalette::Highlight, button);
    return p;
}

}  // namespace

QStringList NamedPalette::names() {
    return {QStringLiteral("Cyan Dusk")};
}

QPalette NamedPalette::palette(const QString& name) {
    if (name == QStringLiteral("Cyan Dusk")) {
        return cyanDusk();
    }
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    const QPalette standard = fusion ? fusion->standardPalette() : QPalette();
    delete fusion;
    return standard;
}

bool NamedPalette::apply(const QString& name) {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(palette(name));
    return names().contains(name);
}
