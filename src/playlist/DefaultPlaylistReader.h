#pragma once

#include <QByteArray>
#include <exception>
#include <thread>

#include "playlist/DefaultPlaylist.h"
#include "playlist/PlaylistModel.h"

namespace playlist {

// Reads the default playlist on a thread of its own from the moment it is made, so that a long
// list is read while the toolkit and the main window start, and the playlist window's start-up
// finds it read. Made on the GUI thread; only that thread calls its members.
class DefaultPlaylistReader {
  public:
    // Starts reading `path` at once.
    explicit DefaultPlaylistReader(QByteArray path);
    // Waits for the reading to end: the thread never outlives what it fills.
    ~DefaultPlaylistReader();
    DefaultPlaylistReader(const DefaultPlaylistReader&) = delete;
    DefaultPlaylistReader& operator=(const DefaultPlaylistReader&) = delete;

    const QByteArray& path() const { return path_; }
    // Waits until the reading has ended, then appends every entry read to `list` in one step and
    // tells how it went, exactly as readDefaultPlaylist() on the GUI thread would have: the
    // entries read before a failure are handed over too. What that call would have raised is
    // raised here. The reading is handed over once; a second call reads the file anew.
    DefaultPlaylistRead takeInto(PlaylistModel& list);

  private:
    QByteArray path_;
    // Touched by the thread only until it has been joined.
    PlaylistModel read_;
    DefaultPlaylistRead outcome_;
    std::exception_ptr failure_;
    std::thread thread_;
    bool taken_ = false;
};

}  // namespace playlist
