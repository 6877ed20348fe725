#include <utility>

#include "media/MediaPlayer.h"
#include "platform/FileNames.h"
#include "playback/NextFile.h"
#include "playback/PlaybackModel.h"
#include "playback/TimeText.h"
#include "playlist/PlaylistModel.h"

// The end of a file: repeat one, loop all, and what plays next.

namespace playback {

void PlaybackModel::continueAfterEnd() {
    Command command(*this);
    using Kind = NextStep::Kind;
    // The file named as following is what the steps below open (both come from nextStep()): it
    // may sound already, and their open keeps it.
    const EndWithFollowing outer = std::exchange(
        endWithFollowing_, EndWithFollowing{!player_.following().empty() && !exiting_, false});
    bool failed = false;
    try {
        if (repeatArmed_) {
            openLoadedFile();
            seekToStartOfFile();
            player_.Play();
        } else if (playMode_ == PlayMode::Single) {
            if (nextStep(playMode_, 0, 1, loopAll_, Direction::Forward).kind == Kind::WrapTo) {
                seekToStartOfFile();
                startPlayback();
            } else {
                closeAll();
            }
        } else if (playMode_ == PlayMode::Multi) {
            const NextStep step =
                nextStep(playMode_, trackIndex_, static_cast<int>(trackFiles_.size()), loopAll_,
                         Direction::Forward);
            if (step.kind == Kind::GoTo) {
                checkTrack(trackIndex_, false);
                trackIndex_ = step.index;
                checkTrack(trackIndex_, true);
                loadFile(trackFile(trackIndex_));
                startFollowingFile();
            } else if (step.kind == Kind::WrapTo) {
                checkTrack(static_cast<int>(trackMenu_.captions.size()) - 1, false);
                checkTrack(step.index, true);
                loadFile(trackFile(step.index));
                trackIndex_ = step.index;
                paused_ = false;
                play();
            } else {
                closeAll();
            }
        } else if (playMode_ == PlayMode::List) {
            const int current = playlist_.currentIndex();
            const NextStep step =
                nextStep(playMode_, current, playlist_.count(), loopAll_, Direction::Forward);
            if (step.kind == Kind::GoTo) {
                // The open below closes the file anyway, unless it keeps the following one.
                if (!endWithFollowing_.active) {
                    player_.Close();
                }
                playlist_.setSelected(current, false);
                playlist_.setSelected(step.index, true);
                loadFile(playlist_.text(playlist_.currentIndex()));
                startFollowingFile();
            } else if (step.kind == Kind::WrapTo) {
                playlist_.setSelected(step.index, true);
                playlist_.setSelected(playlist_.count() - 1, false);
                loadFile(playlist_.text(step.index));
                paused_ = false;
                startPlayback();
            } else {
                playlist_.setSelected(current, false);
                playlist_.setSelected(0, true);
                closeAll();
            }
        }
        // Play mode None: nothing is loaded, nothing follows.
    } catch (...) {
        failed = true;
    }
    // The failure's questions may go on to other files: they open as without a following one.
    endWithFollowing_ = outer;
    if (failed) {
        handlePlaybackFailure();
    }
}

void PlaybackModel::startFollowingFile() {
    texts_.fileName = platform::shortNameText(player_.FileName());
    openLoadedFile();
    seekToStartOfFile();
    // Held at the bar's minimum.
    bar_.setPosition(0);
    play();
    texts_.total = totalTimeText(player_.Length());
}

// Repeat-one is kept twice: the button's state, and the armed repeat that the end of a file
// tests. Loop-all disarms it without touching the button.
void PlaybackModel::toggleRepeatOne() {
    Command command(*this);
    repeatOne_ = !repeatOne_;
    repeatArmed_ = repeatOne_;
}

void PlaybackModel::toggleLoopAll() {
    Command command(*this);
    if (loopAll_) {
        loopAll_ = false;
        commands_.repeatOne = true;
    } else {
        loopAll_ = true;
        repeatArmed_ = false;
        commands_.repeatOne = false;
    }
}

Looping PlaybackModel::looping() const {
    if (repeatArmed_) {
        return Looping::RepeatOne;
    }
    return loopAll_ ? Looping::LoopAll : Looping::None;
}

void PlaybackModel::setLooping(Looping looping) {
    Command command(*this);
    switch (looping) {
        case Looping::RepeatOne:
            if (loopAll_) {
                toggleLoopAll();
            }
            if (!repeatArmed_) {
                // A button that shows repeat-one without it armed goes off first.
                if (repeatOne_) {
                    toggleRepeatOne();
                }
                toggleRepeatOne();
            }
            break;
        case Looping::LoopAll:
            if (loopAll_ && repeatArmed_) {
                toggleLoopAll();
            }
            if (!loopAll_) {
                toggleLoopAll();
            }
            break;
        case Looping::None:
            if (loopAll_) {
                toggleLoopAll();
            }
            if (repeatOne_) {
                toggleRepeatOne();
            }
            break;
    }
}

void PlaybackModel::setLoopAll(bool on) {
    Command command(*this);
    loopAll_ = on;
    commands_.repeatOne = !on;
}

}  // namespace playback
