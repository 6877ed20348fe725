#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QToolButton>

#include "media/MediaPlayer.h"
#include "platform/StatusBar.h"
#include "platform/TrackBar.h"
#include "player/PlaybackSupport.h"
#include "player/TForm1.h"
#include "playlist/PlaylistModel.h"

// The end of a file: repeat one, loop all, and what plays next.

namespace {

// The band that repeat-one shows over the start of the progress bar.
constexpr int kRepeatBandEnd = 30000;

constexpr int kRepeatOffImage = 6;
constexpr int kRepeatOnImage = 7;

}  // namespace

void TForm1::PlayNext() {
    bool failed = false;
    try {
        const bool loopAll = N28->isChecked();
        // The bar's selection end is the repeat switch: loop-all clears it without touching
        // the repeat button.
        if (Track->SelEnd() != 0) {
            MediaPlayer.Open();
            MediaPlayer.setPosition(0);
            MediaPlayer.Play();
        } else if (PlayMode == pmSingle) {
            if (loopAll) {
                MediaPlayer.setPosition(0);
                StartPlay();
            } else {
                N6Click();
            }
        } else if (PlayMode == pmMulti) {
            const bool atLast = TrackIndex > static_cast<int>(OpenfileFiles.size()) - 2;
            if (!atLast) {
                playback::trackItem(*menu, TrackIndex)->setChecked(false);
                TrackIndex = TrackIndex + 1;
                playback::trackItem(*menu, TrackIndex)->setChecked(true);
                MediaPlayer.setFileName(
                    playback::trackFile(OpenfileFiles, TrackIndex).toStdString());
                startFollowingFile();
            } else if (loopAll) {
                playback::trackItem(*menu, static_cast<int>(menu->actions().size()) - 1)
                    ->setChecked(false);
                playback::trackItem(*menu, 0)->setChecked(true);
                MediaPlayer.setFileName(playback::trackFile(OpenfileFiles, 0).toStdString());
                TrackIndex = 0;
                Paused = false;
                meplay1Click();
            } else {
                N6Click();
            }
        } else if (PlayMode == pmList) {
            const int current = playlist.currentIndex();
            const bool atLast = current + 1 >= playlist.count();
            if (!atLast) {
                MediaPlayer.Close();
                playlist.setSelected(current, false);
                playlist.setSelected(current + 1, true);
                MediaPlayer.setFileName(playlist.text(playlist.currentIndex()).toStdString());
                startFollowingFile();
            } else if (loopAll) {
                playlist.setSelected(0, true);
                playlist.setSelected(playlist.count() - 1, false);
                MediaPlayer.setFileName(playlist.text(0).toStdString());
                Paused = false;
                StartPlay();
            } else {
                playlist.setSelected(current, false);
                playlist.setSelected(0, true);
                N6Click();
            }
        }
        // Play mode 0: nothing is loaded, nothing follows.
    } catch (...) {
        failed = true;
    }
    if (failed) {
        HandlePlayError();
    }
}

void TForm1::startFollowingFile() {
    playBar->setPanelText(3, playback::shortNameText(MediaPlayer.FileName()));
    MediaPlayer.Open();
    MediaPlayer.setPosition(0);
    // Held at the bar's minimum.
    Track->setPosition(0);
    meplay1Click();
    playBar->setPanelText(1, totalTimeText(MediaPlayer.Length()));
}

void TForm1::ToolButton9Click() {
    if (!RepeatOne) {
        ToolButton9->setIcon(QIcon(ImageList1.value(kRepeatOnImage)));
        Track->setSelStart(0);
        Track->setSelEnd(kRepeatBandEnd);
        ToolButton9->setToolTip(QStringLiteral("取消循环播放"));
        RepeatOne = true;
    } else {
        ToolButton9->setIcon(QIcon(ImageList1.value(kRepeatOffImage)));
        Track->setSelEnd(0);
        RepeatOne = false;
        ToolButton9->setToolTip(QStringLiteral("循环播放"));
    }
}

void TForm1::N28Click() {
    if (N28->isChecked()) {
        N28->setChecked(false);
        ToolButton9->setEnabled(true);
    } else {
        N28->setChecked(true);
        Track->setSelEnd(0);
        ToolButton9->setEnabled(false);
    }
}
