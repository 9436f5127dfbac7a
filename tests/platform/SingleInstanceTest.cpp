#include <gtest/gtest.h>

#include <QUuid>

#include "SingleInstance.h"

TEST(SingleInstance, OnlyOneHolderAtATime) {
    const QString key = QStringLiteral("TARNWICK-TEST-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        SingleInstance first(key);
        ASSERT_TRUE(first.tryAcquire());
        SingleInstance second(key);
        EXPECT_FALSE(second.tryAcquire());
        EXPECT_TRUE(second.error().isEmpty());
    }
    SingleInstance again(key);
    EXPECT_TRUE(again.tryAcquire()) << "the lock is free once its holder is gone";
}
