#include <QDBusConnection>
#include <QTimer>
#include <cstdio>

#include "desktop/MprisService.h"
#include "platform/TrackBar.h"
#include "player/DesktopControls.h"
#include "player/MainWindow.h"

// The desktop's media controls on the session bus, wired to the player and this window.

void MainWindow::offerMediaControls() {
    offerMediaControls(QDBusConnection::sessionBus());
}

void MainWindow::offerMediaControls(const QDBusConnection& bus) {
    mediaControls_.reset();
    if (!desktopControls_) {
        DesktopControls::Window window;
        window.enabled = [this] { return takesInput(); };
        window.volumeBarPosition = [this] { return volume_.position(); };
        // Muting parks the bar where the user cannot move it.
        window.volumeBarEnabled = [this] { return !volume_.muted(); };
        window.moveVolumeBar = [this](int position) { TrackBar2->userMoveTo(position); };
        window.raise = [this] { runReported([this] { bringToFront(); }); };
        window.quit = [this] { runReported([this] { exitProgram(); }); };
        window.runReported = [this](const std::function<void()>& command) { runReported(command); };
        desktopControls_ = std::make_unique<DesktopControls>(playback_, MediaPlayer, window);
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
