#include <QApplication>
#include <QEvent>
#include <QToolButton>

#include "media/MediaPlayer.h"
#include "platform/StatusBar.h"
#include "player/MainWindow.h"
#include "playlist/PlaylistModel.h"

// The playlist, about and association windows as the main window shows them, and playback
// started from the playlist window. The windows are plain widgets here: each sets its own first
// focus when it shows.

void MainWindow::showPlaylistWindow() {
    if (playlistWindow_ != nullptr) {
        windowsOver_.show(*playlistWindow_);
    }
}

// Modeless, yet the main window takes no input until the about window closes again.
void MainWindow::showAboutWindow() {
    if (aboutWindow_ != nullptr) {
        windowsOver_.show(*aboutWindow_);
    }
}

// The main window stays usable beside it.
void MainWindow::showAssociationWindow() {
    if (associationWindow_ == nullptr) {
        return;
    }
    // Brought to the front also when it is open already behind other windows.
    associationWindow_->show();
    associationWindow_->raise();
    associationWindow_->activateWindow();
}

void MainWindow::bringToFront() {
    // Every window of the player comes back to the screen, and the main one to the front.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible() && window->isMinimized()) {
            window->showNormal();
        }
    }
    showMinimized();
    showNormal();
    raise();
    activateWindow();
}

// While the playlist or about window is shown over this one, this one takes no input, and the
// desktop's controls follow. Restoring or activating this one brings back the window over it.
void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        noteStateChange();
    }
    const bool restored = event->type() == QEvent::WindowStateChange && !isMinimized();
    const bool activated = event->type() == QEvent::ActivationChange && isActiveWindow();
    if (restored || activated) {
        windowsOver_.bringBack();
    }
}

void MainWindow::playEntry(int index) {
    MediaPlayer.Close();
    loadFile(playlist.text(index));
    windowsOver_.hide(playlistWindow_);
    playMode_ = PlayMode::List;
    paused_ = false;
    play();
    // Whatever the play command did, the panel and the two buttons are set after it.
    playBar->setPanelText(4, QStringLiteral("文件列表播放"));
    const bool several = playlist.count() != 1;
    meplay4->setEnabled(several);
    meplay5->setEnabled(several);
    // Started from the playlist window's button, not from one of this window's.
    noteStateChange();
}

void MainWindow::playCommandLinePlaylist() {
    loadFile(playlist.text(0));
    play();
    // Only now: the first start still sees the main window's own play mode.
    playMode_ = PlayMode::List;
}
