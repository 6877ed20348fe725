#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "media/MediaPlayer.h"
#include "platform/StatusBar.h"
#include "platform/TrackBar.h"
#include "player/PlaybackSupport.h"
#include "player/TForm1.h"
#include "playlist/PlaylistModel.h"

// Transport commands: pause, stop, back, forward, next, previous.

namespace {

// The step of back and forward, in device units (9.57 s at 1045 units a second).
constexpr std::int64_t kSeekStep = 10000;

}  // namespace

void TForm1::meplay2Click() {
    MediaPlayer.Stop();
    meplay1->setEnabled(true);
    meplay2->setEnabled(false);
    N11->setEnabled(false);
    meplay3->setEnabled(true);
    N10->setEnabled(true);
    Timer->stop();
    // StartPlay then plays on from here without opening the file again.
    Paused = true;
    playBar->setPanelText(3, playback::shortNameText(MediaPlayer.FileName()));
    playBar->setPanelText(2, QStringLiteral("暂停播放。。。"));
}

void TForm1::meplay3Click() {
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

void TForm1::meplay4Click() {
    Timer->stop();
    const bool loopAll = N28->isChecked();
    if (PlayMode == pmMulti) {
        if (TrackIndex != 0) {
            playback::trackItem(*menu, TrackIndex)->setChecked(false);
            MediaPlayer.setFileName(
                playback::trackFile(OpenfileFiles, TrackIndex - 1).toStdString());
            TrackIndex = TrackIndex - 1;
            playback::trackItem(*menu, TrackIndex)->setChecked(true);
            Paused = false;
            StartPlay();
        } else if (loopAll) {
            const int last = static_cast<int>(OpenfileFiles.size()) - 1;
            playback::trackItem(*menu, static_cast<int>(menu->actions().size()) - 1)
                ->setChecked(true);
            playback::trackItem(*menu, 0)->setChecked(false);
            MediaPlayer.setFileName(playback::trackFile(OpenfileFiles, last).toStdString());
            TrackIndex = last;
            MediaPlayer.setPosition(0);
            Paused = false;
            StartPlay();
        } else {
            N6Click();
        }
    } else if (PlayMode == pmList) {
        const int current = playlist.currentIndex();
        if (current != 0) {
            MediaPlayer.Close();
            playlist.setSelected(current, false);
            playlist.setSelected(current - 1, true);
            MediaPlayer.setFileName(playlist.text(playlist.currentIndex()).toStdString());
            Paused = false;
            StartPlay();
        } else if (loopAll) {
            playlist.setSelected(0, false);
            playlist.setSelected(playlist.count() - 1, true);
            MediaPlayer.setFileName(playlist.text(playlist.currentIndex()).toStdString());
            MediaPlayer.setPosition(0);
            Paused = false;
            StartPlay();
        } else {
            playlist.setSelected(0, false);
            playlist.setSelected(0, true);
            N6Click();
        }
    }
    // Play modes 0 and 1 have no previous file: only the timer stops.
}

void TForm1::meplay5Click() {
    // The device stands stopped at the end; the next tick treats it as a file that has ended.
    MediaPlayer.setPosition(MediaPlayer.Length());
}

void TForm1::meplay6Click() {
    if (MediaPlayer.Position() <= kSeekStep) {
        return;
    }
    MediaPlayer.setPosition(MediaPlayer.Position() - kSeekStep);
    // The seek left the device stopped, so moving the bar causes no seek of its own.
    Track->setPosition(playback::toBarValue(MediaPlayer.Position()));
    MediaPlayer.Play();
}

void TForm1::meplay7Click() {
    if (MediaPlayer.Position() >= MediaPlayer.Length() - kSeekStep) {
        return;
    }
    MediaPlayer.setPosition(MediaPlayer.Position() + kSeekStep);
    Track->setPosition(playback::toBarValue(MediaPlayer.Position()));
    MediaPlayer.Play();
}

void TForm1::N10Click() {
    meplay3Click();
}

void TForm1::N11Click() {
    meplay2Click();
}
