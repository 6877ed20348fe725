#include <QAction>
#include <QMenu>

#include "platform/TrackBar.h"
#include "player/MainWindow.h"

// The edge: every control of the main window and the routine it runs.

void MainWindow::FormCreate() {
    startUp();
}
void MainWindow::WMActivateInstance() {
    bringToFront();
}

// Opening and playing.
void MainWindow::N2Click() {
    playback_.openSeveral();
}
void MainWindow::N3Click() {
    playback_.openOne();
}
void MainWindow::meplay1Click() {
    playback_.play();
}
void MainWindow::N9Click() {
    playback_.play();
}
void MainWindow::ToolButton1Click() {
    playback_.openSeveral();
}
void MainWindow::ToolButton2Click() {
    playback_.openOne();
}

// Transport.
void MainWindow::meplay2Click() {
    playback_.pause();
}
void MainWindow::meplay3Click() {
    playback_.stop();
}
void MainWindow::meplay4Click() {
    playback_.previous();
}
void MainWindow::meplay5Click() {
    playback_.next();
}
void MainWindow::meplay6Click() {
    playback_.stepBack();
}
void MainWindow::meplay7Click() {
    playback_.stepForward();
}
void MainWindow::N10Click() {
    playback_.stop();
}
void MainWindow::N11Click() {
    playback_.pause();
}

// Repeat and loop.
void MainWindow::ToolButton9Click() {
    playback_.toggleRepeatOne();
}
void MainWindow::N28Click() {
    playback_.toggleLoopAll();
}

// Progress.
void MainWindow::TimerTimer() {
    playback_.tick();
}
// The user moved the bar's thumb; the player's own moves of the bar are its own affair.
void MainWindow::TrackChange() {
    playback_.moveProgressBar(Track->Position());
}

// Track menu.
void MainWindow::TrackMenuClick(QAction* item) {
    playback_.chooseTrack(static_cast<int>(menu->actions().indexOf(item)));
}

// Close all.
void MainWindow::N6Click() {
    playback_.closeAll();
}
void MainWindow::ToolButton5Click() {
    playback_.closeAll();
}

// The other windows.
void MainWindow::N4Click() {
    showPlaylistWindow();
}
void MainWindow::ToolButton3Click() {
    showPlaylistWindow();
}
void MainWindow::N29Click() {
    showAssociationWindow();
}
void MainWindow::N26Click() {
    showAboutWindow();
}
void MainWindow::meplay9Click() {
    showAboutWindow();
}

// Volume, mute and channels.
void MainWindow::TrackBar2Change() {
    applyVolume();
}
void MainWindow::N23Click() {
    softer();
}
void MainWindow::N24Click() {
    louder();
}
void MainWindow::N27Click() {
    toggleMute();
}
void MainWindow::ToolButton7Click() {
    toggleMute();
}
void MainWindow::N19Click() {
    chooseLeftChannel();
}
void MainWindow::N20Click() {
    chooseRightChannel();
}
void MainWindow::N21Click() {
    chooseStereo();
}

// Settings, background and exit.
void MainWindow::N16Click() {
    toggleBackground();
}
void MainWindow::N17Click() {
    chooseBackground();
}
void MainWindow::N7Click() {
    exitProgram();
}
void MainWindow::ToolButton8Click() {
    exitProgram();
}

// The CD-ROM door.
void MainWindow::CDROW1Click() {
    door_.open();
}
void MainWindow::CDROW2Click() {
    door_.close();
}
void MainWindow::meplay8Click() {
    door_.toggle();
}
