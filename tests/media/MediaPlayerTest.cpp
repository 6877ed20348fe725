/*
 * Drives MediaPlayer against a SimulatedDevice whose clock moves only when a test calls advance(),
 * so positions and ends come out exact without waiting. Each test registers files with the device,
 * then names, opens and plays them through the player, and checks state on both sides. Covered are
 * errors, blanks in names, seeking, the end listener and the following file that sounds once the
 * open one ends.
 */
#include <gtest/gtest.h>

#include <functional>

#include "media/MediaPlayer.h"
#include "media/SimulatedDevice.h"

namespace {

struct Fixture {
    // Must stay declared before player: members are initialised in this order, and make() sets
    // this pointer while player is being built. The other way round, the nullptr would overwrite
    // it. The player owns the device, so the pointer is good only as long as the player lives.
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
        // Caught by hand because the text and code are checked too. The exception carries code 0,
        // while Error() keeps the code of the failed Open().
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
    // The blank is dropped only on the way to the device; the player gives the name back as it was
    // set.
    EXPECT_EQ(f.player.FileName(), " a.mp3");
}

TEST(MediaPlayerTest, PlayAtTheEndStartsFromZeroAndSeekLeavesItStopped) {
    Fixture f;
    f.device->addFile("a.mp3", 1000);
    f.player.setFileName("a.mp3");
    f.player.Open();
    f.player.Play();
    f.device->advance(5000);
    // 5000 units pass in a file of 1000, so the position is held at the length.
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
    // Set after Open(), so that the open succeeds and Play() is the call that fails.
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
    // One unit short of the end. The next 5 cross it, and the 5 after that must not report it
    // again.
    f.device->advance(999);
    EXPECT_EQ(ends, 0);
    f.device->advance(5);
    EXPECT_EQ(ends, 1);
    f.device->advance(5);
    EXPECT_EQ(ends, 1);
    f.player.Play();  // at the end: from 0 again
    f.device->advance(2000);
    EXPECT_EQ(ends, 2);

    // The device now halts at 990 of 1000. That is not the end, so the count stays at 2 however
    // far the clock runs.
    f.device->setStopsShortBy(10);
    f.player.setPosition(0);
    f.player.Play();
    f.device->advance(2000);
    EXPECT_EQ(ends, 2);
}

}  // namespace

namespace {

// The following file through the player, on the simulated device as on the engine: named with
// the command line's blank ignored, sounding when the open file ends, kept by Open() of it, and
// silenced by anything else.
TEST(MediaPlayerTest, TheFollowingFileIsKeptOnlyByOpeningIt) {
    struct Case {
        const char* name;
        // Done once a.mp3 has ended 30 units ago; the following b.mp3 has played meanwhile.
        std::function<void(Fixture&)> act;
        std::string openAfter;
        bool playing;
        std::int64_t position;
    };
    const auto open = [](const char* name) {
        // Captures name by value, because the returned function is called after open() itself has
        // returned.
        return [name](Fixture& f) {
            f.player.setFileName(name);
            f.player.Open();
        };
    };
    // In the first row b.mp3 is adopted as it sounds, playing at 30; a fresh open would be stopped
    // at 0, as in the last row, where Close() comes first.
    const Case cases[] = {
        {"open of the following file", open(" b.mp3"), "b.mp3", true, 30},
        {"open of another file", open("c.mp3"), "c.mp3", false, 0},
        {"stop", [](Fixture& f) { f.player.Stop(); }, "a.mp3", false, 1000},
        {"play", [](Fixture& f) { f.player.Play(); }, "a.mp3", true, 0},
        {"another name", [](Fixture& f) { f.player.setFollowing("c.mp3"); }, "a.mp3", false, 1000},
        {"close, then the following file",
         [&](Fixture& f) {
             f.player.Close();
             open("b.mp3")(f);
         },
         "b.mp3", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        int ends = 0;
        f.player.setEndListener([&] { ++ends; });
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
            f.device->addFile(name, 1000);
        }
        f.player.setFileName("a.mp3");
        f.player.Open();
        f.player.setFollowing(" b.mp3");
        EXPECT_EQ(f.device->following(), "b.mp3");
        f.player.Play();
        f.device->advance(1030);
        // Only the end of a.mp3 is counted. The player goes on reporting that file, stopped at
        // 1000, while b.mp3 is already 30 units in.
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(f.player.Mode(), media::Mode::Stopped);
        EXPECT_EQ(f.player.Position(), 1000);
        c.act(f);
        EXPECT_EQ(f.device->openPath(), c.openAfter);
        EXPECT_EQ(f.player.Mode() == media::Mode::Playing, c.playing);
        EXPECT_EQ(f.player.Position(), c.position);
        // Holds in the first row too: once opened, b.mp3 is the open file and no longer the
        // following one.
        EXPECT_FALSE(f.device->followingSounds());
    }
}

// Next's seek to the length is the end at once; while playing, the following file starts.
TEST(MediaPlayerTest, SeekToTheLengthReportsTheEndAtOnce) {
    for (const bool playing : {true, false}) {
        SCOPED_TRACE(playing ? "playing" : "stopped");
        Fixture f;
        int ends = 0;
        f.player.setEndListener([&] { ++ends; });
        f.device->addFile("a.mp3", 1000);
        f.device->addFile("b.mp3", 500);
        f.player.setFileName("a.mp3");
        f.player.Open();
        f.player.setFollowing("b.mp3");
        if (playing) {
            f.player.Play();
        }
        // No advance() follows, so the end has to be reported from within the seek. It is reported
        // when stopped as well, but then b.mp3 stays silent.
        f.player.setPosition(f.player.Length());
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(f.player.Position(), 1000);
        EXPECT_EQ(f.device->followingSounds(), playing);
    }
}

}  // namespace
