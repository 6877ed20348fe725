#include <QApplication>

#include "player/MainWindow.h"

// The playlist, about and association windows as the main window shows them. The windows are
// plain widgets here: each sets its own first focus when it shows.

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
