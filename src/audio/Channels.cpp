#include <QAction>

#include "media/MediaPlayer.h"
#include "player/MainWindow.h"

// The channel choice: left, right or both. The three marks are plain check marks, set by each
// command itself, in the order the commands have always set them.

void MainWindow::chooseLeftChannel() {
    MediaPlayer.sendCommand("set all  audio all off");
    MediaPlayer.sendCommand("set all audio left on");
    N20->setChecked(false);
    N19->setChecked(true);
    N21->setChecked(false);
}

void MainWindow::chooseRightChannel() {
    MediaPlayer.sendCommand("set all audio all off");
    MediaPlayer.sendCommand("set all audio right on");
    N19->setChecked(false);
    N21->setChecked(false);
    N20->setChecked(true);
}

void MainWindow::chooseStereo() {
    MediaPlayer.sendCommand("set all audio left off");
    MediaPlayer.sendCommand("set all audio right off");
    MediaPlayer.sendCommand("set all audio all on");
    N21->setChecked(true);
    N20->setChecked(false);
    N19->setChecked(false);
}

// At start the left channel is chosen; N19 carries its mark from the window's construction.
void MainWindow::selectLeftChannelAtStart() {
    MediaPlayer.sendCommand("set all  audio all off");
    MediaPlayer.sendCommand("set all audio left on");
}
