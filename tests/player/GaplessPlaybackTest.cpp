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
    // The frames with sound before the left speaker's tone first rises from the first file's
    // 440 Hz to the second's 660 Hz; all of them when it never does.
    std::size_t firstToneFrames = 0;
};

// Where the left speaker's pitch first rises from 440 Hz to 660 Hz, as the frame of the zero
// crossing after which the crossings come at the higher pitch's pace (a 440 Hz tone crosses
// every 50 frames, a 660 Hz one every 33); `end` when it never does.
std::size_t pitchRise(const std::vector<float>& samples, std::size_t begin, std::size_t end) {
    constexpr std::size_t kShorterThan440 = 42;
    constexpr int kCrossingsInARow = 6;
    std::size_t last = end;
    std::size_t riseAt = end;
    int inARow = 0;
    for (std::size_t i = begin + 1; i < end; ++i) {
        if ((samples[2 * (i - 1)] < 0.0f) == (samples[2 * i] < 0.0f)) {
            continue;
        }
        if (last != end && i - last < kShorterThan440) {
            if (inARow++ == 0) {
                riseAt = last;
            }
            if (inARow == kCrossingsInARow) {
                return riseAt;
            }
        } else {
            inARow = 0;
        }
        last = i;
    }
    return end;
}

// How far from the end of the first file's sound a silence still counts as the join's: 10 ms.
constexpr std::size_t kJoinWindow = kRate / 100;
// The longest quiet run of the tones' own where they cross zero.
constexpr std::size_t kZeroCrossingFrames = 2;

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
    const std::size_t rise = pitchRise(samples, begin, end);
    // Frames of sound so far. A tone is this quiet for a frame or two where it crosses zero:
    // those frames are the file's and count, or a second of a tone would be heard as 26 ms
    // short, and the join looked for 26 ms after it.
    std::size_t heardSoFar = 0;
    std::size_t i = begin;
    while (i < end) {
        if (i == rise) {
            heard.firstToneFrames = heardSoFar;
        }
        if (!quiet(i)) {
            ++heardSoFar;
            ++i;
            continue;
        }
        const std::size_t runStart = i;
        while (i < end && quiet(i)) {
            ++i;
        }
        const std::size_t run = i - runStart;
        if (rise > runStart && rise < i) {
            heard.firstToneFrames = heardSoFar;
        }
        const std::size_t distance = heardSoFar > firstFileFrames ? heardSoFar - firstFileFrames
                                                                  : firstFileFrames - heardSoFar;
        std::size_t& kept = distance <= kJoinWindow ? heard.silenceAtJoin : heard.longestElsewhere;
        kept = std::max(kept, run);
        if (run <= kZeroCrossingFrames) {
            heardSoFar += run;
        }
    }
    if (rise >= end) {
        heard.firstToneFrames = heardSoFar;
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
    // Whether what follows the first file is the second one, at another pitch: where the pitch
    // rises is then where the files meet, and all of the first file must be heard before it.
    bool secondFollows;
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
         kRate, 1.8, 2, true},
        {"several files, the second at 48 kHz",
         [](MainWindowRig& rig, const QByteArray& a, const QByteArray& b) {
             rig.openSeveral({a, b});
         },
         48000, 1.8, kRate / 1000, true},
        {"the playlist",
         [](MainWindowRig& rig, const QByteArray& a, const QByteArray& b) {
             rig.playList({a, b});
         },
         kRate, 1.8, 2, true},
        {"repeat one",
         [](MainWindowRig& rig, const QByteArray& a, const QByteArray&) {
             rig.model().toggleRepeatOne();
             rig.openOne(a);
         },
         kRate, 1.8, 2, false},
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

        // The first file is a second long. The join is looked for where a second of sound has
        // been heard: a first file whose start was not heard (or heard twice) would move the
        // join elsewhere, unseen.
        const Heard heard = listen(samples, kRate);
        if (c.secondFollows) {
            EXPECT_NEAR(static_cast<double>(heard.firstToneFrames), kRate, kJoinWindow)
                << "the first file sounded for " << heard.firstToneFrames * 1000.0 / kRate
                << " ms, not 1000 ms";
        }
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
