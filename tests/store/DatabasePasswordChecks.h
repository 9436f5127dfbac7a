#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>

#include "SqlDatabase.h"
#include "SqlStatement.h"
#include "StoreFixture.h"
#include "TDMData.h"

// What both ways of keeping the database password must show after a re-key.
inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QString settingsFileName() {
    return QSettings(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick")).fileName();
}

// Re-keys a store holding one tunnel and checks: only the new password opens the file, the data is all
// there, and a fresh start of the data module reads the new password from where it was kept.
inline void expectRekeyed(StoreFixture& f, const QString& newPassword, DatabaseSettings::Place expectedPlace) {
    const QString file = f.data().databaseFileName();
    f.addTunnel(QStringLiteral("Web"), 8080, QStringLiteral("me"), QStringLiteral("ssh-secret"));
    ASSERT_TRUE(f.data().usesDefaultPassword());
    const Result changed = f.data().changePassword(newPassword);
    ASSERT_TRUE(changed) << changed.error().toStdString();
    EXPECT_EQ(f.data().passwordPlace(), expectedPlace);
    EXPECT_FALSE(f.data().usesDefaultPassword());
    EXPECT_EQ(f.count(QStringLiteral("tarnwick")), 1) << "the connection is open again";

    SqlDatabase db;
    EXPECT_FALSE(db.open(file, DatabaseSettings::defaultPassword(), SqlDatabase::OpenMode::ReadOnly));
    ASSERT_TRUE(db.open(file, newPassword, SqlDatabase::OpenMode::ReadOnly));
    SqlStatement q(db, QStringLiteral("select SSHPassword from tarnwick"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("ssh-secret"));
    db.close();
    EXPECT_FALSE(fileBytes(file).contains(newPassword.toUtf8())) << "the password is not kept in the store";

    TDMData again(f.data().MYAPPPATH());
    EXPECT_EQ(again.password(), newPassword);
    EXPECT_EQ(again.passwordPlace(), expectedPlace);
    EXPECT_TRUE(again.ReopenDatabase());
}
