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

TEST(MediaPlayer, CommandsWithoutAnOpenDeviceRaiseAndKeepTheError) {
    Fixture f;
    f.player.setFileName("missing.mp3");
    EXPECT_THROW(f.player.Open(), media::MediaError);
    EXPECT_EQ(f.player.Error(), media::kErrFileNotFound);

    const std::function<void()> commands[] = {
        [&] { f.player.Play(); },        [&] { f.player.Stop(); },
        [&] { f.player.setPosition(5); }, [&] { (void)f.player.Length(); },
        [&] { (void)f.player.Position(); }};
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

TEST(MediaPlayer, LeadingBlankOfACommandLineNameIsIgnored) {
    Fixture f;
    f.device->addFile("a.mp3", 1000);
    f.player.setFileName(" a.mp3");
    f.player.Open();
    EXPECT_EQ(f.device->openPath(), "a.mp3");
    EXPECT_EQ(f.player.FileName(), " a.mp3");
}

TEST(MediaPlayer, PlayAtTheEndStartsFromZeroAndSeekLeavesItStopped) {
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

TEST(MediaPlayer, DeviceFailureRaisesWithItsCode) {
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
