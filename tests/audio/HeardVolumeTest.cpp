#include <gtest/gtest.h>

#include <QAction>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "media/EngineDevice.h"
#include "media/MediaPlayer.h"
#include "platform/TrackBar.h"
#include "support/MainWindowRig.h"
#include "support/MediaFixtures.h"

// What the speakers get from the volume bar, mute and the channel commands, on samples the real
// engine renders into a capturing null output. The test file carries 440 Hz on the left and
// 1000 Hz on the right.

namespace {

using mediatest::kToneAmplitude;
using mediatest::toneAmplitude;

testsupport::MainWindowRig::Options engineOptions(bool paced,
                                                  std::shared_ptr<std::vector<float>> capture) {
    media::EngineDevice::Options engine;
    engine.output = media::OutputKind::Null;
    engine.paced = paced;
    engine.capture = std::move(capture);
    testsupport::MainWindowRig::Options options;
    options.device = std::make_unique<media::EngineDevice>(engine);
    return options;
}

// The main window over the real engine, whose null output keeps every frame it would play.
struct Window : testsupport::MainWindowRig {
    explicit Window(bool paced, std::shared_ptr<std::vector<float>> sink =
                                    std::make_shared<std::vector<float>>())
        : MainWindowRig(engineOptions(paced, sink)), capture(std::move(sink)) {}

    void play(const std::string& file) {
        player.setFileName(file);
        player.Open();
        player.Play();
    }

    std::shared_ptr<std::vector<float>> capture;
};

using Steps = std::function<void(MainWindow&)>;

TEST(HeardVolumeTest, BarMuteAndChannelsChangeWhatIsHeard) {
    struct Case {
        const char* name;
        Steps steps;
        // Amplitudes, relative to the file's, of 440 Hz (left source) and 1000 Hz (right
        // source) on the left speaker, then on the right speaker.
        double left440, left1000, right440, right1000;
    };
    const auto dragTo = [](int p) { return [p](MainWindow& f) { f.TrackBar2->userMoveTo(p); }; };
    const auto all = [](std::vector<Steps> steps) {
        return [steps](MainWindow& f) {
            for (const Steps& step : steps) {
                step(f);
            }
        };
    };
    const Steps stereo = [](MainWindow& f) { f.N21Click(); };
    const Steps mute = [](MainWindow& f) { f.N27Click(); };
    const double half = 32767.0 / 65535;
    const std::vector<Case> cases = {
        {"as started: the left channel on both speakers", [](MainWindow&) {}, 1, 0, 1, 0},
        {"stereo", stereo, 1, 0, 0, 1},
        {"right channel", [](MainWindow& f) { f.N20Click(); }, 0, 1, 0, 1},
        {"stereo, bar halfway down", all({stereo, dragTo(32768)}), half, 0, 0, half},
        {"stereo, one step softer", all({stereo, [](MainWindow& f) { f.N23Click(); }}), 1, 0, 0, 1},
        {"stereo, muted", all({stereo, dragTo(16384), mute}), 0, 0, 0, 0},
        {"stereo, mute undone", all({stereo, dragTo(49151), mute, mute}), 0.25, 0, 0, 0.25},
        {"left channel, bar at the bottom", dragTo(65535), 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w(false);
        c.steps(*w.window);
        w.play(mediatest::fixture("stereo.wav"));
        ASSERT_TRUE(mediatest::waitUntilStopped(w.player.device()));
        ASSERT_EQ(w.capture->size(), 2u * mediatest::kFixtureFrames);
        const std::size_t from = 22050;
        const std::size_t count = 22050;
        const double tolerance = 0.01;
        EXPECT_NEAR(toneAmplitude(*w.capture, 0, 440, from, count), c.left440 * kToneAmplitude,
                    tolerance);
        EXPECT_NEAR(toneAmplitude(*w.capture, 0, 1000, from, count), c.left1000 * kToneAmplitude,
                    tolerance);
        EXPECT_NEAR(toneAmplitude(*w.capture, 1, 440, from, count), c.right440 * kToneAmplitude,
                    tolerance);
        EXPECT_NEAR(toneAmplitude(*w.capture, 1, 1000, from, count), c.right1000 * kToneAmplitude,
                    tolerance);
    }
}

// Ending while a file plays stops the sound at once: nothing more reaches the output.
TEST(HeardVolumeTest, ExitWhilePlayingEndsTheSound) {
    Window w(true);
    w.play(mediatest::fixture("stereo.wav"));
    w.window->Timer->start();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_GT(w.player.Position(), 0);

    const auto before = std::chrono::steady_clock::now();
    ASSERT_TRUE(w.window->runExitSequence());
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    EXPECT_FALSE(w.player.device().isOpen());
    // The capture is read only now that nothing plays.
    const std::size_t heard = w.capture->size();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(w.capture->size(), heard);
    EXPECT_GT(heard, 0u);
    EXPECT_LT(heard, 2u * mediatest::kFixtureFrames);
}

}  // namespace
