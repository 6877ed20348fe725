#pragma once

#include <QByteArray>
#include <QString>

namespace playlist {

class PlaylistModel;

// The default playlist, read at start-up and written at exit: qyl.qyl in the player's data
// folder ($XDG_DATA_HOME/xingfan-player), which is created when missing unless `createFolder`
// is false (a look at the file before the program may write anything).
QByteArray defaultPlaylistPath(bool createFolder = true);

// How reading the default playlist at start-up went.
struct DefaultPlaylistRead {
    enum class Outcome {
        Read,        // every entry is in the list
        Missing,     // nothing at all is at the path: the first run, nothing to say
        Unreadable,  // something is there but could not be read (wholly or in part)
    };
    Outcome outcome = Outcome::Read;
    // For Unreadable: the text of the box that tells the user, with the file and the reason.
    QString message;
};

// Reads the default playlist at `path` into `list` as ReadPlaylist does, but tells a file that
// is not there from one that is there and cannot be read: no permission, a folder, a FIFO, a
// link whose end is gone (a share that is not mounted), a read error half-way, more entries
// than the list holds. Never raises; entries read before a failure stay in the list.
DefaultPlaylistRead readDefaultPlaylist(const QByteArray& path, PlaylistModel& list);

// What the exit needs to know of the start-up load: when loading a playlist failed (the default
// one, or one named on the command line), the list does not stand for the default playlist's
// file, and writing it there would throw that file away.
class PlaylistLoadRecord {
  public:
    // Loading failed when the list was at `revision` (PlaylistModel::revision()).
    void recordFailure(quint64 revision);
    bool failed() const { return failed_; }
    // Whether the list, now at `revision`, may be written over `path`: no load failed, or the
    // user has changed the list since, or nothing is at `path` (creating a file loses nothing).
    bool mayOverwrite(const QByteArray& path, quint64 revision) const;

  private:
    bool failed_ = false;
    quint64 failedAt_ = 0;
};

// The exit's write of the default playlist: writes `list` to `path` unless `record` says it
// may not, and then leaves the file as it is. True when written; raises FileError when the write
// fails.
bool saveDefaultPlaylist(const QByteArray& path, const PlaylistModel& list,
                         const PlaylistLoadRecord& record);

}  // namespace playlist
