#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <functional>
#include <stdexcept>
#include <vector>

namespace playlist {

class PlaylistModel;

// A playlist file could not be opened, created, read or written. The text names the file and
// the reason the operating system gave.
class FileError : public std::runtime_error {
  public:
    explicit FileError(const QString& text);
};

// Splits the bytes of a playlist file into entries, chunk by chunk, so that a file of any size
// is read with a fixed buffer. A line ends at CR; one LF right after that CR is skipped; an LF
// anywhere else is part of the entry. The first byte 26 ends the data. A last line without CR
// is an entry; after a final line end there is none.
class PlaylistParser {
  public:
    // Adds the entries that end in `chunk` to `out`, as views into `chunk` or into the parser;
    // they stay valid until the next call. Returns false once the end mark has been met: the
    // rest of the file is not to be read.
    bool feed(QByteArrayView chunk, std::vector<QByteArrayView>& out);
    // The data has ended: adds the last line if it had no line end.
    void finish(std::vector<QByteArrayView>& out);

  private:
    QByteArray partial_;  // a line cut by the end of a chunk
    QByteArray joined_;   // that line completed by the next chunk
    bool lineOpen_ = false;
    bool skipLf_ = false;
    bool ended_ = false;
};

// Turns entries into the bytes of a playlist file, each entry followed by CR LF, and hands them
// to `sink` in blocks of about `blockSize` bytes (an entry longer than that goes on its own).
class PlaylistFormatter {
  public:
    using Sink = std::function<void(QByteArrayView)>;
    explicit PlaylistFormatter(Sink sink, qsizetype blockSize = qsizetype{1} << 20);
    void add(QByteArrayView entry);
    // Hands over what is left.
    void finish();

  private:
    Sink sink_;
    qsizetype blockSize_;
    QByteArray block_;
};

// The entries held by the bytes of a whole playlist file.
QList<QByteArray> parsePlaylist(QByteArrayView data);
// The bytes of a playlist file holding `entries`: each followed by CR LF.
QByteArray formatPlaylist(const QList<QByteArray>& entries);

// Reads the playlist file `path` (bytes, as the file system has them) and appends one entry per
// line to `list`; the list is not cleared and no selection changes. A failure while reading
// leaves the entries read before it. Raises FileError.
void ReadPlaylist(const QByteArray& path, PlaylistModel& list);
// Where reading a playlist file failed: the step ("无法打开文件", "无法读取文件") and the errno or
// ReadableFile's code; error 0 when nothing failed.
struct ReadFailure {
    const char* step = nullptr;
    int error = 0;
};
// ReadPlaylist without words: the failure is returned, not raised, and no text is made of it, so
// that any thread may read at any moment (the system's texts depend on the locale). Still raises
// what appending to `list` raises.
ReadFailure readPlaylistQuietly(const QByteArray& path, PlaylistModel& list);
// Writes every entry of `list` to `path`, replacing the file. The file is written whole or not
// at all: a failure leaves the previous file as it was, and raises FileError.
void WritePlaylist(const QByteArray& path, const PlaylistModel& list);
void WritePlaylist(const QByteArray& path, const QList<QByteArray>& entries);

// Whether a name added to the list can be kept in the playlist file as the one entry it is. A CR
// would end its line there and a byte 26 the whole file, so the next read would split the name or
// lose every entry after it. An LF is refused too: our reader keeps it inside the entry, but the
// file is a text file of one name a line, and anything else that reads it breaks the name there.
// Every command that adds names asks this; entries read from a file are taken as they are.
bool listFileCanHold(QByteArrayView name);

// A name chosen for saving gets ".QYL" unless it ends in ".qyl" in any ASCII case.
QByteArray withPlaylistExtension(const QByteArray& name);
// The command line less its leading and trailing blanks and control bytes (all bytes <= 32).
QByteArray trimmedParamLine(const QByteArray& paramLine);

}  // namespace playlist
