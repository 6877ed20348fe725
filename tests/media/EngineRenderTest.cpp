/*
 * Plays fixture files through a real EngineDevice with the Null output and judges it by the
 * samples that reach a capture vector shared with the device. The options go in at construction,
 * then a file is opened, played and waited for or stopped, and only after that is the vector read.
 * Samples are interleaved, two floats for each frame. The routing and mono tests measure single
 * tones, the gain test looks for silence after a change, and the last test opens no file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "media/EngineDevice.h"
#include "support/MediaFixtures.h"

using media::EngineDevice;
using media::kOk;
using mediatest::kToneAmplitude;
using mediatest::toneAmplitude;

namespace {

// Stereo is the starting state, so everything is switched off before the left side is switched on.
// The first command has two blanks after "all", and the rows that use it expect the same effect as
// with one.
const std::vector<const char*> kLeft = {"set all  audio all off", "set all audio left on"};
const std::vector<const char*> kRight = {"set all audio all off", "set all audio right on"};
const std::vector<const char*> kStereo = {"set all audio left off", "set all audio right off",
                                          "set all audio all on"};

// What the speakers get, for the channel choices and gains, on real decoded samples. The
// commands are given before the file opens: the choice holds for files opened later.
TEST(EngineRenderTest, ChannelRoutingAndGainsReachTheSamples) {
    const struct {
        const char* label;
        std::vector<const char*> commands;
        // The low word is the left speaker's gain and the high word the right's: 0x8000FFFF gives
        // the right 32768/65535, about 0.5, and 0xFFFF4000 gives the left 16384/65535, about 0.25.
        std::uint32_t gain;
        // Amplitudes expected for 440 Hz and 1000 Hz on the left, then on the right.
        double left440, left1000, right440, right1000;
    } cases[] = {
        {"stereo at full gain", {}, 0xFFFFFFFFu, 1, 0, 0, 1},
        {"left channel", kLeft, 0xFFFFFFFFu, 1, 0, 1, 0},
        {"right channel", kRight, 0xFFFFFFFFu, 0, 1, 0, 1},
        {"no channel", {"set all audio all off"}, 0xFFFFFFFFu, 0, 0, 0, 0},
        {"stereo after left",
         [] {
             auto all = kLeft;
             all.insert(all.end(), kStereo.begin(), kStereo.end());
             return all;
         }(),
         0xFFFFFFFFu, 1, 0, 0, 1},
        {"right gain half", {}, 0x8000FFFFu, 1, 0, 0, 0.5},
        {"right gain zero", {}, 0x0000FFFFu, 1, 0, 0, 0},
        {"left channel, left speaker quarter", kLeft, 0xFFFF4000u, 0.25, 0, 1, 0},
    };
    for (const auto& c : cases) {
        for (const auto decoders :
             {media::DecoderChoice::ByContent, media::DecoderChoice::FfmpegOnly}) {
            SCOPED_TRACE(c.label);
            SCOPED_TRACE(decoders == media::DecoderChoice::ByContent ? "mpg123" : "ffmpeg");
            auto capture = std::make_shared<std::vector<float>>();
            EngineDevice::Options options;
            options.output = media::OutputKind::Null;
            options.paced = false;
            options.capture = capture;
            options.decoders = decoders;
            EngineDevice device(options);
            for (const char* text : c.commands) {
                device.command(text);
            }
            device.setWaveVolume(c.gain);
            ASSERT_EQ(device.open(mediatest::fixture("cbr.mp3")), kOk);
            ASSERT_EQ(device.play(), kOk);
            ASSERT_TRUE(mediatest::waitUntilStopped(device));
            // A muted speaker still gets its samples, so the size is the same in all rows. A
            // shorter capture must end the test here, as the window below reaches up to frame
            // 44100.
            ASSERT_EQ(capture->size(), 2u * mediatest::kFixtureFrames);
            // Half a second from the middle, clear of the encoder's ramps.
            const std::size_t from = 22050;
            // This holds 220 whole cycles of 440 Hz and 500 of 1000 Hz, so neither tone leaks into
            // a correlation against the other.
            const std::size_t count = 22050;
            const double tolerance = 0.01;
            EXPECT_NEAR(toneAmplitude(*capture, 0, 440, from, count), c.left440 * kToneAmplitude,
                        tolerance);
            EXPECT_NEAR(toneAmplitude(*capture, 0, 1000, from, count), c.left1000 * kToneAmplitude,
                        tolerance);
            EXPECT_NEAR(toneAmplitude(*capture, 1, 440, from, count), c.right440 * kToneAmplitude,
                        tolerance);
            EXPECT_NEAR(toneAmplitude(*capture, 1, 1000, from, count), c.right1000 * kToneAmplitude,
                        tolerance);
        }
    }
}

// A mono source is one channel heard on both speakers, at its own level, with each decoder.
TEST(EngineRenderTest, MonoSourcePlaysOnBothSpeakersAtFullLevel) {
    const struct {
        const char* file;
        media::DecoderChoice decoders;
        double tolerance;
    } cases[] = {
        {"mono.wav", media::DecoderChoice::ByContent, 0.002},
        {"mono.mp3", media::DecoderChoice::ByContent, 0.01},
        {"mono.mp3", media::DecoderChoice::FfmpegOnly, 0.01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto capture = std::make_shared<std::vector<float>>();
        EngineDevice::Options options;
        options.output = media::OutputKind::Null;
        options.paced = false;
        options.capture = capture;
        options.decoders = c.decoders;
        EngineDevice device(options);
        ASSERT_EQ(device.open(mediatest::fixture(c.file)), kOk);
        ASSERT_EQ(device.play(), kOk);
        ASSERT_TRUE(mediatest::waitUntilStopped(device));
        // The one source channel is written twice, so a mono file also yields two floats a frame.
        ASSERT_EQ(capture->size(), 2u * mediatest::kFixtureFrames);
        EXPECT_NEAR(toneAmplitude(*capture, 0, 440, 22050, 22050), kToneAmplitude, c.tolerance);
        EXPECT_NEAR(toneAmplitude(*capture, 1, 440, 22050, 22050), kToneAmplitude, c.tolerance);
    }
}

// A gain change while playing is heard within the output's small buffer, not after the
// decoded sound that waits in the ring.
TEST(EngineRenderTest, GainChangeIsHeardWithinFiftyMilliseconds) {
    auto capture = std::make_shared<std::vector<float>>();
    EngineDevice::Options options;
    options.output = media::OutputKind::Null;
    // Unlike the tests above, this one leaves paced at its default, because it has to act while
    // the file is still playing.
    options.capture = capture;
    EngineDevice device(options);
    ASSERT_EQ(device.open(mediatest::fixture("stereo.wav")), kOk);
    ASSERT_EQ(device.play(), kOk);
    const auto heardUnits = [&device] {
        std::int64_t now = 0;
        device.position(now);
        return now;
    };
    const auto ms = [](std::int64_t count) { return count * media::kUnitsPerSecond / 1000; };
    // At 44100 Hz, 400 ms is 17640 frames, so heardAt - 4410 below cannot wrap around under zero.
    ASSERT_TRUE(mediatest::waitFor([&] { return heardUnits() >= ms(400); }));
    device.setWaveVolume(0);
    std::int64_t units = 0;
    // Read after the gain change, so the time between the two calls is not counted against the
    // delay allowed below.
    ASSERT_EQ(device.position(units), kOk);
    // The silence check needs 60 ms of delay plus 4410 frames, about 160 ms in all; 300 ms leaves
    // room for both.
    ASSERT_TRUE(mediatest::waitFor([&] { return heardUnits() >= units + ms(300); }));
    ASSERT_EQ(device.stop(), kOk);

    const auto heardAt =
        static_cast<std::size_t>(units * mediatest::kRate / media::kUnitsPerSecond);
    // The output's buffer and the block being written when the gain changed.
    const std::size_t silentFrom = heardAt + mediatest::kRate * 60 / 1000;
    // Over an empty range loudest() returns 0, so without this check the silence test could pass
    // on no samples.
    ASSERT_GT(capture->size() / 2, silentFrom + 4410);
    const auto loudest = [&](std::size_t from, std::size_t to) {
        float peak = 0;
        for (std::size_t i = 2 * from; i < 2 * to; ++i) {
            peak = std::max(peak, std::abs((*capture)[i]));
        }
        return peak;
    };
    EXPECT_GT(loudest(heardAt - 4410, heardAt), 0.1f);
    // Compared exactly: samples multiplied by a gain of zero are zero, with no rounding to allow
    // for.
    EXPECT_EQ(loudest(silentFrom, capture->size() / 2), 0.0f);
}

TEST(EngineRenderTest, AuxVolumeIsKeptButChangesNothing) {
    EngineDevice device;
    device.setAuxVolume(0x12345678u);
    EXPECT_EQ(device.auxVolume(), 0x12345678u);
    EXPECT_EQ(device.waveVolume(), 0xFFFFFFFFu);
}

}  // namespace
