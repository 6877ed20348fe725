#include "platform/AppTitle.h"
#include "platform/FileNames.h"
#include "playlist/DefaultPlaylist.h"
#include "playlist/DefaultPlaylistReader.h"
#include "playlist/PlaylistFile.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistPlayer.h"
#include "playlist/PlaylistWindow.h"

// Starting playback from the playlist window: at start-up and with the OK button.

void PlaylistWindow::loadAtStart() {
    try {
        const QByteArray commandLine = player_.commandLine();
        const bool loaded = platform::isPlaylistName(commandLine)
                                ? loadCommandLinePlaylist(commandLine)
                                : loadDefaultPlaylist();
        if (!loaded) {
            // Above all a missing playlist file: the hidden window is closed.
            enableMainWindow();
            hide();
            return;
        }
        if (playlist_.count() > 0) {
            playlist_.setSelected(0, true);
        }
    } catch (...) {
        // Start-up goes on without the rest of the playlist's work and without a report.
    }
}

// A missing or unreadable playlist is reported to nobody, and the default playlist is not read
// instead; only a failure of the reading counts for the exit, not one of the playback after it.
bool PlaylistWindow::loadCommandLinePlaylist(const QByteArray& commandLine) {
    playlist_.clear();
    try {
        playlist::ReadPlaylist(playlist::trimmedParamLine(commandLine), playlist_);
    } catch (const playlist::FileError&) {
        loadRecord_.recordFailure(playlist_.revision());
        return false;
    } catch (...) {
        loadRecord_.recordFailure(playlist_.revision());
        throw;
    }
    if (playlist_.count() > 0) {
        player_.playCommandLinePlaylist();
    }
    return true;
}

// Missing is the first run and says nothing. A file that is there but cannot be read is told
// once, since nothing else would show it: the user finds an empty or short list and learns why,
// and that the exit will not write over the file. A reading begun at the program's start is
// waited for and taken over, unless it read another path than the one asked for now.
bool PlaylistWindow::loadDefaultPlaylist() {
    playlist_.clear();
    const QByteArray path = playlist::defaultPlaylistPath();
    const playlist::DefaultPlaylistRead read = earlyRead_ != nullptr && earlyRead_->path() == path
                                                   ? earlyRead_->takeInto(playlist_)
                                                   : playlist::readDefaultPlaylist(path, playlist_);
    switch (read.outcome) {
        case playlist::DefaultPlaylistRead::Outcome::Read:
            return true;
        case playlist::DefaultPlaylistRead::Outcome::Missing:
            return false;
        case playlist::DefaultPlaylistRead::Outcome::Unreadable:
            break;
    }
    loadRecord_.recordFailure(playlist_.revision());
    dialogs_.message(&mainWindow_, read.message, QString::fromUtf8(platform::kApplicationTitle),
                     platform::Buttons::Ok);
    return false;
}

void PlaylistWindow::playCurrentEntry() {
    if (playlist_.count() == 0) {
        cancel();
        return;
    }
    player_.playEntry(playlist_.currentIndex());
}
