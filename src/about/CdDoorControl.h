#pragma once

namespace media {
class MediaPlayer;
}

namespace about {

// The CD-ROM door as the player's commands drive it: open, close, and the toggle button that
// remembers which way it went last.
class CdDoorControl {
  public:
    explicit CdDoorControl(media::MediaPlayer& player) : player_(player) {}

    void open();
    void close();
    // Opens the door when it is taken to be closed, else closes it.
    void toggle();
    // Start-up closes the door, which is then taken to be closed.
    void closeAtStart();
    bool closed() const { return closed_; }

  private:
    media::MediaPlayer& player_;
    bool closed_ = false;
};

}  // namespace about
