#pragma once

#include <functional>

namespace media {
class MediaPlayer;
}

namespace audio {

// The volume bar's position and what the output makes of it, the steps louder and softer, and
// mute. The position runs against loudness: 0 at the top is the loudest, 65535 at the bottom
// silent. The window's bar only shows the position: each move sets the output's volume at once,
// before the command that made it goes on, as the bar's change handler does.
class VolumeControl {
  public:
    explicit VolumeControl(media::MediaPlayer& player);

    int position() const { return position_; }
    bool muted() const { return muted_; }
    // The position from before mute, brought back when mute ends; 0 until mute first keeps one.
    int savedVolume() const { return savedVolume_; }

    // The user put the bar at `position`, kept within the bar: the output's volume follows, also
    // when the bar stayed where it was.
    void barMoved(int position);
    // One position up or down (not the bar's line size); nothing at the end of the bar. The
    // output's volume follows the move, then the auxiliary volume follows from where the bar
    // ended up. Both work while muted too, and leave mute and the saved position alone.
    void louder();
    void softer();
    // Mute keeps the position and parks the bar at the bottom, where the user cannot move it;
    // ending mute brings the kept position back. Only the bar's move changes the volume.
    void toggleMute();

    // Told after each command, once its state stands: the window shows it.
    std::function<void()> onChange;

  private:
    // A move of the position, kept within the bar; the volume follows only a real move.
    void moveTo(int position);
    void applyVolume();
    void changed();

    media::MediaPlayer& player_;
    int position_ = 0;
    bool muted_ = false;
    int savedVolume_ = 0;
};

}  // namespace audio
