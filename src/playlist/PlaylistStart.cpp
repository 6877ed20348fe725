#include "playlist/DefaultPlaylist.h"
#include "playlist/PlaylistFile.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistPlayer.h"
#include "playlist/PlaylistWindow.h"

// Starting playback from the playlist window: at start-up and with the OK button.

void PlaylistWindow::loadAtStart() {
    try {
        const QByteArray commandLine = player_.commandLine();
        if (playlist::namesPlaylist(commandLine)) {
            playlist_.clear();
            playlist::ReadPlaylist(playlist::trimmedParamLine(commandLine), playlist_);
            if (playlist_.count() > 0) {
                player_.playCommandLinePlaylist();
            }
        } else {
            playlist_.clear();
            playlist::ReadPlaylist(playlist::defaultPlaylistPath(), playlist_);
        }
        if (playlist_.count() > 0) {
            playlist_.setSelected(0, true);
        }
    } catch (const playlist::FileError&) {
        // Above all a missing playlist file: nothing is reported, the hidden window is closed.
        enableMainWindow();
        hide();
    } catch (...) {
        // Start-up goes on without the rest of the playlist's work and without a report.
    }
}

void PlaylistWindow::playCurrentEntry() {
    if (playlist_.count() == 0) {
        cancel();
        return;
    }
    player_.playEntry(playlist_.currentIndex());
}
