#include <gtest/gtest.h>

#include <QApplication>

#include "Styles.h"

TEST(Styles, AppliesNamedSchemesAndRefusesUnknownNames) {
    ASSERT_TRUE(Styles::names().contains(QStringLiteral("Cyan Dusk")));
    EXPECT_GE(Styles::names().size(), 12);
    ASSERT_TRUE(Styles::apply(QStringLiteral("Cyan Dusk")));
    EXPECT_EQ(Styles::current(), QStringLiteral("Cyan Dusk"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              Styles::palette(QStringLiteral("Cyan Dusk")).color(QPalette::Window));

    EXPECT_FALSE(Styles::apply(QStringLiteral("No Such Style")));
    EXPECT_EQ(Styles::current(), QStringLiteral("Cyan Dusk")) << "an unknown name changes nothing";
    ASSERT_TRUE(Styles::apply(Styles::systemName()));
    EXPECT_EQ(Styles::current(), Styles::systemName());
}
