#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "media/MediaPlayer.h"
#include "platform/StatusBar.h"
#include "platform/TrackBar.h"
#include "playback/NextFile.h"
#include "player/MainWindow.h"
#include "player/PlaybackSupport.h"
#include "playlist/PlaylistModel.h"

// Transport commands: pause, stop, back, forward, next, previous.

namespace {

// The step of back and forward, in device units (9.57 s at 1045 units a second).
constexpr std::int64_t kSeekStep = 10000;

}  // namespace

void MainWindow::pause() {
    MediaPlayer.Stop();
    meplay1->setEnabled(true);
    meplay2->setEnabled(false);
    N11->setEnabled(false);
    meplay3->setEnabled(true);
    N10->setEnabled(true);
    Timer->stop();
    // StartPlay then plays on from here without opening the file again.
    paused_ = true;
    playBar->setPanelText(3, playback::shortNameText(MediaPlayer.FileName()));
    playBar->setPanelText(2, QStringLiteral("暂停播放。。。"));
}

void MainWindow::stop() {
    // Reopening leaves the file open, stopped and at its start.
    MediaPlayer.Close();
    MediaPlayer.Open();
    meplay1->setEnabled(true);
    meplay2->setEnabled(false);
    meplay3->setEnabled(false);
    Timer->stop();
    Track->setPosition(Track->Min());
    playBar->setPanelText(3, playback::shortNameText(MediaPlayer.FileName()));
    playBar->setPanelText(2, QStringLiteral("停止播放..."));
}

void MainWindow::previous() {
    using playback::PlayMode;
    using Kind = playback::NextStep::Kind;
    Timer->stop();
    if (playMode_ == PlayMode::Multi) {
        const playback::NextStep step =
            playback::nextStep(playMode_, trackIndex_, static_cast<int>(trackFiles_.size()),
                               loopAll(), playback::Direction::Back);
        if (step.kind == Kind::GoTo) {
            playback::trackItem(*menu, trackIndex_)->setChecked(false);
            loadFile(playback::trackFile(trackFiles_, step.index));
            trackIndex_ = step.index;
            playback::trackItem(*menu, trackIndex_)->setChecked(true);
            paused_ = false;
            startPlayback();
        } else if (step.kind == Kind::WrapTo) {
            playback::trackItem(*menu, static_cast<int>(menu->actions().size()) - 1)
                ->setChecked(true);
            playback::trackItem(*menu, 0)->setChecked(false);
            loadFile(playback::trackFile(trackFiles_, step.index));
            trackIndex_ = step.index;
            MediaPlayer.setPosition(0);
            paused_ = false;
            startPlayback();
        } else {
            closeAll();
        }
    } else if (playMode_ == PlayMode::List) {
        const int current = playlist.currentIndex();
        const playback::NextStep step = playback::nextStep(playMode_, current, playlist.count(),
                                                           loopAll(), playback::Direction::Back);
        if (step.kind == Kind::GoTo) {
            MediaPlayer.Close();
            playlist.setSelected(current, false);
            playlist.setSelected(step.index, true);
            loadFile(playlist.text(playlist.currentIndex()));
            paused_ = false;
            startPlayback();
        } else if (step.kind == Kind::WrapTo) {
            playlist.setSelected(0, false);
            playlist.setSelected(step.index, true);
            loadFile(playlist.text(playlist.currentIndex()));
            MediaPlayer.setPosition(0);
            paused_ = false;
            startPlayback();
        } else {
            playlist.setSelected(0, false);
            playlist.setSelected(0, true);
            closeAll();
        }
    }
    // Play modes 0 and 1 have no previous file: only the timer stops.
}

void MainWindow::next() {
    // The device stands stopped at the end; the next tick treats it as a file that has ended.
    MediaPlayer.setPosition(MediaPlayer.Length());
}

void MainWindow::stepBack() {
    if (MediaPlayer.Position() <= kSeekStep) {
        return;
    }
    MediaPlayer.setPosition(MediaPlayer.Position() - kSeekStep);
    // The seek left the device stopped, so moving the bar causes no seek of its own.
    Track->setPosition(playback::toBarValue(MediaPlayer.Position()));
    MediaPlayer.Play();
}

void MainWindow::stepForward() {
    if (MediaPlayer.Position() >= MediaPlayer.Length() - kSeekStep) {
        return;
    }
    MediaPlayer.setPosition(MediaPlayer.Position() + kSeekStep);
    Track->setPosition(playback::toBarValue(MediaPlayer.Position()));
    MediaPlayer.Play();
}
