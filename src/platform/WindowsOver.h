#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace platform {

// Windows shown over the main window as a dialog is shown over its owner, though they are
// ordinary windows that are only shown and hidden and so keep their state between showings:
// while one is shown the main window takes no input, and the window's close gives the input
// back. Made without a parent, since Qt disables a child window together with its parent.
class WindowsOver {
  public:
    explicit WindowsOver(QWidget& mainWindow);

    // Brings `window` up in front, and the main window takes no input until it closes. The
    // window manager keeps the window with the main window: above it, minimised and restored
    // with it, without a task-list entry of its own to get lost behind. The window sets its
    // own first focus.
    void show(QWidget& window);
    // Hides `window` (if any) without closing it; the main window takes input again first.
    void hide(QWidget* window);
    // The main window was restored or activated while it takes no input: the window shown over
    // it comes back to the front, minimised or not.
    void bringBack() const;

    // A window shown over `mainWindow` closes: the main window takes input again.
    static void closed(QWidget& mainWindow);

  private:
    QWidget& mainWindow_;
    // Every window shown over the main window so far.
    QList<QPointer<QWidget>> windows_;
};

}  // namespace platform
