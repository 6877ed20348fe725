/*
 * Drives the main window's handlers against a simulated device and scripted dialogs, so no sound
 * is played and no dialog waits for a user. File choices and box answers are queued before the
 * action that asks for them, and time passes only when a test advances the device, ticks or plays
 * to the end. Results are read from the device's record of calls, the status panels, the buttons
 * and the collected messages. Records are cleared where only the calls of the next step count.
 */
#include "support/MainWindowRig.h"

// Opening files, the play command, the command-line start and the failure boxes.

namespace {

class OpenAndPlayTest : public testsupport::PlaybackTest {};

using platform::Answer;
using platform::Buttons;

// Captions and patterns alternate between the bars, giving three pairs. The dialogs are expected
// to start on pair 1, the mp3 files.
const QString kOpenFilter = "*.mp3|*.mp3|*.wav;*.avi|*.wav;*.avi|*.*|*.*";
const QString kNotFound = "系统找不到要播放的文件，是否继续？";
const QString kUnsupported = "系统不支持的文件类型，是否继续？";
// The unusual line break order and the blanks that indent the second line are part of the text,
// which is compared character by character.
const QString kDeviceError =
    QString("声音设备正在使用或声音设备错误") + "\n\r" + "       请重新启动";

TEST_F(OpenAndPlayTest, OpenDialogsAskForTheirFiles) {
    // An empty choice stands for a cancelled dialog: the request is recorded but nothing is
    // opened.
    chooseFiles({});
    form->N2Click();
    chooseFiles({});
    form->N3Click();
    const auto requests = fileRequests();
    ASSERT_EQ(requests.size(), 2);
    for (const auto& request : requests) {
        EXPECT_EQ(request.kind, platform::FileDialogRequest::Kind::Open);
        EXPECT_EQ(request.filter, kOpenFilter);
        EXPECT_EQ(request.filterIndex, 1);
    }
    // The two menu handlers differ only in this: the first lets several files be chosen, the
    // second one.
    EXPECT_TRUE(requests[0].multiSelect);
    EXPECT_FALSE(requests[1].multiSelect);
}

// A cancelled dialog changes nothing, not even a pause.
TEST_F(OpenAndPlayTest, CancelledDialogsChangeNothing) {
    openSeveral({kA, kB});
    form->meplay2Click();
    // Opening and pausing have already called the device; without this the check for no calls
    // would see them.
    device->clearRecords();
    chooseFiles({});
    form->N2Click();
    chooseFiles({});
    form->N3Click();
    EXPECT_TRUE(device->calls().empty());
    EXPECT_TRUE(model().paused());
    EXPECT_EQ(model().playMode(), PlayMode::Multi);
    EXPECT_EQ(itemCaptions(), (QStringList{"a.mp3", "b.mp3"}));
    EXPECT_EQ(panel(2), "暂停播放。。。");
}

TEST_F(OpenAndPlayTest, OpenSeveralWithOneFileIsSingleMode) {
    openSeveral({kA, kB});
    openSeveral({kC});
    EXPECT_EQ(model().playMode(), PlayMode::Single);
    EXPECT_EQ(panel(4), "单曲播放");
    EXPECT_EQ(openFile(), kC.toStdString());
    EXPECT_FALSE(trackMenuVisible());
    // The captions of the earlier set stay in the hidden menu although the file now playing is not
    // among them.
    EXPECT_EQ(itemCaptions(), (QStringList{"a.mp3", "b.mp3"}));
}

TEST_F(OpenAndPlayTest, OpenOneAfterSeveralKeepsPreviousNextAndTheSetAsideMenu) {
    openSeveral({kA, kB, kC});
    // Moves to the second file, so that the index to be kept differs from the starting value 0.
    form->TrackMenuClick(form->menu->actions().at(1));
    openOne(kC);
    EXPECT_EQ(model().playMode(), PlayMode::Single);
    EXPECT_EQ(panel(4), "单曲播放");
    EXPECT_TRUE(form->meplay4->isEnabled());
    EXPECT_TRUE(form->meplay5->isEnabled());
    EXPECT_FALSE(trackMenuVisible());
    EXPECT_EQ(itemCaptions().size(), 3);
    // The index still names the place in the set that was put aside. The file now playing would
    // have index 2 there, so opening it alone must not look it up.
    EXPECT_EQ(model().trackIndex(), 1);
    EXPECT_EQ(openFile(), kC.toStdString());
}

TEST_F(OpenAndPlayTest, PlayWithNothingLoadedFallsBackToTheOpenDialog) {
    // The playlist is empty too, so play has nothing to fall back on but the dialog, and
    // cancelling it must leave the play button usable.
    chooseFiles({});
    form->meplay1Click();
    EXPECT_EQ(fileRequests().size(), 1);
    EXPECT_EQ(model().playMode(), PlayMode::None);
    EXPECT_TRUE(device->calls().empty());
    EXPECT_TRUE(form->meplay1->isEnabled());
}

TEST_F(OpenAndPlayTest, PlayWithNothingLoadedStartsTheFirstPlaylistEntry) {
    playlist.append(QList<QByteArray>{kA, kB});
    // The second entry is selected to show that the selection does not matter: play starts the
    // first entry and leaves the selection where it was.
    playlist.setSelected(1, true);
    form->meplay1Click();
    EXPECT_EQ(model().playMode(), PlayMode::List);
    EXPECT_EQ(panel(4), "文件列表播放");
    EXPECT_EQ(openFile(), kA.toStdString());
    EXPECT_EQ(selectedEntries(), std::vector<int>{1});
    EXPECT_FALSE(trackMenuVisible());
}

// Pause then play resumes without opening; stop reopens at the start and play then plays it
// without opening again, since the pause is still set.
TEST_F(OpenAndPlayTest, ResumeAfterPauseAndStop) {
    openOne(kA);
    // Moves away from the start, so that resuming at 2000 can be told from playing again from 0.
    device->advance(2000);
    form->meplay2Click();
    device->clearRecords();
    form->meplay1Click();
    EXPECT_EQ(device->calls(), std::vector<std::string>{"play"});
    EXPECT_EQ(device->rawPosition(), 2000);
    // Resuming does not clear the flag: paused() stays true while the file plays. Code that needs
    // to know whether sound is running cannot rely on it alone.
    EXPECT_TRUE(model().paused());
    form->meplay3Click();
    device->clearRecords();
    form->meplay1Click();
    EXPECT_EQ(device->calls(), std::vector<std::string>{"play"});
    EXPECT_EQ(device->rawPosition(), 0);
}

// Pause, close all, then play with a playlist: the first entry is opened, not resumed.
TEST_F(OpenAndPlayTest, PlaylistFallBackClearsAPause) {
    openOne(kC);
    form->meplay2Click();
    form->N6Click();
    playlist.append(kA);
    form->meplay1Click();
    // The flag is checked as well as the file, since a pause left set would turn a later play
    // command into a resume.
    EXPECT_FALSE(model().paused());
    EXPECT_EQ(openFile(), kA.toStdString());
    EXPECT_TRUE(device->playing());
}

TEST_F(OpenAndPlayTest, TotalTimeAndProgressRangeOfTheStartedFile) {
    // 185 seconds are 3 minutes and 5 seconds, shown as "3:5" without a leading zero. The bar's
    // maximum is the raw length, 193,325. The empty file would give a maximum of 0, below the
    // minimum of 1, so the old value stays.
    device->addFile("/music/185s.mp3", 185 * 1045);
    device->addFile("/music/empty.mp3", 0);
    openOne("/music/185s.mp3");
    EXPECT_EQ(panel(1), "3:5");
    EXPECT_EQ(form->Track->Min(), 1);
    EXPECT_EQ(form->Track->Max(), 185 * 1045);
    openOne("/music/empty.mp3");
    EXPECT_EQ(panel(1), "0:0");
    // A maximum below the minimum is not applied.
    EXPECT_EQ(form->Track->Max(), 185 * 1045);
}

// The window over a given command line; its creation starts a named media file.
class CommandLineWindow : public testsupport::PlaybackTest {
  public:
    // The extra file is handed to the constructor because the window may start it while being
    // created, before addFile() could be called.
    explicit CommandLineWindow(QByteArray line)
        : PlaybackTest(std::move(line), {{"/music/qyl", 1000}}) {}
    // Test is abstract without this body. The empty one lets the fixture be created as an ordinary
    // object inside a running test, where the framework does not call its SetUp or TearDown.
    void TestBody() override {}

    void expectStarted(bool plays) {
        EXPECT_EQ(device->playing(), plays);
        EXPECT_EQ(model().playMode(), plays ? PlayMode::Single : PlayMode::None);
        EXPECT_EQ(panel(4), "播放方式");
        EXPECT_FALSE(trackMenuVisible());
        EXPECT_TRUE(messages().empty());
        if (plays) {
            // Unchanged, leading blank included.
            EXPECT_EQ(QByteArray::fromStdString(player.FileName()), form->commandLine());
        }
    }
};

// A media file plays in mode 1 and panel 4 keeps its text; a playlist name in any case is left
// to the playlist window.
TEST_F(OpenAndPlayTest, StartsMediaFilesOnly) {
    struct Case {
        QByteArray paramLine;
        bool plays;
    };
    // Only the extension counts: LIST.QyL is a playlist in spite of its mixed case, while the file
    // named qyl has no extension and is played. An empty line starts nothing.
    const Case cases[] = {
        {" /music/a.mp3", true},
        {" /music/list.qyl", false},
        {" /music/LIST.QyL", false},
        {" /music/qyl", true},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paramLine.toStdString());
        // The temporary lives until the end of this statement, so each window is gone before the
        // next one is made.
        CommandLineWindow(c.paramLine).expectStarted(c.plays);
    }
}

// ---- HandlePlayError --------------------------------------------------------------------

TEST_F(OpenAndPlayTest, MissingFileOkPlaysTheNextFile) {
    // Both start with values the checks below reject, so the test fails if the question is never
    // asked.
    int checkedAtQuestion = -1;
    bool timerAtQuestion = true;
    onMessage([&] {
        checkedAtQuestion = checkedItem();
        timerAtQuestion = form->Timer->isActive();
    });
    answer(Answer::Ok);
    // The first file plays to its end, the second cannot be opened and raises the question at
    // index 1, and OK moves on to index 2.
    openSeveral({kA, "/music/missing.mp3", kC});
    playToEnd();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text, kNotFound);
    EXPECT_EQ(messages()[0].caption, "星帆MP3");
    EXPECT_EQ(messages()[0].buttons, Buttons::OkCancel);
    EXPECT_EQ(checkedAtQuestion, 1);
    // The timer rests while the box is open, so no tick can act on the file that failed.
    EXPECT_FALSE(timerAtQuestion);
    EXPECT_EQ(openFile(), kC.toStdString());
    EXPECT_EQ(checkedItem(), 2);
    EXPECT_TRUE(form->Timer->isActive());
}

TEST_F(OpenAndPlayTest, MissingFileCancelClosesAll) {
    answer(Answer::Cancel);
    openOne("/music/missing.mp3");
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text, kNotFound);
    EXPECT_EQ(model().playMode(), PlayMode::None);
    EXPECT_EQ(player.FileName(), "");
    const QStringList initial{"00:00", "00:00", "没有播放", "", "播放方式"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(panel(i), initial[i]);
    }
    EXPECT_FALSE(form->Timer->isActive());
}

// The output fails while playing: the box with OK only, then close all.
TEST_F(OpenAndPlayTest, DeviceFailureShowsItsBoxAndClosesAll) {
    answer(Answer::Ok);
    openOne(kA);
    // Set after the file has been opened, so the failure is met by the next tick and not by the
    // opening.
    device->setDeviceFailure(media::kErrInternal);
    tick(1045);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text, kDeviceError);
    EXPECT_EQ(messages()[0].caption, "星帆MP3播放器");
    EXPECT_EQ(messages()[0].buttons, Buttons::Ok);
    EXPECT_EQ(model().playMode(), PlayMode::None);
    EXPECT_FALSE(form->Timer->isActive());
    // The player stays usable.
    device->setDeviceFailure(media::kOk);
    openOne(kB);
    EXPECT_TRUE(device->playing());
}

TEST_F(OpenAndPlayTest, UnsupportedFileAsksToGoOn) {
    device->addFile("/music/notes.txt", 100);
    // The file is added first so that it exists; the error then concerns its type and not a
    // missing file.
    device->setOpenError("/music/notes.txt", media::kErrExtensionNotFound);
    for (const Answer a : {Answer::Ok, Answer::Cancel}) {
        SCOPED_TRACE(a == Answer::Ok ? "OK" : "Cancel");
        // Both answers run in the same fixture, so the box of the first pass must not count in the
        // second.
        dialogs.messages.clear();
        answer(a);
        openSeveral({"/music/notes.txt", kB});
        ASSERT_EQ(messages().size(), 1);
        EXPECT_EQ(messages()[0].text, kUnsupported);
        EXPECT_EQ(messages()[0].caption, "星帆MP3");
        EXPECT_EQ(messages()[0].buttons, Buttons::OkCancel);
        if (a == Answer::Ok) {
            EXPECT_EQ(openFile(), kB.toStdString());
            EXPECT_EQ(model().playMode(), PlayMode::Multi);
        } else {
            EXPECT_EQ(model().playMode(), PlayMode::None);
        }
    }
}

// A missing file repeated by repeat-one asks again after each OK, until Cancel.
TEST_F(OpenAndPlayTest, RepeatedMissingFileAsksUntilCancel) {
    openOne(kA);
    form->ToolButton9Click();
    // Set only now, so the first opening succeeds and the repeat at the end of the file is what
    // fails.
    device->setOpenError(kA.toStdString(), media::kErrFileNotFound);
    // One answer for each question: two times OK tries the same file again, and Cancel ends it,
    // which makes three boxes.
    answer(Answer::Ok);
    answer(Answer::Ok);
    answer(Answer::Cancel);
    playToEnd();
    EXPECT_EQ(messages().size(), 3);
    EXPECT_EQ(model().playMode(), PlayMode::None);
}

// Any other code: the timer stops, nothing is shown, the controls stay as they were.
TEST_F(OpenAndPlayTest, OtherErrorCodeOnlyStopsTheTimer) {
    device->addFile("/music/odd.mp3", 100);
    device->setOpenError("/music/odd.mp3", 263);
    openOne(kA);
    openOne("/music/odd.mp3");
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(form->Timer->isActive());
    // Unlike a cancelled question, this does not close everything: the mode, the pause button and
    // the status text still look as if a file were playing.
    EXPECT_EQ(model().playMode(), PlayMode::Single);
    EXPECT_TRUE(form->meplay2->isEnabled());
    EXPECT_EQ(panel(2), "正在播放......");
}

}  // namespace
