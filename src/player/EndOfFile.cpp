/*
 * Picks what follows when a file ends, and holds the two switches that steer the choice. The end
 * handler looks at repeat-one first, then at the play mode, where playback::nextStep() answers
 * with a step to another file, a wrap or neither; neither leads to closeAll(). Repeat-one is
 * carried by the progress bar's selection and loop-all by the check mark of N28, so the toggles
 * act on the next end of file.
 */
#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QToolButton>

#include "media/MediaPlayer.h"
#include "platform/StatusBar.h"
#include "platform/TrackBar.h"
#include "playback/NextFile.h"
#include "player/MainWindow.h"
#include "player/Pictures.h"
#include "player/PlaybackSupport.h"
#include "player/TimeText.h"
#include "playlist/PlaylistModel.h"

// The end of a file: repeat one, loop all, and what plays next.

namespace {

// The band that repeat-one shows over the start of the progress bar.
constexpr int kRepeatBandEnd = 30000;

// The same picture FormCreate gives ToolButton9 at start, while repeat-one is off.
constexpr int kRepeatOffImage = 6;
constexpr int kRepeatOnImage = 7;

}  // namespace

void MainWindow::continueAfterEnd() {
    using playback::PlayMode;
    using Kind = playback::NextStep::Kind;
    // The catch only notes the failure, so handlePlaybackFailure() runs outside the try and
    // anything it throws reaches the caller.
    bool failed = false;
    try {
        // The bar's selection end is the repeat switch: loop-all clears it without touching
        // the repeat button.
        if (repeatOneArmed()) {
            MediaPlayer.Open();
            MediaPlayer.setPosition(0);
            MediaPlayer.Play();
        } else if (playMode_ == PlayMode::Single) {
            // A single file counts as entry 0 of 1, so a wrap means playing it again.
            if (playback::nextStep(playMode_, 0, 1, loopAll(), playback::Direction::Forward).kind ==
                Kind::WrapTo) {
                MediaPlayer.setPosition(0);
                startPlayback();
            } else {
                closeAll();
            }
        } else if (playMode_ == PlayMode::Multi) {
            const playback::NextStep step =
                playback::nextStep(playMode_, trackIndex_, static_cast<int>(trackFiles_.size()),
                                   loopAll(), playback::Direction::Forward);
            if (step.kind == Kind::GoTo) {
                // The mark must go before trackIndex_ changes: moving from 1 to 2 unchecks item 1,
                // then checks item 2.
                playback::trackItem(*menu, trackIndex_)->setChecked(false);
                trackIndex_ = step.index;
                playback::trackItem(*menu, trackIndex_)->setChecked(true);
                loadFile(playback::trackFile(trackFiles_, trackIndex_));
                startFollowingFile();
            } else if (step.kind == Kind::WrapTo) {
                // The mark is taken from the last menu item, index 4 of 5. Unchecking comes first,
                // so a menu with one item ends up checked.
                playback::trackItem(*menu, static_cast<int>(menu->actions().size()) - 1)
                    ->setChecked(false);
                playback::trackItem(*menu, step.index)->setChecked(true);
                loadFile(playback::trackFile(trackFiles_, step.index));
                trackIndex_ = step.index;
                paused_ = false;
                play();
            } else {
                closeAll();
            }
        } else if (playMode_ == PlayMode::List) {
            const int current = playlist.currentIndex();
            const playback::NextStep step = playback::nextStep(
                playMode_, current, playlist.count(), loopAll(), playback::Direction::Forward);
            if (step.kind == Kind::GoTo) {
                MediaPlayer.Close();
                playlist.setSelected(current, false);
                playlist.setSelected(step.index, true);
                // The name is looked up through currentIndex(), so the selection has to move
                // before this line.
                loadFile(playlist.text(playlist.currentIndex()));
                startFollowingFile();
            } else if (step.kind == Kind::WrapTo) {
                playlist.setSelected(step.index, true);
                playlist.setSelected(playlist.count() - 1, false);
                loadFile(playlist.text(step.index));
                paused_ = false;
                startPlayback();
            } else {
                // The list ran out: the selection returns to the first entry before everything
                // closes.
                playlist.setSelected(current, false);
                playlist.setSelected(0, true);
                closeAll();
            }
        }
        // Play mode 0: nothing is loaded, nothing follows.
    } catch (...) {
        failed = true;
    }
    if (failed) {
        handlePlaybackFailure();
    }
}

// Expects loadFile() to have been called for the new file. The length is read last, once the file
// is open and playing.
void MainWindow::startFollowingFile() {
    playBar->setPanelText(3, playback::shortNameText(MediaPlayer.FileName()));
    MediaPlayer.Open();
    MediaPlayer.setPosition(0);
    // Held at the bar's minimum.
    Track->setPosition(0);
    play();
    playBar->setPanelText(1, totalTimeText(MediaPlayer.Length()));
}

void MainWindow::toggleRepeatOne() {
    if (!repeatOne_) {
        ToolButton9->setIcon(pictures::buttonIcon(ImageList1.value(kRepeatOnImage)));
        Track->setSelStart(0);
        // This selection end arms the repeat; repeatOne_ only tells which way the next click
        // switches.
        Track->setSelEnd(kRepeatBandEnd);
        ToolButton9->setToolTip(QStringLiteral("取消循环播放"));
        repeatOne_ = true;
    } else {
        ToolButton9->setIcon(pictures::buttonIcon(ImageList1.value(kRepeatOffImage)));
        Track->setSelEnd(0);
        repeatOne_ = false;
        ToolButton9->setToolTip(QStringLiteral("循环播放"));
    }
}

void MainWindow::toggleLoopAll() {
    if (loopAll()) {
        N28->setChecked(false);
        ToolButton9->setEnabled(true);
    } else {
        N28->setChecked(true);
        // Disarms repeat-one, which would otherwise win over loop-all in continueAfterEnd();
        // repeatOne_ and the button's picture stay as they are.
        Track->setSelEnd(0);
        ToolButton9->setEnabled(false);
    }
}
