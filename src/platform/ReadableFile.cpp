#include "platform/ReadableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// 0 when `mode` is that of a regular file, else the error to report.
int typeError(mode_t mode) {
    if (S_ISREG(mode)) {
        return 0;
    }
    return S_ISDIR(mode) ? EISDIR : kNotRegularFile;
}

}  // namespace

ReadableFile::ReadableFile(const QByteArray& path) {
    if (path.isEmpty()) {
        error_ = ENOENT;
        return;
    }
    if (path.contains('\0')) {
        error_ = EINVAL;
        return;
    }
    // Looked at before the open, so that a device is never opened at all; looked at again
    // through the descriptor, in case the name changed hands in between.
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) {
        error_ = errno;
        return;
    }
    if ((error_ = typeError(info.st_mode)) != 0) {
        return;
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error_ = errno;
        return;
    }
    if (::fstat(fd, &info) != 0) {
        error_ = errno;
    } else {
        error_ = typeError(info.st_mode);
    }
    if (error_ == 0) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            error_ = errno;
        }
    }
    if (error_ != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

ReadableFile::~ReadableFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

int ReadableFile::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

QString ReadableFile::failureReason(int error) {
    if (error == kNotRegularFile) {
        return QStringLiteral("不是普通文件");
    }
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace platform
