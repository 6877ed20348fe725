/*
 * Stops the timer and playback, loads an empty name, then makes the bar, buttons, menu and status
 * panels show that nothing is open.
 */
#include <QAction>
#include <QTimer>
#include <QToolButton>

#include "media/MediaPlayer.h"
#include "platform/StatusBar.h"
#include "platform/TrackBar.h"
#include "player/MainWindow.h"

// Close all: back to the idle state.

void MainWindow::closeAll() {
    // With this mode, continueAfterEnd() has no branch to take unless repeat-one is armed.
    playMode_ = playback::PlayMode::None;
    Timer->stop();
    MediaPlayer.Close();
    loadFile({});
    Track->setEnabled(false);
    // Equal ends leave the bar no range.
    Track->setMax(1);
    Track->setMin(1);
    N6->setEnabled(false);
    meplay1->setEnabled(true);
    for (QToolButton* button : {meplay2, meplay3, meplay4, meplay5, meplay6, meplay7}) {
        button->setEnabled(false);
    }
    playBar->setPanelText(3, QString());
    ToolButton5->setEnabled(false);
    playBar->setPanelText(0, QStringLiteral("00:00"));
    playBar->setPanelText(1, QStringLiteral("00:00"));
    clearTrackMenu();
    playBar->setPanelText(2, QStringLiteral("没有播放"));
    playBar->setPanelText(3, QString());
    playBar->setPanelText(4, QStringLiteral("播放方式"));
}
