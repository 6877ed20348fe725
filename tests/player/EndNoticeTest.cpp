#include <functional>

#include "support/MainWindowRig.h"

// The device's news of an end moves playback on at once, as a tick at that moment would, and
// news that has gone stale by the time it arrives changes nothing.

namespace {

struct EndNoticeCase;

class EndNoticeTest : public testsupport::PlaybackTest,
                      public ::testing::WithParamInterface<EndNoticeCase> {};

struct EndNoticeCase {
    const char* name;
    PlayMode mode;
    bool repeatOne;
    bool loopAll;
    // Done after a has ended and before the news arrives; nothing when empty.
    std::function<void(EndNoticeTest&)> meanwhile;
    // What is open after the news, and the device's calls that the news made.
    std::string fileAfter;
    std::vector<std::string> calls;
};

void PrintTo(const EndNoticeCase& c, std::ostream* os) {
    *os << c.name;
}

// b was named as following a and sounds from the moment a ended: the open keeps it playing,
// and c is named as following b.
const std::vector<std::string> kNextFile = {"open /music/b.mp3", "play", "follow /music/c.mp3"};
// a follows itself.
const std::vector<std::string> kSameFile = {"open /music/a.mp3", "play", "follow /music/a.mp3"};

const std::vector<EndNoticeCase> kCases = {
    // Fresh news: what the tick at the end does, at once.
    {"multi_next", PlayMode::Multi, false, false, {}, "/music/b.mp3", kNextFile},
    {"list_next", PlayMode::List, false, false, {}, "/music/b.mp3", kNextFile},
    {"repeat_one", PlayMode::Multi, true, false, {}, "/music/a.mp3", kSameFile},
    {"single_loop_all", PlayMode::Single, false, true, {}, "/music/a.mp3", kSameFile},
    {"single_ends", PlayMode::Single, false, false, {}, "", {"close"}},
    // Stale news: nothing more happens.
    {"after_close_all",
     PlayMode::Multi,
     false,
     false,
     [](EndNoticeTest& t) { t.window->N6Click(); },
     "",
     {}},
    {"after_opening_another_file",
     PlayMode::Multi,
     false,
     false,
     [](EndNoticeTest& t) { t.openOne("/music/c.mp3"); },
     "/music/c.mp3",
     {}},
    {"after_the_tick_moved_on",
     PlayMode::Multi,
     false,
     false,
     [](EndNoticeTest& t) { t.window->TimerTimer(); },
     "/music/b.mp3",
     {}},
    // No tick runs while paused or stopped, so the news waits for the next play.
    {"after_pause",
     PlayMode::Multi,
     false,
     false,
     [](EndNoticeTest& t) { t.window->meplay2Click(); },
     "/music/a.mp3",
     {}},
    {"after_stop",
     PlayMode::Multi,
     false,
     false,
     [](EndNoticeTest& t) { t.window->meplay3Click(); },
     "/music/a.mp3",
     {}},
};

TEST_P(EndNoticeTest, ActsAsATickAtTheEndUnlessStale) {
    const EndNoticeCase& c = GetParam();
    if (c.loopAll) {
        window->N28Click();
    }
    switch (c.mode) {
        case PlayMode::Multi:
            openSeveral({kA, kB, kC});
            break;
        case PlayMode::List:
            playList({kA, kB, kC});
            playlist.setSelected(0, true);
            break;
        default:
            openOne(kA);
            break;
    }
    if (c.repeatOne) {
        window->ToolButton9Click();
    }
    device->advance(kLengthA);  // the news is posted, not yet delivered
    if (c.meanwhile) {
        c.meanwhile(*this);
    }
    const PlayMode modeBefore = model().playMode();
    device->clearRecords();

    deliverPosted();

    EXPECT_EQ(openFile(), c.fileAfter);
    EXPECT_EQ(device->calls(), c.calls);
    EXPECT_TRUE(messages().empty());
    if (c.meanwhile) {
        EXPECT_EQ(model().playMode(), modeBefore);
    } else if (!c.fileAfter.empty()) {
        EXPECT_TRUE(device->playing());
        EXPECT_EQ(device->rawPosition(), 0);
        EXPECT_TRUE(window->Timer->isActive());
    } else {
        EXPECT_EQ(model().playMode(), PlayMode::None);
        EXPECT_FALSE(window->Timer->isActive());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EndNoticeTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Playing on through a whole list with no tick at all reaches its end.
TEST_F(EndNoticeTest, AListPlaysThroughWithoutTicks) {
    openSeveral({kA, kB, kC});
    playOn(kLengthA);
    EXPECT_EQ(openFile(), kB.toStdString());
    playOn(kLengthB);
    EXPECT_EQ(openFile(), kC.toStdString());
    playOn(kLengthC);
    EXPECT_FALSE(device->isOpen());
    EXPECT_EQ(model().playMode(), PlayMode::None);
}

// A device that stops short of its length sends no news: the file stays where it stopped.
TEST_F(EndNoticeTest, StoppingShortOfTheEndMovesNothing) {
    openSeveral({kA, kB});
    device->setStopsShortBy(10);
    playOn(kLengthA);
    EXPECT_EQ(openFile(), kA.toStdString());
    EXPECT_FALSE(device->playing());
}

}  // namespace
