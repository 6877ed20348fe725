/*
 * Reduces a drop to the byte names of its local files, then decides what they mean: the main
 * window goes by their number, the playlist window by their ending. The functions keep no state
 * and open no file.
 */
#include "desktop/FileDrop.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace desktop {

QList<QByteArray> droppedFileNames(const QMimeData& data) {
    QList<QByteArray> names;
    if (!data.hasUrls()) {
        return names;
    }
    for (const QUrl& url : data.urls()) {
        const QString host = url.host();
        if (!url.isLocalFile() || !(host.isEmpty() || host == QLatin1String("localhost"))) {
            continue;
        }
        // The path's own bytes: a name that is not UTF-8 arrives percent-encoded byte by byte
        // and would not survive a detour through text.
        const QByteArray name =
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (name.contains('\0')) {
            return {};
        }
        // Only the folder test uses the decoded name. A path that does not exist is no folder and
        // stays in the list.
        if (name.isEmpty() || QFileInfo(QFile::decodeName(name)).isDir()) {
            continue;
        }
        names.append(name);
    }
    return names;
}

MainWindowDropKind mainWindowDropKind(const QList<QByteArray>& names) {
    switch (names.size()) {
        case 0:
            return MainWindowDropKind::Nothing;
        case 1:
            return MainWindowDropKind::OpenOne;
        default:
            return MainWindowDropKind::OpenSeveral;
    }
}

bool isPlaylistName(const QByteArray& name) {
    return name.size() >= 4 && name.right(4).toLower() == ".qyl";
}

PlaylistDrop playlistDrop(const QList<QByteArray>& names) {
    PlaylistDrop drop;
    for (const QByteArray& name : names) {
        // From b.qyl, a.mp3, c.QYL, the first is read and a.mp3 is added; c.QYL enters neither
        // branch.
        if (!isPlaylistName(name)) {
            drop.filesToAdd.append(name);
        } else if (!drop.playlistToRead) {
            drop.playlistToRead = name;
        }
    }
    return drop;
}

}  // namespace desktop
