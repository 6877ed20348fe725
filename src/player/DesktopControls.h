#pragma once

#include <functional>

#include "desktop/PlayerControls.h"

namespace media {
class MediaPlayer;
}
namespace playback {
class PlaybackModel;
}

// The player as the desktop's media controls see it. Each command runs the player's routine of
// the button it stands for, as a click does; what can be asked for is what the playback model
// says means something now, and nothing while the window takes no input. The file's length and
// position are read straight from the device, so that reading them leaves the media player's error
// code as the commands left it.
class DesktopControls : public desktop::PlayerControls {
  public:
    // What the window adds: whether it takes clicks now, its volume bar, coming to the front,
    // the exit, and the report of a command that failed.
    struct Window {
        // The window takes input: enabled, and no box over it.
        std::function<bool()> enabled;
        std::function<int()> volumeBarPosition;
        std::function<bool()> volumeBarEnabled;
        std::function<void(int)> moveVolumeBar;
        std::function<void()> raise;
        std::function<void()> quit;
        std::function<void(const std::function<void()>&)> runReported;
    };

    DesktopControls(playback::PlaybackModel& playback, media::MediaPlayer& player, Window window);

    desktop::PlayerState state() const override;

    void play() override;
    void pause() override;
    void stop() override;
    void next() override;
    void previous() override;
    void seekTo(qint64 units) override;
    void setVolumeBarPosition(int position) override;
    void setLoopStatus(desktop::LoopStatus loop) override;
    void openFile(const QByteArray& fileName) override;
    desktop::TagReader tagReader() const override;
    void raise() override;
    void quit() override;

  private:
    void run(void (playback::PlaybackModel::*routine)());

    playback::PlaybackModel& playback_;
    media::MediaPlayer& player_;
    Window window_;
};
