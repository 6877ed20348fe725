#pragma once

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <functional>
#include <memory>

#include "about/CdDoorControl.h"
#include "audio/ChannelChoice.h"
#include "audio/VolumeControl.h"
#include "platform/WindowsOver.h"
#include "playback/PlaybackModel.h"
#include "player/MainWindowControls.h"
#include "playlist/PlaylistPlayer.h"
#include "settings/Background.h"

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
namespace desktop {
class MprisService;
}
namespace settings {
class ExitSequence;
}
class QDBusConnection;
class DesktopControls;

// The player's main window. Playback lives in the playback model, which the window holds: the
// window's controls show the model's state, drawn anew after each change, and the design-named
// handlers at the end are the edge that buttons and menu items call, one line each
// (MainWindowHandlers.cpp). Volume, channels, the background picture, the settings and the exit
// are collaborators of their own (audio/, settings/) whose state the window shows.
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
    void setWindows(QWidget* playlistWindow, QWidget* aboutWindow, QWidget* associationWindow);

    // The player's state and rules: every control of playback shows it, and the handlers run its
    // routines.
    playback::PlaybackModel& playback() { return playback_; }

    // ---- Playing from the playlist window (MainWindow.cpp) -------------------------------------
    void playEntry(int index) override;
    void playCommandLinePlaylist() override;
    QByteArray commandLine() const override { return playback_.commandLine(); }

    // ---- What the collaborators hold (VolumeAndSettings.cpp) -----------------------------------
    const audio::VolumeControl& volume() const { return volume_; }
    const settings::Background& background() const { return background_; }

    // ---- The exit (VolumeAndSettings.cpp) ------------------------------------------------------
    // Writes the playlist, the settings and the background and ends the sound; a failure is
    // reported and the program goes on. True when every step succeeded and the program may
    // close.
    bool runExitSequence();
    // The session ends (logout, hang-up, Ctrl+C): the steps of the exit sequence unattended.
    // Each failure goes to stderr and the next step runs; then the program ends.
    void endSession();

    // ---- Parts ---------------------------------------------------------------------------------
    about::CdDoorControl& door() { return door_; }
    QWidget* playlistWindow() const { return playlistWindow_; }
    QWidget* aboutWindow() const { return aboutWindow_; }
    QWidget* associationWindow() const { return associationWindow_; }

    // Runs a command whose failure goes to the default error report; the program goes on.
    void runReported(const std::function<void()>& command);

    // ---- The desktop (MediaControls.cpp, FileDrops.cpp) ------------------------------------
    // Offers the transport, the current file and the volume to the desktop's media keys and
    // sound controls on the session bus; without a bus one line on stderr says so and the
    // player runs on without them.
    void offerMediaControls();
    void offerMediaControls(const QDBusConnection& bus);
    desktop::MprisService* mediaControls() const { return mediaControls_.get(); }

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
    // ---- The other windows (OtherWindows.cpp) --------------------------------------------------
    // The playlist and about windows are shown over this one, which takes no input meanwhile.
    void showPlaylistWindow();
    void showAboutWindow();
    void showAssociationWindow();
    // A second start asked this player to come forward.
    void bringToFront();

    // ---- Settings, background and exit (VolumeAndSettings.cpp) --------------------------------
    // Start-up: the two settings, applied as each is read.
    void readSettings();
    // The picture dialog, and the picture chosen in it.
    void chooseBackground();
    // Runs the exit sequence and, when it ran to its end, ends the program.
    void exitProgram();

    // The state may have changed: the desktop's controls hear of it once the current event has
    // been handled.
    void noteStateChange();
    // Files dropped on the window: one plays as the open dialog for one file plays it, several
    // as the open dialog for several files plays them.
    void playDroppedFiles(const QList<QByteArray>& names);
    // The user could reach the window's controls now: it is enabled and no box is open over it.
    bool takesInput() const;
    void connectHandlers();
    // The collaborators tell the window their changes, which it then shows.
    void connectCollaborators();
    // The volume bar, its enabled state and the mute item's check mark, from the volume control.
    void showVolume();
    // The check marks of the three channel items.
    void showChannel();
    // The background picture, whether it shows, and its two menu items.
    void showBackground();
    void showBackgroundPicture();
    settings::ExitSequence exitSequence();
    // The window's own start-up work, once its controls exist (StartUp.cpp).
    void startUp();
    // Sets every control of playback from the player's state: enabled states, check marks,
    // the repeat button's picture and hint, the progress bar, the status bar's panels and the
    // track menu (Rendering.cpp).
    void render();
    void renderTrackMenu();
    // The tick starts or stops when the player says so.
    void switchTimer(bool running);

    media::MediaPlayer& MediaPlayer;
    platform::Dialogs& dialogs;
    playlist::PlaylistModel& playlist;
    const playlist::PlaylistLoadRecord& loadRecord_;
    about::CdDoorControl door_;
    audio::VolumeControl volume_;
    audio::ChannelChoice channels_;
    settings::Background background_;
    // The picture the background control shows, as its cache key: a picture is converted for
    // the screen only when it is another one.
    qint64 shownBackground_ = 0;
    // The playlist and about windows stand over this one; the association window stands beside.
    platform::WindowsOver windowsOver_{*this};
    QWidget* playlistWindow_ = nullptr;
    QWidget* aboutWindow_ = nullptr;
    QWidget* associationWindow_ = nullptr;

    playback::PlaybackModel playback_;
    // What the controls show of the repeat button and the track menu, which are drawn anew
    // only when they change.
    bool shownRepeatOne_ = false;
    int shownTrackMenu_ = 0;
    // Declared in this order: the service refers to the controls.
    std::unique_ptr<DesktopControls> desktopControls_;
    std::unique_ptr<desktop::MprisService> mediaControls_;
    QTimer* stateChangeNotice_ = nullptr;
};
