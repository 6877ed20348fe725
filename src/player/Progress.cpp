#include <QTimer>

#include "media/MediaPlayer.h"
#include "platform/StatusBar.h"
#include "platform/TrackBar.h"
#include "player/PlaybackSupport.h"
#include "player/TimeText.h"
#include "player/MainWindow.h"

// The one-second tick and the progress bar as a seek control.

namespace {

// How far the bar may stand from the playback position before it counts as a move of the
// thumb: the device plays on between the tick's query and the bar's own.
constexpr std::int64_t kSeekTolerance = 2;

constexpr std::int64_t kTickMarks = 10;

}  // namespace

// Every value is queried anew where it is used: the device plays on between the queries.
void MainWindow::updateProgress() {
    bool failed = false;
    try {
        Track->setEnabled(MediaPlayer.Mode() == media::Mode::Playing);
        Track->setMax(playback::toBarValue(MediaPlayer.Length()));
        Track->setFrequency(playback::toBarValue(MediaPlayer.Length() / kTickMarks));
        // Runs TrackChange when the bar moves.
        Track->setPosition(playback::toBarValue(MediaPlayer.Position()));
        playBar->setPanelText(0, elapsedTimeText(MediaPlayer.Position()));
        if (MediaPlayer.Position() == MediaPlayer.Length()) {
            continueAfterEnd();
        }
    } catch (...) {
        failed = true;
    }
    if (failed) {
        handlePlaybackFailure();
    }
}

void MainWindow::seekToProgressBar() {
    if (MediaPlayer.Mode() != media::Mode::Playing) {
        return;
    }
    const std::int64_t bar = Track->Position();
    if (bar <= MediaPlayer.Position() + kSeekTolerance &&
        bar >= MediaPlayer.Position() - kSeekTolerance) {
        return;
    }
    // A seek leaves the device stopped.
    MediaPlayer.setPosition(bar);
    MediaPlayer.Play();
}
