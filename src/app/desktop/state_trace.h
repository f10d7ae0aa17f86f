#pragma once
// With BTSEEKER_TRACE set in the environment, the desktop program writes a line to
// standard error for each step a test of the whole program watches from outside:
//   btseeker[PID]: running instance | handed over | refused ARG... | opened VALUE
//   btseeker[PID]: page N playing ADDRESS    (once for each new page or address)
// Without it nothing is written and nothing is watched.

#include <QString>

class MainWindow;
class PlayerPage;

bool traceEnabled();
void trace(const QString &line);

// Watches the window's page and the engine's playback (a read-only look at the engine
// every 100 ms, only while tracing); the watcher is a child of the window.
void traceWhatPlays(MainWindow &window, PlayerPage &player);
