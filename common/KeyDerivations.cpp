#include "KeyDerivations.h"

#include <atomic>

namespace {

std::atomic<int> g_count{0};

}  // namespace

int KeyDerivations::count() {
    return g_count.load();
}

void KeyDerivations::add() {
    ++g_count;
}
