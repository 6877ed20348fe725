#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace desktop {

enum class PlaybackStatus { Stopped, Playing, Paused };

// The player's state as the desktop sees it. Every `can…` is the enabled state of the control
// whose routine the matching command runs: a command whose control is disabled is not run.
struct PlayerState {
    PlaybackStatus status = PlaybackStatus::Stopped;
    bool canPlay = false;        // the play button
    bool canPause = false;       // the pause button
    bool canStop = false;        // the stop button
    bool canGoNext = false;      // the next button
    bool canGoPrevious = false;  // the previous button
    bool canSeek = false;        // the progress bar
    bool canSetVolume = false;   // the volume bar (disabled while muted)
    bool canQuit = false;        // the exit command
    QByteArray fileName;         // the bytes of the current file's name; empty: nothing loaded
    qint64 length = 0;           // in media units, 1045 a second
    qint64 position = 0;         // in media units
    int volumeBarPosition = 0;   // 0 (top, loudest) to kVolumeBarBottom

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
    // Brings the player's windows back to the screen and the main window to the front, as a
    // second start does.
    virtual void raise() = 0;
    // The exit command.
    virtual void quit() = 0;
};

}  // namespace desktop
