#include <gtest/gtest.h>

#include "app/Startup.h"
#include "media/MediaPlayer.h"
#include "media/SimulatedDevice.h"
#include "playlist/DefaultPlaylist.h"
#include "playlist/PlaylistModel.h"
#include "support/ScriptedDialogs.h"

namespace {

TEST(WindowsTest, FourWindowsInOrderAndOnlyTheMainOneShows) {
    testsupport::ScriptedDialogs dialogs;
    media::MediaPlayer player(std::make_unique<media::SimulatedDevice>());
    playlist::PlaylistModel playlist;
    playlist::PlaylistLoadRecord loadRecord;
    app::Windows windows =
        app::createWindows(player, dialogs, playlist, loadRecord, " /music/a.qyl");
    ASSERT_TRUE(windows.mainWindow && windows.playlistWindow && windows.aboutWindow &&
                windows.associationWindow);
    EXPECT_TRUE(windows.mainWindow->isVisible());
    EXPECT_FALSE(windows.playlistWindow->isVisible());
    EXPECT_FALSE(windows.aboutWindow->isVisible());
    EXPECT_FALSE(windows.associationWindow->isVisible());
    EXPECT_EQ(windows.mainWindow->playlistWindow(), windows.playlistWindow.get());
    EXPECT_EQ(windows.mainWindow->aboutWindow(), windows.aboutWindow.get());
    EXPECT_EQ(windows.mainWindow->associationWindow(), windows.associationWindow.get());
    EXPECT_EQ(windows.mainWindow->commandLine(), QByteArray(" /music/a.qyl"));
    EXPECT_EQ(
        (QStringList{windows.mainWindow->objectName(), windows.playlistWindow->objectName(),
                     windows.aboutWindow->objectName(), windows.associationWindow->objectName()}),
        (QStringList{"Form1", "Form2", "about", "Form3"}));
}

}  // namespace
