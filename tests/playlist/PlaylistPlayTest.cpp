#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstdio>
#include <optional>

#include "ListState.h"
#include "platform/StatusBar.h"
#include "playlist/DefaultPlaylist.h"
#include "playlist/ListBoxView.h"
#include "playlist/PlaylistEditing.h"
#include "playlist/PlaylistWindow.h"
#include "support/MainWindowRig.h"

using playlisttest::describe;

namespace {

// The main window over a simulated device that knows the given files, each a minute long, and
// the playlist window made after it, as start-up makes them.
testsupport::MainWindowRig::Options withPlaylistWindow(QByteArray commandLine = {},
                                                       const std::vector<std::string>& files = {}) {
    testsupport::MainWindowRig::Options options;
    options.commandLine = std::move(commandLine);
    for (const auto& file : files) {
        options.files.emplace_back(file, 60 * 1045);
    }
    options.playlistWindow = true;
    return options;
}

// Names in any encoding: the bytes go to the system as they are.
void putFile(const QByteArray& path, const QByteArray& data) {
    std::FILE* file = std::fopen(path.constData(), "wb");
    ASSERT_NE(file, nullptr) << path.constData();
    std::fwrite(data.constData(), 1, static_cast<size_t>(data.size()), file);
    std::fclose(file);
}

bool contains(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

class PlaylistPlayTest : public ::testing::Test {
  protected:
    void SetUp() override { QFile::remove(QFile::decodeName(playlist::defaultPlaylistPath())); }
    void TearDown() override { SetUp(); }
    QTemporaryDir dir_;
};

// OK closes what plays, loads the current entry for the play command, sets the play-mode panel
// and the previous and next buttons after it, and hides the window over an enabled main window.
TEST_F(PlaylistPlayTest, PlaysTheCurrentEntry) {
    struct Case {
        const char* name;
        QList<QByteArray> entries;
        std::function<void(testsupport::MainWindowRig&)> choose;
        std::optional<std::string> fileName;  // none: OK does what cancel does
        bool previousAndNext;
        PlayMode playMode = PlayMode::List;  // after the command
    };
    const std::vector<Case> cases = {
        {"empty list: cancel", {}, [](auto&) {}, std::nullopt, false},
        {"one entry",
         {"/m/a.mp3"},
         [](auto& r) { r.playlist.setSelected(0, true); },
         "/m/a.mp3",
         false},
        {"two entries, the second current",
         {"/m/a.mp3", "/m/b.mp3"},
         [](auto& r) { r.playlist.setSelected(1, true); },
         "/m/b.mp3",
         true},
        {"right after adding files, without a click",
         {},
         [](auto& r) {
             r.dialogs.files.push_back({"/m/a.mp3", "/m/b.mp3"});
             r.playlistWindow->BitBtn1Click();
         },
         "/m/a.mp3",
         true},
        {"a start that fails: the box is answered Cancel",
         {"/m/missing.mp3", "/m/b.mp3"},
         [](auto& r) {
             r.playlist.setSelected(0, true);
             r.dialogs.answers.push_back(platform::Answer::Cancel);
         },
         "",  // the 275 box, Cancel: close all unloads it
         true,
         PlayMode::None},
    };
    for (const auto& c : cases) {
        testsupport::MainWindowRig rig(withPlaylistWindow());
        rig.device->addFile("/m/a.mp3", 60 * 1045);
        rig.device->addFile("/m/b.mp3", 60 * 1045);
        rig.device->addFile("/m/old.mp3", 60 * 1045);
        rig.player.setFileName("/m/old.mp3");
        rig.player.Open();
        // Paused: OK must open the entry, not resume the old file.
        rig.form->meplay2Click();
        ASSERT_TRUE(rig.model().paused());
        rig.device->clearRecords();
        rig.form->meplay4->setEnabled(!c.previousAndNext);
        rig.form->meplay5->setEnabled(!c.previousAndNext);
        rig.playlist.append(c.entries);
        c.choose(rig);
        rig.form->N4Click();

        rig.playlistWindow->BitBtn9->click();

        EXPECT_FALSE(rig.playlistWindow->isVisible()) << c.name;
        EXPECT_TRUE(rig.form->isEnabled()) << c.name;
        if (!c.fileName) {
            EXPECT_EQ(rig.player.FileName(), "/m/old.mp3") << c.name;
            EXPECT_EQ(rig.model().playMode(), PlayMode::None) << c.name;
            EXPECT_EQ(rig.form->playBar->panelText(4), "播放方式") << c.name;
            continue;
        }
        EXPECT_TRUE(contains(rig.device->calls(), "close")) << c.name;
        EXPECT_EQ(rig.player.FileName(), *c.fileName) << c.name;
        EXPECT_EQ(rig.model().playMode(), c.playMode) << c.name;
        EXPECT_EQ(rig.dialogs.messages.size(), c.playMode == PlayMode::None ? 1 : 0) << c.name;
        EXPECT_FALSE(rig.model().paused()) << c.name;
        EXPECT_EQ(rig.form->playBar->panelText(4), "文件列表播放") << c.name;
        EXPECT_EQ(rig.form->meplay4->isEnabled(), c.previousAndNext) << c.name;
        EXPECT_EQ(rig.form->meplay5->isEnabled(), c.previousAndNext) << c.name;
        if (rig.device->isOpen()) {
            EXPECT_EQ(rig.device->openPath(), *c.fileName) << c.name;
        }
    }
}

TEST_F(PlaylistPlayTest, DoubleClickPlaysTheClickedEntry) {
    testsupport::MainWindowRig rig(withPlaylistWindow({}, {"a", "b", "c"}));
    rig.playlist.append({"a", "b", "c"});
    rig.playlist.setSelected(0, true);
    rig.form->N4Click();
    auto* list = rig.playlistWindow->ListBox;
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                       list->visualRect(rig.playlist.index(1)).center());
    EXPECT_EQ(rig.player.FileName(), "b");
    EXPECT_EQ(describe(rig.playlist), "a[B]c");
    EXPECT_FALSE(rig.playlistWindow->isVisible());
}

// The playlist window's creation loads the playlist named on the command line and plays it, or
// loads the default playlist; a missing file is no failure that anyone sees.
TEST_F(PlaylistPlayTest, LoadsTheCommandLinesOrTheDefaultPlaylist) {
    struct Case {
        const char* name;
        const char* argument;                    // the file named on the command line, or null
        std::optional<QByteArray> argumentFile;  // its content; none: missing
        std::optional<QByteArray> defaultFile;
        const char* list;
        std::optional<std::string> fileName;  // none: not checked (the main window's business)
        PlayMode playMode;
    };
    const std::vector<Case> cases = {
        {"command line playlist", "list.QYL", "/m/a.mp3\r\n/m/b.mp3\r\n", "/m/d.mp3\r\n",
         "[/M/A.MP3]/m/b.mp3", "/m/a.mp3", PlayMode::List},
        {"command line playlist of one entry, GB2312 name", "\xb8\xe8.qyl", "/m/a.mp3", "d",
         "[/M/A.MP3]", "/m/a.mp3", PlayMode::List},
        {"command line playlist missing: no fall-back", "gone.qyl", std::nullopt, "/m/d.mp3",
         "[] current 0", "", PlayMode::None},
        {"command line playlist empty", "empty.Qyl", "", "/m/d.mp3", "[] current 0", "",
         PlayMode::None},
        {"command line media file: the default", "song.mp3", "", "/m/d.mp3\r\ne", "[/M/D.MP3]e",
         std::nullopt, PlayMode::Single},
        {"no command line: the default", nullptr, std::nullopt, "/m/d.mp3\r\ne", "[/M/D.MP3]e", "",
         PlayMode::None},
        {"no command line, no default", nullptr, std::nullopt, std::nullopt, "[] current 0", "",
         PlayMode::None},
    };
    for (const auto& c : cases) {
        SetUp();
        QByteArray paramLine;
        if (c.argument != nullptr) {
            const QByteArray file = QFile::encodeName(dir_.path()) + "/" + c.argument;
            paramLine = " " + file;
            if (c.argumentFile) {
                putFile(file, *c.argumentFile);
            }
        }
        if (c.defaultFile) {
            putFile(playlist::defaultPlaylistPath(), *c.defaultFile);
        }
        // Every file the lists name exists; the command line's blank is not part of the name.
        testsupport::MainWindowRig rig(withPlaylistWindow(
            paramLine, {"/m/a.mp3", "/m/b.mp3", "/m/d.mp3", paramLine.mid(1).toStdString()}));
        auto& list = rig.playlist;

        EXPECT_EQ(describe(list), c.list) << c.name;
        if (c.fileName) {
            EXPECT_EQ(rig.player.FileName(), *c.fileName) << c.name;
            EXPECT_EQ(rig.model().playMode(), c.playMode) << c.name;
            EXPECT_EQ(rig.device->playing(), !c.fileName->empty()) << c.name;
        }
        EXPECT_TRUE(rig.dialogs.errors.isEmpty()) << c.name;
        EXPECT_TRUE(rig.dialogs.messages.isEmpty()) << c.name;
        EXPECT_FALSE(rig.playlistWindow->isVisible()) << c.name;
        EXPECT_TRUE(rig.form->isEnabled()) << c.name;
    }
}

}  // namespace
