#include "support/MainWindowRig.h"

// The one-second tick and the progress bar as a seek control.

namespace {

class ProgressTest : public testsupport::PlaybackTest {};

TEST_F(ProgressTest, TickShowsProgress) {
    openOne(kC);
    tick(2 * 1045 + 10);
    EXPECT_TRUE(form->Track->isEnabled());
    EXPECT_EQ(form->Track->Max(), kLengthC);
    EXPECT_EQ(form->Track->Frequency(), kLengthC / 10);
    EXPECT_EQ(form->Track->Position(), 2 * 1045 + 10);
    EXPECT_EQ(panel(0), "00:02");
    EXPECT_EQ(openFile(), kC.toStdString());
}

// The end is recognised by the tick; the device that stopped there disables the bar.
TEST_F(ProgressTest, TickAtTheEndMovesOn) {
    openOne(kA);
    tick(kLengthA);
    EXPECT_EQ(model().playMode(), PlayMode::None);
    form->N28Click();
    openOne(kA);
    tick(kLengthA);
    EXPECT_EQ(model().playMode(), PlayMode::Single);
    EXPECT_TRUE(device->playing());
    EXPECT_EQ(device->rawPosition(), 0);
}

// A device that stops short of its length shows as stopped and never moves on.
TEST_F(ProgressTest, DeviceStoppingShortDoesNotMoveOn) {
    device->setStopsShortBy(5);
    openSeveral({kA, kB});
    tick(kLengthA);
    tick(0);
    EXPECT_FALSE(form->Track->isEnabled());
    EXPECT_EQ(openFile(), kA.toStdString());
    EXPECT_TRUE(form->Timer->isActive());
    EXPECT_EQ(form->Track->Position(), kLengthA - 5);
}

TEST_F(ProgressTest, ShortLengthGivesNoTickMarks) {
    device->addFile("/music/tiny.mp3", 9);
    openOne("/music/tiny.mp3");
    form->TimerTimer();
    EXPECT_EQ(form->Track->Frequency(), 0);
}

// Moving the thumb seeks only when it lands more than two units from the playback position.
TEST_F(ProgressTest, ThumbToleranceOfTwoUnits) {
    const std::int64_t at = 3000;
    struct Case {
        int offset;
        bool seeks;
    };
    const Case cases[] = {{1, false}, {2, false}, {3, true}, {-1, false}, {-2, false}, {-3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        openOne(kC);
        tick(at);
        device->clearRecords();
        form->Track->userMoveTo(static_cast<int>(at + c.offset));
        if (c.seeks) {
            EXPECT_EQ(device->calls(),
                      (std::vector<std::string>{"seek " + std::to_string(at + c.offset), "play"}));
        } else {
            EXPECT_TRUE(device->calls().empty());
        }
        EXPECT_TRUE(device->playing());
    }
}

// While paused the thumb moves nothing; the first tick after resuming puts it back.
TEST_F(ProgressTest, ThumbWhilePausedChangesNothing) {
    openOne(kC);
    tick(3000);
    form->meplay2Click();
    device->clearRecords();
    form->Track->userMoveTo(6000);
    EXPECT_TRUE(device->calls().empty());
    form->meplay1Click();
    tick(0);
    EXPECT_EQ(form->Track->Position(), 3000);
    EXPECT_EQ(device->rawPosition(), 3000);
}

// A shorter file after a longer one: the new maximum clamps the bar, the bar's change seeks to
// the end, and play at the end starts the new file from its beginning.
TEST_F(ProgressTest, ShorterFileAfterALongerOneStartsAtItsBeginning) {
    device->addFile("/music/long.mp3", 60000);
    openSeveral({"/music/long.mp3", kA});
    tick(50000);
    EXPECT_EQ(form->Track->Position(), 50000);
    device->clearRecords();
    openOne(kA);
    EXPECT_EQ(form->Track->Position(), kLengthA);
    EXPECT_EQ(device->calls(), (std::vector<std::string>{"close", "open /music/a.mp3", "play",
                                                         "seek 5000", "play"}));
    EXPECT_TRUE(device->playing());
    EXPECT_EQ(device->rawPosition(), 0);
    tick(1045);
    EXPECT_EQ(form->Track->Position(), 1045);
    EXPECT_EQ(openFile(), kA.toStdString());
}

// A tick with no file open (the file vanished at a stop) reports through the failure path.
TEST_F(ProgressTest, TickAfterAFailedReopenAsksAboutTheMissingFile) {
    openOne(kA);
    device->setOpenError(kA.toStdString(), media::kErrFileNotFound);
    EXPECT_THROW(form->meplay3Click(), media::MediaError);
    EXPECT_TRUE(form->Timer->isActive());
    answer(platform::Answer::Cancel);
    form->TimerTimer();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text, "系统找不到要播放的文件，是否继续？");
    EXPECT_EQ(model().playMode(), PlayMode::None);
}

}  // namespace
