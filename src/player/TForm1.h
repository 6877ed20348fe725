#pragma once

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QTimer;
class QToolButton;
class QFrame;

namespace media {
class MediaPlayer;
}
namespace platform {
class Dialogs;
class StatusBar;
class TrackBar;
}  // namespace platform
namespace playlist {
class PlaylistModel;
}

class TForm2;
class Tabout;
class TForm3;

// What is loaded for playback.
enum PlayModeValue { pmNone = 0, pmSingle = 1, pmMulti = 2, pmList = 3 };

// The player's main window. Its controls and handlers keep the names the whole team uses; the
// handlers are defined in the files of the subsystem they belong to (opening and playing,
// transport, end of file, progress, track menu, close all, volume, settings and exit, ...).
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Builds every control, then runs FormCreate. `paramLine` is the joined command line.
    TForm1(media::MediaPlayer& player, platform::Dialogs& dialogs,
           playlist::PlaylistModel& playlist, QByteArray paramLine, QWidget* parent = nullptr);
    ~TForm1() override;

    // The windows created after this one; set by start-up once each exists.
    void setWindows(TForm2* form2, Tabout* aboutWindow, TForm3* form3);

    // ---- Player state -------------------------------------------------------------------
    int PlayMode = pmNone;
    int TrackIndex = 0;
    bool Paused = false;
    bool RepeatOne = false;
    bool DoorClosed = false;
    int SavedVolume = 0;
    const QByteArray ParamLine;

    // ---- Controls -----------------------------------------------------------------------
    QLabel* Image1 = nullptr;
    QToolButton* meplay1 = nullptr;
    QToolButton* meplay2 = nullptr;
    QToolButton* meplay3 = nullptr;
    QToolButton* meplay4 = nullptr;
    QToolButton* meplay5 = nullptr;
    QToolButton* meplay6 = nullptr;
    QToolButton* meplay7 = nullptr;
    QToolButton* meplay8 = nullptr;
    QToolButton* meplay9 = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QToolButton* ToolButton2 = nullptr;
    QToolButton* ToolButton3 = nullptr;
    QToolButton* ToolButton5 = nullptr;
    QToolButton* ToolButton7 = nullptr;
    QToolButton* ToolButton9 = nullptr;
    QToolButton* ToolButton8 = nullptr;
    QFrame* Panel3 = nullptr;
    platform::TrackBar* Track = nullptr;
    QFrame* Panel2 = nullptr;
    platform::TrackBar* TrackBar2 = nullptr;
    platform::StatusBar* playBar = nullptr;
    QTimer* Timer = nullptr;
    // The nine 16 x 16 pictures of the tool buttons.
    QList<QPixmap> ImageList1;
    // The files chosen in the open dialog Openfile, in the dialog's order: the track list of
    // play mode 2.
    QList<QByteArray> OpenfileFiles;

    QMenuBar* MainMenu1 = nullptr;
    QMenu* N1 = nullptr;
    QAction* N2 = nullptr;
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;
    QAction* N6 = nullptr;
    QAction* N5 = nullptr;
    QAction* CDROW1 = nullptr;
    QAction* CDROW2 = nullptr;
    QAction* N7 = nullptr;
    QMenu* N8 = nullptr;
    QAction* N9 = nullptr;
    QAction* N11 = nullptr;
    QAction* N10 = nullptr;
    QAction* N12 = nullptr;
    QAction* N13 = nullptr;
    QAction* N14 = nullptr;
    QAction* N15 = nullptr;
    QAction* N28 = nullptr;
    QAction* N16 = nullptr;
    QAction* N17 = nullptr;
    QAction* N29 = nullptr;
    QMenu* N18 = nullptr;
    QAction* N19 = nullptr;
    QAction* N20 = nullptr;
    QAction* N21 = nullptr;
    QAction* N22 = nullptr;
    QAction* N23 = nullptr;
    QAction* N24 = nullptr;
    QAction* N27 = nullptr;
    QMenu* N25 = nullptr;
    QAction* N26 = nullptr;
    QMenu* menu = nullptr;  // the track menu "曲目"

    media::MediaPlayer& MediaPlayer;
    platform::Dialogs& dialogs;
    playlist::PlaylistModel& playlist;
    TForm2* Form2 = nullptr;
    Tabout* about = nullptr;
    TForm3* Form3 = nullptr;

    // ---- Start-up and frame (player/) -----------------------------------------------------
    void FormCreate();
    void FormResize() {}
    void WMActivateInstance();

    // ---- Opening and playing (player/OpenAndPlay.cpp) ---------------------------------------
    void N2Click();
    void N3Click();
    void meplay1Click();
    void N9Click();
    void ToolButton1Click();
    void ToolButton2Click();
    void StartPlay();
    void HandlePlayError();
    void CommandLineStart();

    // ---- Transport (player/Transport.cpp) ---------------------------------------------------
    void meplay2Click();
    void meplay3Click();
    void meplay4Click();
    void meplay5Click();
    void meplay6Click();
    void meplay7Click();
    void N10Click();
    void N11Click();

    // ---- End of file, repeat and loop (player/EndOfFile.cpp) --------------------------------
    void PlayNext();
    void ToolButton9Click();
    void N28Click();

    // ---- Progress (player/Progress.cpp) -----------------------------------------------------
    void TimerTimer();
    void TrackChange();

    // ---- Track menu (player/TrackMenu.cpp) --------------------------------------------------
    void TrackMenuClick(QAction* item);
    void FillTrackMenu();
    void ClearTrackMenu();

    // ---- Close all (player/CloseAll.cpp) ----------------------------------------------------
    void N6Click();
    void ToolButton5Click();

    // ---- Playlist window (playlist/) ---------------------------------------------------------
    void N4Click();
    void ToolButton3Click();

    // ---- Volume, mute, channels (audio/) -----------------------------------------------------
    void TrackBar2Change();
    void N23Click();
    void N24Click();
    void N27Click();
    void ToolButton7Click();
    void N19Click();
    void N20Click();
    void N21Click();
    void SelectLeftChannelAtStart();

    // ---- Settings, background and exit (settings/) ----------------------------------------
    void LoadBackground();
    void ReadSettings();
    void N16Click();
    void N17Click();
    void N7Click();
    void ToolButton8Click();
    // The exit sequence; true when it ran to its end and the program may close.
    bool ExitSequence();

    // ---- Association and about (association/, about/) --------------------------------------
    void N29Click();
    void N26Click();
    void meplay9Click();
    void CDROW1Click();
    void CDROW2Click();
    void meplay8Click();
    void CloseDoorAtStart();

    // Runs an unguarded handler: a failure that escapes it goes to the default error report and
    // the program goes on.
    void runReported(const std::function<void()>& handler);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildMenu();
    void connectHandlers();
    // Shows, opens and starts the file that PlayNext has just moved to (modes 2 and 3).
    void startFollowingFile();
    bool exiting_ = false;
};

// The short name of a file: the text after the last slash, else the whole name.
QByteArray shortName(const QByteArray& fileName);
// "m:s" without leading zeros (total time) and "mm:ss" (elapsed time) of a position in units.
QString totalTimeText(qint64 units);
QString elapsedTimeText(qint64 units);
