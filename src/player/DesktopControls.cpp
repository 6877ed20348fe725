#include "player/DesktopControls.h"

#include <QDBusConnection>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

#include "desktop/MprisService.h"
#include "media/MediaPlayer.h"
#include "platform/TrackBar.h"
#include "player/MainWindow.h"
#include "player/PlaybackSupport.h"

DesktopControls::DesktopControls(MainWindow& window, media::MediaPlayer& player)
    : window_(window), player_(player) {}

desktop::PlayerState DesktopControls::state() const {
    desktop::PlayerState state;
    // The buttons' own states tell what plays; whether the user can press them now also
    // depends on the window, which the playlist and about windows disable.
    state.status = desktop::statusFromButtons(window_.meplay2->isEnabledTo(&window_),
                                              window_.meplay3->isEnabledTo(&window_));
    state.canPlay = window_.meplay1->isEnabled();
    state.canPause = window_.meplay2->isEnabled();
    state.canStop = window_.meplay3->isEnabled();
    state.canGoPrevious = window_.meplay4->isEnabled();
    state.canGoNext = window_.meplay5->isEnabled();
    state.canSeek = window_.Track->isEnabled();
    state.canSetVolume = window_.TrackBar2->isEnabled();
    state.canQuit = window_.isEnabled();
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
    state.volumeBarPosition = window_.TrackBar2->Position();
    return state;
}

void DesktopControls::run(void (MainWindow::*routine)()) {
    MainWindow& window = window_;
    window.runReported([&window, routine] { (window.*routine)(); });
}

void DesktopControls::play() {
    run(&MainWindow::play);
}
void DesktopControls::pause() {
    run(&MainWindow::pause);
}
void DesktopControls::stop() {
    run(&MainWindow::stop);
}
void DesktopControls::next() {
    run(&MainWindow::next);
}
void DesktopControls::previous() {
    run(&MainWindow::previous);
}
void DesktopControls::raise() {
    run(&MainWindow::bringToFront);
}
void DesktopControls::quit() {
    run(&MainWindow::exitProgram);
}

// A step of the user on the bar: its change routine runs, reported as a drag's would be.
void DesktopControls::seekTo(qint64 units) {
    window_.Track->userMoveTo(playback::toBarValue(units));
}

void DesktopControls::setVolumeBarPosition(int position) {
    window_.TrackBar2->userMoveTo(position);
}

// ---- The main window's side ----------------------------------------------------------------

void MainWindow::offerMediaControls() {
    offerMediaControls(QDBusConnection::sessionBus());
}

void MainWindow::offerMediaControls(const QDBusConnection& bus) {
    mediaControls_.reset();
    if (!desktopControls_) {
        desktopControls_ = std::make_unique<DesktopControls>(*this, MediaPlayer);
    }
    mediaControls_ = desktop::startMprisService(*desktopControls_, bus, stderr);
    if (stateChangeNotice_ == nullptr) {
        // Every change of one turn of the event loop is told once, after it.
        stateChangeNotice_ = new QTimer(this);
        stateChangeNotice_->setSingleShot(true);
        stateChangeNotice_->setInterval(0);
        connect(stateChangeNotice_, &QTimer::timeout, this, [this] {
            if (mediaControls_) {
                mediaControls_->refresh();
            }
        });
    }
}

void MainWindow::noteStateChange() {
    if (mediaControls_ && stateChangeNotice_ != nullptr && !stateChangeNotice_->isActive()) {
        stateChangeNotice_->start();
    }
}
