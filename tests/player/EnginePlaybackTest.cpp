/*
 * Plays short generated files through the engine, the main window and its timer, and checks where
 * the check mark goes, how a list ends or loops, and what a missing file does. The suite encodes
 * the files once and every test shares them. A test queues a file choice in the dialogs, clicks
 * the open item, then pumps the event loop until the model, the marks or the messages show the
 * awaited state. Playback moves from file to file only while the loop is pumped.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "media/EngineDevice.h"
#include "media/MediaPlayer.h"
#include "player/MainWindow.h"
#include "playlist/PlaylistModel.h"
#include "support/MainWindowRig.h"

// Real playback: FFmpeg decoding generated one-second files, the paced null output, the real
// one-second timer and the Qt event loop.

namespace {

// Loop-all starts off because two of the tests wait for the play mode to fall back to None, which
// a looping list would not reach.
testsupport::MainWindowRig::Options engineOptions() {
    testsupport::MainWindowRig::Options options;
    options.device = media::createEngineDevice();
    options.loopAllOff = true;
    return options;
}

class EnginePlaybackTest : public testsupport::MainWindowTest {
  protected:
    static void SetUpTestSuite() {
        // gtest runs this before it constructs the first test object, so the variable is set
        // before engineOptions() creates a device.
        qputenv("XINGFAN_AUDIO", "null");
        folder_ = new QTemporaryDir;
        ASSERT_TRUE(folder_->isValid());
        for (const char* name : {"one", "two", "three"}) {
            const QString path = folder_->filePath(QString(name) + ".mp3");
            QProcess ffmpeg;
            ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                    "sine=frequency=440:duration=1", "-ac", "2", "-c:a",
                                    "libmp3lame", "-b:a", "64k", path});
            // False when ffmpeg cannot be started or needs more than 60 seconds, so the exit code
            // below is read only from a finished run.
            ASSERT_TRUE(ffmpeg.waitForFinished(60000));
            ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
        }
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }

    static QByteArray file(const char* name) {
        return QFile::encodeName(folder_->filePath(QString(name) + ".mp3"));
    }

    EnginePlaybackTest() : MainWindowTest(engineOptions()) {}

    // Runs the event loop, and with it the timer, until `done` or the deadline.
    bool pumpUntil(const std::function<bool()>& done, int deadlineMs = 60000) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            // The condition is tested first, so one that already holds returns true without
            // processing an event.
            if (clock.elapsed() > deadlineMs) {
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            // processEvents() returns at once when nothing is pending; the sleep keeps the wait
            // from using a whole core.
            QThread::msleep(5);
        }
        return true;
    }

    // Every item that takes the check mark, in order.
    void watchMark() {
        // Call this after the files are open, as it connects to the items the menu holds now. Only
        // changes to on are recorded, so the mark already on the first file is not in the list.
        auto marks = std::make_shared<std::vector<int>>();
        const QList<QAction*> items = form->menu->actions();
        for (int i = 0; i < items.size(); ++i) {
            QObject::connect(items[i], &QAction::toggled, form.get(), [marks, i](bool on) {
                if (on) {
                    marks->push_back(i);
                }
            });
        }
        marks_ = marks;
    }
    std::vector<int> marks() const { return marks_ ? *marks_ : std::vector<int>{}; }

  private:
    // Deleting the folder object removes the encoded files, so file() works only between suite
    // set-up and tear-down.
    static inline QTemporaryDir* folder_ = nullptr;
    std::shared_ptr<std::vector<int>> marks_;
};

TEST_F(EnginePlaybackTest, ThreeFilesPlayThroughToCloseAll) {
    dialogs.files.push_back({file("one"), file("two"), file("three")});
    form->N2Click();
    ASSERT_EQ(model().playMode(), PlayMode::Multi);
    watchMark();
    ASSERT_TRUE(pumpUntil([&] { return model().playMode() == PlayMode::None; }));
    // The mark stood on item 0 before watching began, hence 1 and 2 only.
    EXPECT_EQ(marks(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(form->Timer->isActive());
    EXPECT_TRUE(form->menu->actions().isEmpty());
}

TEST_F(EnginePlaybackTest, LoopAllStartsTheListAgain) {
    form->N28Click();
    dialogs.files.push_back({file("one"), file("two"), file("three")});
    form->N2Click();
    watchMark();
    ASSERT_TRUE(pumpUntil([&] { return marks().size() >= 3; }));
    EXPECT_EQ(marks(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(player.Mode(), media::Mode::Playing);
    // A looping list has no end of its own, so it is closed here.
    form->N6Click();
}

TEST_F(EnginePlaybackTest, MissingFileInTheMiddleAsksWithTheMarkOnIt) {
    int markAtQuestion = -1;
    // Reads the mark while the question is being put; after the Ok it has already moved on to item
    // 2.
    dialogs.onMessage = [&] { markAtQuestion = checkedItem(); };
    dialogs.answers.push_back(platform::Answer::Ok);
    const QByteArray missing = file("one") + ".gone.mp3";
    dialogs.files.push_back({file("one"), missing, file("three")});
    form->N2Click();
    ASSERT_TRUE(pumpUntil([&] { return !dialogs.messages.empty(); }));
    EXPECT_EQ(markAtQuestion, 1);
    EXPECT_EQ(dialogs.messages.front().text, "系统找不到要播放的文件，是否继续？");
    EXPECT_EQ(checkedItem(), 2);
    EXPECT_EQ(player.FileName(), file("three").toStdString());
    ASSERT_TRUE(pumpUntil([&] { return model().playMode() == PlayMode::None; }));
    EXPECT_EQ(dialogs.messages.size(), 1);
}

}  // namespace
