#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

class QMimeData;

namespace desktop {

// The local files of a drop, as the bytes their names have on disk (also where they are not
// UTF-8), in the drop's order. URLs of other schemes or hosts and folders are left out without a
// word: the open dialogs offer neither. A local file whose name holds a NUL byte (%00) empties
// the whole drop: no file can bear that name, and the system would take the part before the NUL
// for it, so the drop is refused rather than one of its files changed for another.
QList<QByteArray> droppedFileNames(const QMimeData& data);

// What a drop on the main window does: one file is opened as by the open-one command, several as
// by the open-several command.
enum class MainWindowDropKind { Nothing, OpenOne, OpenSeveral };
MainWindowDropKind mainWindowDropKind(const QList<QByteArray>& names);

// What a drop on the playlist window does: a playlist file (".qyl" in any case) is read as by
// the read command, which replaces the list, and the other files are then appended as by the add
// command. One list is read at a time, so of several playlist files only the first is read.
struct PlaylistDrop {
    std::optional<QByteArray> playlistToRead;
    QList<QByteArray> filesToAdd;
};
PlaylistDrop playlistDrop(const QList<QByteArray>& names);

// A name ending in ".qyl", in any case of the ASCII letters.
bool isPlaylistName(const QByteArray& name);

}  // namespace desktop
