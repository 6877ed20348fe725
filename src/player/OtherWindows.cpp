#include <QApplication>
#include <QToolButton>

#include "about/AboutWindow.h"
#include "association/AssociationWindow.h"
#include "media/MediaPlayer.h"
#include "platform/StatusBar.h"
#include "player/MainWindow.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistWindow.h"

// The playlist, about and association windows as the main window shows them, and playback
// started from the playlist window.

void MainWindow::showPlaylistWindow() {
    if (playlistWindow_ == nullptr) {
        return;
    }
    playlistWindow_->show();
    setEnabled(false);
}

// Modeless, yet the main window takes no input until the about window closes again.
void MainWindow::showAboutWindow() {
    if (aboutWindow_ == nullptr) {
        return;
    }
    aboutWindow_->show();
    aboutWindow_->raise();
    aboutWindow_->activateWindow();
    setEnabled(false);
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

void MainWindow::playEntry(int index) {
    MediaPlayer.Close();
    loadFile(playlist.text(index));
    setEnabled(true);
    if (playlistWindow_ != nullptr) {
        playlistWindow_->hide();
    }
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
