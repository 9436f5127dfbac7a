#include "ShellSettings.h"

#include <QSettings>

namespace {

QSettings settings() {
    return QSettings(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick"));
}

int intValue(const QSettings& s, const QString& key, int fallback) {
    bool ok = false;
    const int v = s.value(key).toInt(&ok);
    return s.contains(key) && ok ? v : fallback;
}

QString textValue(const QString& key, const QString& fallback) {
    const QString v = settings().value(key).toString();
    return v.isEmpty() ? fallback : v;
}

}  // namespace

ShellSettings::WindowState ShellSettings::readWindowState() {
    const QSettings s = settings();
    WindowState w;
    w.state = intValue(s, QStringLiteral("WindowState"), Normal);
    w.height = intValue(s, QStringLiteral("Height"), 521);
    w.width = intValue(s, QStringLiteral("Width"), 1018);
    return w;
}

void ShellSettings::writeWindowState(const WindowState& state) {
    QSettings s = settings();
    s.setValue(QStringLiteral("WindowState"), state.state);
    s.setValue(QStringLiteral("Height"), state.height);
    s.setValue(QStringLiteral("Width"), state.width);
}

ShellSettings::Startup ShellSettings::readStartup() {
    const QSettings s = settings();
    Startup st;
    st.active = intValue(s, QStringLiteral("Active"), 0) == 1;
    st.hide = intValue(s, QStringLiteral("Hide"), 0) == 1;
    st.startWithWin = intValue(s, QStringLiteral("StartWithWin"), 0) == 1;
    st.language = intValue(s, QStringLiteral("Language"), 0);
    st.style = s.value(QStringLiteral("Style")).toString();
    return st;
}

void ShellSettings::writeStartupBoxes(bool active, bool hide, int language) {
    QSettings s = settings();
    s.setValue(QStringLiteral("Active"), active ? 1 : 0);
    s.setValue(QStringLiteral("Hide"), hide ? 1 : 0);
    s.setValue(QStringLiteral("Language"), language);
}

void ShellSettings::writeStartWithWin(bool checked) {
    settings().setValue(QStringLiteral("StartWithWin"), checked ? 1 : 0);
}

QUrl ShellSettings::ipInfoUrl() {
    return QUrl(textValue(QStringLiteral("IPInformationURL"), QStringLiteral("https://ipinfo.io")));
}

QString ShellSettings::author() {
    return textValue(QStringLiteral("AboutAuthor"), QStringLiteral("Drennic Software"));
}

QString ShellSettings::email() {
    return textValue(QStringLiteral("AboutEmail"), QStringLiteral("support@drennic.example"));
}

QString ShellSettings::web() {
    return textValue(QStringLiteral("AboutWeb"), QStringLiteral("https://drennic.example/tarnwick"));
}

QString ShellSettings::donationUrl() {
    return textValue(QStringLiteral("DonationURL"), QStringLiteral("https://drennic.example/tarnwick/donate"));
}
