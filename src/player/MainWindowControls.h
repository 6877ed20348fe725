#pragma once

#include <QList>
#include <QPixmap>

class QAction;
class QFrame;
class QLabel;
class QMainWindow;
class QMenu;
class QMenuBar;
class QTimer;
class QToolButton;

namespace platform {
class StatusBar;
class TrackBar;
}  // namespace platform

// The controls of the main window under the names the window's layout tables give them, so that
// the code can be held against those tables. The controls of playback show the playback model's
// state and are set only by the window's drawing of it; nothing reads them to learn that state.
struct MainWindowControls {
    // Builds every control, the menus included, into `window`, as the window first shows them:
    // nothing loaded, the transport buttons that need a file disabled.
    void buildControls(QMainWindow* window);

    // ---- Client area --------------------------------------------------------------------------
    QLabel* Image1 = nullptr;            // the background picture
    QToolButton* meplay1 = nullptr;      // play
    QToolButton* meplay2 = nullptr;      // pause
    QToolButton* meplay3 = nullptr;      // stop
    QToolButton* meplay4 = nullptr;      // previous
    QToolButton* meplay5 = nullptr;      // next
    QToolButton* meplay6 = nullptr;      // step back
    QToolButton* meplay7 = nullptr;      // step forward
    QToolButton* meplay8 = nullptr;      // CD-ROM door
    QToolButton* meplay9 = nullptr;      // about
    QToolButton* ToolButton1 = nullptr;  // open several files
    QToolButton* ToolButton2 = nullptr;  // open one file
    QToolButton* ToolButton3 = nullptr;  // playlist window
    QToolButton* ToolButton5 = nullptr;  // close all
    QToolButton* ToolButton7 = nullptr;  // mute
    QToolButton* ToolButton9 = nullptr;  // repeat one
    QToolButton* ToolButton8 = nullptr;  // exit
    QFrame* Panel3 = nullptr;
    platform::TrackBar* Track = nullptr;  // progress; its band shows an armed repeat-one
    QFrame* Panel2 = nullptr;
    platform::TrackBar* TrackBar2 = nullptr;  // volume, 0 loudest
    platform::StatusBar* playBar = nullptr;
    QTimer* Timer = nullptr;  // the one-second tick while a file plays, as the player switches it
    // The nine 16 x 16 pictures of the tool buttons.
    QList<QPixmap> ImageList1;

    // ---- Menus --------------------------------------------------------------------------------
    QMenuBar* MainMenu1 = nullptr;
    QMenu* N1 = nullptr;  // "文件 "
    QAction* N2 = nullptr;
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;
    QAction* N6 = nullptr;
    QAction* N5 = nullptr;
    QAction* CDROW1 = nullptr;
    QAction* CDROW2 = nullptr;
    QAction* N7 = nullptr;
    QMenu* N8 = nullptr;  // "控制 "
    QAction* N9 = nullptr;
    QAction* N11 = nullptr;
    QAction* N10 = nullptr;
    QAction* N12 = nullptr;
    QAction* N13 = nullptr;
    QAction* N14 = nullptr;
    QAction* N15 = nullptr;
    QAction* N28 = nullptr;  // loop all (its check mark)
    QAction* N16 = nullptr;  // background shown (its check mark)
    QAction* N17 = nullptr;
    QAction* N29 = nullptr;
    QMenu* N18 = nullptr;    // "音频 "
    QAction* N19 = nullptr;  // left channel
    QAction* N20 = nullptr;  // right channel
    QAction* N21 = nullptr;  // stereo
    QAction* N22 = nullptr;
    QAction* N23 = nullptr;
    QAction* N24 = nullptr;
    QAction* N27 = nullptr;  // mute (its check mark)
    QMenu* N25 = nullptr;    // "帮助 "
    QAction* N26 = nullptr;
    QMenu* menu = nullptr;  // the track menu "曲目"

  private:
    void buildClientArea(QMainWindow* window);
    void buildMenus(QMainWindow* window);
};
