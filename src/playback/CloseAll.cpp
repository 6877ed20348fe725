/*
 * Ends playback and resets the model to nothing loaded, with play as the one command set here that
 * stays enabled.
 */
#include "media/MediaPlayer.h"
#include "playback/PlaybackModel.h"

// Close all: back to the idle state.

namespace playback {

void PlaybackModel::closeAll() {
    Command command(*this);
    // In mode None nextStep() answers Nothing, so no list offers a following file any more.
    playMode_ = PlayMode::None;
    stopTimer();
    player_.Close();
    loadFile({});
    bar_.setEnabled(false);
    bar_.setMax(1);
    bar_.setMin(1);
    commands_.closeAll = false;
    commands_.play = true;
    commands_.pause = false;
    commands_.stop = false;
    commands_.previous = false;
    commands_.next = false;
    commands_.stepBack = false;
    commands_.stepForward = false;
    texts_.fileName.clear();
    texts_.elapsed = QStringLiteral("00:00");
    texts_.total = QStringLiteral("00:00");
    clearTrackMenu();
    texts_.state = QStringLiteral("没有播放");
    texts_.fileName.clear();
    texts_.mode = QStringLiteral("播放方式");
}

}  // namespace playback
