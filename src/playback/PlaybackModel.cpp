#include "playback/PlaybackModel.h"

#include <utility>

#include "media/MediaPlayer.h"
#include "playback/EndOfFileNotice.h"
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
    // An edit of the list, in the playlist window or by a drop, may change what follows.
    connect(&playlist_, &QAbstractItemModel::rowsInserted, this, &PlaybackModel::playlistChanged);
    connect(&playlist_, &QAbstractItemModel::rowsRemoved, this, &PlaybackModel::playlistChanged);
    connect(&playlist_, &QAbstractItemModel::modelReset, this, &PlaybackModel::playlistChanged);
    connect(&playlist_, &playlist::PlaylistModel::currentChanged, this,
            &PlaybackModel::playlistChanged);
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

}  // namespace playback
