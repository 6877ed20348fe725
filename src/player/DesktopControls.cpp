#include "player/DesktopControls.h"

#include <utility>

#include "media/MediaPlayer.h"
#include "playback/PlaybackModel.h"

DesktopControls::DesktopControls(playback::PlaybackModel& playback, media::MediaPlayer& player,
                                 Window window)
    : playback_(playback), player_(player), window_(std::move(window)) {}

desktop::PlayerState DesktopControls::state() const {
    desktop::PlayerState state;
    const playback::CommandStates& commands = playback_.commands();
    // The commands tell what plays; whether the user can give them now also depends on the
    // window, which the playlist and about windows disable.
    state.status = desktop::statusFromButtons(commands.pause, commands.stop);
    const bool enabled = window_.enabled();
    state.canPlay = commands.play && enabled;
    state.canPause = commands.pause && enabled;
    state.canStop = commands.stop && enabled;
    state.canGoPrevious = commands.previous && enabled;
    state.canGoNext = commands.next && enabled;
    state.canSeek = playback_.progressBar().enabled() && enabled;
    state.canSetVolume = window_.volumeBarEnabled() && enabled;
    state.canQuit = enabled;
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
