#pragma once

#include <gtest/gtest.h>

#include <QSettings>

#include <memory>

#include "ScriptedDialogs.h"
#include "TDMData.h"
#include "TempFolder.h"
#include "Translations.h"

// Fresh settings (the information line pointed at a closed port on 127.0.0.1), a temp data folder and
// the scripted dialogs; English again afterwards.
class ShellGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings s(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick"));
        s.clear();
        s.setValue(QStringLiteral("IPInformationURL"), QStringLiteral("http://127.0.0.1:9"));
        data = std::make_unique<TDMData>(tmp.path());
    }
    void TearDown() override { Translations::apply(0); }

    static void setSetting(const QString& key, const QVariant& value) {
        QSettings(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick")).setValue(key, value);
    }
    static QVariant setting(const QString& key) {
        return QSettings(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick")).value(key);
    }

    TempFolder tmp;
    ScriptedDialogs dialogs;
    std::unique_ptr<TDMData> data;
};
