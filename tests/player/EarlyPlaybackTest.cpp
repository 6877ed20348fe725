#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <functional>

#include "media/DeviceCommand.h"
#include "media/EngineDevice.h"
#include "settings/SettingsFiles.h"
#include "support/GatedOutput.h"
#include "support/MainWindowRig.h"
#include "support/MediaFixtures.h"
#include "support/SoundServer.h"

// The command line's file played before the main window, and the window's start taking it over:
// the window ends as it would have without the head start, and the file is heard once.

namespace {

using mediatest::GatedOutput;
using testsupport::MainWindowRig;

constexpr int kRate = 44100;

// What the program does before the window: the window's start channel, then the file.
void playAhead(media::EngineDevice& engine, const std::string& file) {
    engine.command("set all  audio all off");
    engine.command("set all audio left on");
    ASSERT_TRUE(engine.playAhead(file, std::chrono::milliseconds(0)));
}

// What the window shows of playback, to compare a start with and without the head start.
struct Shown {
    std::vector<bool> enabled;
    QStringList panels;
    int trackMaximum = 0;
    bool timer = false;
    bool trackMenu = false;
    bool operator==(const Shown&) const = default;
};

Shown shown(MainWindowRig& rig) {
    MainWindow& w = *rig.window;
    Shown s;
    for (QWidget* control : std::initializer_list<QWidget*>{
             w.meplay1, w.meplay2, w.meplay3, w.meplay4, w.meplay5, w.meplay6, w.meplay7,
             w.ToolButton5, w.Track, w.TrackBar2}) {
        s.enabled.push_back(control->isEnabled());
    }
    for (QAction* item : {w.N6, w.N9, w.N10, w.N11}) {
        s.enabled.push_back(item->isEnabled());
    }
    for (int i = 0; i < 5; ++i) {
        s.panels << rig.panel(i);
    }
    s.trackMaximum = w.Track->Max();
    s.timer = w.Timer->isActive();
    s.trackMenu = rig.trackMenuVisible();
    return s;
}

struct Start {
    mediatest::TempDir dir;
    std::string file = dir.file("song.wav");
    std::shared_ptr<GatedOutput::Gate> gate = std::make_shared<GatedOutput::Gate>();
    media::EngineDevice* engine = nullptr;

    Start() { mediatest::writeFile(file, mediatest::toneWav(kRate, 3 * kRate, 440, 1000)); }

    MainWindowRig::Options options(bool ahead) {
        media::EngineDevice::Options engineOptions;
        engineOptions.makeOutput = [gate = gate] { return std::make_unique<GatedOutput>(gate); };
        auto device = std::make_unique<media::EngineDevice>(engineOptions);
        engine = device.get();
        gate->allow(4410);
        if (ahead) {
            playAhead(*engine, file);
            EXPECT_TRUE(gate->waitForTaken(4410));
        }
        MainWindowRig::Options options;
        options.commandLine = " " + QByteArray::fromStdString(file);
        options.device = std::move(device);
        return options;
    }
};

}  // namespace

// Started ahead or at the window's last step, the window shows the same; ahead, the output was
// opened once and nothing was dropped or started again.
TEST(EarlyPlaybackTest, TheWindowTakesOverTheFileAndShowsWhatItWouldHave) {
    Start without;
    MainWindowRig plain(without.options(false));
    ASSERT_TRUE(without.gate->waitForTaken(4410));

    Start with;
    MainWindowRig::Options options = with.options(true);
    std::int64_t heardBefore = 0;
    ASSERT_EQ(with.engine->position(heardBefore), media::kOk);
    const int flushesBefore = with.gate->flushes();
    MainWindowRig ahead(std::move(options));

    EXPECT_FALSE(with.engine->playingAhead());
    EXPECT_EQ(ahead.player.Mode(), media::Mode::Playing);
    EXPECT_GE(ahead.player.Position(), heardBefore);
    EXPECT_EQ(with.engine->heardChannels(), media::kHearLeft);
    EXPECT_EQ(with.gate->openedRates().size(), 1u);
    EXPECT_EQ(with.gate->flushes(), flushesBefore);
    EXPECT_TRUE(shown(ahead) == shown(plain));
    EXPECT_EQ(ahead.panel(2), plain.panel(2));
}

// A start that does not reach its last step stops the sound played ahead, and leaves the
// settings as that start leaves them.
TEST(EarlyPlaybackTest, AStartThatFailsBeforeItsLastStepStopsTheSound) {
    settingsrig::resetFiles();
    // Reading a setting that is there but not a string fails the start before the file's step.
    settingsrig::plantSettings(QStringLiteral("1"), QVariant(7));
    const QByteArray settingsBefore = *settingsrig::readFile(settingsrig::settingsFile());
    Start start;
    MainWindowRig rig(start.options(true));
    EXPECT_FALSE(start.engine->playingAhead());
    EXPECT_FALSE(start.engine->isOpen());
    EXPECT_EQ(rig.player.Mode(), media::Mode::NotReady);
    const std::int64_t taken = start.gate->taken();
    start.gate->allowAll();
    EXPECT_EQ(start.gate->taken(), taken);
    EXPECT_EQ(settingsrig::readFile(settingsrig::settingsFile()), settingsBefore);
    settingsrig::resetFiles();
}

// On the test sound server: the file begun ahead and taken over by the window is heard once,
// from its start to its end, with the window's left channel.
TEST(EarlyPlaybackTest, TheFileIsHeardOnceOnTheSoundServer) {
    if (std::getenv("PULSE_SERVER") == nullptr) {
        GTEST_SKIP() << "PULSE_SERVER is not set; run under scripts/with-test-audio.sh";
    }
    const soundtest::PrivateSink sink;
    ASSERT_TRUE(sink.loaded());
    mediatest::TempDir dir;
    const std::string file = dir.file("song.wav");
    constexpr std::size_t kFrames = 2 * kRate;
    mediatest::writeFile(file, mediatest::toneWav(kRate, kFrames, 440, 1000));
    soundtest::Recording recording(dir.file("recording.raw"));
    ASSERT_TRUE(recording.start(sink.monitor()));

    media::EngineDevice::Options engineOptions;
    engineOptions.output = media::OutputKind::Pulse;
    auto device = std::make_unique<media::EngineDevice>(engineOptions);
    playAhead(*device, file);
    MainWindowRig::Options options;
    options.commandLine = " " + QByteArray::fromStdString(file);
    options.device = std::move(device);
    // The file ends the playback: it is not looped.
    options.loopAllOff = true;
    MainWindowRig rig(std::move(options));
    ASSERT_EQ(rig.player.Mode(), media::Mode::Playing);

    QElapsedTimer clock;
    clock.start();
    while (rig.player.Mode() == media::Mode::Playing && clock.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    // What the sink has played reaches the recording a little later.
    std::vector<float> samples;
    const auto quietTail = [&] {
        samples = recording.peek();
        return samples.size() / 2 > kFrames &&
               mediatest::toneAmplitude(samples, 0, 440, samples.size() / 2 - 4410, 4410) < 0.01;
    };
    EXPECT_TRUE(mediatest::waitFor(quietTail, std::chrono::seconds(20)));
    samples = recording.stop();

    // From the first sound to the last: once the file's length, give or take the recorder's late
    // start and a moment without sound on a busy machine; twice it when it started again.
    const auto loud = [&](std::size_t i) {
        return std::abs(samples[2 * i]) > 0.05f || std::abs(samples[2 * i + 1]) > 0.05f;
    };
    std::size_t begin = 0;
    std::size_t end = samples.size() / 2;
    while (begin < end && !loud(begin)) {
        ++begin;
    }
    while (end > begin && !loud(end - 1)) {
        --end;
    }
    EXPECT_GT(end - begin, kFrames * 3 / 4);
    EXPECT_LT(end - begin, kFrames * 3 / 2);
    // The left channel on both speakers, looked for in the middle of the sound: the bar's set-up
    // may start the file again a few milliseconds in on a busy machine (the position moved on
    // between two queries), and the tone's phase jumps there.
    const std::size_t middle = (begin + end) / 2 - 2205;
    EXPECT_GT(mediatest::toneAmplitude(samples, 1, 440, middle, 4410), 0.05);
    EXPECT_LT(mediatest::toneAmplitude(samples, 1, 1000, middle, 4410), 0.01);
}
