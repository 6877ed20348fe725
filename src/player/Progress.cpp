#include <QTimer>

#include "media/MediaPlayer.h"
#include "platform/StatusBar.h"
#include "platform/TrackBar.h"
#include "player/EndOfFileNotice.h"
#include "player/MainWindow.h"
#include "player/PlaybackSupport.h"
#include "player/TimeText.h"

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

void MainWindow::listenForEndOfFile() {
    endOfFileNotice_ = std::make_unique<playback::EndOfFileNotice>(
        *this, [this] { runReported([this] { tickAtEndOfFile(); }); });
    MediaPlayer.setEndListener(endOfFileNotice_->listener());
}

// The news may be stale by the time it arrives: the file was closed, another one opened, the
// player paused or stopped. Only a tick that would find the end now runs, so the end is handled
// exactly as the next one-second tick would handle it, only sooner.
void MainWindow::tickAtEndOfFile() {
    if (!Timer->isActive()) {
        return;
    }
    media::MediaDevice& device = MediaPlayer.device();
    std::int64_t position = 0;
    std::int64_t length = 0;
    int state = media::kOk;
    if (!device.isOpen() || device.isPlaying(state) || state != media::kOk ||
        device.position(position) != media::kOk || device.length(length) != media::kOk ||
        position != length) {
        return;
    }
    updateProgress();
}
