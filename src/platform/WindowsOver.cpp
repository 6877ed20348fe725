/*
 * Shows ordinary windows over a main window that stays disabled meanwhile, and enables it again on
 * hide or close. The windows that show() remembers are those bringBack() raises.
 */
#include "platform/WindowsOver.h"

#include <QWindow>

namespace platform {

WindowsOver::WindowsOver(QWidget& mainWindow) : mainWindow_(mainWindow) {}

void WindowsOver::show(QWidget& window) {
    // Set before the window is shown, so that the manager sees it when it maps the window.
    window.winId();
    // winId() creates the native window; without these two calls windowHandle() could still be
    // null below.
    mainWindow_.winId();
    window.windowHandle()->setTransientParent(mainWindow_.windowHandle());
    if (!windows_.contains(&window)) {
        windows_.append(&window);
    }
    window.show();
    window.raise();
    window.activateWindow();
    mainWindow_.setEnabled(false);
}

void WindowsOver::hide(QWidget* window) {
    closed(mainWindow_);
    if (window != nullptr) {
        window->hide();
    }
}

void WindowsOver::bringBack() const {
    if (mainWindow_.isEnabled()) {
        return;
    }
    for (QWidget* window : windows_) {
        // A QPointer turns null when its window is deleted, so entries may be dead.
        if (window != nullptr && window->isVisible()) {
            if (window->isMinimized()) {
                window->showNormal();
            }
            window->raise();
            window->activateWindow();
        }
    }
}

void WindowsOver::closed(QWidget& mainWindow) {
    mainWindow.setEnabled(true);
}

}  // namespace platform
