#pragma once

#include <QByteArray>

namespace playlist {

// Playback as the playlist window reaches it. The main window implements it; the playlist
// window knows nothing else of it.
class PlaylistPlayer {
  public:
    virtual ~PlaylistPlayer() = default;

    // Plays entry `index` of the playlist from its start, in the playlist's own play mode; the
    // playlist window is hidden and the main window takes input again on the way.
    virtual void playEntry(int index) = 0;
    // Start-up loaded the playlist named on the command line: plays its first entry.
    virtual void playCommandLinePlaylist() = 0;
    // The command line the program was started with, each argument preceded by one blank.
    virtual QByteArray commandLine() const = 0;

  protected:
    PlaylistPlayer() = default;
    PlaylistPlayer(const PlaylistPlayer&) = default;
    PlaylistPlayer& operator=(const PlaylistPlayer&) = default;
};

}  // namespace playlist
