#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "media/EngineDevice.h"
#include "support/MediaFixtures.h"
#include "support/SoundServer.h"

namespace {

using soundtest::ourSinkInput;
using soundtest::Recording;

// Plays the stereo fixture through the real server and records what reaches the sink: the
// 440 Hz tone must arrive on the left speaker and the 1000 Hz tone on the right, at half
// strength there as the wave volume asks (on PulseAudio it is the stream's volume).
TEST(PulseEndToEndTest, EachToneArrivesOnItsSpeaker) {
    if (std::getenv("PULSE_SERVER") == nullptr) {
        GTEST_SKIP() << "PULSE_SERVER is not set; run under scripts/with-test-audio.sh";
    }
    mediatest::TempDir dir;

    media::EngineDevice::Options options;
    options.output = media::OutputKind::Pulse;
    media::EngineDevice device(options);
    ASSERT_EQ(device.open(mediatest::fixture("stereo.wav")), media::kOk) << device.failureDetail();
    // Only our own stream is recorded, so other tests playing at the same time do not mix in.
    const int sinkInput = ourSinkInput();
    ASSERT_GE(sinkInput, 0) << "our stream is not on the server";

    Recording recording(dir.file("recording.raw"));
    ASSERT_TRUE(recording.start("--monitor-stream=" + std::to_string(sinkInput)));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    device.setWaveVolume(0x8000FFFFu);
    ASSERT_EQ(device.play(), media::kOk);
    const bool ended = mediatest::waitUntilStopped(device, std::chrono::seconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::vector<float> samples = recording.stop();
    ASSERT_TRUE(ended);

    std::size_t first = 0;
    while (2 * first < samples.size() && std::abs(samples[2 * first]) < 0.01f) {
        ++first;
    }
    ASSERT_GT(samples.size() / 2, first + 44100) << "less than a second of sound was recorded";
    const std::size_t from = first + 11025;  // clear of the start
    const std::size_t count = 22050;
    const double a = mediatest::kToneAmplitude;
    EXPECT_NEAR(mediatest::toneAmplitude(samples, 0, 440, from, count), a, 0.02);
    EXPECT_LT(mediatest::toneAmplitude(samples, 0, 1000, from, count), 0.01);
    EXPECT_NEAR(mediatest::toneAmplitude(samples, 1, 1000, from, count), a / 2, 0.01);
    EXPECT_LT(mediatest::toneAmplitude(samples, 1, 440, from, count), 0.01);
}

// Two files through the real server, the second at 48 kHz: the sink plays them with no silence
// where they meet. The monitor of a sink of the test's own is recorded, as a stream's monitor
// leaves out the time the stream had nothing to play, and the shared sink mixes in what other
// tests play meanwhile.
TEST(PulseEndToEndTest, TwoFilesArriveWithoutSilenceBetween) {
    if (std::getenv("PULSE_SERVER") == nullptr) {
        GTEST_SKIP() << "PULSE_SERVER is not set; run under scripts/with-test-audio.sh";
    }
    const soundtest::PrivateSink sink;
    ASSERT_TRUE(sink.loaded());
    mediatest::TempDir dir;
    // The first is long enough for the recorder to be running well before it ends.
    const std::string first = dir.file("first.wav");
    const std::string second = dir.file("second.wav");
    mediatest::writeFile(first, mediatest::toneWav(44100, 3 * 44100, 440, 1000));
    mediatest::writeFile(second, mediatest::toneWav(48000, 2 * 48000, 660, 880));

    media::EngineDevice::Options options;
    options.output = media::OutputKind::Pulse;
    media::EngineDevice device(options);
    std::mutex lock;
    std::condition_variable changed;
    int ends = 0;
    device.setEndListener([&] {
        const std::lock_guard<std::mutex> hold(lock);
        ++ends;
        changed.notify_all();
    });
    ASSERT_EQ(device.open(first), media::kOk) << device.failureDetail();
    Recording recording(dir.file("recording.raw"));
    ASSERT_TRUE(recording.start(sink.monitor()));

    device.setFollowing(second);
    ASSERT_EQ(device.play(), media::kOk);
    {
        std::unique_lock<std::mutex> hold(lock);
        ASSERT_TRUE(changed.wait_for(hold, std::chrono::seconds(20), [&] { return ends == 1; }));
    }
    ASSERT_EQ(device.open(second), media::kOk);
    int error = media::kOk;
    EXPECT_TRUE(device.isPlaying(error));
    // Recorded until half a second of the second file has arrived.
    std::vector<float> samples;
    const auto secondHeard = [&] {
        samples = recording.peek();
        const std::size_t frames = samples.size() / 2;
        return frames > 22050 &&
               mediatest::toneAmplitude(samples, 0, 660, frames - 22050, 22050) > 0.1;
    };
    EXPECT_TRUE(mediatest::waitFor(secondHeard, std::chrono::seconds(20)));
    samples = recording.stop();

    std::size_t begin = 0;
    std::size_t end = samples.size() / 2;
    const auto quiet = [&](std::size_t i) {
        return std::abs(samples[2 * i]) < 0.01f && std::abs(samples[2 * i + 1]) < 0.01f;
    };
    while (begin < end && quiet(begin)) {
        ++begin;
    }
    while (end > begin && quiet(end - 1)) {
        --end;
    }
    std::size_t longest = 0;
    std::size_t run = 0;
    for (std::size_t i = begin; i < end; ++i) {
        run = quiet(i) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    ASSERT_GT(end - begin, 44100u) << "less than a second of sound was recorded";
    // The first file was recorded too, and no millisecond of silence lies between them.
    EXPECT_GT(mediatest::toneAmplitude(samples, 0, 440, begin, 4410), 0.1);
    EXPECT_LT(longest, 44u);
}

// What a sound mixer shows of our stream: the open file's name without its folder, again when
// the following file has taken over in the same stream, and the program's icon.
TEST(PulseEndToEndTest, TheStreamShowsTheFileAndTheProgram) {
    if (std::getenv("PULSE_SERVER") == nullptr) {
        GTEST_SKIP() << "PULSE_SERVER is not set; run under scripts/with-test-audio.sh";
    }
    mediatest::TempDir dir;
    const std::string first = dir.file("第一首 first.wav");
    const std::string second = dir.file("second.wav");
    mediatest::writeFile(first, mediatest::toneWav(44100, 44100 / 2, 440, 1000));
    mediatest::writeFile(second, mediatest::toneWav(44100, 5 * 44100, 660, 880));

    media::EngineDevice::Options options;
    options.output = media::OutputKind::Pulse;
    media::EngineDevice device(options);
    std::string shown;
    const auto shows = [&](const std::string& property) {
        return mediatest::waitFor([&] {
            shown = soundtest::ourSinkInput(nullptr);
            return shown.find(property) != std::string::npos;
        });
    };
    ASSERT_EQ(device.open(first), media::kOk) << device.failureDetail();
    EXPECT_TRUE(shows("media.name = \"第一首 first.wav\"")) << shown;
    EXPECT_TRUE(shows("application.icon_name = \"xingfan-player\"")) << shown;

    device.setFollowing(second);
    ASSERT_EQ(device.play(), media::kOk);
    ASSERT_TRUE(mediatest::waitFor([&] {
        std::int64_t position = 0;
        std::int64_t length = 0;
        int error = media::kOk;
        return !device.isPlaying(error) && device.position(position) == media::kOk &&
               device.length(length) == media::kOk && position == length;
    }));
    ASSERT_EQ(device.open(second), media::kOk);
    int error = media::kOk;
    EXPECT_TRUE(device.isPlaying(error)) << "the following file was not kept";
    EXPECT_TRUE(shows("media.name = \"second.wav\"")) << shown;
    device.close();
}

// Frames of `samples` in hundredths of a second where either speaker sounds (a tone passes
// through silence at every crossing).
std::size_t soundingFrames(const std::vector<float>& samples) {
    constexpr std::size_t kWindow = 441;
    std::size_t count = 0;
    for (std::size_t from = 0; from + 2 * kWindow <= samples.size(); from += 2 * kWindow) {
        const auto loud = [](float x) { return std::abs(x) >= 0.01f; };
        if (std::any_of(samples.begin() + static_cast<std::ptrdiff_t>(from),
                        samples.begin() + static_cast<std::ptrdiff_t>(from + 2 * kWindow), loud)) {
            count += kWindow;
        }
    }
    return count;
}

// The engine on the PulseAudio output and a recording of this process's own sink, for the cases
// that follow what is heard as they go.
struct Listening {
    explicit Listening(mediatest::TempDir& dir)
        : device(pulseOutput()), recording(dir.file("recording.raw")) {}

    static media::EngineDevice::Options pulseOutput() {
        media::EngineDevice::Options options;
        options.output = media::OutputKind::Pulse;
        return options;
    }
    // Opens `file` on the engine and starts recording `sink`.
    ::testing::AssertionResult listenTo(const std::string& file,
                                        const soundtest::PrivateSink& sink) {
        if (device.open(file) != media::kOk) {
            return ::testing::AssertionFailure()
                   << "cannot open " << file << ": " << device.failureDetail();
        }
        if (!recording.start(sink.monitor())) {
            return ::testing::AssertionFailure() << "cannot record " << sink.monitor();
        }
        return ::testing::AssertionSuccess();
    }
    // The frames recorded so far, into `samples`.
    std::size_t recorded() {
        samples = recording.peek();
        return samples.size() / 2;
    }
    bool waitFor(std::size_t frames) {
        return mediatest::waitFor([&] { return recorded() >= frames; }, std::chrono::seconds(20));
    }

    media::EngineDevice device;
    Recording recording;
    std::vector<float> samples;
};

// The stream holds sound ahead of the speaker. What the user does is heard from the speaker's
// point all the same: a volume change at once, a pause where the position
// stands, and the rest of the file after resuming, nothing skipped or played twice.
TEST(PulseEndToEndTest, WhatTheUserDoesIsHeardAtOnceWhateverIsBuffered) {
    if (std::getenv("PULSE_SERVER") == nullptr) {
        GTEST_SKIP() << "PULSE_SERVER is not set; run under scripts/with-test-audio.sh";
    }
    const soundtest::PrivateSink sink;
    ASSERT_TRUE(sink.loaded());
    mediatest::TempDir dir;
    const std::string file = dir.file("tone.wav");
    constexpr std::int64_t kFrames = 6 * 44100;
    mediatest::writeFile(file, mediatest::toneWav(44100, kFrames, 440, 440));

    Listening listening(dir);
    ASSERT_TRUE(listening.listenTo(file, sink));
    media::EngineDevice& device = listening.device;
    Recording& recording = listening.recording;
    std::vector<float>& samples = listening.samples;
    const auto level = [&](std::size_t from, std::size_t count) {
        return mediatest::toneAmplitude(samples, 0, 440, from, count);
    };

    ASSERT_EQ(device.play(), media::kOk);
    ASSERT_TRUE(mediatest::waitFor([&] { return soundingFrames(recording.peek()) > 44100; },
                                   std::chrono::seconds(20)));
    // Halved: what was written before is not heard at its old volume.
    device.setWaveVolume(0x80008000u);
    std::size_t at = listening.recorded();
    ASSERT_TRUE(listening.waitFor(at + 44100));
    const double a = mediatest::kToneAmplitude;
    EXPECT_NEAR(level(at + 11025, 11025), a / 2, 0.01) << "the volume change waited for the buffer";

    // Paused: the position is where the sound stopped.
    ASSERT_EQ(device.stop(), media::kOk);
    std::int64_t position = 0;
    ASSERT_EQ(device.position(position), media::kOk);
    at = listening.recorded();
    ASSERT_TRUE(listening.waitFor(at + 44100));
    const std::size_t heard = soundingFrames(samples);
    const std::int64_t heardUnits =
        static_cast<std::int64_t>(heard) * media::kUnitsPerSecond / 44100;
    EXPECT_NEAR(static_cast<double>(position), static_cast<double>(heardUnits), 105.0);
    EXPECT_LT(level(samples.size() / 2 - 22050, 22050), 0.005) << "still sounding when paused";

    // Resumed: the rest of the file, then its end.
    ASSERT_EQ(device.play(), media::kOk);
    ASSERT_TRUE(mediatest::waitUntilStopped(device, std::chrono::seconds(20)));
    at = listening.recorded();
    ASSERT_TRUE(listening.waitFor(at + 4410));
    samples = recording.stop();
    EXPECT_NEAR(static_cast<double>(soundingFrames(samples)), static_cast<double>(kFrames), 4410.0);
}

// A file that tells on each frame where in it the frame is: the left speaker rises in a
// sawtooth that starts again every 200 ms, the right one falls across the whole file, so that
// the two together name the frame (16-bit samples tell the sawtooth's steps apart, not the
// fall's).
constexpr std::int64_t kSawtooth = 8820;

std::string frameNumberWav(std::int64_t frames) {
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(2 * frames));
    for (std::int64_t i = 0; i < frames; ++i) {
        samples.push_back(0.1 + 0.8 * static_cast<double>(i % kSawtooth) / kSawtooth);
        samples.push_back(-(0.1 + 0.8 * static_cast<double>(i) / static_cast<double>(frames)));
    }
    return mediatest::wavOf(samples, 44100);
}

// Where the sawtooth stands at recorded frame `at`, from the left speaker alone.
std::int64_t sawtoothPhase(const std::vector<float>& samples, std::size_t at) {
    return std::lround((samples[2 * at] - 0.1f) / 0.8f * kSawtooth) % kSawtooth;
}

// The frame of the file that recorded frame `at` holds, from the right speaker's fall alone:
// to within about 13 frames.
std::int64_t roughFrame(const std::vector<float>& samples, std::size_t at, std::int64_t frames) {
    return std::lround((-samples[2 * at + 1] - 0.1f) / 0.8f * static_cast<float>(frames));
}

// The frame of the file that recorded frame `at` holds, from both speakers; -1 for anything
// else (silence, or one speaker's sound on both).
std::int64_t frameNumber(const std::vector<float>& samples, std::size_t at, std::int64_t frames) {
    if (samples[2 * at] < 0.05f || samples[2 * at + 1] > -0.05f) {
        return -1;
    }
    const std::int64_t rough = roughFrame(samples, at, frames);
    std::int64_t frame = rough - rough % kSawtooth + sawtoothPhase(samples, at);
    if (frame - rough > kSawtooth / 2) {
        frame -= kSawtooth;
    } else if (rough - frame > kSawtooth / 2) {
        frame += kSawtooth;
    }
    return frame;
}

// From `from` on, for `count` frames, each frame the one after the one before; the first frame
// where that fails, or -1.
std::int64_t firstBreak(const std::vector<float>& samples, std::size_t from, std::size_t count) {
    for (std::size_t i = from + 1; i < from + count; ++i) {
        if (sawtoothPhase(samples, i) != (sawtoothPhase(samples, i - 1) + 1) % kSawtooth) {
            return static_cast<std::int64_t>(i - from);
        }
    }
    return -1;
}

// The stream holds a second ahead of the speaker; a seek and a channel choice are heard all the
// same once the sink's own short buffer has played out, and then frame by frame: the seek from
// its very frame, the channel choice from about the frame heard when it was given (the old
// sound goes on while the engine restarts, and the few milliseconds of that are heard again),
// not from the frame written, a second later.
TEST(PulseEndToEndTest, ASeekAndAChannelChoiceAreHeardAtOnceAndInPlace) {
    if (std::getenv("PULSE_SERVER") == nullptr) {
        GTEST_SKIP() << "PULSE_SERVER is not set; run under scripts/with-test-audio.sh";
    }
    const soundtest::PrivateSink sink;
    ASSERT_TRUE(sink.loaded());
    mediatest::TempDir dir;
    const std::string file = dir.file("frames.wav");
    constexpr std::int64_t kFrames = 8 * 44100;
    mediatest::writeFile(file, frameNumberWav(kFrames));

    Listening listening(dir);
    ASSERT_TRUE(listening.listenTo(file, sink));
    media::EngineDevice& device = listening.device;
    Recording& recording = listening.recording;
    std::vector<float>& samples = listening.samples;
    ASSERT_EQ(device.play(), media::kOk);
    ASSERT_TRUE(mediatest::waitFor([&] { return soundingFrames(recording.peek()) > 22050; },
                                   std::chrono::seconds(20)));

    // How much of the old sound may still come after a command: the sink's own buffer, the
    // recorder's fragments and a loaded machine's delays; far less than the stream's buffer.
    constexpr std::size_t kAtOnce = 44100 / 4;
    constexpr std::size_t kAfter = 22050;  // looked at after each command

    // A seek to 5 s.
    std::size_t at = listening.recorded();
    ASSERT_EQ(device.seek(5 * media::kUnitsPerSecond), media::kOk);
    ASSERT_EQ(device.play(), media::kOk);
    ASSERT_TRUE(listening.waitFor(at + kAtOnce + kAfter));
    std::size_t landed = at;
    while (landed < at + kAtOnce && frameNumber(samples, landed, kFrames) < 4 * 44100) {
        ++landed;
    }
    ASSERT_LT(landed, at + kAtOnce) << "the seek was not heard at once";
    EXPECT_EQ(frameNumber(samples, landed, kFrames), 5 * 44100);
    EXPECT_EQ(firstBreak(samples, landed, kAfter), -1) << "frames skipped or played twice";

    // The right speaker's sound on both: the falling half alone, which names the frame to a
    // few frames. A silence between the old sound and the new is time that passes: the new
    // sound goes on from the frame that would be heard after it.
    at = listening.recorded();
    device.command("set all audio all off");
    device.command("set all audio right on");
    ASSERT_TRUE(listening.waitFor(at + kAtOnce + kAfter));
    std::size_t oldEnd = at;
    while (oldEnd < at + kAtOnce && frameNumber(samples, oldEnd, kFrames) >= 0) {
        ++oldEnd;
    }
    ASSERT_LT(oldEnd, at + kAtOnce) << "the channel choice was not heard at once";
    std::size_t both = oldEnd;
    while (both < oldEnd + 4410 && samples[2 * both] > -0.05f) {
        ++both;
    }
    ASSERT_LT(both, oldEnd + 4410) << "more than 100 ms of silence after the channel choice";
    const std::int64_t lastHeard = frameNumber(samples, oldEnd - 1, kFrames);
    ASSERT_GE(lastHeard, 0);
    const std::int64_t due = lastHeard + 1 + static_cast<std::int64_t>(both - oldEnd);
    const std::int64_t off = roughFrame(samples, both, kFrames) - due;
    EXPECT_LE(std::abs(off), 44100 / 20)
        << "the new choice went on " << off * 1000.0 / 44100 << " ms away from the frame heard";
    for (std::size_t i = both; i < both + kAfter; ++i) {
        ASSERT_EQ(samples[2 * i], samples[2 * i + 1]) << "not the right sound on both speakers";
        const auto ran = roughFrame(samples, i, kFrames) - roughFrame(samples, both, kFrames);
        ASSERT_NEAR(static_cast<double>(ran), static_cast<double>(i - both), 30.0)
            << "frames skipped or played twice " << (i - both) << " frames after the choice";
    }
    device.close();
}

}  // namespace
