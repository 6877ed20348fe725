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
class StretchedPicture;
class TrackBar;
}  // namespace platform

// The controls of the main window under the names the window's layout tables give them, so that
// the code can be held against those tables. The controls of playback show the playback model's
// state and are set only by the window's drawing of it; nothing reads them to learn that state.
struct MainWindowControls {
    // Builds every control, the menus included, into `window`, as the window first shows them:
    // nothing loaded, the transport buttons that need a file disabled.
    void buildControls(QMainWindow* window);

    // ---- Client area: each button's hint, then what it does -----------------------------------
    platform::StretchedPicture* Image1 =
        nullptr;                         // the background picture, behind every other control
    QToolButton* meplay1 = nullptr;      // "播放", play
    QToolButton* meplay2 = nullptr;      // "暂停", pause
    QToolButton* meplay3 = nullptr;      // "停止", stop
    QToolButton* meplay4 = nullptr;      // "上一个", previous file
    QToolButton* meplay5 = nullptr;      // "下一个", next file
    QToolButton* meplay6 = nullptr;      // "向前", step back
    QToolButton* meplay7 = nullptr;      // "向后", step forward
    QToolButton* meplay8 = nullptr;      // "弹出/关上CD-ROM", the CD-ROM door
    QToolButton* meplay9 = nullptr;      // "关于", the about window
    QToolButton* ToolButton1 = nullptr;  // "打开多个文件", open several files
    QToolButton* ToolButton2 = nullptr;  // "打开单个文件", open one file
    QToolButton* ToolButton3 = nullptr;  // "文件列表", the playlist window
    QToolButton* ToolButton5 = nullptr;  // "关闭所有", close all
    QToolButton* ToolButton7 = nullptr;  // "静音", mute
    QToolButton* ToolButton9 = nullptr;  // "循环播放", repeat one
    QToolButton* ToolButton8 = nullptr;  // "关闭系统", exit
    QFrame* Panel3 = nullptr;            // the green panel of the progress bar
    // "进度", progress; its band shows an armed repeat-one.
    platform::TrackBar* Track = nullptr;
    QFrame* Panel2 = nullptr;  // the olive panel of the volume bar
    // "音量", the volume bar; 0, at the top, is the loudest.
    platform::TrackBar* TrackBar2 = nullptr;
    // The status bar: elapsed "00:00", total "00:00", state "没有播放", file name, "播放方式".
    platform::StatusBar* playBar = nullptr;
    QTimer* Timer = nullptr;  // the one-second tick while a file plays, as the player switches it
    // The nine 16 x 16 pictures of the tool buttons.
    QList<QPixmap> ImageList1;

    // ---- Menus: each item's caption, then what it does ----------------------------------------
    QMenuBar* MainMenu1 = nullptr;  // the menu bar
    QMenu* N1 = nullptr;            // "文件 ", the file menu
    QAction* N2 = nullptr;          // "播放     多个文件", open several files
    QAction* N3 = nullptr;          // "播放     一个文件", open one file
    QAction* N4 = nullptr;          // "播放列表", the playlist window
    QAction* N6 = nullptr;          // "关闭所有文件", close all
    QAction* N5 = nullptr;          // separator
    QAction* CDROW1 = nullptr;      // "弹出CD—ROM", open the CD-ROM door
    QAction* CDROW2 = nullptr;      // "关闭CD—ROM", close the CD-ROM door
    QAction* N7 = nullptr;          // "退   出", exit
    QMenu* N8 = nullptr;            // "控制 ", the control menu
    QAction* N9 = nullptr;          // "播放", play
    QAction* N11 = nullptr;         // "暂停", pause
    QAction* N10 = nullptr;         // "停止", stop
    QAction* N12 = nullptr;         // separator
    QAction* N13 = nullptr;         // "前进", no command
    QAction* N14 = nullptr;         // "后退", no command
    QAction* N15 = nullptr;         // separator
    QAction* N28 = nullptr;         // "循环所有的文件", loop all (its check mark)
    QAction* N16 = nullptr;         // "是否可选背景图", background shown (its check mark)
    QAction* N17 = nullptr;         // "选择背景图", choose the background picture
    QAction* N29 = nullptr;         // "设置文件关联", the association window
    QMenu* N18 = nullptr;           // "音频 ", the audio menu
    QAction* N19 = nullptr;         // "左声道", left channel (check mark)
    QAction* N20 = nullptr;         // "右声道", right channel (check mark)
    QAction* N21 = nullptr;         // "立体声", stereo (check mark)
    QAction* N22 = nullptr;         // separator
    QAction* N23 = nullptr;         // "减少声音", softer, Ctrl+A
    QAction* N24 = nullptr;         // "增加声音", louder, Ctrl+Y
    QAction* N27 = nullptr;         // "静音", mute (its check mark), Shift+Del
    QMenu* N25 = nullptr;           // "帮助 ", the help menu
    QAction* N26 = nullptr;         // "关于", the about window
    QMenu* menu = nullptr;          // "曲目", the track menu

  private:
    void buildClientArea(QMainWindow* window);
    void buildMenus(QMainWindow* window);
};
