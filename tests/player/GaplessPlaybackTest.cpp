#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>

#include "media/EngineDevice.h"
#include "support/MainWindowRig.h"
#include "support/MediaFixtures.h"
#include "support/SoundServer.h"

// The whole player on the test sound server: the main window with its real timer, the engine
// and PulseAudio. What a sink of the test's own plays is recorded from its monitor, and where one
// file meets the next (or the start of itself again) there must be no silence.

namespace {

using testsupport::MainWindowRig;

constexpr int kRate = 44100;
// A frame counts as silent when both speakers are this quiet; the tones are far louder except
// at their zero crossings, which the two speakers, at different pitches, do not share.
constexpr float kQuiet = 0.005f;

MainWindowRig::Options pulseOptions() {
    media::EngineDevice::Options engine;
    engine.output = media::OutputKind::Pulse;
    MainWindowRig::Options options;
    options.device = std::make_unique<media::EngineDevice>(engine);
    options.loopAllOff = true;
    return options;
}

bool pumpUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 60000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    return true;
}

// The silence where the first file meets the next, and how long the sound lasted, in frames.
// A loaded machine may leave the output without sound for a moment anywhere (an underrun): only a
// silence that falls where the first file's sound has been heard to its end counts as the join's.
struct Heard {
    std::size_t silenceAtJoin = 0;
    std::size_t longestElsewhere = 0;
    std::size_t soundFrames = 0;
};

// How far from the end of the first file's sound a silence still counts as the join's: 10 ms.
constexpr std::size_t kJoinWindow = kRate / 100;

Heard listen(const std::vector<float>& samples, std::size_t firstFileFrames) {
    const std::size_t frames = samples.size() / 2;
    const auto quiet = [&](std::size_t i) {
        return std::abs(samples[2 * i]) < kQuiet && std::abs(samples[2 * i + 1]) < kQuiet;
    };
    std::size_t begin = 0;
    std::size_t end = frames;
    while (begin < end && quiet(begin)) {
        ++begin;
    }
    while (end > begin && quiet(end - 1)) {
        --end;
    }
    Heard heard;
    heard.soundFrames = end - begin;
    std::size_t loud = 0;  // frames with sound so far
    std::size_t i = begin;
    while (i < end) {
        if (!quiet(i)) {
            ++loud;
            ++i;
            continue;
        }
        std::size_t run = 0;
        while (i < end && quiet(i)) {
            ++run;
            ++i;
        }
        const std::size_t distance =
            loud > firstFileFrames ? loud - firstFileFrames : firstFileFrames - loud;
        std::size_t& kept = distance <= kJoinWindow ? heard.silenceAtJoin : heard.longestElsewhere;
        kept = std::max(kept, run);
    }
    return heard;
}

struct Case {
    const char* name;
    // Plays the files; the second one is at `secondRate`.
    std::function<void(MainWindowRig&, const QByteArray&, const QByteArray&)> play;
    int secondRate;
    // The sound to wait for before the recording is looked at: the first file and most of
    // the second (or of the second round).
    double seconds;
    // The longest silence allowed where the files meet. Each tone starts at zero on both
    // speakers, and a tone converted to the sink's rate may cross zero on a frame of its own;
    // a gap of a millisecond is out either way.
    std::size_t allowedFrames;
};

TEST(GaplessPlaybackTest, FilesFollowEachOtherWithoutSilence) {
    if (std::getenv("PULSE_SERVER") == nullptr) {
        GTEST_SKIP() << "PULSE_SERVER is not set; run under scripts/with-test-audio.sh";
    }
    const soundtest::PrivateSink sink;
    ASSERT_TRUE(sink.loaded());
    const Case cases[] = {
        {"several files",
         [](MainWindowRig& rig, const QByteArray& a, const QByteArray& b) {
             rig.openSeveral({a, b});
         },
         kRate, 1.8, 2},
        {"several files, the second at 48 kHz",
         [](MainWindowRig& rig, const QByteArray& a, const QByteArray& b) {
             rig.openSeveral({a, b});
         },
         48000, 1.8, kRate / 1000},
        {"the playlist",
         [](MainWindowRig& rig, const QByteArray& a, const QByteArray& b) {
             rig.playList({a, b});
         },
         kRate, 1.8, 2},
        {"repeat one",
         [](MainWindowRig& rig, const QByteArray& a, const QByteArray&) {
             rig.model().toggleRepeatOne();
             rig.openOne(a);
         },
         kRate, 1.8, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mediatest::TempDir dir;
        const std::string first = dir.file("first.wav");
        const std::string second = dir.file("second.wav");
        mediatest::writeFile(first, mediatest::toneWav(kRate, kRate, 440, 1000));
        mediatest::writeFile(second, mediatest::toneWav(c.secondRate, c.secondRate, 660, 880));

        MainWindowRig rig(pulseOptions());
        soundtest::Recording recording(dir.file("recording.raw"));
        ASSERT_TRUE(recording.start(sink.monitor()));
        c.play(rig, QByteArray::fromStdString(first), QByteArray::fromStdString(second));
        std::vector<float> samples;
        ASSERT_TRUE(pumpUntil([&] {
            samples = recording.peek();
            return listen(samples, kRate).soundFrames > c.seconds * kRate;
        })) << "the sound did not arrive";
        samples = recording.stop();
        rig.model().closeAll();

        // The first file is a second long.
        const Heard heard = listen(samples, kRate);
        EXPECT_LE(heard.silenceAtJoin, c.allowedFrames)
            << heard.silenceAtJoin * 1000.0 / kRate << " ms of silence where the files meet";
        if (heard.longestElsewhere > c.allowedFrames) {
            std::cerr << c.name << ": the output went silent for "
                      << heard.longestElsewhere * 1000.0 / kRate
                      << " ms away from the join (a busy machine)\n";
        }
    }
}

}  // namespace
