// The video view with the engine: on a display mpv draws the sample's picture through the
// render API; on the offscreen platform the engine still plays on the null output. The
// suite runs these tests both ways and says which through BTSEEKER_EXPECT_RENDERING, so a
// display that cannot render fails them instead of skipping the picture's check.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <functional>
#include <memory>
#include <string>

#include "playback/engine_archive.h"
#include "playback/player_engine.h"
#include "playback/player_view.h"
#include "view_test_suite.h"

namespace {

using btseeker::playback::PlayerEngine;
using btseeker::playback::PlayerView;

// Runs the Qt event loop until the condition holds or the time is up.
bool pumpUntil(const std::function<bool()> &condition, int milliseconds = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        if (condition()) {
            return true;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return condition();
}

// Whether the view must render here: "1" where the suite gave a display.
bool renderingExpected()
{
    const char *expected = std::getenv("BTSEEKER_EXPECT_RENDERING");
    return expected != nullptr && std::string(expected) == "1";
}

class PlayerViewWithEngine : public btseeker::testing::ViewTestSuite {
protected:
    static void SetUpTestSuite()
    {
        if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr) {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        }
        ViewTestSuite::SetUpTestSuite();
    }
};

TEST_F(PlayerViewWithEngine, PlaysTheSampleAndDrawsItWhenOpenGlIsThere)
{
    PlayerEngine engine;
    PlayerView view(engine);
    view.resize(320, 240);
    // Created after the view and playing on the null output before the view is shown:
    // the view's render context then takes the running video over.
    ASSERT_GT(engine.Create(0, 0, 320, 240, {"", "null", "null"}), 0);
    engine.SetCustomLogo(btseeker::playback::embeddedEngineLogo());
    view.reloadLogo();
    ASSERT_TRUE(engine.Open(s_folder->str("sample.mp4")));
    ASSERT_TRUE(pumpUntil([&] { return engine.GetState() == PlayerEngine::kPlaying; }));
    EXPECT_NEAR(engine.GetDuration(), 3000, 150);

    view.show();
    const bool gl = renderingExpected();
    ASSERT_EQ(PlayerView::renderingAvailable(), gl) << QGuiApplication::platformName().toStdString();
    EXPECT_EQ(pumpUntil([&] { return view.isRendering(); }, gl ? 2000 : 0), gl);
    RecordProperty("rendering", !gl                      ? "null output"
                                : view.hasVideoSurface() ? "opengl"
                                                         : "software");
    const int start = engine.GetPosition();
    EXPECT_TRUE(pumpUntil([&] { return engine.GetPosition() > start + 300; }, 2000));
    EXPECT_EQ(engine.GetState(), PlayerEngine::kPlaying);
    // Left of the logo: the test picture's second (cyan) bar, black on the logo screen.
    const auto cornerIsBlack = [&] { return view.grabPicture().pixel(60, 30) == qRgb(0, 0, 0); };
    if (gl) {
        EXPECT_TRUE(pumpUntil([&] { return !cornerIsBlack(); }, 1000));
    }
    engine.Close();
    EXPECT_TRUE(pumpUntil([&] { return engine.GetState() == PlayerEngine::kNothingOpen; }));
    EXPECT_TRUE(pumpUntil(cornerIsBlack, 2000));
}

TEST_F(PlayerViewWithEngine, EngineEndingBeforeTheViewFreesTheRenderContextFirst)
{
    auto engine = std::make_unique<PlayerEngine>();
    ASSERT_GT(engine->Create(0, 0, 320, 240, {"", "null", "null"}), 0);
    PlayerView view(*engine);
    view.resize(320, 240);
    view.show();
    // No OpenGL before the first medium: the logo is painted without it.
    QApplication::processEvents();
    EXPECT_FALSE(view.hasVideoSurface());
    ASSERT_TRUE(engine->Open(s_folder->str("sample.mp4")));
    ASSERT_TRUE(pumpUntil([&] { return engine->GetState() == PlayerEngine::kPlaying; }));
    const bool gl = renderingExpected();
    ASSERT_EQ(PlayerView::renderingAvailable(), gl) << QGuiApplication::platformName().toStdString();
    EXPECT_EQ(pumpUntil([&] { return view.isRendering(); }, gl ? 2000 : 0), gl);

    engine->Destroy();

    EXPECT_FALSE(view.isRendering());
    view.update();
    QApplication::processEvents();
}

}  // namespace
