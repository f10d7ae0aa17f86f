#pragma once
// Children of this process that have ended but were not reaped.

#include <chrono>

namespace btseeker::testing {

int zombieChildren();

// Polls until no zombie child is left or the time-out passes; true when none is left.
bool waitUntilNoZombies(std::chrono::milliseconds timeout);

}  // namespace btseeker::testing
