#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QXmlStreamReader>

#include "TempFolder.h"
#include "Translations.h"

namespace {

struct TsMessage {
    QString context;
    QString source;
    QString translation;
    bool finished = true;
};

QList<TsMessage> readTs(const QString& path) {
    QList<TsMessage> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context;
    TsMessage current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
                messages.append(current);
            }
            continue;
        }
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            current = TsMessage{context, {}, {}, true};
        } else if (xml.name() == QLatin1String("source")) {
            current.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            current.finished = type.isEmpty();
            current.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    return messages;
}

}  // namespace

// Every text of the desktop program marked for translation has a finished Bulgarian translation in one of
// the translations/*_bg.ts files; the shared library's error texts reach the desktop's boxes too.
TEST(Translations, EveryTranslatableTextHasBulgarian) {
    const QString source = QStringLiteral(TARNWICK_SOURCE_DIR);
    TempFolder tmp;
    const QString extracted = tmp.file(QStringLiteral("all.ts"));
    QByteArray output;
    ASSERT_EQ(runProgram(QStringLiteral(TARNWICK_LUPDATE),
                         {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                          source + QStringLiteral("/desktop"), source + QStringLiteral("/common"),
                          QStringLiteral("-ts"), extracted},
                         {}, &output),
              0)
        << output.constData();

    QSet<QString> translated;
    const QDir folder(source + QStringLiteral("/translations"));
    for (const QString& ts : folder.entryList({QStringLiteral("*_bg.ts")}, QDir::Files)) {
        for (const TsMessage& m : readTs(folder.filePath(ts))) {
            if (m.finished && !m.translation.isEmpty()) {
                translated.insert(m.context + QLatin1Char('\x1f') + m.source);
            }
        }
    }
    QStringList missing;
    for (const TsMessage& m : readTs(extracted)) {
        if (!translated.contains(m.context + QLatin1Char('\x1f') + m.source)) {
            missing << m.context + QStringLiteral(": ") + m.source;
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << "No Bulgarian text for:\n" << missing.join(QLatin1Char('\n')).toStdString();
}

TEST(Translations, SwitchesBetweenEnglishAndBulgarian) {
    Translations::apply(1);
    EXPECT_EQ(QCoreApplication::translate("Dialogs", "Are your sure?"), QStringLiteral("Сигурни ли сте?"));
    // Qt's own buttons and edit menus speak the language too (Qt's Bulgarian catalogue).
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    EXPECT_NE(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Copy"));
    Translations::apply(2);  // any other index keeps the English texts
    EXPECT_EQ(QCoreApplication::translate("Dialogs", "Are your sure?"), QStringLiteral("Are your sure?"));
    Translations::apply(1);
    Translations::apply(0);
    EXPECT_EQ(QCoreApplication::translate("Dialogs", "Are your sure?"), QStringLiteral("Are your sure?"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}
