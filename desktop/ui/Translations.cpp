#include "Translations.h"

#include <QCoreApplication>
#include <QDir>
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
