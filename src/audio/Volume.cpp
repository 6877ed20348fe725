#include "audio/VolumeWords.h"
#include "media/MediaPlayer.h"
#include "platform/TrackBar.h"
#include "player/MainWindow.h"

#include <QAction>

// The volume bar, louder and softer, mute.

void MainWindow::applyVolume() {
    MediaPlayer.waveOutSetVolume(audio::waveVolumeWord(TrackBar2->Position()));
}

// One position per step, not the bar's line size. Moving the bar sets the wave volume at once
// (through TrackBar2Change); the aux volume follows from where the bar ended up.
void MainWindow::softer() {
    const int p = TrackBar2->Position();
    if (p == audio::kVolumeBottom) {
        return;
    }
    TrackBar2->setPosition(p + 1);
    MediaPlayer.auxSetVolume(audio::auxVolumeWord(TrackBar2->Position()));
}

void MainWindow::louder() {
    const int p = TrackBar2->Position();
    if (p == audio::kVolumeTop) {
        return;
    }
    TrackBar2->setPosition(p - 1);
    MediaPlayer.auxSetVolume(audio::auxVolumeWord(TrackBar2->Position()));
}

// The check mark of N27 is the mute state. Muting parks the bar at the bottom and disables it;
// the steps still move it meanwhile, and unmuting brings back the position from before.
void MainWindow::toggleMute() {
    if (muted()) {
        N27->setChecked(false);
        TrackBar2->setPosition(savedVolume_);
        TrackBar2->setEnabled(true);
    } else {
        savedVolume_ = TrackBar2->Position();
        N27->setChecked(true);
        TrackBar2->setPosition(audio::kVolumeBottom);
        TrackBar2->setEnabled(false);
    }
}
