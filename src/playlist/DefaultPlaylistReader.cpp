/*
 * Fills a private list on a worker thread, then hands it over after the join or falls back to a
 * fresh read in the caller.
 */
#include "playlist/DefaultPlaylistReader.h"

#include <utility>

#include "playlist/PlaylistFile.h"

namespace playlist {

DefaultPlaylistReader::DefaultPlaylistReader(QByteArray path) : path_(std::move(path)) {
    thread_ = std::thread([this] {
        // An exception leaving a thread's function would end the program.
        try {
            complete_ = readPlaylistQuietly(path_, read_).error == 0;
        } catch (...) {
            complete_ = false;
        }
    });
}

DefaultPlaylistReader::~DefaultPlaylistReader() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

DefaultPlaylistRead DefaultPlaylistReader::takeInto(PlaylistModel& list) {
    if (thread_.joinable()) {
        thread_.join();
    }
    if (!complete_) {
        read_.clear();
        return readDefaultPlaylist(path_, list);
    }
    // read_ can be handed over once, so a later call must take the branch above.
    complete_ = false;
    list.takeEntries(read_);
    return {};
}

}  // namespace playlist
