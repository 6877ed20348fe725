#pragma once

#include "desktop/PlayerControls.h"

class MainWindow;
namespace media {
class MediaPlayer;
}

// The main window as the desktop's media controls see it. Each command runs the routine of the
// button it stands for, as a click does; the state is read from the window's controls and, for
// the file's length and position, straight from the device, so that reading it leaves the media
// player's error code as the window's own commands left it.
class DesktopControls : public desktop::PlayerControls {
  public:
    DesktopControls(MainWindow& window, media::MediaPlayer& player);

    desktop::PlayerState state() const override;

    void play() override;
    void pause() override;
    void stop() override;
    void next() override;
    void previous() override;
    void seekTo(qint64 units) override;
    void setVolumeBarPosition(int position) override;
    void raise() override;
    void quit() override;

  private:
    void run(void (MainWindow::*routine)());

    MainWindow& window_;
    media::MediaPlayer& player_;
};
