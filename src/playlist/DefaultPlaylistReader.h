#pragma once

#include <QByteArray>
#include <thread>

#include "playlist/DefaultPlaylist.h"
#include "playlist/PlaylistModel.h"

namespace playlist {

// Reads the default playlist on a thread of its own from the moment it is made, so that a long
// list is read while the toolkit and the main window start, and the playlist window's start-up
// finds it read. Only a whole list read without a failure is handed over: anything else (no
// file, a file that cannot be read, a failure half-way) is left to a read at the step itself,
// which tells it exactly as it always does. The thread makes no text and touches no setting, so
// it may start before the application object. Made on the GUI thread; only that thread calls
// its members.
class DefaultPlaylistReader {
  public:
    // Starts reading `path` at once.
    explicit DefaultPlaylistReader(QByteArray path);
    // Waits for the reading to end: the thread never outlives what it fills.
    ~DefaultPlaylistReader();
    DefaultPlaylistReader(const DefaultPlaylistReader&) = delete;
    DefaultPlaylistReader& operator=(const DefaultPlaylistReader&) = delete;

    const QByteArray& path() const { return path_; }
    // Waits until the reading has ended; when it read the whole list, appends every entry to
    // `list` in one step, else reads the file now with readDefaultPlaylist(). Either way the
    // list and the result are what readDefaultPlaylist() would give. The reading is handed over
    // once; a second call reads the file anew.
    DefaultPlaylistRead takeInto(PlaylistModel& list);

  private:
    QByteArray path_;
    // Touched by the thread only until it has been joined.
    PlaylistModel read_;
    bool complete_ = false;
    std::thread thread_;
};

}  // namespace playlist
