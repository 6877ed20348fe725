#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QToolButton>

#include "media/MediaPlayer.h"
#include "platform/FileNames.h"
#include "platform/StatusBar.h"
#include "platform/TrackBar.h"
#include "player/MainWindow.h"
#include "player/Pictures.h"
#include "player/PlaybackSupport.h"
#include "player/TimeText.h"
#include "playlist/PlaylistModel.h"

// The end of a file: repeat one, loop all, and what plays next.

namespace {

// The band that repeat-one shows over the start of the progress bar.
constexpr int kRepeatBandEnd = 30000;

constexpr int kRepeatOffImage = 6;
constexpr int kRepeatOnImage = 7;

}  // namespace

void MainWindow::continueAfterEnd() {
    bool failed = false;
    try {
        const bool wrap = loopAll();
        // The bar's selection end is the repeat switch: loop-all clears it without touching
        // the repeat button.
        if (repeatOneArmed()) {
            MediaPlayer.Open();
            MediaPlayer.setPosition(0);
            MediaPlayer.Play();
        } else if (playMode_ == PlayMode::Single) {
            if (wrap) {
                MediaPlayer.setPosition(0);
                startPlayback();
            } else {
                closeAll();
            }
        } else if (playMode_ == PlayMode::Multi) {
            const bool atLast = trackIndex_ > static_cast<int>(trackFiles_.size()) - 2;
            if (!atLast) {
                playback::trackItem(*menu, trackIndex_)->setChecked(false);
                trackIndex_ = trackIndex_ + 1;
                playback::trackItem(*menu, trackIndex_)->setChecked(true);
                loadFile(playback::trackFile(trackFiles_, trackIndex_));
                startFollowingFile();
            } else if (wrap) {
                playback::trackItem(*menu, static_cast<int>(menu->actions().size()) - 1)
                    ->setChecked(false);
                playback::trackItem(*menu, 0)->setChecked(true);
                loadFile(playback::trackFile(trackFiles_, 0));
                trackIndex_ = 0;
                paused_ = false;
                play();
            } else {
                closeAll();
            }
        } else if (playMode_ == PlayMode::List) {
            const int current = playlist.currentIndex();
            const bool atLast = current + 1 >= playlist.count();
            if (!atLast) {
                MediaPlayer.Close();
                playlist.setSelected(current, false);
                playlist.setSelected(current + 1, true);
                loadFile(playlist.text(playlist.currentIndex()));
                startFollowingFile();
            } else if (wrap) {
                playlist.setSelected(0, true);
                playlist.setSelected(playlist.count() - 1, false);
                loadFile(playlist.text(0));
                paused_ = false;
                startPlayback();
            } else {
                playlist.setSelected(current, false);
                playlist.setSelected(0, true);
                closeAll();
            }
        }
        // Play mode 0: nothing is loaded, nothing follows.
    } catch (...) {
        failed = true;
    }
    if (failed) {
        handlePlaybackFailure();
    }
}

void MainWindow::startFollowingFile() {
    playBar->setPanelText(3, platform::shortNameText(MediaPlayer.FileName()));
    MediaPlayer.Open();
    MediaPlayer.setPosition(0);
    // Held at the bar's minimum.
    Track->setPosition(0);
    play();
    playBar->setPanelText(1, totalTimeText(MediaPlayer.Length()));
}

void MainWindow::toggleRepeatOne() {
    if (!repeatOne_) {
        ToolButton9->setIcon(pictures::buttonIcon(ImageList1.value(kRepeatOnImage)));
        Track->setSelStart(0);
        Track->setSelEnd(kRepeatBandEnd);
        ToolButton9->setToolTip(QStringLiteral("取消循环播放"));
        repeatOne_ = true;
    } else {
        ToolButton9->setIcon(pictures::buttonIcon(ImageList1.value(kRepeatOffImage)));
        Track->setSelEnd(0);
        repeatOne_ = false;
        ToolButton9->setToolTip(QStringLiteral("循环播放"));
    }
}

void MainWindow::toggleLoopAll() {
    if (loopAll()) {
        N28->setChecked(false);
        ToolButton9->setEnabled(true);
    } else {
        N28->setChecked(true);
        Track->setSelEnd(0);
        ToolButton9->setEnabled(false);
    }
}
