#include "zombie_children.h"

#include "support/run_process.h"

#include <thread>

namespace btseeker::testing {

int zombieChildren()
{
    int zombies = 0;
    for (const ChildProcess &child : childProcesses())
        zombies += child.state == 'Z';
    return zombies;
}

bool waitUntilNoZombies(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (zombieChildren() > 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace btseeker::testing
