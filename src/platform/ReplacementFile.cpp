#include "platform/ReplacementFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <climits>

namespace platform {

namespace {

constexpr int kMostLinks = 40;  // as the kernel's own limit on a chain of links

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) {
        return ".";
    }
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

// Follows `path` through symbolic links to the name of the file they end at, whether that file
// exists or not. ELOOP when the chain does not end.
int followLinks(const QByteArray& path, QByteArray& end) {
    end = path;
    for (int step = 0; step < kMostLinks; ++step) {
        struct stat info {};
        if (::lstat(end.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return 0;
        }
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t size = ::readlink(end.constData(), target.data(), size_t(target.size()));
        if (size < 0) {
            return errno;
        }
        target.truncate(size);
        end = target.startsWith('/') ? target : folderOf(end) + '/' + target;
    }
    return ELOOP;
}

bool processRuns(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

const QRegularExpression& temporaryNamePattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^\\.xingfan-([0-9]+)-[0-9a-f]+\\.tmp$"));
    return pattern;
}

}  // namespace

ReplacementFile::ReplacementFile(const QByteArray& path) {
    resolveError_ = path.isEmpty() ? ENOENT : path.contains('\0') ? EINVAL : 0;
    if (resolveError_ == 0) {
        resolveError_ = followLinks(path, target_);
    }
}

ReplacementFile::~ReplacementFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!temporary_.isEmpty()) {
        ::unlink(temporary_.constData());
    }
}

int ReplacementFile::open() {
    if (resolveError_ != 0) {
        return resolveError_;
    }
    struct stat old {};
    const bool replacing = ::stat(target_.constData(), &old) == 0;
    // The rename needs only the folder's permission: a file the user made read-only would be
    // replaced all the same. Whoever may not write the file may not replace it either.
    if (replacing && ::faccessat(AT_FDCWD, target_.constData(), W_OK, AT_EACCESS) != 0) {
        return errno;
    }
    const QByteArray prefix =
        folderOf(target_) + "/.xingfan-" + QByteArray::number(::getpid()) + '-';
    for (int attempt = 0; fd_ < 0; ++attempt) {
        const QByteArray name =
            prefix + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".tmp";
        fd_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            if (errno != EEXIST || attempt > 100) {
                return errno;
            }
            continue;
        }
        temporary_ = name;
    }
    // Held until the descriptor closes: a file whose lock is free belongs to no live writer.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        return errno;
    }
    if (replacing && ::fchmod(fd_, old.st_mode & 07777) != 0) {
        return errno;
    }
    return 0;
}

int ReplacementFile::write(const char* data, qsizetype size) {
    if (fd_ < 0) {
        return EBADF;
    }
    while (size > 0) {
        const ssize_t written = ::write(fd_, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        data += written;
        size -= written;
    }
    return 0;
}

int ReplacementFile::commit() {
    if (fd_ < 0) {
        return EBADF;
    }
    if (::fdatasync(fd_) != 0 && errno != EINVAL) {
        return errno;
    }
    // Closed before the rename: some file systems report a failed write only here. From now
    // to the rename the lock is free, but this process lives, and that keeps the file.
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
        return errno;
    }
    if (::rename(temporary_.constData(), target_.constData()) != 0) {
        return errno;
    }
    temporary_.clear();
    return 0;
}

QStringList removeStaleTemporaryFiles(const QString& folder) {
    QStringList removed;
    const int dirFd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        return removed;
    }
    DIR* dir = ::fdopendir(dirFd);
    if (dir == nullptr) {
        ::close(dirFd);
        return removed;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        const QRegularExpressionMatch match = temporaryNamePattern().match(name);
        if (!match.hasMatch()) {
            continue;
        }
        bool ok = false;
        const qlonglong pid = match.captured(1).toLongLong(&ok);
        if (!ok || pid <= 0 || pid > INT_MAX || processRuns(static_cast<pid_t>(pid))) {
            continue;
        }
        // The number may belong to a process that another PID namespace sees: the lock decides.
        const int fd =
            ::openat(dirFd, entry->d_name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlinkat(dirFd, entry->d_name, 0) == 0) {
            removed << name;
        }
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

}  // namespace platform
