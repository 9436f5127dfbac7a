#include <gtest/gtest.h>

#include <QFile>

#include "SqlDatabase.h"
#include "SqlStatement.h"
#include "TempFolder.h"

namespace {

class SqlDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_db.open(m_dir.file(QStringLiteral("t.db")), QStringLiteral("pw")));
        ASSERT_TRUE(m_db.exec(QStringLiteral(
            "CREATE TABLE t (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(10) COLLATE UNOCASE UNIQUE, "
            "N INTEGER CHECK(N BETWEEN 1 AND 9), Data BLOB)")));
    }

    TempFolder m_dir;
    SqlDatabase m_db;
};

}  // namespace

TEST_F(SqlDatabaseTest, BindsNamedParametersAndReadsTypedValuesByName) {
    SqlStatement ins(m_db, QStringLiteral("insert into t (Name, N, Data) values (:Name, :N, :Data)"));
    ASSERT_TRUE(ins.bind(QStringLiteral(":Name"), QStringLiteral("Мост")));
    ASSERT_TRUE(ins.bind(QStringLiteral("n"), 7));  // colon optional, names not case-sensitive
    ASSERT_TRUE(ins.bind(QStringLiteral("Data"), QByteArray("\0\1\2", 3)));
    ASSERT_TRUE(ins.exec());
    EXPECT_EQ(m_db.lastInsertId(), 1);
    // The same statement runs again with other values; a null QVariant is NULL.
    ASSERT_TRUE(ins.bind(QStringLiteral("Name"), QStringLiteral("b'; drop table t; --")));
    ASSERT_TRUE(ins.bind(QStringLiteral("N"), QVariant()));
    ASSERT_TRUE(ins.bind(QStringLiteral("Data"), QVariant()));
    ASSERT_TRUE(ins.exec());
    EXPECT_FALSE(ins.bind(QStringLiteral("Missing"), 1));

    SqlStatement sel(m_db, QStringLiteral("select * from t order by id"));
    SqlRows rows;
    ASSERT_TRUE(sel.fetchAll(rows));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.columns, (QStringList{"ID", "Name", "N", "Data"}));
    EXPECT_EQ(rows.value(0, QStringLiteral("name")).toString(), QStringLiteral("Мост"));
    EXPECT_EQ(rows.value(0, QStringLiteral("N")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(rows.value(0, QStringLiteral("N")).toInt(), 7);
    EXPECT_EQ(rows.value(0, QStringLiteral("Data")).toByteArray(), QByteArray("\0\1\2", 3));
    EXPECT_EQ(rows.value(1, QStringLiteral("Name")).toString(), QStringLiteral("b'; drop table t; --"));
    EXPECT_TRUE(rows.value(1, QStringLiteral("N")).isNull());
    EXPECT_TRUE(rows.value(1, QStringLiteral("Data")).isNull());
}

TEST_F(SqlDatabaseTest, ReportsTheEnginesTextAsAValue) {
    SqlStatement ins(m_db, QStringLiteral("insert into t (Name, N) values (:Name, :N)"));
    ASSERT_TRUE(ins.bind(QStringLiteral("Name"), QStringLiteral("МОСТ")));
    ASSERT_TRUE(ins.bind(QStringLiteral("N"), 1));
    ASSERT_TRUE(ins.exec());
    ASSERT_TRUE(ins.bind(QStringLiteral("Name"), QStringLiteral("мост")));  // differs only in case
    Result dup = ins.exec();
    EXPECT_FALSE(dup);
    EXPECT_TRUE(dup.error().contains(QStringLiteral("UNIQUE constraint failed"))) << dup.error().toStdString();

    ASSERT_TRUE(ins.bind(QStringLiteral("Name"), QStringLiteral("x")));
    ASSERT_TRUE(ins.bind(QStringLiteral("N"), 10));
    Result range = ins.exec();
    EXPECT_TRUE(range.error().contains(QStringLiteral("CHECK constraint failed"))) << range.error().toStdString();

    SqlStatement bad(m_db, QStringLiteral("select * from nowhere"));
    EXPECT_FALSE(bad.next());
    EXPECT_TRUE(bad.status().error().contains(QStringLiteral("no such table"))) << bad.status().error().toStdString();
}

TEST_F(SqlDatabaseTest, TransactionsCommitOrRollBack) {
    {
        SqlTransaction tx(m_db);
        ASSERT_TRUE(tx.begun());
        ASSERT_TRUE(m_db.exec(QStringLiteral("insert into t (Name) values ('kept')")));
        ASSERT_TRUE(tx.commit());
    }
    {
        SqlTransaction tx(m_db);
        ASSERT_TRUE(m_db.exec(QStringLiteral("insert into t (Name) values ('dropped')")));
    }  // no commit: rolled back
    SqlStatement count(m_db, QStringLiteral("select count(*) from t"));
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.value(0).toInt(), 1);
}

TEST_F(SqlDatabaseTest, WrongPasswordAndForeignFilesFailWithoutChangingThem) {
    const QString file = m_db.fileName();
    m_db.close();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    SqlDatabase other;
    Result wrong = other.open(file, QStringLiteral("not the password"));
    EXPECT_FALSE(wrong);
    EXPECT_TRUE(wrong.error().contains(QStringLiteral("wrong database password"))) << wrong.error().toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();

    const QString text = m_dir.file(QStringLiteral("notes.txt"));
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write(QByteArray(4096, 'n'));
    t.close();
    EXPECT_FALSE(other.open(text, QStringLiteral("pw")));
    EXPECT_EQ(QFileInfo(text).size(), 4096);

    EXPECT_FALSE(
        other.open(m_dir.file(QStringLiteral("absent.db")), QStringLiteral("pw"), SqlDatabase::OpenMode::ReadWrite));
    EXPECT_FALSE(QFile::exists(m_dir.file(QStringLiteral("absent.db"))));
}
