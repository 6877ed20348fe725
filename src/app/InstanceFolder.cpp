#include "app/InstanceFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>

namespace app {

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Makes `path` as a folder of ours with mode 0700 unless something is there already; whatever is
// there is judged by privateFolderProblem() alone. The reason of a failure, else empty.
QString makePrivateFolder(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) == 0) {
        // The umask may have taken more than we asked for; a folder we cannot use is no help.
        if (::chmod(name.constData(), 0700) != 0) {
            return systemReason(errno);
        }
    } else if (errno != EEXIST) {
        return systemReason(errno);
    }
    return privateFolderProblem(path);
}

}  // namespace

QString privateFolderProblem(const QString& path) {
    if (path.isEmpty()) {
        return QStringLiteral("no folder");
    }
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return systemReason(errno);
    }
    if (S_ISLNK(info.st_mode)) {
        return QStringLiteral("a symbolic link");
    }
    if (!S_ISDIR(info.st_mode)) {
        return QStringLiteral("not a folder");
    }
    if (info.st_uid != ::geteuid()) {
        return QStringLiteral("owned by user %1").arg(info.st_uid);
    }
    if ((info.st_mode & 07777) != 0700) {
        return QStringLiteral("mode %1 instead of 0700")
            .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
    }
    return {};
}

InstanceFolder InstanceFolder::choose(const QString& runtime, const QString& fallback) {
    if (!runtime.isEmpty() && privateFolderProblem(runtime).isEmpty()) {
        return {runtime, {}};
    }
    const QString problem = makePrivateFolder(fallback);
    if (problem.isEmpty()) {
        return {fallback, {}};
    }
    return {{}, QStringLiteral("%1: %2").arg(fallback, problem)};
}

namespace {

QString runtimeFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString fallbackFolder() {
    return QDir::tempPath() + QStringLiteral("/xingfan-player-%1").arg(::geteuid());
}

}  // namespace

InstanceFolder InstanceFolder::find() {
    return choose(runtimeFolder(), fallbackFolder());
}

InstanceFolder InstanceFolder::findUntouched() {
    for (const QString& folder : {runtimeFolder(), fallbackFolder()}) {
        if (!folder.isEmpty() && privateFolderProblem(folder).isEmpty()) {
            return {folder, {}};
        }
    }
    return {{}, QStringLiteral("none yet")};
}

}  // namespace app
