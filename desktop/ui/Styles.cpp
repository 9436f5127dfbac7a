#include "Styles.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace {

struct Scheme {
    const char* name;
    QRgb window;
    QRgb text;
    QRgb base;
    QRgb button;
    QRgb highlight;
    QRgb highlightedText;
};

// Dark and light schemes; every other role is derived from these six colours.
const Scheme kSchemes[] = {
    {"Cyan Dusk", 0x1f2f38, 0xe3f4f7, 0x152229, 0x2a4250, 0x14a3b8, 0x0b1418},
    {"Carbon", 0x262626, 0xe6e6e6, 0x1b1b1b, 0x333333, 0x5b8dd6, 0xffffff},
    {"Charcoal Slate", 0x32363b, 0xdfe3e8, 0x26292d, 0x41464c, 0x6c9fca, 0x101214},
    {"Obsidian", 0x17171c, 0xcfd0d8, 0x0f0f13, 0x24242c, 0x7e57c2, 0xffffff},
    {"Emerald Night", 0x1c2b24, 0xdcefe4, 0x14201a, 0x284034, 0x2fb574, 0x08140e},
    {"Ruby Graphite", 0x2b2326, 0xf0e2e5, 0x201a1c, 0x3c3034, 0xc2334d, 0xffffff},
    {"Sapphire", 0x1b2233, 0xdfe6f5, 0x131a28, 0x263150, 0x3d7be0, 0xffffff},
    {"Golden Graphite", 0x2c2a25, 0xf1ead8, 0x211f1b, 0x3d3a32, 0xd4a537, 0x17130a},
    {"Iceberg", 0xeef4f8, 0x1d2a33, 0xffffff, 0xdbe7ef, 0x3a8fc8, 0xffffff},
    {"Lavender", 0xf1eef7, 0x2a2435, 0xffffff, 0xe2dcef, 0x8a6cc9, 0xffffff},
    {"Sand", 0xf4efe4, 0x332c20, 0xfffcf5, 0xe7dfcd, 0xb5862d, 0xffffff},
    {"Silver", 0xe9ebee, 0x1e2226, 0xffffff, 0xd7dbe0, 0x4a78b5, 0xffffff},
    {"Mint", 0xecf6f1, 0x1f3329, 0xffffff, 0xd6ebe0, 0x2e9e6b, 0xffffff},
};

const Scheme* findScheme(const QString& name) {
    for (const Scheme& s : kSchemes) {
        if (name == QLatin1String(s.name)) {
            return &s;
        }
    }
    return nullptr;
}

QPalette makePalette(const Scheme& s) {
    const QColor window(s.window), text(s.text), base(s.base), button(s.button), highlight(s.highlight);
    const bool dark = window.lightness() < 128;
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, dark ? base.lighter(125) : base.darker(104));
    p.setColor(QPalette::ToolTipBase, button);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, dark ? text.darker(160) : text.lighter(220));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(Qt::red));
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, QColor(s.highlightedText));
    p.setColor(QPalette::Link, dark ? highlight.lighter(130) : highlight.darker(120));
    p.setColor(QPalette::Light, button.lighter(150));
    p.setColor(QPalette::Midlight, button.lighter(120));
    p.setColor(QPalette::Mid, button.darker(130));
    p.setColor(QPalette::Dark, button.darker(160));
    p.setColor(QPalette::Shadow, QColor(Qt::black));
    const QColor disabled = dark ? text.darker(180) : text.lighter(260);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, disabled);
    }
    return p;
}

QString s_current;
QString s_systemStyle;

}  // namespace

QString Styles::systemName() {
    return QStringLiteral("System");
}

QStringList Styles::names() {
    QStringList list{systemName()};
    for (const Scheme& s : kSchemes) {
        list << QString::fromLatin1(s.name);
    }
    return list;
}

bool Styles::exists(const QString& name) {
    return name == systemName() || findScheme(name);
}

QPalette Styles::palette(const QString& name) {
    const Scheme* scheme = findScheme(name);
    if (scheme) {
        return makePalette(*scheme);
    }
    return QApplication::style() ? QApplication::style()->standardPalette() : QPalette();
}

bool Styles::apply(const QString& name) {
    if (!exists(name)) {
        return false;
    }
    if (s_systemStyle.isEmpty() && QApplication::style()) {
        s_systemStyle = QApplication::style()->name();
    }
    if (name == systemName()) {
        QApplication::setStyle(
            QStyleFactory::create(s_systemStyle.isEmpty() ? QStringLiteral("Fusion") : s_systemStyle));
        QApplication::setPalette(QApplication::style()->standardPalette());
    } else {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(palette(name));
    }
    s_current = name;
    return true;
}

QString Styles::current() {
    return s_current.isEmpty() ? systemName() : s_current;
}
