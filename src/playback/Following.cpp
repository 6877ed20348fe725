#include "media/MediaPlayer.h"
#include "playback/NextFile.h"
#include "playback/PlaybackModel.h"
#include "playlist/PlaylistModel.h"

// The file that follows the current one, named to the media player ahead of the end so that it
// plays without a gap.

namespace playback {

// Decided as continueAfterEnd() decides, so that what the device plays ahead is exactly what
// the end of the file then opens.
std::optional<QByteArray> PlaybackModel::followingFile() const {
    const QByteArray current = QByteArray::fromStdString(player_.FileName());
    if (repeatArmed_) {
        return current.isEmpty() ? std::nullopt : std::optional(current);
    }
    const bool list = playMode_ == PlayMode::List;
    const int index = list ? playlist_.currentIndex() : trackIndex_;
    const int count = list ? playlist_.count() : static_cast<int>(trackFiles_.size());
    const NextStep step = nextStep(playMode_, index, count, loopAll_, Direction::Forward);
    if (step.kind != NextStep::Kind::GoTo && step.kind != NextStep::Kind::WrapTo) {
        return std::nullopt;
    }
    switch (playMode_) {
        case PlayMode::Single:
            return current;
        case PlayMode::Multi:
            if (step.index < trackFiles_.size()) {
                return trackFiles_.at(step.index);
            }
            break;
        case PlayMode::List:
            if (step.index < playlist_.count()) {
                return playlist_.text(step.index);
            }
            break;
        case PlayMode::None:
            break;
    }
    return std::nullopt;
}

void PlaybackModel::armFollowing() noexcept {
    try {
        std::optional<QByteArray> following;
        if (player_.device().isOpen() && !exiting_) {
            following = followingFile();
        }
        player_.setFollowing(following ? following->toStdString() : std::string());
    } catch (...) {
        // Only the gap comes back: the end of the file opens the next one as it always did.
    }
}

void PlaybackModel::playlistChanged() {
    // A command that moves the list's selection names the following file when it ends; naming
    // one half-way through would cut off a following file that already sounds.
    if (depth_ == 0) {
        armFollowing();
    }
}

void PlaybackModel::openLoadedFile() {
    if (endWithFollowing_.active && endWithFollowing_.opened) {
        return;
    }
    player_.Open();
    endWithFollowing_.opened = endWithFollowing_.active;
}

void PlaybackModel::seekToStartOfFile() {
    // Without a following file the open leaves the file at its start anyway: the seek is
    // redundant there too, but it is kept for the device's error it reports.
    if (!endWithFollowing_.active) {
        player_.setPosition(0);
    }
}

}  // namespace playback
