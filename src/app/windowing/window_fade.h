#pragma once
// Window opacity, the fade-in and the levels of the exit fade-out. Fades run on
// timers of the UI thread, never blocking it.

#include <vector>

class QWidget;

namespace btseeker::app {

// Level by mode: 1 means 192, 2 the given level clamped to 0..255, any other 255.
int opacityLevel(int mode, int level);
// Sets a top-level window's opacity to opacityLevel(mode, level) / 255.
void setWindowOpacity(QWidget *window, int mode, int level);

// Levels a fade-in shows after starting at 0: for stepDelay clamped to 0..64 and
// steps = stepDelay (1 when 0), trunc((64 / steps) * i - 1) for i = 1 .. 4 * steps,
// then 255.
std::vector<int> fadeInLevels(int stepDelay);

// Hides the window, makes it owned by owner when one is given, shows it at level 0
// and, once it has been painted, steps through fadeInLevels, one level per stepDelay
// ms (0: next event loop turn). Every level reaches the display before the next.
void fadeInWindow(QWidget *window, QWidget *owner, int stepDelay);
// True from fadeInWindow until the window shows its last level.
bool fadeInRunning(const QWidget *window);

// Exit fade-out: 255, 251, ..., 3 (64 ticks) before the process ends.
inline constexpr int fadeOutStart = 255;
inline constexpr int fadeOutStep = 4;
inline constexpr int fadeOutIntervalMs = 15;

}  // namespace btseeker::app
