// The Settings window as opened from the main window or the log-in window, and the stored style.
#include <QSettings>

#include "Dialogs.h"
#include "ShellSettings.h"
#include "Styles.h"
#include "TDMData.h"
#include "TFrmConf.h"
#include "tarnwickf.h"

void TFormTarnwick::wireSettings() {
    if (QAction* settings = action(QStringLiteral("sbSettings"))) {
        connect(settings, &QAction::triggered, this, [this] { openSettings(this); });
        setFeatureReady(QStringLiteral("sbSettings"), true);
    }
}

void TFormTarnwick::openSettings(QWidget* owner) {
    TFrmConf::Hooks hooks;
    hooks.languageChanged = [this](int language) {
        setLanguage(language);
        WriteSettings(1);
    };
    hooks.pinSaved = [this](const QString& pin) {
        if (m_pinSaved) {
            m_pinSaved(pin);
        }
    };
    TFrmConf window(m_data.ABSDatabase1(), m_lang, hooks, owner);
    Dialogs::instance().exec(window);
}

void TFormTarnwick::applyStoredStyle(const QString& style) {
    if (style.isEmpty() || Styles::apply(style)) {
        return;
    }
    // An unknown name (from another version, or edited by hand) leaves the system look.
    Styles::apply(Styles::systemName());
    Dialogs::warning(this, tr("Style %1 not found.").arg(style));
}
