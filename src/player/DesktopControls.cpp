#include "player/DesktopControls.h"

#include <utility>

#include "desktop/TrackInfo.h"
#include "media/CommandLineName.h"
#include "media/MediaPlayer.h"
#include "media/TagReader.h"
#include "playback/PlaybackModel.h"

DesktopControls::DesktopControls(playback::PlaybackModel& playback, media::MediaPlayer& player,
                                 Window window)
    : playback_(playback), player_(player), window_(std::move(window)) {}

desktop::PlayerState DesktopControls::state() const {
    desktop::PlayerState state;
    const playback::CommandStates& commands = playback_.commands();
    // The buttons tell what plays. Play and pause mean something whether the file plays or not;
    // whether the user can give any command now depends on the window, which the playlist and
    // about windows disable.
    state.status = desktop::statusFromButtons(commands.pause, commands.stop);
    state.takesInput = window_.enabled();
    const bool loaded = !playback_.fileName().empty();
    state.canPlay = playback_.hasSomethingToPlay();
    state.canPause = loaded;
    state.canStop = loaded;
    state.canGoPrevious = commands.previous;
    state.canGoNext = commands.next;
    state.canSeek = playback_.progressBar().enabled();
    state.canSetVolume = window_.volumeBarEnabled();
    state.canQuit = true;
    switch (playback_.looping()) {
        case playback::Looping::RepeatOne:
            state.loop = desktop::LoopStatus::Track;
            break;
        case playback::Looping::LoopAll:
            state.loop = desktop::LoopStatus::Playlist;
            break;
        case playback::Looping::None:
            state.loop = desktop::LoopStatus::None;
            break;
    }
    state.fileName = QByteArray::fromStdString(player_.FileName());
    media::MediaDevice& device = player_.device();
    if (device.isOpen()) {
        std::int64_t value = 0;
        if (device.length(value) == media::kOk) {
            state.length = value;
        }
        if (device.position(value) == media::kOk) {
            state.position = value;
        }
    }
    state.volumeBarPosition = window_.volumeBarPosition();
    return state;
}

void DesktopControls::run(void (playback::PlaybackModel::*routine)()) {
    playback::PlaybackModel& playback = playback_;
    window_.runReported([&playback, routine] { (playback.*routine)(); });
}

void DesktopControls::play() {
    run(&playback::PlaybackModel::play);
}
void DesktopControls::pause() {
    run(&playback::PlaybackModel::pause);
}
void DesktopControls::stop() {
    run(&playback::PlaybackModel::stop);
}
void DesktopControls::next() {
    run(&playback::PlaybackModel::next);
}
void DesktopControls::previous() {
    run(&playback::PlaybackModel::previous);
}
void DesktopControls::raise() {
    window_.raise();
}
void DesktopControls::quit() {
    window_.quit();
}

// A step of the user on the bar: the seek it makes is reported as a drag's would be.
void DesktopControls::seekTo(qint64 units) {
    const int position = playback::toBarValue(units);
    playback::PlaybackModel& playback = playback_;
    window_.runReported([&playback, position] { playback.moveProgressBar(position); });
}

void DesktopControls::setVolumeBarPosition(int position) {
    window_.moveVolumeBar(position);
}

void DesktopControls::setLoopStatus(desktop::LoopStatus loop) {
    playback::Looping looping = playback::Looping::None;
    if (loop == desktop::LoopStatus::Track) {
        looping = playback::Looping::RepeatOne;
    } else if (loop == desktop::LoopStatus::Playlist) {
        looping = playback::Looping::LoopAll;
    }
    playback::PlaybackModel& playback = playback_;
    window_.runReported([&playback, looping] { playback.setLooping(looping); });
}

// As a drop of the one file plays it.
void DesktopControls::openFile(const QByteArray& fileName) {
    playback::PlaybackModel& playback = playback_;
    window_.runReported([&playback, fileName] { playback.openOne(fileName); });
}

namespace {

// The tags of the file the media player opened for `fileName`: the command line's name comes with
// a leading blank, which the media player drops where only the name without it exists.
desktop::TrackTags readTags(const QByteArray& fileName) {
    const media::FileTags found = media::readFileTags(media::nameAsMeant(fileName.toStdString()));
    desktop::TrackTags tags;
    tags.title = desktop::tagText(QByteArray::fromStdString(found.title));
    tags.artist = desktop::tagText(QByteArray::fromStdString(found.artist));
    tags.album = desktop::tagText(QByteArray::fromStdString(found.album));
    tags.trackNumber = desktop::trackNumberOf(QByteArray::fromStdString(found.track));
    tags.picture = QByteArray::fromStdString(found.picture);
    return tags;
}

}  // namespace

// Reads the file alone: no player state, so that it may run on any thread.
desktop::TagReader DesktopControls::tagReader() const {
    return readTags;
}
