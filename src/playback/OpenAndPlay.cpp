#include <QScopedValueRollback>
#include <utility>

#include "media/MediaPlayer.h"
#include "platform/Dialogs.h"
#include "platform/FileNames.h"
#include "playback/PlaybackModel.h"
#include "playback/TimeText.h"
#include "playlist/PlaylistModel.h"

// Opening files and starting playback.

namespace playback {

namespace {

// Three entries, each shown under its own pattern; the first is selected.
const QString kOpenFilter = QStringLiteral("*.mp3|*.mp3|*.wav;*.avi|*.wav;*.avi|*.*|*.*");

platform::FileDialogRequest openRequest(bool several) {
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Kind::Open;
    request.filter = kOpenFilter;
    request.filterIndex = 1;
    request.multiSelect = several;
    // A typed name of a missing file goes through and meets the missing-file question.
    request.mustExist = false;
    return request;
}

}  // namespace

// The track list changes only together with the track menu, so that every item, shown or set
// aside, always starts its own file.
void PlaybackModel::openSeveral() {
    Command command(*this);
    QList<QByteArray> files;
    ask([&] { files = dialogs_.chooseFiles(dialogParent_, openRequest(true)); });
    if (files.isEmpty()) {
        return;
    }
    openSeveral(files);
}

void PlaybackModel::openSeveral(const QList<QByteArray>& files) {
    Command command(*this);
    if (files.isEmpty()) {
        return;
    }
    paused_ = false;
    if (files.size() == 1) {
        loadFile(files.first());
        playMode_ = PlayMode::Single;
        texts_.mode = QStringLiteral("单曲播放");
    } else {
        loadFile(files.first());
        playMode_ = PlayMode::Multi;
        trackIndex_ = 0;
        trackFiles_ = files;
        fillTrackMenu();
        texts_.mode = QStringLiteral("多曲播放");
    }
    startPlayback();
}

void PlaybackModel::openOne() {
    Command command(*this);
    QList<QByteArray> files;
    ask([&] { files = dialogs_.chooseFiles(dialogParent_, openRequest(false)); });
    if (files.isEmpty()) {
        return;
    }
    openOne(files.first());
}

void PlaybackModel::openOne(const QByteArray& file) {
    Command command(*this);
    player_.Close();
    loadFile(file);
    playMode_ = PlayMode::Single;
    paused_ = false;
    texts_.mode = QStringLiteral("单曲播放");
    startPlayback();
}

void PlaybackModel::play() {
    Command command(*this);
    if (player_.FileName().empty() && playlist_.count() == 0) {
        openSeveral();
        return;
    }
    if (player_.FileName().empty()) {
        loadFile(playlist_.text(0));
        playMode_ = PlayMode::List;
        paused_ = false;
        texts_.mode = QStringLiteral("文件列表播放");
    }
    startPlayback();
}

void PlaybackModel::startPlayback(bool mayBeSounding) {
    Command command(*this);
    // The program is ending: a command that went on after a box closed by the end of the
    // session starts nothing.
    if (exiting_) {
        return;
    }
    bool failed = false;
    try {
        // Paused, the file plays on from where it stopped; at the end of a file the one that
        // follows is opened, also when it sounds already.
        if (!paused_ || endWithFollowing_.active) {
            openLoadedFile();
        }
        player_.Play();
        {
            // A new maximum may move the bar, which seeks when the device plays far from it;
            // the command line's file may sound from before the window, as it is to go on.
            const QScopedValueRollback<bool> sounding(barSetUpOfSoundingFile_, mayBeSounding);
            bar_.setMin(1);
            bar_.setMax(toBarValue(player_.Length()));
        }
        texts_.fileName = platform::shortNameText(player_.FileName());
        texts_.total = totalTimeText(player_.Length());
        commands_.play = false;
        commands_.pause = true;
        commands_.stop = true;
        commands_.stepBack = true;
        commands_.stepForward = true;
        commands_.playItem = false;
        commands_.stopItem = true;
        commands_.pauseItem = true;
        commands_.forwardBackItems = true;
        commands_.closeAll = true;
        startTimer();
        if (playMode_ == PlayMode::Multi || playMode_ == PlayMode::List) {
            commands_.previous = true;
            commands_.next = true;
            if (playMode_ == PlayMode::List) {
                trackMenu_.visible = false;
            }
        } else {
            // A start in play mode None or Single leaves previous and next as they were.
            trackMenu_.visible = false;
        }
        texts_.state = QStringLiteral("正在播放......");
    } catch (...) {
        failed = true;
    }
    // Handled outside the catch block: the boxes below run a modal loop and may start the
    // next file, which must not happen inside the handling of this failure.
    if (failed) {
        handlePlaybackFailure();
    }
}

void PlaybackModel::handlePlaybackFailure() {
    Command command(*this);
    stopTimer();
    // A missing or unsupported file: OK goes on with the next file, anything else closes all.
    const auto askToGoOn = [this](const QString& text) {
        platform::Answer answer = platform::Answer::Cancel;
        ask([&] {
            answer = dialogs_.message(dialogParent_, text, QStringLiteral("星帆MP3"),
                                      platform::Buttons::OkCancel);
        });
        // The session ended while the box was open: the end has closed everything already.
        if (exiting_) {
            return;
        }
        if (answer == platform::Answer::Ok) {
            continueAfterEnd();
        } else {
            closeAll();
        }
    };
    switch (player_.Error()) {
        case media::kErrFileNotFound:
            askToGoOn(QStringLiteral("系统找不到要播放的文件，是否继续？"));
            break;
        case media::kErrInternal:
            ask([&] {
                dialogs_.message(dialogParent_,
                                 QStringLiteral("声音设备正在使用或声音设备错误") +
                                     QStringLiteral("\n\r") + QStringLiteral("       请重新启动"),
                                 QStringLiteral("星帆MP3播放器"), platform::Buttons::Ok);
            });
            closeAll();
            break;
        case media::kErrExtensionNotFound:
            askToGoOn(QStringLiteral("系统不支持的文件类型，是否继续？"));
            break;
        default:
            // Any other code: the timer stays stopped and the commands stay as the failed
            // routine left them.
            break;
    }
}

void PlaybackModel::playCommandLineFile() {
    Command command(*this);
    // A name ending in ".qyl" is a playlist, which the playlist window loads and plays.
    if (commandLine_.isEmpty() || platform::isPlaylistName(commandLine_)) {
        return;
    }
    // Unchanged, leading blank included: the media player drops it when only the name
    // without it exists.
    loadFile(commandLine_);
    playMode_ = PlayMode::Single;
    startPlayback(true);
}

// Whatever the play command did, the mode's panel and previous and next are set after it.
void PlaybackModel::playEntry(int index) {
    Command command(*this);
    player_.Close();
    loadFile(playlist_.text(index));
    playMode_ = PlayMode::List;
    paused_ = false;
    play();
    texts_.mode = QStringLiteral("文件列表播放");
    const bool several = playlist_.count() != 1;
    commands_.previous = several;
    commands_.next = several;
}

void PlaybackModel::playCommandLinePlaylist() {
    Command command(*this);
    loadFile(playlist_.text(0));
    play();
    // Only now: the first start still sees the play mode of the start-up.
    playMode_ = PlayMode::List;
}

}  // namespace playback
