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
    openSeveral();
}
void MainWindow::N3Click() {
    openOne();
}
void MainWindow::meplay1Click() {
    play();
}
void MainWindow::N9Click() {
    play();
}
void MainWindow::ToolButton1Click() {
    openSeveral();
}
void MainWindow::ToolButton2Click() {
    openOne();
}

// Transport.
void MainWindow::meplay2Click() {
    pause();
}
void MainWindow::meplay3Click() {
    stop();
}
void MainWindow::meplay4Click() {
    previous();
}
void MainWindow::meplay5Click() {
    next();
}
void MainWindow::meplay6Click() {
    stepBack();
}
void MainWindow::meplay7Click() {
    stepForward();
}
void MainWindow::N10Click() {
    stop();
}
void MainWindow::N11Click() {
    pause();
}

// Repeat and loop.
void MainWindow::ToolButton9Click() {
    toggleRepeatOne();
}
void MainWindow::N28Click() {
    toggleLoopAll();
}

// Progress.
void MainWindow::TimerTimer() {
    updateProgress();
}
void MainWindow::TrackChange() {
    seekToProgressBar();
}

// Track menu.
void MainWindow::TrackMenuClick(QAction* item) {
    playTrack(item);
}

// Close all.
void MainWindow::N6Click() {
    closeAll();
}
void MainWindow::ToolButton5Click() {
    closeAll();
}

// The other windows.
void MainWindow::N4Click() {  // menu item "播放列表"
    showPlaylistWindow();
}
void MainWindow::ToolButton3Click() {  // tool button "文件列表"
    showPlaylistWindow();
}
void MainWindow::N29Click() {  // menu item "设置文件关联"
    showAssociationWindow();
}
void MainWindow::N26Click() {  // menu item "关于"
    showAboutWindow();
}
void MainWindow::meplay9Click() {  // button "关于"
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
