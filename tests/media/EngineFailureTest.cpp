/*
 * Checks how EngineDevice and the MediaPlayer above it behave when sound output fails, and how
 * playback is cut off by closing or destroying the device. A fake output, handed in through the
 * makeOutput option, refuses to open or stops accepting frames after a set number, so the failures
 * need no real sound hardware. The device reports a failure as a return code; the player throws
 * MediaError with that code and keeps it in Error().
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "media/EngineDevice.h"
#include "media/MediaPlayer.h"
#include "support/MediaFixtures.h"

using media::EngineDevice;
using media::kErrInternal;
using media::kOk;

namespace {

// An output that cannot open, or that breaks after a number of frames, as a sound server
// that goes away would.
class BrokenOutput final : public media::AudioOutput {
  public:
    BrokenOutput(bool opens, std::int64_t framesBeforeFailure)
        : opens_(opens), left_(framesBeforeFailure) {}
    const char* name() const override { return "broken"; }
    bool open(int) override { return opens_; }
    std::int64_t latencyFrames() override { return 0; }
    std::size_t blockFrames() const override { return 441; }
    // The block that takes the count below zero is the one that fails. With 4410 frames allowed
    // and blocks of 441, ten writes succeed and leave 0; the eleventh gives -441 and returns
    // false.
    bool write(const float*, std::size_t frames) override {
        left_ -= static_cast<std::int64_t>(frames);
        return left_ >= 0;
    }
    // Succeeds whatever happened before, so once the output is open, write is the only call here
    // that can report a failure.
    bool drain() override { return true; }
    void flush() override {}
    void close() override {}
    void interrupt() override {}
    std::string errorText() const override { return "the test broke it"; }

  private:
    bool opens_;
    std::int64_t left_;
};

EngineDevice::Options broken(bool opens, std::int64_t framesBeforeFailure) {
    EngineDevice::Options options;
    // Captures by value because the device calls this after broken() has returned. Each call
    // builds a new output with the full frame count again.
    options.makeOutput = [=] { return std::make_unique<BrokenOutput>(opens, framesBeforeFailure); };
    return options;
}

TEST(EngineFailureTest, OutputThatCannotOpenFailsTheOpenWith277) {
    media::MediaPlayer player(std::make_unique<EngineDevice>(broken(false, 0)));
    player.setFileName(mediatest::fixture("stereo.wav"));
    try {
        player.Open();
        ADD_FAILURE() << "no exception";
    } catch (const media::MediaError& e) {
        EXPECT_EQ(e.code(), kErrInternal);
        EXPECT_EQ(e.what(), media::errorText(kErrInternal));
    }
    EXPECT_EQ(player.Error(), kErrInternal);
    EXPECT_EQ(player.Mode(), media::Mode::NotReady);
}

TEST(EngineFailureTest, UnreachablePulseServerFailsTheOpenWith277) {
    const char* saved = std::getenv("PULSE_SERVER");
    // Copied before setenv, which may invalidate the pointer getenv returned. After that, saved
    // serves only to tell an unset variable from an empty one.
    const std::string before = saved ? saved : "";
    ::setenv("PULSE_SERVER", "unix:/nonexistent/xingfan-no-server", 1);
    EngineDevice::Options options;
    options.output = media::OutputKind::Pulse;
    EngineDevice device(options);
    // These checks are EXPECT, not ASSERT: an ASSERT that failed would return at once and leave
    // the false server address set for later tests.
    EXPECT_EQ(device.open(mediatest::fixture("stereo.wav")), kErrInternal);
    EXPECT_FALSE(device.isOpen());
    EXPECT_FALSE(device.failureDetail().empty());
    if (saved != nullptr) {
        ::setenv("PULSE_SERVER", before.c_str(), 1);
    } else {
        ::unsetenv("PULSE_SERVER");
    }
}

// After the output breaks while playing, every command fails with 277 until the file is
// opened again.
TEST(EngineFailureTest, OutputBreakingWhilePlayingFailsTheNextCommands) {
    auto owned = std::make_unique<EngineDevice>(broken(true, 4410));
    // Taken before the move, so the test can question the device directly while the player owns
    // it; valid only as long as the player lives.
    EngineDevice& device = *owned;
    media::MediaPlayer player(std::move(owned));
    player.setFileName(mediatest::fixture("stereo.wav"));
    player.Open();
    player.Play();
    // Any stop ends this wait, including a normal end of file; the error checks that follow show
    // it was the broken output.
    ASSERT_TRUE(mediatest::waitUntilStopped(device));

    // Unlike a failed Open, which leaves NotReady, a break during playback leaves the player
    // Stopped with the error set.
    EXPECT_EQ(player.Mode(), media::Mode::Stopped);
    EXPECT_EQ(player.Error(), kErrInternal);
    std::int64_t value = 0;
    EXPECT_EQ(device.position(value), kErrInternal);
    EXPECT_EQ(device.length(value), kErrInternal);
    EXPECT_EQ(device.stop(), kErrInternal);
    EXPECT_EQ(device.seek(0), kErrInternal);
    try {
        player.Play();
        ADD_FAILURE() << "no exception";
    } catch (const media::MediaError& e) {
        EXPECT_EQ(e.code(), kErrInternal);
    }
    EXPECT_EQ(player.Error(), kErrInternal);

    player.Open();
    EXPECT_EQ(player.Error(), kOk);
    EXPECT_EQ(player.Position(), 0);
}

// Closing or destroying the device while it plays silences it and joins its threads, with
// every output this machine has.
TEST(EngineFailureTest, CloseAndDestroyWhilePlaying) {
    std::vector<media::OutputKind> kinds = {media::OutputKind::Null};
    // Pulse joins the list only when a server is named in the environment, since a failed open
    // here fails the test.
    if (std::getenv("PULSE_SERVER") != nullptr) {
        kinds.push_back(media::OutputKind::Pulse);
    }
    for (const auto kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        EngineDevice::Options options;
        options.output = kind;
        auto device = std::make_unique<EngineDevice>(options);
        ASSERT_EQ(device->open(mediatest::fixture("cbr.mp3")), kOk) << device->failureDetail();
        ASSERT_EQ(device->play(), kOk);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        device->close();
        EXPECT_FALSE(device->isOpen());
        int error = -1;
        EXPECT_FALSE(device->isPlaying(error));
        EXPECT_EQ(error, kOk);

        ASSERT_EQ(device->open(mediatest::fixture("stereo.wav")), kOk);
        ASSERT_EQ(device->play(), kOk);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // No close() first: the destructor itself has to end the playback.
        device.reset();
    }
}

}  // namespace
