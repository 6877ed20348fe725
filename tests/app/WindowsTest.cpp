/*
 * Builds the four windows through app::createWindows, over a simulated device and scripted
 * dialogs, and checks their visibility, their links to each other, their flags and their sizes.
 * The windows are declared after the player, dialogs, playlist and load record handed to them, so
 * they are destroyed first and those objects outlive them.
 */
#include <gtest/gtest.h>

#include <QLayout>
#include <QWidget>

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
    // The main window must point to the very objects returned here, not to others of the same
    // kind.
    EXPECT_EQ(windows.mainWindow->playlistWindow(), windows.playlistWindow.get());
    EXPECT_EQ(windows.mainWindow->aboutWindow(), windows.aboutWindow.get());
    EXPECT_EQ(windows.mainWindow->associationWindow(), windows.associationWindow.get());
    // The leading space has to survive: the main window keeps the command line byte for byte.
    EXPECT_EQ(windows.mainWindow->commandLine(), QByteArray(" /music/a.qyl"));
    EXPECT_EQ(
        (QStringList{windows.mainWindow->objectName(), windows.playlistWindow->objectName(),
                     windows.aboutWindow->objectName(), windows.associationWindow->objectName()}),
        (QStringList{"Form1", "Form2", "about", "Form3"}));
}

// The windows of fixed size offer no maximise box to a window manager that reads Qt's hints: a
// window type of its own or a customised title bar (Qt gives a plain window every box), no
// maximise hint, and a size that cannot change. The about window is a dialog with only the close
// box.
TEST(WindowsTest, FixedWindowsOfferNoMaximiseBox) {
    testsupport::ScriptedDialogs dialogs;
    media::MediaPlayer player(std::make_unique<media::SimulatedDevice>());
    playlist::PlaylistModel playlist;
    playlist::PlaylistLoadRecord loadRecord;
    app::Windows windows = app::createWindows(player, dialogs, playlist, loadRecord, "");
    // A layout applies its size constraint to its window when it is activated. Doing so by hand
    // keeps the size comparison below independent of the event loop.
    windows.mainWindow->layout()->activate();
    const struct {
        QWidget* window;
        Qt::WindowType type;
        bool minimiseBox;
    } cases[] = {
        {windows.mainWindow.get(), Qt::Window, true},
        {windows.playlistWindow.get(), Qt::Tool, false},
        {windows.aboutWindow.get(), Qt::Dialog, false},
        {windows.associationWindow.get(), Qt::Tool, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window->objectName().toStdString());
        const Qt::WindowFlags flags = c.window->windowFlags();
        EXPECT_EQ(c.window->windowType(), c.type);
        if (c.type == Qt::Window) {
            EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
        }
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.minimiseBox);
        // Without CustomizeWindowHint Qt adds the default boxes itself, so the close hint is
        // demanded only of a window that customises its title bar.
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint) ||
                    !flags.testFlag(Qt::CustomizeWindowHint));
        // Equal minimum and maximum leave a single possible size, so the window cannot be resized
        // either.
        EXPECT_EQ(c.window->minimumSize(), c.window->maximumSize());
    }
}

}  // namespace
