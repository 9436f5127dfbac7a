#include "Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QList>
#include <QTranslator>

namespace {

QList<QTranslator*>& installed() {
    static QList<QTranslator*> translators;
    return translators;
}

int s_current = 0;

void removeAll() {
    for (QTranslator* t : installed()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    installed().clear();
}

}  // namespace

void Translations::apply(int language) {
    s_current = language;
    if (language != 1) {
        removeAll();
        return;
    }
    if (!installed().isEmpty()) {
        return;
    }
    // Qt's own texts (standard buttons, edit menus, file dialogs) from Qt's Bulgarian catalogue.
    auto* qt = new QTranslator();
    if (qt->load(QStringLiteral("qtbase_bg"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
        installed().append(qt);
    } else {
        delete qt;
    }
    const QDir folder(QStringLiteral(":/i18n"));
    for (const QString& file : folder.entryList({QStringLiteral("*_bg.qm")}, QDir::Files, QDir::Name)) {
        auto* translator = new QTranslator();
        if (translator->load(folder.filePath(file))) {
            QCoreApplication::installTranslator(translator);
            installed().append(translator);
        } else {
            delete translator;
        }
    }
}

int Translations::current() {
    return s_current;
}
