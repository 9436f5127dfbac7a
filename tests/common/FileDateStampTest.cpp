#include <gtest/gtest.h>

#include "FileDateStamp.h"

TEST(FileDateStamp, PacksKnownDates) {
    struct Case {
        QDateTime at;
        qint32 stamp;
    };
    const Case cases[] = {
        {QDateTime(QDate(1980, 1, 1), QTime(0, 0, 0)), 2162688},
        {QDateTime(QDate(2000, 1, 1), QTime(12, 30, 59)), 673276893},
        {QDateTime(QDate(2026, 12, 16), QTime(10, 15, 48)), 1569739256},
        {QDateTime(QDate(2043, 12, 31), QTime(23, 59, 59)), 2141175677},
        // From 2044 on the top bit is set and the stamp reads negative.
        {QDateTime(QDate(2044, 1, 1), QTime(0, 0, 0)), -2145320960},
        {QDateTime(QDate(2107, 12, 31), QTime(23, 59, 58)), -6307971},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileDateStamp::pack(c.at), c.stamp) << c.at.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(FileDateStamp::text(c.at), QString::number(c.stamp));
    }
}

TEST(FileDateStamp, HasTwoSecondResolution) {
    const QDate day(2026, 3, 7);
    EXPECT_EQ(FileDateStamp::pack(QDateTime(day, QTime(8, 0, 10))),
              FileDateStamp::pack(QDateTime(day, QTime(8, 0, 11))));
    EXPECT_NE(FileDateStamp::pack(QDateTime(day, QTime(8, 0, 11))),
              FileDateStamp::pack(QDateTime(day, QTime(8, 0, 12))));
    EXPECT_EQ(FileDateStamp::unpack(FileDateStamp::pack(QDateTime(day, QTime(8, 0, 11)))),
              QDateTime(day, QTime(8, 0, 10)));
}

TEST(FileDateStamp, UsesTheInjectedClock) {
    FixedClock clock(QDateTime(QDate(2000, 1, 1), QTime(12, 30, 59)));
    EXPECT_EQ(FileDateStamp::now(clock), QStringLiteral("673276893"));
    Clock::setCurrent(&clock);
    EXPECT_EQ(FileDateStamp::now(), QStringLiteral("673276893"));
    Clock::setCurrent(nullptr);
    EXPECT_NE(FileDateStamp::now(), QStringLiteral("673276893"));
}

TEST(FileDateStamp, ClampsDatesOutsideTheRange) {
    EXPECT_EQ(FileDateStamp::pack(QDateTime(QDate(1970, 6, 1), QTime(1, 2, 3))), 2162688);
    EXPECT_EQ(FileDateStamp::pack(QDateTime(QDate(2200, 1, 1), QTime(0, 0, 0))), -6307971);
}
