/*
 * Eight cases run the exit sequence without a window: with and without a user, each with nothing
 * blocked or with one of the three targets blocked. Every case resets the files, blocks its
 * target, builds fresh Parts and runs the sequence, then compares reports, stderr, the written
 * files and the recorded calls. The files lie in folders that all cases share, so the reset has to
 * come first, or a block from one case would reach the next.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <string>
#include <vector>

#include "SettingsFiles.h"
#include "playlist/DefaultPlaylist.h"
#include "playlist/PlaylistModel.h"
#include "settings/Background.h"
#include "settings/ExitSequence.h"

// The exit sequence on its own: the steps in order, a failure's reach, and when the program is
// marked as ending, with the user there and without anybody.

namespace {

using namespace settingsrig;

enum class Blocked { Nothing, Playlist, Settings, Picture };

// What the sequence saves, and a record of the two calls it makes back.
struct Parts {
    // Background off and loop-all on are stored as "0" and "1", so a mix-up of the two values
    // would show.
    Parts() : background(solid(4, 3, Qt::blue)) {
        background.setShown(false);
        playlist.append(QByteArray("/music/a.mp3"));
    }
    // The callbacks hold a pointer to this object, so it must outlive the sequence made here and
    // must not be moved meanwhile.
    settings::ExitSequence sequence() {
        return settings::ExitSequence({
            .playlist = playlist,
            .loadRecord = loadRecord,
            .background = background,
            .loopAll = [] { return true; },
            .endSound = [this] { calls << "end the sound"; },
            .markExiting = [this] { calls << "mark exiting"; },
        });
    }

    playlist::PlaylistModel playlist;
    playlist::PlaylistLoadRecord loadRecord;
    settings::Background background;
    QStringList calls;
};

// A folder in the place of a file cannot be opened for writing, not even by root, whom permission
// bits would not stop. Call it after resetFiles(), which would clear the obstacle away again.
void block(Blocked what) {
    switch (what) {
        case Blocked::Nothing:
            break;
        case Blocked::Playlist:
            QDir().mkpath(dataFile("qyl.qyl"));
            break;
        case Blocked::Settings:
            blockSettingsStore();
            break;
        case Blocked::Picture:
            QDir().mkpath(dataFile("qyl.bmp"));
            break;
    }
}

TEST(ExitSequenceRunsTest, AttendedStopsAtAFailureAndUnattendedRunsOn) {
    struct Case {
        const char* name;
        Blocked blocked;
        bool attended;
        bool result;               // attended only
        const char* failureNames;  // in the report or on stderr; empty: no failure
        bool playlistWritten, settingsWritten, pictureWritten;
        QStringList calls;
    };
    // The order of the two calls tells the ways of ending apart. An attended run that fails makes
    // neither call, hence the empty lists in the table.
    const QStringList endThenMark = {"end the sound", "mark exiting"};
    const QStringList markThenEnd = {"mark exiting", "end the sound"};
    // With the settings blocked, an attended run has written the playlist and never reaches the
    // picture (true, false, false), while an unattended one goes on to it (true, false, true).
    const std::vector<Case> cases = {
        {"attended, all well", Blocked::Nothing, true, true, "", true, true, true, endThenMark},
        {"attended, playlist", Blocked::Playlist, true, false, "qyl.qyl", false, false, false, {}},
        {"attended, settings",
         Blocked::Settings,
         true,
         false,
         "是否选择背景图",
         true,
         false,
         false,
         {}},
        {"attended, picture", Blocked::Picture, true, false, "qyl.bmp", true, true, false, {}},
        {"unattended, all well", Blocked::Nothing, false, true, "", true, true, true, markThenEnd},
        {"unattended, playlist", Blocked::Playlist, false, true, "qyl.qyl", false, true, true,
         markThenEnd},
        {"unattended, settings", Blocked::Settings, false, true, "是否选择背景图", true, false,
         true, markThenEnd},
        {"unattended, picture", Blocked::Picture, false, true, "qyl.bmp", true, true, false,
         markThenEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetFiles();
        block(c.blocked);
        Parts parts;
        QStringList reports;

        testing::internal::CaptureStderr();
        if (c.attended) {
            EXPECT_EQ(parts.sequence().run([&](const QString& text) { reports << text; }),
                      c.result);
        } else {
            parts.sequence().runUnattended();
        }
        // The capture ends before the first ASSERT, which could leave the test and keep stderr
        // redirected.
        const std::string errors = testing::internal::GetCapturedStderr();

        const bool fails = *c.failureNames != '\0';
        if (c.attended) {
            // An ASSERT, because reports[0] is read below.
            ASSERT_EQ(reports.size(), fails ? 1 : 0);
            if (fails) {
                EXPECT_TRUE(reports[0].contains(c.failureNames)) << reports[0].toStdString();
            }
            EXPECT_EQ(errors.find("xingfan-player: "), std::string::npos) << errors;
        } else {
            EXPECT_TRUE(reports.isEmpty());
            EXPECT_EQ(errors.find("xingfan-player: ") != std::string::npos, fails) << errors;
            EXPECT_NE(errors.find(c.failureNames), std::string::npos) << errors;
        }
        // A blocked file is a folder, which readFile() gives as nullopt, so the comparison is
        // false just as for a file with the wrong content.
        EXPECT_EQ(readFile(dataFile("qyl.qyl")) == QByteArray("/music/a.mp3\r\n"),
                  c.playlistWritten);
        EXPECT_EQ(storedSetting(settings::kBackgroundShown) == QString("0") &&
                      storedSetting(settings::kLoopAll) == QString("1"),
                  c.settingsWritten);
        EXPECT_EQ(readFile(dataFile("qyl.bmp")).value_or(QByteArray()).startsWith("BM"),
                  c.pictureWritten);
        EXPECT_EQ(parts.calls, c.calls);
    }
    // Clears the folder that the last case put at qyl.bmp.
    resetFiles();
}

}  // namespace
