#include "playlist/DefaultPlaylistReader.h"

#include <utility>

namespace playlist {

DefaultPlaylistReader::DefaultPlaylistReader(QByteArray path) : path_(std::move(path)) {
    thread_ = std::thread([this] {
        try {
            outcome_ = readDefaultPlaylist(path_, read_);
        } catch (...) {
            failure_ = std::current_exception();
        }
    });
}

DefaultPlaylistReader::~DefaultPlaylistReader() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

DefaultPlaylistRead DefaultPlaylistReader::takeInto(PlaylistModel& list) {
    if (taken_) {
        return readDefaultPlaylist(path_, list);
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    taken_ = true;
    list.takeEntries(read_);
    if (failure_) {
        std::rethrow_exception(std::exchange(failure_, nullptr));
    }
    return outcome_;
}

}  // namespace playlist
