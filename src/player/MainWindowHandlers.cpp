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
void MainWindow::TrackBar2Change() {  // the volume bar moved
    volume_.barMoved(TrackBar2->Position());
}
void MainWindow::N23Click() {  // menu item "减少声音"
    volume_.softer();
}
void MainWindow::N24Click() {  // menu item "增加声音"
    volume_.louder();
}
void MainWindow::N27Click() {  // menu item "静音"
    volume_.toggleMute();
}
void MainWindow::ToolButton7Click() {  // tool button "静音"
    volume_.toggleMute();
}
void MainWindow::N19Click() {  // menu item "左声道"
    channels_.chooseLeft();
}
void MainWindow::N20Click() {  // menu item "右声道"
    channels_.chooseRight();
}
void MainWindow::N21Click() {  // menu item "立体声"
    channels_.chooseStereo();
}

// Settings, background and exit.
void MainWindow::N16Click() {  // menu item "是否可选背景图"
    background_.toggleShown();
}
void MainWindow::N17Click() {  // menu item "选择背景图"
    chooseBackground();
}
void MainWindow::N7Click() {  // menu item "退   出"
    exitProgram();
}
void MainWindow::ToolButton8Click() {  // tool button "关闭系统"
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
