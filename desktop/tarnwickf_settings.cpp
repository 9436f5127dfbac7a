// The Settings window as opened from the main window or the log-in window, and the stored style.
#include <QLabel>
#include <QSettings>
#include <QStatusBar>

#include "Dialogs.h"
#include "ShellSettings.h"
#include "SupervisionSettings.h"
#include "Styles.h"
#include "TDMData.h"
#include "TFrmConf.h"
#include "tarnwickf.h"

void TFormTarnwick::wireSettings() {
    if (QAction* settings = action(QStringLiteral("sbSettings"))) {
        connect(settings, &QAction::triggered, this, [this] { openSettings(this); });
        setFeatureReady(QStringLiteral("sbSettings"), true);
    }
    updatePasswordNote();
}

void TFormTarnwick::updatePasswordNote() {
    if (!m_passwordNote) {
        m_passwordNote = new QLabel(this);
        m_passwordNote->setObjectName(QStringLiteral("LDefaultPassword"));
        m_passwordNote->setTextFormat(Qt::RichText);
        m_passwordNote->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        connect(m_passwordNote, &QLabel::linkActivated, this, [this] { openSettings(this); });
        statusBar()->addPermanentWidget(m_passwordNote);
    }
    m_passwordNote->setText(tr("The database uses the built-in default password: <a href=\"settings\">set your own "
                               "in Settings</a>"));
    m_passwordNote->setVisible(m_data.usesDefaultPassword());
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
    hooks.databasePassword = [this] { return m_data.password(); };
    hooks.changeDatabasePassword = [this](const QString& password) { return m_data.changePassword(password); };
    hooks.databasePasswordPlace = [this] { return m_data.passwordPlace(); };
    TFrmConf window(m_data.ABSDatabase1(), m_lang, hooks, owner);
    Dialogs::instance().exec(window);
    updatePasswordNote();
    if (m_tunnels) {
        m_tunnels->setSupervision(SupervisionSettings::read());
    }
}

void TFormTarnwick::applyStoredStyle(const QString& style) {
    if (style.isEmpty() || Styles::apply(style)) {
        return;
    }
    // An unknown name (from another version, or edited by hand) leaves the system look.
    Styles::apply(Styles::systemName());
    Dialogs::warning(this, tr("Style %1 not found.").arg(style));
}
