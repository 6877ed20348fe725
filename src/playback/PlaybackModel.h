#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "playback/PlayMode.h"
#include "playback/PlaybackState.h"
#include "playback/ProgressBar.h"

class QWidget;
namespace media {
class MediaPlayer;
}
namespace platform {
class Dialogs;
}
namespace playlist {
class PlaylistModel;
}

namespace playback {

class EndOfFileNotice;

// What follows the end of a file, as the end of a file decides it: an armed repeat wins over
// loop-all.
enum class Looping { None, RepeatOne, LoopAll };

// The player without its window: what is loaded and how it plays, the routines of the playback
// commands, and everything the main window shows of them (which commands can be given, the
// progress bar, the status bar's texts, the track menu). It drives the media player and moves
// the playlist's selection; questions to the user go through the dialogs.
//
// Each command announces one change() when it ends, also when it failed half-way, however many
// routines it ran inside. Before a question is shown the state so far is announced too, and what
// the event loop runs while the question is up (the tick) announces itself.
//
// The one-second tick is the window's timer: timerSwitched() asks it to start (it is not
// restarted when it runs already) or to stop, at the moment the routine does so, and each of its
// ticks runs tick().
class PlaybackModel : public QObject {
    Q_OBJECT
  public:
    // `commandLine` is the joined command line, each argument preceded by one blank. Questions
    // are shown over `dialogParent`.
    PlaybackModel(media::MediaPlayer& player, playlist::PlaylistModel& playlist,
                  platform::Dialogs& dialogs, QByteArray commandLine,
                  QWidget* dialogParent = nullptr);
    ~PlaybackModel() override;
    PlaybackModel(const PlaybackModel&) = delete;
    PlaybackModel& operator=(const PlaybackModel&) = delete;

    // ---- Opening and playing (OpenAndPlay.cpp) ------------------------------------------------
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
    // Opens (unless paused) and plays the loaded file and sets the commands for playing; a
    // failure goes to handlePlaybackFailure(). `mayBeSounding`: the command line's file, which
    // the device may have begun before the window (MediaDevice::startUpDone), so that it sounds
    // a little further on than the start of the bar.
    void startPlayback(bool mayBeSounding = false);
    // Stops the tick and, by the device's error code, asks whether to go on or closes all.
    void handlePlaybackFailure();
    // At start: plays the media file named on the command line (a playlist is the playlist
    // window's).
    void playCommandLineFile();
    // Plays entry `index` of the playlist from its start, in the playlist's play mode.
    void playEntry(int index);
    // Start-up loaded the playlist named on the command line: plays its first entry.
    void playCommandLinePlaylist();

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
    Looping looping() const;
    // Brings looping() to `looping` with the routines of the repeat-one button and the loop-all
    // item, each pressed only where it is enabled: loop-all goes off before a repeat is armed,
    // and a repeat left armed beside loop-all is disarmed by switching loop-all off and on.
    void setLooping(Looping looping);
    // Loop-all as the settings give it at start: the repeat-one button follows, a repeat that is
    // armed stays armed.
    void setLoopAll(bool on);
    // The file that plays when the current one ends, as things stand now; none when playback
    // would end there. The media player is told it after every command, so that it plays on
    // without a gap.
    std::optional<QByteArray> followingFile() const;

    // ---- Progress (Progress.cpp) ---------------------------------------------------------------
    // The one-second tick: moves the progress bar and the elapsed time, and notices the end.
    void tick();
    // The user put the progress bar's thumb at `position`: a place away from the playing
    // position seeks there.
    void moveProgressBar(int position);

    // ---- Track menu and close all (TrackMenu.cpp, CloseAll.cpp) --------------------------------
    // The track menu's item `item` was chosen: its file plays from its start.
    void chooseTrack(int item);
    // Back to the idle state: nothing loaded, nothing playing.
    void closeAll();

    // ---- The end of the program ----------------------------------------------------------------
    // From now on nothing starts playing: the program is ending.
    void setExiting() { exiting_ = true; }
    bool exiting() const { return exiting_; }
    // Nothing may sound once the window is gone: the tick stops and the file closes.
    void endPlayback();

    // ---- State ---------------------------------------------------------------------------------
    PlayMode playMode() const { return playMode_; }
    // The current file of the track list (play mode Multi).
    int trackIndex() const { return trackIndex_; }
    // The files chosen at once in the open dialog, in the dialog's order: the track list.
    const QList<QByteArray>& trackFiles() const { return trackFiles_; }
    // Paused: play() goes on where playback stopped, without opening the file again.
    bool paused() const { return paused_; }
    // The repeat-one button's state: its picture and hint follow it.
    bool repeatOne() const { return repeatOne_; }
    // What the end of a file actually tests: switched on with repeat-one, cleared by switching
    // repeat-one off and by switching loop-all on. The progress bar shows it as a band.
    bool repeatArmed() const { return repeatArmed_; }
    bool loopAll() const { return loopAll_; }
    // Whether the one-second tick runs.
    bool timerRunning() const { return timerRunning_; }
    // The file that is loaded, as the bytes of the file system; empty: nothing is loaded.
    const std::string& fileName() const;
    // Play has a file to start or go on with: one is loaded, or the playlist has one.
    bool hasSomethingToPlay() const;
    QByteArray commandLine() const { return commandLine_; }
    const CommandStates& commands() const { return commands_; }
    const ProgressBar& progressBar() const { return bar_; }
    const StatusTexts& statusTexts() const { return texts_; }
    const TrackMenu& trackMenu() const { return trackMenu_; }

    // The band that an armed repeat shows over the start of the progress bar.
    static constexpr int kRepeatBandEnd = 30000;

  signals:
    // The state changed: the window draws it anew.
    void changed();
    // The tick starts (true) or stops (false).
    void timerSwitched(bool running);

  private:
    // Opened at the start of each command: the outermost one announces the change at its end,
    // also when a failure leaves it.
    class Command {
      public:
        explicit Command(PlaybackModel& model) : model_(model) { ++model_.depth_; }
        ~Command() {
            if (--model_.depth_ == 0) {
                model_.armFollowing();
                emit model_.changed();
            }
        }
        Command(const Command&) = delete;
        Command& operator=(const Command&) = delete;

      private:
        PlaybackModel& model_;
    };

    // Runs `question`, which shows a dialog or a box, with the state so far on the screen; the
    // commands that the event loop runs meanwhile count as outermost ones.
    void ask(const std::function<void()>& question);

    void loadFile(const QByteArray& fileName);
    void startTimer();
    void stopTimer();
    // The progress bar moved: a move away from the playing position seeks there.
    void seekToProgressBar();
    // Shows, opens and starts the file that continueAfterEnd() has just moved to.
    void startFollowingFile();
    // Tells the media player which file follows the open one (none when no file is open).
    void armFollowing() noexcept;
    // The playlist changed outside a command: what follows may have changed with it.
    void playlistChanged();
    // Opens the loaded file, unless this end of a file has opened it already: a second open
    // would cut off the following file that the first one kept playing.
    void openLoadedFile();
    // The moves to the start of a file around the open in the end of a file. A following file
    // that sounds already starts there: a seek would cut it off and play its start again.
    void seekToStartOfFile();
    void fillTrackMenu();
    void clearTrackMenu();
    // An item or a file outside the track menu or list raises playlist::ListIndexError, which
    // the caller's failure handling receives like any other failure.
    void checkTrack(int item, bool checked);
    const QByteArray& trackFile(int index) const;
    // The device's news that the file in play has ended brings the tick forward to that moment.
    void listenForEndOfFile();
    // Runs the tick now, if the timer runs and the open file still stands at its end.
    void tickAtEndOfFile();

    media::MediaPlayer& player_;
    playlist::PlaylistModel& playlist_;
    platform::Dialogs& dialogs_;
    QWidget* dialogParent_;
    const QByteArray commandLine_;

    PlayMode playMode_ = PlayMode::None;
    int trackIndex_ = 0;
    QList<QByteArray> trackFiles_;
    bool paused_ = false;
    bool repeatOne_ = false;
    bool repeatArmed_ = false;
    bool loopAll_ = false;
    bool exiting_ = false;
    bool timerRunning_ = false;
    CommandStates commands_;
    ProgressBar bar_;
    StatusTexts texts_;
    TrackMenu trackMenu_;

    // How deeply commands are nested now; the outermost one announces the change.
    int depth_ = 0;
    // The end of a file runs while a following file was named to the media player: it may sound
    // already, and the open of the end's steps keeps it (see MediaDevice::setFollowing).
    struct EndWithFollowing {
        bool active = false;
        bool opened = false;  // the step's open has run
    };
    EndWithFollowing endWithFollowing_;
    // The bar is being set up for a file that may sound already: its moves do not seek.
    bool barSetUpOfSoundingFile_ = false;
    std::unique_ptr<EndOfFileNotice> endOfFileNotice_;
};

}  // namespace playback
