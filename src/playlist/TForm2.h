#pragma once

#include <QWidget>

class TForm1;
namespace platform {
class Dialogs;
}
namespace playlist {
class PlaylistModel;
}

// The playlist window "文件列表". Created hidden at start-up, right after the main window; its
// creation loads the playlist named on the command line, or the default playlist.
class TForm2 : public QWidget {
    Q_OBJECT
  public:
    TForm2(TForm1& form1, platform::Dialogs& dialogs, playlist::PlaylistModel& playlist,
           QWidget* parent = nullptr);

  private:
    TForm1& form1_;
    platform::Dialogs& dialogs_;
    playlist::PlaylistModel& playlist_;
};
