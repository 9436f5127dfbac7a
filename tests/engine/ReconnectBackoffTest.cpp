// The waits between reconnect attempts: doubling from 1 s, never above 60 s, jittered by a quarter.
#include <gtest/gtest.h>

#include <QSet>

#include "SshForward.h"

namespace {

TEST(ReconnectBackoffTest, DoublesFromOneSecondUpToAMinuteWithJitter) {
    struct Case {
        int attempt;
        int low, high;  // ms
    };
    const Case cases[] = {{1, 750, 1250},    {2, 1500, 2500},   {3, 3000, 5000},    {6, 24000, 40000},
                          {7, 45000, 60000}, {8, 45000, 60000}, {50, 45000, 60000}, {0, 750, 1250}};
    for (const Case& c : cases) {
        QSet<int> seen;
        for (int i = 0; i < 200; ++i) {
            const int ms = SshForward::backoffMs(c.attempt);
            EXPECT_GE(ms, c.low) << c.attempt;
            EXPECT_LE(ms, c.high) << c.attempt;
            seen.insert(ms);
        }
        // Jitter: clients that dropped together do not come back together.
        EXPECT_GT(seen.size(), 20) << c.attempt;
    }
}

}  // namespace
