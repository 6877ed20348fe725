#include "media/MediaPlayer.h"
#include "playback/NextFile.h"
#include "playback/PlaybackModel.h"
#include "playback/ShortName.h"
#include "playlist/PlaylistModel.h"

// Transport commands: pause, stop, back, forward, next, previous.

namespace playback {

namespace {

// The step of back and forward, in device units (9.57 s at 1045 units a second).
constexpr std::int64_t kSeekStep = 10000;

}  // namespace

void PlaybackModel::pause() {
    Command command(*this);
    player_.Stop();
    commands_.play = true;
    commands_.pause = false;
    commands_.pauseItem = false;
    commands_.stop = true;
    commands_.stopItem = true;
    stopTimer();
    // startPlayback() then plays on from here without opening the file again.
    paused_ = true;
    texts_.fileName = shortNameText(player_.FileName());
    texts_.state = QStringLiteral("暂停播放。。。");
}

void PlaybackModel::stop() {
    Command command(*this);
    // Reopening leaves the file open, stopped and at its start.
    player_.Close();
    player_.Open();
    commands_.play = true;
    commands_.pause = false;
    commands_.stop = false;
    stopTimer();
    bar_.setPosition(bar_.min());
    texts_.fileName = shortNameText(player_.FileName());
    texts_.state = QStringLiteral("停止播放...");
}

void PlaybackModel::previous() {
    Command command(*this);
    using Kind = NextStep::Kind;
    stopTimer();
    if (playMode_ == PlayMode::Multi) {
        const NextStep step = nextStep(playMode_, trackIndex_, static_cast<int>(trackFiles_.size()),
                                       loopAll_, Direction::Back);
        if (step.kind == Kind::GoTo) {
            checkTrack(trackIndex_, false);
            loadFile(trackFile(step.index));
            trackIndex_ = step.index;
            checkTrack(trackIndex_, true);
            paused_ = false;
            startPlayback();
        } else if (step.kind == Kind::WrapTo) {
            checkTrack(static_cast<int>(trackMenu_.captions.size()) - 1, true);
            checkTrack(0, false);
            loadFile(trackFile(step.index));
            trackIndex_ = step.index;
            player_.setPosition(0);
            paused_ = false;
            startPlayback();
        } else {
            closeAll();
        }
    } else if (playMode_ == PlayMode::List) {
        const int current = playlist_.currentIndex();
        const NextStep step =
            nextStep(playMode_, current, playlist_.count(), loopAll_, Direction::Back);
        if (step.kind == Kind::GoTo) {
            player_.Close();
            playlist_.setSelected(current, false);
            playlist_.setSelected(step.index, true);
            loadFile(playlist_.text(playlist_.currentIndex()));
            paused_ = false;
            startPlayback();
        } else if (step.kind == Kind::WrapTo) {
            playlist_.setSelected(0, false);
            playlist_.setSelected(step.index, true);
            loadFile(playlist_.text(playlist_.currentIndex()));
            player_.setPosition(0);
            paused_ = false;
            startPlayback();
        } else {
            playlist_.setSelected(0, false);
            playlist_.setSelected(0, true);
            closeAll();
        }
    }
    // Play modes None and Single have no previous file: only the timer stops.
}

void PlaybackModel::next() {
    Command command(*this);
    // The device stands stopped at the end; the next tick treats it as a file that has ended.
    player_.setPosition(player_.Length());
}

void PlaybackModel::stepBack() {
    Command command(*this);
    if (player_.Position() <= kSeekStep) {
        return;
    }
    player_.setPosition(player_.Position() - kSeekStep);
    // The seek left the device stopped, so moving the bar causes no seek of its own.
    bar_.setPosition(toBarValue(player_.Position()));
    player_.Play();
}

void PlaybackModel::stepForward() {
    Command command(*this);
    if (player_.Position() >= player_.Length() - kSeekStep) {
        return;
    }
    player_.setPosition(player_.Position() + kSeekStep);
    bar_.setPosition(toBarValue(player_.Position()));
    player_.Play();
}

}  // namespace playback
