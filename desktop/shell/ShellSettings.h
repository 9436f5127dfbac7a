#pragma once

#include <QString>
#include <QUrl>

// The per-user preferences of the desktop program (QSettings "Drennic Software" / "Tarnwick") and the
// outside addresses and maker's details the shell uses.
class ShellSettings {
public:
    enum WindowStateValue { Normal = 0, Minimised = 1, Maximised = 2 };

    struct WindowState {
        int state = Normal;
        int height = 521;
        int width = 1018;
    };

    struct Startup {
        bool active = false;        // "Activate on startup"
        bool hide = false;          // "Hide on startup"
        bool startWithWin = false;  // "Add to windows startup"
        int language = 0;           // 0 English, 1 Bulgarian; other values keep the English texts
        QString style;              // empty: the system look
    };

    static WindowState readWindowState();
    static void writeWindowState(const WindowState& state);

    // A box is checked only when its stored value is exactly 1.
    static Startup readStartup();
    // The two start-up boxes and the language.
    static void writeStartupBoxes(bool active, bool hide, int language);
    static void writeStartWithWin(bool checked);

    // Base address of the IP-information service; the public address is read from its "/json".
    static QUrl ipInfoUrl();
    static QString author();
    static QString email();
    static QString web();
    static QString donationUrl();
};
