#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace desktop {

enum class PlaybackStatus { Stopped, Playing, Paused };

// What follows the end of the file: nothing, the same file again (repeat one), or the first
// file after the last (loop all).
enum class LoopStatus { None, Track, Playlist };

// The player's state as the desktop sees it. Every `can…` tells whether the command means
// something now, whether the file plays or not: play while playing and pause while paused are
// meaningful and do nothing. None of them is given while the main window takes no input.
struct PlayerState {
    PlaybackStatus status = PlaybackStatus::Stopped;
    // The main window takes input: no other window of the player and no box is over it.
    bool takesInput = false;
    bool canPlay = false;        // something is loaded, or the playlist has a file to start
    bool canPause = false;       // a file is loaded
    bool canStop = false;        // a file is loaded
    bool canGoNext = false;      // the next button
    bool canGoPrevious = false;  // the previous button
    bool canSeek = false;        // the progress bar
    bool canSetVolume = false;   // the volume bar (disabled while muted)
    bool canQuit = false;        // the exit command
    LoopStatus loop = LoopStatus::None;
    QByteArray fileName;        // the bytes of the current file's name; empty: nothing loaded
    qint64 length = 0;          // in media units, 1045 a second
    qint64 position = 0;        // in media units
    int volumeBarPosition = 0;  // 0 (top, loudest) to kVolumeBarBottom

    friend bool operator==(const PlayerState&, const PlayerState&) = default;
};

// The volume bar runs from 0 at the top (loudest) to this value at the bottom (silent).
inline constexpr int kVolumeBarBottom = 65535;

// The playing state that the transport buttons show: the pause button is enabled only while
// playing, the stop button stays enabled after a pause.
constexpr PlaybackStatus statusFromButtons(bool pauseEnabled, bool stopEnabled) {
    if (pauseEnabled) {
        return PlaybackStatus::Playing;
    }
    return stopEnabled ? PlaybackStatus::Paused : PlaybackStatus::Stopped;
}

// What a file's tags say, already bounded and valid text; empty where the file says nothing.
struct TrackTags {
    QString title;
    QString artist;
    QString album;
    int trackNumber = 0;  // 0: none
    QByteArray picture;   // the embedded front picture's bytes
};

// Reads the tags of the file named by the bytes `fileName`, anew; empty when it has none or
// cannot be read. It runs off the GUI thread: it touches nothing but that file.
using TagReader = std::function<TrackTags(const QByteArray& fileName)>;

// What the main window offers the desktop. Each command runs the same routine as the button or
// menu entry it stands for; the caller has checked the matching `can…` of state() first.
class PlayerControls {
  public:
    virtual ~PlayerControls() = default;

    // Read anew at each call: the enabled states, the current file, its length and position,
    // the volume bar.
    virtual PlayerState state() const = 0;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void next() = 0;
    virtual void previous() = 0;
    // Moves the progress bar to `units`, as dragging its thumb there does.
    virtual void seekTo(qint64 units) = 0;
    // Moves the volume bar to `position` (0 to kVolumeBarBottom), as dragging its thumb does.
    virtual void setVolumeBarPosition(int position) = 0;
    // Sets what follows the end of the file with the repeat-one button and the loop-all item.
    virtual void setLoopStatus(LoopStatus loop) = 0;
    // Plays the local file `fileName` (the bytes of its name) as the open-one dialog plays the
    // file chosen in it.
    virtual void openFile(const QByteArray& fileName) = 0;
    // How the current file's tags are read; the desktop calls it on a thread of its own.
    virtual TagReader tagReader() const = 0;
    // Brings the player's windows back to the screen and the main window to the front, as a
    // second start does.
    virtual void raise() = 0;
    // The exit command.
    virtual void quit() = 0;
};

}  // namespace desktop
