#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "PlayerRig.h"
#include "platform/StatusBar.h"
#include "platform/TrackBar.h"

namespace {

enum class From { Playing, Paused, Idle };

constexpr std::int64_t kLength = 200 * 1045;

// Puts the window and the device into the state that playing several files leaves, by hand.
void startPlaying(PlayerRig& rig, bool paused) {
    auto& device = static_cast<media::SimulatedDevice&>(rig.deviceRef);
    TForm1& form = *rig.form;
    device.addFile("/music/a.mp3", kLength);
    form.OpenfileFiles = {"/music/a.mp3", "/music/b.mp3"};
    rig.player.setFileName("/music/a.mp3");
    rig.player.Open();
    rig.player.Play();
    device.advance(5000);
    form.PlayMode = pmMulti;
    form.TrackIndex = 1;
    form.Track->setMin(1);
    form.Track->setMax(int(kLength));
    form.Track->setPosition(5000);
    form.Track->setEnabled(true);
    form.meplay1->setEnabled(false);
    for (QToolButton* b : {form.meplay2, form.meplay3, form.meplay4, form.meplay5, form.meplay6,
                           form.meplay7, form.ToolButton5}) {
        b->setEnabled(true);
    }
    form.N9->setEnabled(false);
    form.N10->setEnabled(true);
    form.N11->setEnabled(true);
    form.N6->setEnabled(true);
    form.Timer->start();
    form.playBar->setPanelText(0, "00:04");
    form.playBar->setPanelText(1, "3:20");
    form.playBar->setPanelText(2, "正在播放......");
    form.playBar->setPanelText(3, "a.mp3");
    form.playBar->setPanelText(4, "多曲播放");
    form.menu->addAction("a.mp3")->setCheckable(true);
    form.menu->addAction("b.mp3")->setCheckable(true);
    form.menu->menuAction()->setVisible(true);
    if (paused) {
        rig.player.Stop();
        form.Paused = true;
        form.meplay1->setEnabled(true);
        form.meplay2->setEnabled(false);
        form.N11->setEnabled(false);
        form.Timer->stop();
        form.playBar->setPanelText(2, "暂停播放。。。");
    }
}

void expectIdle(PlayerRig& rig) {
    auto& device = static_cast<media::SimulatedDevice&>(rig.deviceRef);
    TForm1& form = *rig.form;
    EXPECT_EQ(form.PlayMode, pmNone);
    EXPECT_FALSE(form.Timer->isActive());
    EXPECT_FALSE(device.isOpen());
    EXPECT_FALSE(device.playing());
    EXPECT_TRUE(rig.player.FileName().empty());
    EXPECT_FALSE(form.Track->isEnabled());
    EXPECT_EQ(form.Track->Min(), 1);
    EXPECT_EQ(form.Track->Max(), 1);
    EXPECT_EQ(form.Track->Position(), 1);
    EXPECT_FALSE(form.N6->isEnabled());
    EXPECT_TRUE(form.meplay1->isEnabled());
    for (QToolButton* b : {form.meplay2, form.meplay3, form.meplay4, form.meplay5, form.meplay6,
                           form.meplay7, form.ToolButton5}) {
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    }
    const char* panels[] = {"00:00", "00:00", "没有播放", "", "播放方式"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(form.playBar->panelText(i), QString::fromUtf8(panels[i])) << i;
    }
    EXPECT_TRUE(form.menu->actions().isEmpty());
    EXPECT_FALSE(form.menu->menuAction()->isVisible());
    EXPECT_TRUE(rig.dialogs.errors.isEmpty());
}

TEST(CloseAll, ReturnsToIdleFromEveryStateAndTwiceIsAsOnce) {
    struct Case {
        const char* what;
        From from;
        // Left as they were: the play menu items, Paused and TrackIndex.
        bool n9, n10, n11, paused;
        int trackIndex;
    };
    const Case cases[] = {
        {"playing", From::Playing, false, true, true, false, 1},
        {"paused", From::Paused, false, true, false, true, 1},
        {"idle", From::Idle, true, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerRig rig;
        TForm1& form = *rig.form;
        if (c.from != From::Idle) {
            startPlaying(rig, c.from == From::Paused);
        }
        const bool n19 = form.N19->isChecked();
        // First through its controls where they are enabled, then as the playback code calls it.
        if (c.from == From::Playing) {
            form.ToolButton5->click();
        } else if (c.from == From::Paused) {
            form.N6->trigger();
        } else {
            form.N6Click();
        }
        expectIdle(rig);
        form.N6Click();
        expectIdle(rig);
        EXPECT_EQ(form.N9->isEnabled(), c.n9);
        EXPECT_EQ(form.N10->isEnabled(), c.n10);
        EXPECT_EQ(form.N11->isEnabled(), c.n11);
        EXPECT_EQ(form.Paused, c.paused);
        EXPECT_EQ(form.TrackIndex, c.trackIndex);
        EXPECT_EQ(form.N19->isChecked(), n19);
        EXPECT_EQ(form.OpenfileFiles.size(), c.from == From::Idle ? 0 : 2);
    }
}

}  // namespace
