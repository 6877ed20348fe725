#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "media/MediaPlayer.h"
#include "platform/Dialogs.h"
#include "platform/StatusBar.h"
#include "platform/TrackBar.h"
#include "player/MainWindow.h"
#include "player/PlaybackSupport.h"
#include "player/TimeText.h"
#include "playlist/PlaylistModel.h"

// Opening files and starting playback.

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

// The last four bytes in upper case (the whole name when shorter); only a to z change, so a
// name in any encoding compares by its bytes.
QByteArray upperTail(const QByteArray& name) {
    QByteArray tail = name.right(4);
    for (char& c : tail) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return tail;
}

}  // namespace

void MainWindow::loadFile(const QByteArray& fileName) {
    MediaPlayer.setFileName(fileName.toStdString());
}

// The track list changes only together with the track menu, so that every item, shown or set
// aside, always starts its own file.
void MainWindow::openSeveral() {
    const QList<QByteArray> files = dialogs.chooseFiles(this, openRequest(true));
    if (files.isEmpty()) {
        return;
    }
    openSeveral(files);
}

void MainWindow::openSeveral(const QList<QByteArray>& files) {
    if (files.isEmpty()) {
        return;
    }
    paused_ = false;
    if (files.size() == 1) {
        loadFile(files.first());
        playMode_ = playback::PlayMode::Single;
        playBar->setPanelText(4, QStringLiteral("单曲播放"));
    } else {
        loadFile(files.first());
        playMode_ = playback::PlayMode::Multi;
        trackIndex_ = 0;
        trackFiles_ = files;
        fillTrackMenu();
        playBar->setPanelText(4, QStringLiteral("多曲播放"));
    }
    startPlayback();
}

void MainWindow::openOne() {
    const QList<QByteArray> files = dialogs.chooseFiles(this, openRequest(false));
    if (files.isEmpty()) {
        return;
    }
    openOne(files.first());
}

void MainWindow::openOne(const QByteArray& file) {
    MediaPlayer.Close();
    loadFile(file);
    playMode_ = playback::PlayMode::Single;
    paused_ = false;
    playBar->setPanelText(4, QStringLiteral("单曲播放"));
    startPlayback();
}

void MainWindow::play() {
    if (MediaPlayer.FileName().empty() && playlist.count() == 0) {
        openSeveral();
        return;
    }
    if (MediaPlayer.FileName().empty()) {
        loadFile(playlist.text(0));
        playMode_ = playback::PlayMode::List;
        paused_ = false;
        playBar->setPanelText(4, QStringLiteral("文件列表播放"));
    }
    startPlayback();
}

void MainWindow::startPlayback() {
    // The program is ending: a command that went on after a box closed by the end of the
    // session starts nothing.
    if (exiting_) {
        return;
    }
    bool failed = false;
    try {
        if (!paused_) {
            MediaPlayer.Open();
        }
        MediaPlayer.Play();
        Track->setMin(1);
        Track->setMax(playback::toBarValue(MediaPlayer.Length()));
        playBar->setPanelText(3, playback::shortNameText(MediaPlayer.FileName()));
        playBar->setPanelText(1, totalTimeText(MediaPlayer.Length()));
        meplay1->setEnabled(false);
        meplay2->setEnabled(true);
        meplay3->setEnabled(true);
        meplay6->setEnabled(true);
        meplay7->setEnabled(true);
        N9->setEnabled(false);
        N10->setEnabled(true);
        N11->setEnabled(true);
        N13->setEnabled(true);
        N14->setEnabled(true);
        ToolButton5->setEnabled(true);
        N6->setEnabled(true);
        // Enabling a running timer must not restart its second.
        if (!Timer->isActive()) {
            Timer->start();
        }
        if (playMode_ == playback::PlayMode::Multi || playMode_ == playback::PlayMode::List) {
            meplay4->setEnabled(true);
            meplay5->setEnabled(true);
            if (playMode_ == playback::PlayMode::List) {
                menu->menuAction()->setVisible(false);
            }
        } else {
            menu->menuAction()->setVisible(false);
        }
        playBar->setPanelText(2, QStringLiteral("正在播放......"));
    } catch (...) {
        failed = true;
    }
    // Handled outside the catch block: the boxes below run a modal loop and may start the
    // next file, which must not happen inside the handling of this failure.
    if (failed) {
        handlePlaybackFailure();
    }
}

void MainWindow::handlePlaybackFailure() {
    Timer->stop();
    // A missing or unsupported file: OK goes on with the next file, anything else closes all.
    const auto askToGoOn = [this](const QString& text) {
        const platform::Answer answer =
            dialogs.message(this, text, QStringLiteral("星帆MP3"), platform::Buttons::OkCancel);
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
    switch (MediaPlayer.Error()) {
        case media::kErrFileNotFound:
            askToGoOn(QStringLiteral("系统找不到要播放的文件，是否继续？"));
            break;
        case media::kErrInternal:
            dialogs.message(this,
                            QStringLiteral("声音设备正在使用或声音设备错误") +
                                QStringLiteral("\n\r") + QStringLiteral("       请重新启动"),
                            QStringLiteral("星帆MP3播放器"), platform::Buttons::Ok);
            closeAll();
            break;
        case media::kErrExtensionNotFound:
            askToGoOn(QStringLiteral("系统不支持的文件类型，是否继续？"));
            break;
        default:
            // Any other code: the timer stays stopped and the controls stay as the failed
            // routine left them.
            break;
    }
}

void MainWindow::playCommandLineFile() {
    // A name ending in ".qyl" is a playlist, which the playlist window loads and plays.
    if (commandLine_.isEmpty() || upperTail(commandLine_) == ".QYL") {
        return;
    }
    // Unchanged, leading blank included: the media player drops it when only the name
    // without it exists.
    loadFile(commandLine_);
    playMode_ = playback::PlayMode::Single;
    startPlayback();
}
