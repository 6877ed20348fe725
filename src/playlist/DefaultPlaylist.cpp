#include "playlist/DefaultPlaylist.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <climits>
#include <new>
#include <stdexcept>

#include "platform/FileNames.h"
#include "platform/Paths.h"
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

QByteArray defaultPlaylistPath(bool createFolder) {
    const QString folder =
        createFolder ? platform::Paths::dataDir() : platform::Paths::dataDirUntouched();
    return QFile::encodeName(folder + "/qyl.qyl");
}

DefaultPlaylistRead readDefaultPlaylist(const QByteArray& path, PlaylistModel& list) {
    if (!somethingAt(path)) {
        return {DefaultPlaylistRead::Outcome::Missing, {}};
    }
    QString failure;
    try {
        ReadPlaylist(path, list);
        return {};
    } catch (const FileError& error) {
        failure = QString::fromUtf8(error.what());
        const QByteArray end = danglingLinkEnd(path);
        if (!end.isEmpty()) {
            failure += QStringLiteral("（它链接到“%1”）").arg(platform::displayText(end));
        }
    } catch (const std::length_error&) {
        failure = QStringLiteral("“%1”的条目太多，列表放不下").arg(platform::displayText(path));
    } catch (const std::bad_alloc&) {
        failure = QStringLiteral("读取“%1”时内存不足").arg(platform::displayText(path));
    }
    return {
        DefaultPlaylistRead::Outcome::Unreadable,
        QStringLiteral("无法读取默认播放列表。\n%1\n在您改动播放列表之前，退出时不会改写这个文件。")
            .arg(failure)};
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
