#include <gtest/gtest.h>

#include "media/MediaPlayer.h"
#include "media/SimulatedDevice.h"

namespace {

struct Fixture {
    media::SimulatedDevice* device = nullptr;
    media::MediaPlayer player;
    Fixture() : player(make()) {}
    std::unique_ptr<media::MediaDevice> make() {
        auto owned = std::make_unique<media::SimulatedDevice>();
        device = owned.get();
        return owned;
    }
};

TEST(MediaPlayerTest, CommandsWithoutAnOpenDeviceRaiseAndKeepTheError) {
    Fixture f;
    f.player.setFileName("missing.mp3");
    EXPECT_THROW(f.player.Open(), media::MediaError);
    EXPECT_EQ(f.player.Error(), media::kErrFileNotFound);

    const std::function<void()> commands[] = {
        [&] { f.player.Play(); }, [&] { f.player.Stop(); }, [&] { f.player.setPosition(5); },
        [&] { (void)f.player.Length(); }, [&] { (void)f.player.Position(); }};
    for (const auto& command : commands) {
        try {
            command();
            ADD_FAILURE() << "no exception";
        } catch (const media::MediaError& e) {
            EXPECT_STREQ(e.what(), "No MCI device open");
            EXPECT_EQ(e.code(), 0);
        }
        EXPECT_EQ(f.player.Error(), media::kErrFileNotFound);
    }
    EXPECT_EQ(f.player.Mode(), media::Mode::NotReady);
    EXPECT_NO_THROW(f.player.Close());
}

TEST(MediaPlayerTest, LeadingBlankOfACommandLineNameIsIgnored) {
    Fixture f;
    f.device->addFile("a.mp3", 1000);
    f.player.setFileName(" a.mp3");
    f.player.Open();
    EXPECT_EQ(f.device->openPath(), "a.mp3");
    EXPECT_EQ(f.player.FileName(), " a.mp3");
}

TEST(MediaPlayerTest, PlayAtTheEndStartsFromZeroAndSeekLeavesItStopped) {
    Fixture f;
    f.device->addFile("a.mp3", 1000);
    f.player.setFileName("a.mp3");
    f.player.Open();
    f.player.Play();
    f.device->advance(5000);
    EXPECT_EQ(f.player.Position(), f.player.Length());
    EXPECT_EQ(f.player.Mode(), media::Mode::Stopped);
    f.player.Play();
    EXPECT_EQ(f.player.Position(), 0);
    EXPECT_EQ(f.player.Mode(), media::Mode::Playing);
    f.player.setPosition(400);
    EXPECT_EQ(f.player.Mode(), media::Mode::Stopped);
    EXPECT_EQ(f.player.Position(), 400);
}

TEST(MediaPlayerTest, DeviceFailureRaisesWithItsCode) {
    Fixture f;
    f.device->addFile("a.mp3", 1000);
    f.player.setFileName("a.mp3");
    f.player.Open();
    f.device->setDeviceFailure(media::kErrInternal);
    EXPECT_THROW(f.player.Play(), media::MediaError);
    EXPECT_EQ(f.player.Error(), media::kErrInternal);
    EXPECT_EQ(f.player.Mode(), media::Mode::Stopped);
}

}  // namespace

namespace {

// The end listener goes through the player to the device; the simulated device calls it once
// when its clock passes the end, not while it plays short of it, nor for a device that stops
// short of the length.
TEST(MediaPlayerTest, EndListenerHearsEachEndOnce) {
    Fixture f;
    int ends = 0;
    f.player.setEndListener([&] { ++ends; });
    f.device->addFile("a.mp3", 1000);
    f.player.setFileName("a.mp3");
    f.player.Open();
    f.player.Play();
    f.device->advance(999);
    EXPECT_EQ(ends, 0);
    f.device->advance(5);
    EXPECT_EQ(ends, 1);
    f.device->advance(5);
    EXPECT_EQ(ends, 1);
    f.player.Play();  // at the end: from 0 again
    f.device->advance(2000);
    EXPECT_EQ(ends, 2);

    f.device->setStopsShortBy(10);
    f.player.setPosition(0);
    f.player.Play();
    f.device->advance(2000);
    EXPECT_EQ(ends, 2);
}

}  // namespace
