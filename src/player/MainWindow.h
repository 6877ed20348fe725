#pragma once

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <vector>

#include "about/CdDoorControl.h"
#include "playback/PlayMode.h"
#include "player/MainWindowControls.h"
#include "playlist/PlaylistPlayer.h"

namespace media {
class MediaPlayer;
}
namespace platform {
class Dialogs;
}
namespace playlist {
class PlaylistModel;
class PlaylistLoadRecord;
}  // namespace playlist
namespace playback {
class EndOfFileNotice;
}
namespace desktop {
class MprisService;
}
class QDBusConnection;
class DesktopControls;

class PlaylistWindow;
class AboutWindow;
class AssociationWindow;

// The player's main window: what is loaded, how it plays, and the commands of its buttons and
// menus. The routines below carry the logic; the design-named handlers at the end are the edge
// that buttons and menu items call, one line each (MainWindowHandlers.cpp). The routines are
// defined in the files of the subsystem they belong to: player/ (opening and playing,
// transport, end of file, progress, track menu, close all, the other windows), audio/ (volume,
// mute, channels) and settings/ (settings, background, exit).
class MainWindow : public QMainWindow, public MainWindowControls, public playlist::PlaylistPlayer {
    Q_OBJECT
  public:
    // Builds every control, then runs the window's start-up work. `commandLine` is the joined
    // command line, each argument preceded by one blank. `loadRecord` says whether loading a
    // playlist failed at start-up, which the exit reads before it writes the default playlist.
    MainWindow(media::MediaPlayer& player, platform::Dialogs& dialogs,
               playlist::PlaylistModel& playlist, const playlist::PlaylistLoadRecord& loadRecord,
               QByteArray commandLine, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The windows created after this one; set by start-up once each exists.
    void setWindows(PlaylistWindow* playlistWindow, AboutWindow* aboutWindow,
                    AssociationWindow* associationWindow);

    // ---- Opening and playing (OpenAndPlay.cpp) --------------------------------------------
    // The open dialog for several files: one chosen file plays as a single file, several play
    // in order with a track menu.
    void openSeveral();
    // Plays `files` as the open dialog for several files plays what was chosen in it.
    void openSeveral(const QList<QByteArray>& files);
    // The open dialog for one file, which then plays as a single file.
    void openOne();
    // Plays `file` as the open dialog for one file plays what was chosen in it.
    void openOne(const QByteArray& file);
    // Plays what is loaded; with nothing loaded, the playlist's first entry, and with an empty
    // playlist too, the open dialog for several files.
    void play();
    // Opens (unless paused) and plays the loaded file and sets the controls for playing; a
    // failure goes to handlePlaybackFailure().
    void startPlayback();
    // Stops the tick and, by the device's error code, asks whether to go on or closes all.
    void handlePlaybackFailure();
    // At start: plays the media file named on the command line (a playlist is the playlist
    // window's).
    void playCommandLineFile();
    // Names the file that the media player opens next: the bytes of the file system.
    void loadFile(const QByteArray& fileName);

    // ---- Transport (Transport.cpp) -------------------------------------------------------------
    void pause();
    // Stops and goes back to the start of the file, which stays open.
    void stop();
    void previous();
    // Moves to the end of the file, which the next tick treats as a file that has ended.
    void next();
    void stepBack();
    void stepForward();

    // ---- End of file, repeat and loop (EndOfFile.cpp) ------------------------------------------
    // What follows the end of a file: repeat it, play the next one, wrap around or close all.
    void continueAfterEnd();
    void toggleRepeatOne();
    void toggleLoopAll();

    // ---- Progress (Progress.cpp) ---------------------------------------------------------------
    // The one-second tick: moves the progress bar and the elapsed time, and notices the end.
    void updateProgress();
    // The progress bar moved: a move away from the playing position seeks there.
    void seekToProgressBar();

    // ---- Track menu (TrackMenu.cpp) ------------------------------------------------------------
    void playTrack(QAction* item);
    void fillTrackMenu();
    void clearTrackMenu();

    // ---- Close all (CloseAll.cpp) --------------------------------------------------------------
    // Back to the idle state: nothing loaded, nothing playing.
    void closeAll();

    // ---- The other windows (OtherWindows.cpp) ----------------------------------------------
    // The playlist and about windows are shown over this one, which takes no input meanwhile.
    void showPlaylistWindow();
    void showAboutWindow();
    void showAssociationWindow();
    // A second start asked this player to come forward.
    void bringToFront();
    // While the playlist or about window is open over this one, which takes no input then, the
    // user who restores or activates this one gets that window back, minimised or not.
    void bringBackWindowsOverThis();

    // ---- Playing from the playlist window (OtherWindows.cpp) -----------------------------------
    void playEntry(int index) override;
    void playCommandLinePlaylist() override;
    QByteArray commandLine() const override { return commandLine_; }

    // ---- Volume, mute and channels (audio/) ----------------------------------------------------
    // The volume bar moved: the output's gain follows it.
    void applyVolume();
    void softer();
    void louder();
    void toggleMute();
    void chooseLeftChannel();
    void chooseRightChannel();
    void chooseStereo();

    // ---- Settings, background and exit (settings/) --------------------------------------------
    void loadBackground();
    void readSettings();
    void toggleBackground();
    void chooseBackground();
    // Runs the exit sequence and, when it ran to its end, ends the program.
    void exitProgram();
    // Writes the playlist, the settings and the background; true when every step succeeded
    // and the program may close.
    bool runExitSequence();
    // The session ends (logout, hang-up, Ctrl+C): the steps of the exit sequence unattended.
    // Each failure goes to stderr and the next step runs; then the program ends.
    void endSession();
    // A background file was there but did not load: the exit keeps it unless the user chooses
    // another picture.
    bool keepsBackgroundFile() const { return keepBackgroundFile_; }

    // ---- State
    // -----------------------------------------------------------------------------------
    playback::PlayMode playMode() const { return playMode_; }
    // The current file of the track list (play mode Multi).
    int trackIndex() const { return trackIndex_; }
    const QList<QByteArray>& trackFiles() const { return trackFiles_; }
    // Paused: play() goes on where playback stopped, without opening the file again.
    bool paused() const { return paused_; }
    // The repeat-one button's state.
    bool repeatOne() const { return repeatOne_; }
    // The progress bar's selection end: what the end of a file actually checks for repeat-one.
    bool repeatOneArmed() const;
    bool loopAll() const;
    bool muted() const;
    bool backgroundShown() const;
    // The volume bar position kept while muted.
    int savedVolume() const { return savedVolume_; }
    about::CdDoorControl& door() { return door_; }
    PlaylistWindow* playlistWindow() const { return playlistWindow_; }
    AboutWindow* aboutWindow() const { return aboutWindow_; }
    AssociationWindow* associationWindow() const { return associationWindow_; }

    // Runs a command whose failure goes to the default error report; the program goes on.
    void runReported(const std::function<void()>& command);

    // ---- The desktop (DesktopControls.cpp, FileDrops.cpp) ------------------------------------
    // Offers the transport, the current file and the volume to the desktop's media keys and
    // sound controls on the session bus; without a bus one line on stderr says so and the
    // player runs on without them.
    void offerMediaControls();
    void offerMediaControls(const QDBusConnection& bus);
    desktop::MprisService* mediaControls() const { return mediaControls_.get(); }
    // The state may have changed: the desktop's controls hear of it once the current event has
    // been handled.
    void noteStateChange();
    // Files dropped on the window: one plays as the open dialog for one file plays it, several
    // as the open dialog for several files plays them.
    void playDroppedFiles(const QList<QByteArray>& names);
    // The user could reach the window's controls now: it is enabled and no box is open over it.
    bool takesInput() const;

    // ---- The design's handlers: the edge that controls call (MainWindowHandlers.cpp) -------
    void FormCreate();
    void WMActivateInstance();
    void N2Click();
    void N3Click();
    void meplay1Click();
    void N9Click();
    void ToolButton1Click();
    void ToolButton2Click();
    void meplay2Click();
    void meplay3Click();
    void meplay4Click();
    void meplay5Click();
    void meplay6Click();
    void meplay7Click();
    void N10Click();
    void N11Click();
    void ToolButton9Click();
    void N28Click();
    void TimerTimer();
    void TrackChange();
    void TrackMenuClick(QAction* item);
    void N6Click();
    void ToolButton5Click();
    void N4Click();
    void ToolButton3Click();
    void TrackBar2Change();
    void N23Click();
    void N24Click();
    void N27Click();
    void ToolButton7Click();
    void N19Click();
    void N20Click();
    void N21Click();
    void N16Click();
    void N17Click();
    void N7Click();
    void ToolButton8Click();
    void N29Click();
    void N26Click();
    void meplay9Click();
    void CDROW1Click();
    void CDROW2Click();
    void meplay8Click();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void connectHandlers();
    // The window's own start-up work, once its controls exist.
    void startUp();
    void selectLeftChannelAtStart();
    // Shows, opens and starts the file that continueAfterEnd() has just moved to.
    void startFollowingFile();
    // The device's news that the file in play has ended brings the tick forward to that moment.
    void listenForEndOfFile();
    // Runs the tick now, if the timer runs and the open file still stands at its end.
    void tickAtEndOfFile();
    // The steps of the exit sequence, in order; each raises on failure.
    std::vector<std::function<void()>> exitSteps();

    media::MediaPlayer& MediaPlayer;
    platform::Dialogs& dialogs;
    playlist::PlaylistModel& playlist;
    const playlist::PlaylistLoadRecord& loadRecord_;
    about::CdDoorControl door_;
    PlaylistWindow* playlistWindow_ = nullptr;
    AboutWindow* aboutWindow_ = nullptr;
    AssociationWindow* associationWindow_ = nullptr;

    const QByteArray commandLine_;
    playback::PlayMode playMode_ = playback::PlayMode::None;
    int trackIndex_ = 0;
    // The files chosen in the open dialog, in the dialog's order: the track list of play mode
    // Multi.
    QList<QByteArray> trackFiles_;
    bool paused_ = false;
    bool repeatOne_ = false;
    int savedVolume_ = 0;
    bool exiting_ = false;
    std::unique_ptr<playback::EndOfFileNotice> endOfFileNotice_;
    bool keepBackgroundFile_ = false;
    // Declared in this order: the service refers to the controls.
    std::unique_ptr<DesktopControls> desktopControls_;
    std::unique_ptr<desktop::MprisService> mediaControls_;
    QTimer* stateChangeNotice_ = nullptr;
};
