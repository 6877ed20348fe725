#include "playback/PlaybackModel.h"

#include <utility>

#include "media/MediaPlayer.h"
#include "playback/EndOfFileNotice.h"
#include "playback/NextFile.h"
#include "playlist/PlaylistModel.h"

namespace playback {

PlaybackModel::PlaybackModel(media::MediaPlayer& player, playlist::PlaylistModel& playlist,
                             platform::Dialogs& dialogs, QByteArray commandLine,
                             QWidget* dialogParent)
    : player_(player),
      playlist_(playlist),
      dialogs_(dialogs),
      dialogParent_(dialogParent),
      commandLine_(std::move(commandLine)) {
    // A change made by the program runs the bar's handler nested in the setter, and its failure
    // goes back to whoever set the bar.
    bar_.onChange = [this] { seekToProgressBar(); };
    listenForEndOfFile();
}

PlaybackModel::~PlaybackModel() {
    endOfFileNotice_->detach();
    player_.setEndListener({});
}

void PlaybackModel::ask(const std::function<void()>& question) {
    emit changed();
    const int depth = std::exchange(depth_, 0);
    struct Restore {
        int& depth;
        int value;
        ~Restore() { depth = value; }
    } restore{depth_, depth};
    question();
}

const std::string& PlaybackModel::fileName() const {
    return player_.FileName();
}

bool PlaybackModel::hasSomethingToPlay() const {
    return !player_.FileName().empty() || playlist_.count() > 0;
}

void PlaybackModel::loadFile(const QByteArray& fileName) {
    player_.setFileName(fileName.toStdString());
}

// Starting a running timer must not restart its second.
void PlaybackModel::startTimer() {
    timerRunning_ = true;
    emit timerSwitched(true);
}

void PlaybackModel::stopTimer() {
    timerRunning_ = false;
    emit timerSwitched(false);
}

void PlaybackModel::endPlayback() {
    Command command(*this);
    stopTimer();
    player_.Close();
}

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

}  // namespace playback
