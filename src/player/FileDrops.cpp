#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

#include "desktop/FileDrop.h"
#include "player/MainWindow.h"

// Files dragged onto the main window from the desktop's file manager.

bool MainWindow::takesInput() const {
    return isEnabled() && QApplication::activeModalWidget() == nullptr;
}

void MainWindow::playDroppedFiles(const QList<QByteArray>& names) {
    switch (desktop::mainWindowDropKind(names)) {
        case desktop::MainWindowDropKind::OpenOne:
            playback_.openOne(names.first());
            break;
        case desktop::MainWindowDropKind::OpenSeveral:
            playback_.openSeveral(names);
            break;
        case desktop::MainWindowDropKind::Nothing:
            break;
    }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (takesInput() && !desktop::droppedFileNames(*event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (takesInput()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

// The drop is answered at once and the files play after it, so that the dragging program is not
// held while a file opens or a box asks about it.
void MainWindow::dropEvent(QDropEvent* event) {
    const QList<QByteArray> names = desktop::droppedFileNames(*event->mimeData());
    if (!takesInput() || names.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    QTimer::singleShot(0, this, [this, names] {
        if (takesInput()) {
            runReported([this, names] { playDroppedFiles(names); });
        }
    });
}
