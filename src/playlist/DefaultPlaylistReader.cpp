#include "playlist/DefaultPlaylistReader.h"

#include <sys/resource.h>
#include <unistd.h>

#include <utility>

#include "playlist/PlaylistFile.h"

namespace playlist {

namespace {
constexpr int kLowerPriority = 10;
}

DefaultPlaylistReader::DefaultPlaylistReader(QByteArray path) : path_(std::move(path)) {
    thread_ = std::thread([this] {
        // On a busy machine the GUI thread, which has the window to show, goes first; the
        // reading takes what time is left over.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kLowerPriority);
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
    complete_ = false;
    list.takeEntries(read_);
    return {};
}

}  // namespace playlist
