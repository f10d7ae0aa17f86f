// Filling 文件列表框 with the 1000 entries of one video-on-demand answer, from the start
// of the lookup to the last row in the list. A 1 ms heartbeat on the UI thread measures
// how long the event loop was kept from running (goals: the whole fill under 200 ms, no
// stall over 50 ms). The services answer at once, so the figures are the application's.

#include "app/frame/companion_windows.h"
#include "app/frame/main_window.h"
#include "app/frame/message_boxes.h"
#include "app/online/online_play.h"
#include "app/player/player_page_binding.h"
#include "net/charset.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kEntries = 1000;
constexpr int kGiveUpMs = 10000;

double g_worstTotalMs = 0;
double g_longestStallMs = 0;

std::string vodAnswer(int count)
{
    std::string body = "{\"ret\":0,\"msg\":\"ok\",\"subfiles\":[";
    for (int i = 0; i < count; ++i) {
        const std::string name =
            "甄嬛传 Empresses in the Palace 第" + std::to_string(i + 1) + "集 1080p.mp4";
        body += (i == 0 ? "\r\n" : ",\r\n");
        body += "{\"name\":\"" + btseeker::charset::percentEncodeAll(name)
                + "\",\"index\":" + std::to_string(i)
                + ",\"file_size\":" + std::to_string(641728512LL + i) + ",\"file_type\":\"video\"}";
    }
    return body + "]}\r\n";
}

OnlinePlay::FetchFactory instantServices()
{
    const auto answer = std::make_shared<const std::string>(vodAnswer(kEntries));
    return [answer](const std::atomic<bool> *) {
        return [answer](const std::string &url) {
            // The address service gives nothing: the first row's resolution fails quietly.
            return url.find("/req_subBT/") != std::string::npos ? *answer : std::string();
        };
    };
}

void fillPlayList(benchmark::State &state)
{
    btseeker::config::Settings settings;
    settings.vodHost = "vod.bench";
    settings.addressHost = "address.bench";
    MainWindow window(settings);
    PlayerOptions options;
    options.engineSetup = {"", "null", "null"};
    options.endProcess = [](int) {};
    const PlayerBinding player = bindPlayer(window, nullptr, options, instantServices());
    window.show();
    window.showPlayerPage();
    QTreeWidget *list = window.companions().播放列表窗口->文件列表框;
    MessageBoxes::setHook([](const MessageBoxRequest &) { return QMessageBox::Ok; });

    for (auto _ : state) {
        QEventLoop loop;
        QElapsedTimer clock;
        double lastBeat = 0;
        double longestStall = 0;
        double totalMs = -1;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        heartbeat.setInterval(1);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const double now = clock.nsecsElapsed() / 1e6;
            longestStall = std::max(longestStall, now - lastBeat);
            lastBeat = now;
            if (list->topLevelItemCount() == kEntries) {
                totalMs = now;
                loop.quit();
            }
        });
        QTimer::singleShot(kGiveUpMs, &loop, &QEventLoop::quit);
        heartbeat.start();
        clock.start();
        player.onlinePlay->startFileListLookup("2AA85CAF4F88816FF7221C108D909077D7EBCB79");
        loop.exec();
        heartbeat.stop();
        if (totalMs < 0) {
            state.SkipWithError("the play list did not fill");
            break;
        }
        state.SetIterationTime(totalMs / 1000.0);
        g_worstTotalMs = std::max(g_worstTotalMs, totalMs);
        g_longestStallMs = std::max(g_longestStallMs, longestStall);
        // Let the first row's (failing) resolution end before the next round.
        QElapsedTimer settle;
        settle.start();
        while (player.onlinePlay->running() && settle.elapsed() < kGiveUpMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    state.counters["worst_total_ms"] = g_worstTotalMs;
    state.counters["longest_stall_ms"] = g_longestStallMs;
    MessageBoxes::setHook({});
}

BENCHMARK(fillPlayList)
    ->Name("fill_play_list/1000_entries")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("play list of %d entries: worst fill %.1f ms (goal < 200 ms), longest UI "
                "stall %.1f ms (goal < 50 ms)\n",
                kEntries, g_worstTotalMs, g_longestStallMs);
    return 0;
}
