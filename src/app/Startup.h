#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

#include "about/AboutWindow.h"
#include "app/Services.h"
#include "association/AssociationWindow.h"
#include "player/MainWindow.h"
#include "playlist/PlaylistWindow.h"

namespace media {
class MediaDevice;
class MediaPlayer;
}  // namespace media
namespace platform {
class Dialogs;
}
namespace playlist {
class DefaultPlaylistReader;
class PlaylistLoadRecord;
class PlaylistModel;
}  // namespace playlist

namespace app {

class InstanceGuard;
class SessionEndSignals;

// The question a second start asks.
QString secondInstanceQuestion();

// Settles through `guard` whether a player runs already (InstanceGuard::claim(); when none does,
// this process is the one from now on) and if so asks whether to start another. On any answer
// but OK the running player is asked to come forward and the result is true: this start ends
// there, having made no window and touched no file. When `ending` says that the session ends
// (a signal came while the question was shown), the result is true without that request.
// `beforeQuestion` runs when another player answers, before the question is shown.
bool handOverToRunningInstance(InstanceGuard& guard, platform::Dialogs& dialogs,
                               const std::function<bool()>& ending = {},
                               const std::function<void()>& beforeQuestion = {});

// The four windows, made in this order; destroyed in the reverse one.
struct Windows {
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<PlaylistWindow> playlistWindow;
    std::unique_ptr<AboutWindow> aboutWindow;
    std::unique_ptr<AssociationWindow> associationWindow;
};

// Makes the windows into `windows`, shows the main one and tells it the others. A failure that
// escapes a window's making goes to the default error report and the next window is made; the
// windows after the main one need it, so when it fails none of them is made, and neither are
// the ones after the moment `ending` says the session ends. `loadRecord` lives beside
// `playlist`: the playlist window records a failed start-up load in it, the exit reads it.
// `earlyRead`, when given, is the default playlist's reading begun before the windows.
void createWindows(Windows& windows, media::MediaPlayer& player, platform::Dialogs& dialogs,
                   playlist::PlaylistModel& playlist, playlist::PlaylistLoadRecord& loadRecord,
                   const QByteArray& paramLine, const std::function<bool()>& ending,
                   playlist::DefaultPlaylistReader* earlyRead = nullptr);
Windows createWindows(media::MediaPlayer& player, platform::Dialogs& dialogs,
                      playlist::PlaylistModel& playlist, playlist::PlaylistLoadRecord& loadRecord,
                      const QByteArray& paramLine);

// What every window of the program shares: the desktop's style (with an extension arrow that
// loads no image plugin), the program's icon, and the fixed light colours that keep their texts
// readable under a dark desktop theme.
void applyApplicationLook();

// The whole program: the application object, the instance guard, the command line, the
// windows and the event loop. `sessionEnd` is made first thing in main, so that the end of the
// session is heard from the very start: before the main window is complete (a box of the
// question or of its start-up) it ends the program at once and writes nothing, as the list to
// save is not read yet; from then on it runs the exit's steps without asking. Always 0.
int run(int argc, char** argv, const Services& services, SessionEndSignals& sessionEnd);

}  // namespace app
