#pragma once
// The application and the sample video the video-view suites share, made once per suite.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include <functional>
#include <memory>

#include "sample_video.h"
#include "support/temp_folder.h"

namespace btseeker::testing {

// Runs the event loop until the condition holds or the time is up.
inline bool pumpUntil(const std::function<bool()> &condition, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return condition();
}

class ViewTestSuite : public ::testing::Test {
protected:
    // The sample is s_folder's "sample.mp4".
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "playback_view_tests";
        static char *argv[] = {name, nullptr};
        s_app = std::make_unique<QApplication>(argc, argv);
        s_folder = std::make_unique<TempFolder>();
        ASSERT_TRUE(makeSampleVideo(s_folder->str("sample.mp4")));
    }

    static void TearDownTestSuite()
    {
        s_folder.reset();
        s_app.reset();
    }

    static inline std::unique_ptr<QApplication> s_app;
    static inline std::unique_ptr<TempFolder> s_folder;
};

}  // namespace btseeker::testing
