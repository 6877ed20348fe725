#include "media/MediaPlayer.h"
#include "platform/ErrorReport.h"
#include "playback/EndOfFileNotice.h"
#include "playback/PlaybackModel.h"
#include "playback/TimeText.h"

// The one-second tick and the progress bar as a seek control.

namespace playback {

namespace {

// How far the bar may stand from the playback position before it counts as a move of the
// thumb: the device plays on between the tick's query and the bar's own.
constexpr std::int64_t kSeekTolerance = 2;

constexpr std::int64_t kTickMarks = 10;

}  // namespace

// Every value is queried anew where it is used: the device plays on between the queries.
void PlaybackModel::tick() {
    Command command(*this);
    bool failed = false;
    try {
        bar_.setEnabled(player_.Mode() == media::Mode::Playing);
        bar_.setMax(toBarValue(player_.Length()));
        bar_.setFrequency(toBarValue(player_.Length() / kTickMarks));
        // Seeks, nested here, when the bar moves far from where the device plays.
        bar_.setPosition(toBarValue(player_.Position()));
        texts_.elapsed = elapsedTimeText(player_.Position());
        if (player_.Position() == player_.Length()) {
            continueAfterEnd();
        }
    } catch (...) {
        failed = true;
    }
    if (failed) {
        handlePlaybackFailure();
    }
}

void PlaybackModel::seekToProgressBar() {
    // The end of a file puts the bar at the start of the file it opened; a following file kept
    // playing is there already, a little further on by the time the bar moves.
    if (endWithFollowing_.opened || barSetUpOfSoundingFile_ ||
        player_.Mode() != media::Mode::Playing) {
        return;
    }
    const std::int64_t bar = bar_.position();
    if (bar <= player_.Position() + kSeekTolerance && bar >= player_.Position() - kSeekTolerance) {
        return;
    }
    // A seek leaves the device stopped.
    player_.setPosition(bar);
    player_.Play();
}

void PlaybackModel::moveProgressBar(int position) {
    Command command(*this);
    if (bar_.userMoveTo(position)) {
        seekToProgressBar();
    }
}

void PlaybackModel::listenForEndOfFile() {
    endOfFileNotice_ = std::make_unique<EndOfFileNotice>(*this, [this] {
        platform::runReported(dialogs_, dialogParent_, [this] { tickAtEndOfFile(); });
    });
    player_.setEndListener(endOfFileNotice_->listener());
}

// The news may be stale by the time it arrives: the file was closed, another one opened, the
// player paused or stopped. Only a tick that would find the end now runs, so the end is handled
// exactly as the next one-second tick would handle it, only sooner.
void PlaybackModel::tickAtEndOfFile() {
    if (!timerRunning_) {
        return;
    }
    media::MediaDevice& device = player_.device();
    std::int64_t position = 0;
    std::int64_t length = 0;
    int state = media::kOk;
    if (!device.isOpen() || device.isPlaying(state) || state != media::kOk ||
        device.position(position) != media::kOk || device.length(length) != media::kOk ||
        position != length) {
        return;
    }
    tick();
}

}  // namespace playback
