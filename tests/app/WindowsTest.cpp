#include <gtest/gtest.h>

#include "app/Startup.h"
#include "media/MediaPlayer.h"
#include "media/SimulatedDevice.h"
#include "playlist/PlaylistModel.h"
#include "support/ScriptedDialogs.h"

namespace {

TEST(Windows, FourWindowsInOrderAndOnlyTheMainOneShows) {
    testsupport::ScriptedDialogs dialogs;
    media::MediaPlayer player(std::make_unique<media::SimulatedDevice>());
    playlist::PlaylistModel playlist;
    app::Windows windows = app::createWindows(player, dialogs, playlist, " /music/a.qyl");
    ASSERT_TRUE(windows.form1 && windows.form2 && windows.about && windows.form3);
    EXPECT_TRUE(windows.form1->isVisible());
    EXPECT_FALSE(windows.form2->isVisible());
    EXPECT_FALSE(windows.about->isVisible());
    EXPECT_FALSE(windows.form3->isVisible());
    EXPECT_EQ(windows.form1->Form2, windows.form2.get());
    EXPECT_EQ(windows.form1->about, windows.about.get());
    EXPECT_EQ(windows.form1->Form3, windows.form3.get());
    EXPECT_EQ(windows.form1->ParamLine, QByteArray(" /music/a.qyl"));
    EXPECT_EQ((QStringList{windows.form1->objectName(), windows.form2->objectName(),
                           windows.about->objectName(), windows.form3->objectName()}),
              (QStringList{"Form1", "Form2", "about", "Form3"}));
}

}  // namespace
