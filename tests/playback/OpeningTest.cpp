#include <gtest/gtest.h>

#include <functional>

#include "ModelRig.h"

// Opening files, the play command and the command-line start: what is loaded, how it is shown,
// and what the user is asked when a start fails.

namespace {

using platform::Answer;
using platform::Buttons;
using playback::PlayMode;
using playbacktest::ModelRig;

TEST(OpeningTest, EachOpeningLoadsAndStarts) {
    struct Case {
        const char* name;
        std::function<void(ModelRig&)> command;
        PlayMode mode;
        std::string playing;  // empty: nothing opened
        QString modePanel;
        int trackIndex;
        QStringList trackMenu;  // the items, shown or set aside
        bool trackMenuShown;
        bool paused;
    };
    const auto pauseSecondOfThree = [](ModelRig& r) {
        r.openSeveral({ModelRig::kA, ModelRig::kB, ModelRig::kC});
        r.model.chooseTrack(1);
        r.model.pause();
    };
    const Case cases[] = {
        {"several files",
         [](ModelRig& r) {
             r.openSeveral({ModelRig::kC, ModelRig::kA});
         },
         PlayMode::Multi,
         "/music/c.mp3",
         "多曲播放",
         0,
         {"c.mp3", "a.mp3"},
         true,
         false},
        {"one file in the dialog for several",
         [](ModelRig& r) { r.openSeveral({ModelRig::kB}); },
         PlayMode::Single,
         "/music/b.mp3",
         "单曲播放",
         0,
         {},
         false,
         false},
        // The track menu is set aside with its items and the track index.
        {"one file after several, paused",
         [&](ModelRig& r) {
             pauseSecondOfThree(r);
             r.openOne(ModelRig::kC);
         },
         PlayMode::Single,
         "/music/c.mp3",
         "单曲播放",
         1,
         {"a.mp3", "b.mp3", "c.mp3"},
         false,
         false},
        {"one file in the dialog for several after several",
         [&](ModelRig& r) {
             pauseSecondOfThree(r);
             r.openSeveral({ModelRig::kA});
         },
         PlayMode::Single,
         "/music/a.mp3",
         "单曲播放",
         1,
         {"a.mp3", "b.mp3", "c.mp3"},
         false,
         false},
        // Whatever entry is selected, play starts the first.
        {"play with nothing loaded and a playlist",
         [](ModelRig& r) {
             r.playlist.append({ModelRig::kB, ModelRig::kC});
             r.playlist.setSelected(1, true);
             r.model.play();
         },
         PlayMode::List,
         "/music/b.mp3",
         "文件列表播放",
         0,
         {},
         false,
         false},
        // A pause is cleared by the fall-back to the playlist.
        {"play after pause and close all, with a playlist",
         [&](ModelRig& r) {
             pauseSecondOfThree(r);
             r.model.closeAll();
             r.playlist.append(ModelRig::kA);
             r.model.play();
         },
         PlayMode::List,
         "/music/a.mp3",
         "文件列表播放",
         1,
         {},
         false,
         false},
        // The resume keeps the pause, the file and its position.
        {"play after pause",
         [&](ModelRig& r) {
             pauseSecondOfThree(r);
             r.model.play();
         },
         PlayMode::Multi,
         "/music/b.mp3",
         "多曲播放",
         1,
         {"a.mp3", "b.mp3", "c.mp3"},
         true,
         true},
        {"play with nothing loaded and an empty playlist, dialog cancelled",
         [](ModelRig& r) { r.model.play(); },
         PlayMode::None,
         "",
         "播放方式",
         0,
         {},
         false,
         false},
        {"a playlist entry",
         [](ModelRig& r) {
             r.playlist.append({ModelRig::kA, ModelRig::kC});
             r.model.playEntry(1);
         },
         PlayMode::List,
         "/music/c.mp3",
         "文件列表播放",
         0,
         {},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelRig rig;
        c.command(rig);
        EXPECT_EQ(rig.model.playMode(), c.mode);
        EXPECT_EQ(rig.openFile(), c.playing);
        EXPECT_EQ(rig.device->playing(), !c.playing.empty());
        EXPECT_EQ(rig.model.statusTexts().mode, c.modePanel);
        EXPECT_EQ(rig.model.trackIndex(), c.trackIndex);
        EXPECT_EQ(rig.model.trackMenu().captions, c.trackMenu);
        EXPECT_EQ(rig.model.trackMenu().visible, c.trackMenuShown);
        EXPECT_EQ(rig.model.paused(), c.paused);
        EXPECT_TRUE(rig.dialogs.messages.isEmpty());
    }
}

// Only a media file is started, as a single file whose mode the status bar does not name.
TEST(OpeningTest, CommandLineStartsMediaFilesOnly) {
    struct Case {
        QByteArray line;
        bool plays;
    };
    const Case cases[] = {
        {" /music/a.mp3", true},
        {" /music/list.qyl", false},
        {" /music/LIST.QyL", false},
        {" /music/qyl", true},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        ModelRig rig(c.line);
        rig.device->addFile("/music/qyl", 1000);
        rig.model.playCommandLineFile();
        EXPECT_EQ(rig.device->playing(), c.plays);
        EXPECT_EQ(rig.model.playMode(), c.plays ? PlayMode::Single : PlayMode::None);
        EXPECT_EQ(rig.model.statusTexts().mode, "播放方式");
        if (c.plays) {
            // Unchanged, leading blank included.
            EXPECT_EQ(QByteArray::fromStdString(rig.model.fileName()), c.line);
        }
    }
}

// A failed start stops the tick and, by the device's code, asks whether to go on (OK plays
// the next file), tells of the device and closes all, or says nothing.
TEST(OpeningTest, FailedStartsAskOrCloseAll) {
    const QString notFound = "系统找不到要播放的文件，是否继续？";
    const QString unsupported = "系统不支持的文件类型，是否继续？";
    const QString deviceError =
        QString("声音设备正在使用或声音设备错误") + "\n\r" + "       请重新启动";
    struct Case {
        const char* name;
        int code;
        Answer answer;
        QString text;  // empty: no box
        QString caption;
        Buttons buttons;
        PlayMode mode;
        std::string playing;
    };
    const Case cases[] = {
        {"missing, OK", media::kErrFileNotFound, Answer::Ok, notFound, "星帆MP3", Buttons::OkCancel,
         PlayMode::Multi, "/music/b.mp3"},
        {"missing, Cancel", media::kErrFileNotFound, Answer::Cancel, notFound, "星帆MP3",
         Buttons::OkCancel, PlayMode::None, ""},
        {"unsupported, OK", media::kErrExtensionNotFound, Answer::Ok, unsupported, "星帆MP3",
         Buttons::OkCancel, PlayMode::Multi, "/music/b.mp3"},
        {"unsupported, Cancel", media::kErrExtensionNotFound, Answer::Cancel, unsupported,
         "星帆MP3", Buttons::OkCancel, PlayMode::None, ""},
        {"device", media::kErrInternal, Answer::Ok, deviceError, "星帆MP3播放器", Buttons::Ok,
         PlayMode::None, ""},
        {"another code", 263, Answer::Ok, "", "", Buttons::Ok, PlayMode::Multi, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelRig rig;
        rig.device->addFile("/music/bad.mp3", 100);
        rig.device->setOpenError("/music/bad.mp3", c.code);
        rig.answer(c.answer);
        bool timerAtQuestion = true;
        rig.dialogs.onMessage = [&] { timerAtQuestion = rig.model.timerRunning(); };
        rig.openSeveral({"/music/bad.mp3", ModelRig::kB});
        if (c.text.isEmpty()) {
            EXPECT_TRUE(rig.dialogs.messages.isEmpty());
        } else {
            ASSERT_EQ(rig.dialogs.messages.size(), 1);
            EXPECT_EQ(rig.dialogs.messages[0].text, c.text);
            EXPECT_EQ(rig.dialogs.messages[0].caption, c.caption);
            EXPECT_EQ(rig.dialogs.messages[0].buttons, c.buttons);
            EXPECT_FALSE(timerAtQuestion);
        }
        EXPECT_EQ(rig.model.playMode(), c.mode);
        EXPECT_EQ(rig.openFile(), c.playing);
        EXPECT_EQ(rig.model.timerRunning(), !c.playing.empty());
        if (c.playing.empty() && c.mode == PlayMode::Multi) {
            // The commands stay as the failed start left them: those of the file before.
            EXPECT_TRUE(rig.model.commands().play);
            EXPECT_EQ(rig.model.statusTexts().state, "没有播放");
        }
    }
}

// The open dialogs: what they are asked, and a cancelled one changes nothing, not even a pause.
TEST(OpeningTest, DialogsAndTheirCancel) {
    ModelRig rig;
    rig.openSeveral({ModelRig::kA, ModelRig::kB});
    rig.model.pause();
    rig.device->clearRecords();
    const int changes = rig.changes;
    rig.model.openSeveral();
    rig.model.openOne();
    ASSERT_EQ(rig.dialogs.fileRequests.size(), 2);
    for (const auto& request : rig.dialogs.fileRequests) {
        EXPECT_EQ(request.kind, platform::FileDialogRequest::Kind::Open);
        EXPECT_EQ(request.filter, "*.mp3|*.mp3|*.wav;*.avi|*.wav;*.avi|*.*|*.*");
        EXPECT_EQ(request.filterIndex, 1);
    }
    EXPECT_TRUE(rig.dialogs.fileRequests[0].multiSelect);
    EXPECT_FALSE(rig.dialogs.fileRequests[1].multiSelect);
    EXPECT_TRUE(rig.device->calls().empty());
    EXPECT_TRUE(rig.model.paused());
    EXPECT_EQ(rig.model.playMode(), PlayMode::Multi);
    EXPECT_EQ(rig.model.statusTexts().state, "暂停播放。。。");
    // Each dialog is preceded by the state so far and followed by the command's own notice.
    EXPECT_EQ(rig.changes - changes, 4);

    rig.dialogs.files.push_back({ModelRig::kC});
    rig.model.openOne();
    EXPECT_EQ(rig.openFile(), ModelRig::kC.toStdString());
    EXPECT_FALSE(rig.model.paused());
}

}  // namespace
