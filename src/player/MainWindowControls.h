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
    QLabel* Image1 = nullptr;            // the background picture, behind every other control
    QToolButton* meplay1 = nullptr;      // play
    QToolButton* meplay2 = nullptr;      // pause
    QToolButton* meplay3 = nullptr;      // stop
    QToolButton* meplay4 = nullptr;      // previous
    QToolButton* meplay5 = nullptr;      // next
    QToolButton* meplay6 = nullptr;      // step back
    QToolButton* meplay7 = nullptr;      // step forward
    QToolButton* meplay8 = nullptr;      // CD-ROM door
    QToolButton* meplay9 = nullptr;      // "关于", about
    QToolButton* ToolButton1 = nullptr;  // open several files
    QToolButton* ToolButton2 = nullptr;  // open one file
    QToolButton* ToolButton3 = nullptr;  // "文件列表", the playlist window
    QToolButton* ToolButton5 = nullptr;  // close all
    QToolButton* ToolButton7 = nullptr;  // "静音", mute
    QToolButton* ToolButton9 = nullptr;  // repeat one
    QToolButton* ToolButton8 = nullptr;  // "关闭系统", exit
    QFrame* Panel3 = nullptr;
    platform::TrackBar* Track = nullptr;      // progress; its band shows an armed repeat-one
    QFrame* Panel2 = nullptr;                 // the olive panel of the volume bar
    platform::TrackBar* TrackBar2 = nullptr;  // the volume bar; 0, at the top, is the loudest
    platform::StatusBar* playBar = nullptr;
    QTimer* Timer = nullptr;  // the one-second tick while a file plays, as the player switches it
    // The nine 16 x 16 pictures of the tool buttons.
    QList<QPixmap> ImageList1;

    // ---- Menus --------------------------------------------------------------------------------
    QMenuBar* MainMenu1 = nullptr;
    QMenu* N1 = nullptr;  // "文件 "
    QAction* N2 = nullptr;
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;  // "播放列表", the playlist window
    QAction* N6 = nullptr;
    QAction* N5 = nullptr;
    QAction* CDROW1 = nullptr;
    QAction* CDROW2 = nullptr;
    QAction* N7 = nullptr;  // "退   出", exit
    QMenu* N8 = nullptr;    // "控制 "
    QAction* N9 = nullptr;
    QAction* N11 = nullptr;
    QAction* N10 = nullptr;
    QAction* N12 = nullptr;
    QAction* N13 = nullptr;
    QAction* N14 = nullptr;
    QAction* N15 = nullptr;
    QAction* N28 = nullptr;  // loop all (its check mark)
    QAction* N16 = nullptr;  // "是否可选背景图", background shown (its check mark)
    QAction* N17 = nullptr;  // "选择背景图", choose the background picture
    QAction* N29 = nullptr;  // "设置文件关联", the association window
    QMenu* N18 = nullptr;    // "音频 ", the audio menu
    QAction* N19 = nullptr;  // "左声道", left channel (check mark)
    QAction* N20 = nullptr;  // "右声道", right channel (check mark)
    QAction* N21 = nullptr;  // "立体声", stereo (check mark)
    QAction* N22 = nullptr;  // separator
    QAction* N23 = nullptr;  // "减少声音", softer, Ctrl+A
    QAction* N24 = nullptr;  // "增加声音", louder, Ctrl+Y
    QAction* N27 = nullptr;  // "静音", mute (its check mark), Shift+Del
    QMenu* N25 = nullptr;    // "帮助 ", the help menu
    QAction* N26 = nullptr;  // "关于", the about window
    QMenu* menu = nullptr;   // the track menu "曲目"

  private:
    void buildClientArea(QMainWindow* window);
    void buildMenus(QMainWindow* window);
};
