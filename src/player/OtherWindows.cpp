#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QToolButton>
#include <QWindow>
#include <initializer_list>

#include "about/AboutWindow.h"
#include "association/AssociationWindow.h"
#include "platform/StatusBar.h"
#include "player/MainWindow.h"
#include "playlist/ListBoxView.h"
#include "playlist/PlaylistWindow.h"

// The playlist, about and association windows as the main window shows them.

namespace {

// A window shown over the main one belongs to it for the window manager: it stays above it, is
// minimised and restored with it and has no task-list entry of its own to get lost behind. Set
// before the window is shown, so that the manager sees it when it maps the window.
void keepOver(QWidget& window, QWidget& mainWindow) {
    window.winId();
    mainWindow.winId();
    window.windowHandle()->setTransientParent(mainWindow.windowHandle());
}

}  // namespace

// The list takes the keys at once: the main window behind it takes none.
void MainWindow::showPlaylistWindow() {
    if (playlistWindow_ == nullptr) {
        return;
    }
    keepOver(*playlistWindow_, *this);
    playlistWindow_->show();
    playlistWindow_->raise();
    playlistWindow_->activateWindow();
    playlistWindow_->ListBox->setFocus(Qt::ActiveWindowFocusReason);
    setEnabled(false);
}

// Modeless, yet the main window takes no input until the about window closes again.
void MainWindow::showAboutWindow() {
    if (aboutWindow_ == nullptr) {
        return;
    }
    keepOver(*aboutWindow_, *this);
    aboutWindow_->show();
    aboutWindow_->raise();
    aboutWindow_->activateWindow();
    aboutWindow_->BitBtn2->setFocus(Qt::ActiveWindowFocusReason);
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

void MainWindow::bringBackWindowsOverThis() {
    if (isEnabled()) {
        return;
    }
    for (QWidget* window : std::initializer_list<QWidget*>{playlistWindow_, aboutWindow_}) {
        if (window != nullptr && window->isVisible()) {
            if (window->isMinimized()) {
                window->showNormal();
            }
            window->raise();
            window->activateWindow();
        }
    }
}

// The playlist and about windows disable this one while they are shown: the desktop's controls
// follow. Restoring or activating this window brings back a window that is shown over it.
void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        noteStateChange();
    }
    const bool restored = event->type() == QEvent::WindowStateChange && !isMinimized();
    const bool activated = event->type() == QEvent::ActivationChange && isActiveWindow();
    if (restored || activated) {
        bringBackWindowsOverThis();
    }
}
