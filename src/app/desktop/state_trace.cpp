#include "app/desktop/state_trace.h"

#include "app/frame/main_window.h"
#include "app/player/player_page.h"
#include "net/charset.h"

#include <QTabWidget>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

bool traceEnabled()
{
    static const bool enabled = std::getenv("BTSEEKER_TRACE") != nullptr;
    return enabled;
}

void trace(const QString &line)
{
    if (!traceEnabled())
        return;
    std::fprintf(stderr, "btseeker[%d]: %s\n", static_cast<int>(getpid()),
                 line.toUtf8().constData());
    std::fflush(stderr);
}

void traceWhatPlays(MainWindow &window, PlayerPage &player)
{
    if (!traceEnabled())
        return;
    auto *timer = new QTimer(&window);
    auto last = std::make_shared<QString>();
    QObject::connect(timer, &QTimer::timeout, &window, [&window, &player, last] {
        btseeker::playback::PlayerEngine &engine = player.engine();
        if (!engine.HasLoadedMedia() || engine.GetPosition() <= 0)
            return;
        const std::string address = btseeker::charset::gbkToUtf8(player.state().playAddress);
        const QString line = QStringLiteral("page %1 playing %2")
                                 .arg(window.frame().高级选择夹1->currentIndex())
                                 .arg(QString::fromStdString(address));
        if (line != *last) {
            *last = line;
            trace(line);
        }
    });
    timer->start(100);
}
