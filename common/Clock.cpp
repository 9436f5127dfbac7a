#include "Clock.h"

#include <atomic>

namespace {
const SystemClock s_systemClock;
std::atomic<const Clock*> s_current{nullptr};
}  // namespace

const Clock& Clock::current() {
    const Clock* clock = s_current.load();
    return clock ? *clock : s_systemClock;
}

void Clock::setCurrent(const Clock* clock) {
    s_current.store(clock);
}
