// The waits between reconnect attempts: doubling from 1 s, never above 60 s, the second half of each random.
#include <gtest/gtest.h>

#include <QSet>

#include "SshForward.h"

namespace {

TEST(ReconnectBackoffTest, DoublesFromOneSecondUpToAMinuteWithJitter) {
    struct Case {
        int attempt;
        int low, high;  // ms
    };
    const Case cases[] = {{1, 500, 1000},    {2, 1000, 2000},   {3, 2000, 4000},    {6, 16000, 32000},
                          {7, 30000, 60000}, {8, 30000, 60000}, {50, 30000, 60000}, {0, 500, 1000}};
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
