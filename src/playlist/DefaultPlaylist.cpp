#include "playlist/DefaultPlaylist.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <climits>

#include "platform/Paths.h"
#include "playlist/DisplayText.h"
#include "playlist/PlaylistFile.h"
#include "playlist/PlaylistModel.h"

namespace playlist {

namespace {

// Whether anything is at `path`, a link whose end is gone included. Only a plain "no such file"
// counts as nothing: a folder that cannot be searched may hide a file.
bool somethingAt(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 || errno != ENOENT;
}

// The end of a link whose end is gone, shown to the user; empty when `path` is no such link.
QByteArray danglingLinkEnd(const QByteArray& path) {
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode) ||
        ::stat(path.constData(), &info) == 0) {
        return {};
    }
    QByteArray end(PATH_MAX, Qt::Uninitialized);
    const ssize_t size = ::readlink(path.constData(), end.data(), size_t(end.size()));
    return size > 0 ? end.left(size) : QByteArray();
}

}  // namespace

QByteArray defaultPlaylistPath() {
    return QFile::encodeName(platform::Paths::dataDir() + "/qyl.qyl");
}

DefaultPlaylistRead readDefaultPlaylist(const QByteArray& path, PlaylistModel& list) {
    if (!somethingAt(path)) {
        return {DefaultPlaylistRead::Outcome::Missing, {}};
    }
    try {
        ReadPlaylist(path, list);
        return {};
    } catch (const FileError& error) {
        QString message =
            QStringLiteral("无法读取默认播放列表。\n") + QString::fromUtf8(error.what());
        const QByteArray end = danglingLinkEnd(path);
        if (!end.isEmpty()) {
            message += QStringLiteral("（它链接到“%1”）").arg(displayText(end));
        }
        message += QStringLiteral("\n在您改动播放列表之前，退出时不会改写这个文件。");
        return {DefaultPlaylistRead::Outcome::Unreadable, message};
    }
}

void PlaylistLoadRecord::recordFailure(quint64 revision) {
    failed_ = true;
    failedAt_ = revision;
}

bool PlaylistLoadRecord::mayOverwrite(const QByteArray& path, quint64 revision) const {
    return !failed_ || revision != failedAt_ || !somethingAt(path);
}

bool saveDefaultPlaylist(const QByteArray& path, const PlaylistModel& list,
                         const PlaylistLoadRecord& record) {
    if (!record.mayOverwrite(path, list.revision())) {
        return false;
    }
    WritePlaylist(path, list);
    return true;
}

}  // namespace playlist
