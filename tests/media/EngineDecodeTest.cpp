#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "media/EngineDevice.h"
#include "support/MediaFixtures.h"

using media::EngineDevice;
using media::kOk;
using namespace std::chrono_literals;

namespace {

EngineDevice::Options pacedNull(media::DecoderChoice decoders = media::DecoderChoice::ByContent) {
    EngineDevice::Options options;
    options.output = media::OutputKind::Null;
    options.decoders = decoders;
    return options;
}

std::int64_t positionOf(media::MediaDevice& device) {
    std::int64_t value = -1;
    EXPECT_EQ(device.position(value), kOk);
    return value;
}

std::int64_t lengthOf(media::MediaDevice& device) {
    std::int64_t value = -1;
    EXPECT_EQ(device.length(value), kOk);
    return value;
}

bool playing(media::MediaDevice& device) {
    int error = -1;
    const bool result = device.isPlaying(error);
    EXPECT_EQ(error, kOk);
    return result;
}

// Each format and decoder: the length, exact seeks, the end with Position = Length, Play after
// the end, Stop keeping the position.
TEST(EngineDecodeTest, LengthsSeeksAndTheEnd) {
    for (const auto& c : mediatest::decodingCases()) {
        SCOPED_TRACE(c.label());
        EngineDevice device(pacedNull(c.choice));
        ASSERT_EQ(device.open(mediatest::fixture(c.file)), kOk) << device.failureDetail();
        EXPECT_EQ(device.outputName(), "null");
        EXPECT_EQ(device.decoderName(), c.decoder);
        // The container's word before playing; MP3 counts its padding frames until the end.
        EXPECT_NEAR(static_cast<double>(lengthOf(device)), mediatest::kFixtureUnits,
                    mediatest::kFixtureUnits * 0.05);
        EXPECT_EQ(positionOf(device), 0);
        EXPECT_FALSE(playing(device));

        const std::int64_t length = lengthOf(device);
        const struct {
            std::int64_t to;
            std::int64_t expected;
        } seeks[] = {{1000, 1000}, {777, 777}, {-5, 0}, {length + 100, length}, {1, 1}};
        for (const auto& s : seeks) {
            EXPECT_EQ(device.seek(s.to), kOk);
            EXPECT_EQ(positionOf(device), s.expected) << "seek to " << s.to;
            EXPECT_FALSE(playing(device));
        }

        // Near the end, play it out.
        ASSERT_EQ(device.seek(1450), kOk);
        ASSERT_EQ(device.play(), kOk);
        EXPECT_TRUE(playing(device));
        std::int64_t last = 1450;
        while (playing(device)) {
            const std::int64_t now = positionOf(device);
            EXPECT_GE(now, last);
            EXPECT_LE(now, lengthOf(device));
            last = now;
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_EQ(lengthOf(device), mediatest::kFixtureUnits);
        EXPECT_EQ(positionOf(device), mediatest::kFixtureUnits);

        // Play at the end starts again from the top.
        ASSERT_EQ(device.play(), kOk);
        EXPECT_TRUE(playing(device));
        // Until the sound has moved on a little; a loaded machine may take its time to start.
        for (int waited = 0; positionOf(device) < 50 && waited < 5000; ++waited) {
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_EQ(device.stop(), kOk);
        const std::int64_t stoppedAt = positionOf(device);
        EXPECT_GT(stoppedAt, 0);
        EXPECT_LT(stoppedAt, 1000);
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(positionOf(device), stoppedAt);
        EXPECT_FALSE(playing(device));

        // Play resumes where Stop left it.
        ASSERT_EQ(device.play(), kOk);
        EXPECT_GE(positionOf(device), stoppedAt);
        device.close();
        EXPECT_FALSE(device.isOpen());
    }
}

// While playing, the position follows the clock: it never goes back, and it advances at the
// pace of the sound.
TEST(EngineDecodeTest, PositionIsMonotonicAndRunsInRealTime) {
    EngineDevice device(pacedNull());
    ASSERT_EQ(device.open(mediatest::fixture("stereo.wav")), kOk);
    ASSERT_EQ(device.play(), kOk);
    const auto start = std::chrono::steady_clock::now();
    std::int64_t first = positionOf(device);
    std::int64_t last = first;
    bool monotonic = true;
    while (std::chrono::steady_clock::now() - start < 600ms) {
        const std::int64_t now = positionOf(device);
        monotonic = monotonic && now >= last;
        last = now;
        std::this_thread::sleep_for(500us);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(monotonic);
    const double advanced = static_cast<double>(last - first) / media::kUnitsPerSecond;
    EXPECT_GT(advanced, seconds * 0.7);
    EXPECT_LT(advanced, seconds * 1.1);
}

// XINGFAN_AUDIO chooses the output when nothing else does.
TEST(EngineDecodeTest, EnvironmentChoosesTheOutput) {
    ::setenv("XINGFAN_AUDIO", "null", 1);
    EngineDevice device;
    ASSERT_EQ(device.open(mediatest::fixture("cbr.mp3")), kOk);
    EXPECT_EQ(device.outputName(), "null");
    ::unsetenv("XINGFAN_AUDIO");
}

}  // namespace

namespace {

// The end comes at the true end with every output this machine has: each has its own way to
// let the last buffer play out.
TEST(EngineDecodeTest, EndOfFileThroughEveryOutput) {
    std::vector<media::OutputKind> kinds = {media::OutputKind::Null};
    if (std::getenv("PULSE_SERVER") != nullptr) {
        kinds.push_back(media::OutputKind::Pulse);
    }
    kinds.push_back(media::OutputKind::Alsa);
    for (const auto kind : kinds) {
        EngineDevice::Options options;
        options.output = kind;
        EngineDevice device(options);
        if (device.open(mediatest::fixture("cbr.mp3")) != kOk) {
            ASSERT_EQ(kind, media::OutputKind::Alsa) << device.failureDetail();
            std::cout << "[ skipped row ] ALSA: no default device here (" << device.failureDetail()
                      << ")\n";
            continue;
        }
        SCOPED_TRACE(device.outputName());
        ASSERT_EQ(device.seek(1300), kOk);
        ASSERT_EQ(device.play(), kOk);
        ASSERT_TRUE(mediatest::waitUntilStopped(device, std::chrono::seconds(20)));
        EXPECT_EQ(lengthOf(device), mediatest::kFixtureUnits);
        EXPECT_EQ(positionOf(device), mediatest::kFixtureUnits);
    }
}

}  // namespace

namespace {

// The end listener is called once, on an engine thread, when the file plays out; a stop before
// the end calls nothing.
TEST(EngineDecodeTest, EndListenerIsCalledOnceAtTheEndOnAnEngineThread) {
    EngineDevice device(pacedNull());
    std::atomic<int> ends{0};
    std::atomic<bool> onEngineThread{false};
    const auto gui = std::this_thread::get_id();
    device.setEndListener([&] {
        onEngineThread = std::this_thread::get_id() != gui;
        ++ends;
    });
    ASSERT_EQ(device.open(mediatest::fixture("cbr.mp3")), kOk);
    ASSERT_EQ(device.play(), kOk);
    std::this_thread::sleep_for(100ms);
    ASSERT_EQ(device.stop(), kOk);
    EXPECT_EQ(ends.load(), 0);

    ASSERT_EQ(device.seek(1300), kOk);
    ASSERT_EQ(device.play(), kOk);
    ASSERT_TRUE(mediatest::waitUntilStopped(device));
    EXPECT_EQ(ends.load(), 1);
    EXPECT_TRUE(onEngineThread.load());
    EXPECT_EQ(positionOf(device), lengthOf(device));
}

}  // namespace
