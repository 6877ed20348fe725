#include <QToolButton>
#include <utility>

#include "media/MediaPlayer.h"
#include "player/MainWindow.h"
#include "player/Pictures.h"

// Any failure ends the start-up work quietly; what the steps before it did stays done.
void MainWindow::startUp() {
    try {
        door_.closeAtStart();

        const std::pair<QToolButton*, int> buttonPictures[] = {
            {ToolButton1, 0}, {ToolButton2, 1}, {ToolButton3, 2}, {ToolButton5, 3},
            {ToolButton7, 4}, {ToolButton9, 6}, {ToolButton8, 8}};
        for (const auto& [button, index] : buttonPictures) {
            button->setIcon(pictures::buttonIcon(ImageList1.value(index)));
        }

        channels_.chooseAtStart();
        // A missing or unreadable background file leaves the built-in picture and is no failure.
        background_.load();
        readSettings();
        playback_.playCommandLineFile();
    } catch (...) {
    }
    // Sound begun ahead of this start for a file it did not play stops here.
    MediaPlayer.startUpDone();
}
