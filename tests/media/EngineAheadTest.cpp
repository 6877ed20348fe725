#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>

#include "media/DeviceCommand.h"
#include "media/EngineDevice.h"
#include "media/MediaPlayer.h"
#include "support/GatedOutput.h"
#include "support/MediaFixtures.h"

// The command line's file played before the main window asks for it, and the window's start
// taking it over as it plays.

using media::EngineDevice;
using media::kOk;
using mediatest::GatedOutput;

namespace {

constexpr std::int64_t kFrames = 2 * 44100;

// An output that never opens.
class ClosedOutput final : public media::AudioOutput {
  public:
    const char* name() const override { return "closed"; }
    bool open(int) override { return false; }
    std::int64_t latencyFrames() override { return 0; }
    std::size_t blockFrames() const override { return 441; }
    bool write(const float*, std::size_t) override { return false; }
    bool drain() override { return false; }
    void flush() override {}
    void close() override {}
    void interrupt() override {}
    std::string errorText() const override { return "closed on purpose"; }
};

struct Ahead {
    mediatest::TempDir dir;
    std::string file = dir.file("tone.wav");
    std::string other = dir.file("other.wav");
    std::shared_ptr<GatedOutput::Gate> gate = std::make_shared<GatedOutput::Gate>();
    std::unique_ptr<EngineDevice> owned;
    EngineDevice* device;
    std::atomic<int> ends{0};

    Ahead() {
        mediatest::writeFile(file, mediatest::toneWav(44100, kFrames, 440, 1000));
        mediatest::writeFile(other, mediatest::toneWav(44100, kFrames, 660, 660));
        EngineDevice::Options options;
        options.makeOutput = [gate = gate] { return std::make_unique<GatedOutput>(gate); };
        owned = std::make_unique<EngineDevice>(std::move(options));
        device = owned.get();
    }

    // As the program does before the window: the left channel, then the file from its start,
    // held after a tenth of a second.
    void playAhead() {
        gate->allow(4410);
        device->command("set all  audio all off");
        device->command("set all audio left on");
        ASSERT_TRUE(device->playAhead(file, std::chrono::milliseconds(0)));
        ASSERT_TRUE(gate->waitForTaken(4410));
    }

    // The window's start up to its last step: the door, the channels it starts with, its end
    // listener, the head start's hint.
    void windowStartsUp(media::MediaPlayer& player, const std::string& channel = "left") {
        player.setEndListener([this] { ++ends; });
        player.sendCommand("set all  audio all off");
        player.sendCommand("set all audio " + channel + " on");
        player.prepare(file);
    }
};

}  // namespace

// The window's open and play of the same file keep it as it sounds: one output opened once,
// nothing dropped or repeated, the position going on from what was heard, the end told once.
TEST(EngineAheadTest, TheWindowTakesTheFileAsItPlays) {
    Ahead ahead;
    ahead.playAhead();
    media::MediaPlayer player(std::move(ahead.owned));
    ahead.windowStartsUp(player);
    std::int64_t before = 0;
    ASSERT_EQ(ahead.device->position(before), kOk);
    const int flushes = ahead.gate->flushes();

    player.setFileName(ahead.file);
    player.Open();
    player.Play();
    EXPECT_EQ(player.Mode(), media::Mode::Playing);
    EXPECT_GE(player.Position(), before);
    EXPECT_EQ(player.Length(), kFrames * media::kUnitsPerSecond / 44100);
    EXPECT_FALSE(ahead.device->playingAhead());
    EXPECT_EQ(ahead.gate->flushes(), flushes);

    ahead.gate->allowAll();
    ASSERT_TRUE(mediatest::waitUntilStopped(*ahead.device));
    ASSERT_TRUE(mediatest::waitFor([&] { return ahead.ends.load() == 1; }));
    EXPECT_EQ(ahead.gate->openedRates().size(), 1u);
    // Every frame of the file once, its left channel on both speakers.
    const std::vector<float> heard = ahead.gate->samples();
    const std::vector<float> file = mediatest::decodeWhole(ahead.file);
    ASSERT_EQ(heard.size(), file.size());
    double worst = 0;
    for (std::size_t i = 0; i < heard.size(); i += 2) {
        worst = std::max({worst, std::abs(double(heard[i]) - file[i]),
                          std::abs(double(heard[i + 1]) - file[i])});
    }
    EXPECT_LT(worst, 1e-4);
}

// Whatever else the start-up does stops the sound played ahead, and the channels the window
// chose meanwhile are the ones then set.
TEST(EngineAheadTest, WhatEndsTheSoundPlayedAhead) {
    struct Case {
        const char* name;
        std::function<void(Ahead&, media::MediaPlayer&)> act;
        bool open;
    };
    const Case cases[] = {
        {"the start-up ends without the file",
         [](Ahead&, media::MediaPlayer& p) { p.startUpDone(); }, false},
        {"another file is opened",
         [](Ahead& a, media::MediaPlayer& p) {
             p.setFileName(a.other);
             p.Open();
         },
         true},
        {"the player is closed", [](Ahead&, media::MediaPlayer& p) { p.Close(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ahead ahead;
        ahead.playAhead();
        media::MediaPlayer player(std::move(ahead.owned));
        ahead.windowStartsUp(player, "right");
        EXPECT_EQ(ahead.device->heardChannels(), media::kHearLeft);
        c.act(ahead, player);
        EXPECT_FALSE(ahead.device->playingAhead());
        EXPECT_EQ(ahead.device->isOpen(), c.open);
        int error = kOk;
        EXPECT_FALSE(ahead.device->isPlaying(error));
        EXPECT_EQ(ahead.device->heardChannels(), media::kHearRight);
        // Ended, or for another file replaced: nothing of the file sounds any more.
        const std::int64_t taken = ahead.gate->taken();
        ahead.gate->allowAll();
        player.startUpDone();
        EXPECT_EQ(ahead.gate->taken(), taken);
    }
}

// A choice of channels the window makes differently is heard from its open on.
TEST(EngineAheadTest, ChannelsChosenOtherwiseApplyWhenTheWindowTakesTheFile) {
    Ahead ahead;
    ahead.playAhead();
    media::MediaPlayer player(std::move(ahead.owned));
    ahead.windowStartsUp(player, "right");
    player.setFileName(ahead.file);
    player.Open();
    EXPECT_EQ(ahead.device->heardChannels(), media::kHearRight);
    EXPECT_EQ(player.Mode(), media::Mode::Playing);
    player.Play();
    EXPECT_EQ(ahead.gate->openedRates().size(), 1u);
}

// Nothing is played ahead of a file that does not open, one too short to outlast the start,
// or over an output that does not open; the engine is then as it was.
TEST(EngineAheadTest, NothingPlaysAheadWhenTheFileOrOutputDoesNotOpen) {
    struct Case {
        const char* name;
        std::string content;
        std::chrono::milliseconds shortest;
        bool outputOpens;
    };
    const Case cases[] = {
        {"not a sound file", "no sound in here", std::chrono::milliseconds(0), true},
        {"shorter than the start", mediatest::toneWav(44100, 4410, 440, 440),
         std::chrono::seconds(5), true},
        {"the output fails", mediatest::toneWav(44100, 4410, 440, 440),
         std::chrono::milliseconds(0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mediatest::TempDir dir;
        const std::string file = dir.file("file.wav");
        mediatest::writeFile(file, c.content);
        EngineDevice::Options options;
        options.output = media::OutputKind::Null;
        if (!c.outputOpens) {
            options.makeOutput = [] { return std::make_unique<ClosedOutput>(); };
        }
        EngineDevice device(std::move(options));
        EXPECT_FALSE(device.playAhead(file, c.shortest));
        EXPECT_FALSE(device.playingAhead());
        EXPECT_FALSE(device.isOpen());
        EXPECT_EQ(device.failureDetail(), "");
    }
}
