/*
 * Checks that the windows stay readable under a dark desktop palette, and what the start-up look
 * does to the icon, the colours and the files mapped into the process. The palette belongs to the
 * whole application, so the fixture installs the dark one before a test's body and restores the
 * saved one afterwards. Each body therefore starts dark and makes its windows or applies the look
 * on top of that.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

#include "app/Startup.h"
#include "media/MediaPlayer.h"
#include "media/SimulatedDevice.h"
#include "platform/FixedPalette.h"
#include "platform/Fonts.h"
#include "playlist/DefaultPlaylist.h"
#include "playlist/PlaylistModel.h"
#include "support/ScriptedDialogs.h"

// The windows under a dark desktop theme, and the look start-up gives the program.

namespace {

// What a dark theme hands the application: light text on dark faces.
QPalette darkThemePalette() {
    QPalette palette;
    // A palette keeps separate colours for each group; a group left out here would keep its
    // default colours beside the dark ones.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, QColor(35, 35, 35));
        palette.setColor(group, QPalette::WindowText, QColor(230, 230, 230));
        palette.setColor(group, QPalette::Button, QColor(50, 50, 50));
        palette.setColor(group, QPalette::ButtonText, QColor(230, 230, 230));
        palette.setColor(group, QPalette::Base, QColor(20, 20, 20));
        palette.setColor(group, QPalette::Text, QColor(230, 230, 230));
    }
    return palette;
}

class DesktopLookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = QApplication::palette();
        QApplication::setPalette(darkThemePalette());
    }
    // TearDown() runs even after a failed ASSERT in the body, so neither the dark palette nor the
    // one applyApplicationLook() sets reaches the next test.
    void TearDown() override { QApplication::setPalette(saved_); }

  private:
    QPalette saved_;
};

TEST_F(DesktopLookTest, WindowsKeepReadableTextUnderADarkTheme) {
    testsupport::ScriptedDialogs dialogs;
    media::MediaPlayer player(std::make_unique<media::SimulatedDevice>());
    playlist::PlaylistModel playlist;
    playlist::PlaylistLoadRecord loadRecord;
    app::Windows windows = app::createWindows(player, dialogs, playlist, loadRecord, {});
    // ASSERT, because the table below dereferences these pointers.
    ASSERT_TRUE(windows.mainWindow && windows.playlistWindow && windows.aboutWindow &&
                windows.associationWindow);
    struct Pair {
        const char* name;
        QWidget* widget;
        QPalette::ColorRole text;
        QPalette::ColorRole face;
    };
    const Pair pairs[] = {
        {"main window", windows.mainWindow.get(), QPalette::WindowText, QPalette::Window},
        {"main menu bar", windows.mainWindow->MainMenu1, QPalette::ButtonText, QPalette::Button},
        {"playlist window", windows.playlistWindow.get(), QPalette::WindowText, QPalette::Window},
        {"playlist button", windows.playlistWindow->BitBtn1, QPalette::ButtonText,
         QPalette::Button},
        {"about window", windows.aboutWindow.get(), QPalette::WindowText, QPalette::Window},
        {"association window", windows.associationWindow.get(), QPalette::WindowText,
         QPalette::Window},
        {"association yes", windows.associationWindow->SpeedButton1, QPalette::ButtonText,
         QPalette::Button},
        {"association no", windows.associationWindow->SpeedButton2, QPalette::ButtonText,
         QPalette::Button},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        const QPalette palette = p.widget->palette();
        // The Disabled group is not measured, so greyed text below 4.5 does not fail here.
        for (auto group : {QPalette::Active, QPalette::Inactive}) {
            EXPECT_GE(
                platform::contrastRatio(palette.color(group, p.text), palette.color(group, p.face)),
                4.5);
        }
    }
    // The association window's yellow captions keep their colour on the dark face.
    const QPalette yes = windows.associationWindow->SpeedButton1->palette();
    // The loop above accepts any readable pair; black on a light face would pass there but fail
    // here, where the exact colours are pinned.
    EXPECT_EQ(yes.color(QPalette::ButtonText), QColor(255, 255, 0));
    EXPECT_EQ(yes.color(QPalette::Button), platform::darkFaceForYellowCaptions());
}

TEST_F(DesktopLookTest, StartUpGivesEveryWindowTheIconAndTheLightColours) {
    app::applyApplicationLook();
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    // An icon can be non-null and still yield no picture, so one size is really drawn.
    EXPECT_FALSE(QApplication::windowIcon().pixmap(QSize(48, 48)).isNull());
    const QPalette palette = QApplication::palette();
    EXPECT_GE(platform::contrastRatio(palette.color(QPalette::WindowText),
                                      palette.color(QPalette::Window)),
              4.5);
    // Light text on a dark face would pass the contrast check too; the face colour shows that the
    // palette from SetUp() was replaced.
    EXPECT_EQ(palette.color(QPalette::Window),
              platform::fixedLightPalette().color(QPalette::Window));
}

// The start-up opens no file it does not need: neither the toolkit's image plugins (which the
// style's picture files and the toolkit's bitmap reader would load) nor one of the desktop's
// large CJK faces (the program's own face holds the characters of its texts).
TEST_F(DesktopLookTest, StartUpMapsNoImagePluginAndNoDesktopCjkFace) {
    platform::installFontSubstitutes();
    app::applyApplicationLook();
    testsupport::ScriptedDialogs dialogs;
    media::MediaPlayer player(std::make_unique<media::SimulatedDevice>());
    playlist::PlaylistModel playlist;
    playlist::PlaylistLoadRecord loadRecord;
    app::Windows windows = app::createWindows(player, dialogs, playlist, loadRecord, {});
    ASSERT_TRUE(windows.mainWindow);
    // Shown and painted as the start shows it.
    windows.mainWindow->show();
    // Fonts and pictures may be loaded only when first drawn, so the window is painted before the
    // map is read.
    QCoreApplication::processEvents();
    windows.mainWindow->repaint();

    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly | QIODevice::Text));
    // Files under /proc report a size of zero, so the text is read in one go rather than by a loop
    // that trusts atEnd().
    for (const QByteArray& line : maps.readAll().split('\n')) {
        EXPECT_FALSE(line.contains("/imageformats/")) << line.constData();
        // The path is the last field of a map line, so the ending is the file's own. A face in a
        // file with another ending is not noticed.
        EXPECT_FALSE(line.endsWith(".ttc")) << line.constData();
    }
}

}  // namespace
