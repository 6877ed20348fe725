/*
 * Opens a path for reading only if it ends at a regular file, and reports a failure as an errno or
 * kNotRegularFile. The constructor does the checks and leaves either a descriptor or an error. The
 * two free functions build on it: one passes the descriptor on to a QFile, the other reads it into
 * memory under a size limit.
 */
#include "platform/ReadableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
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
    // The system calls stop at the first NUL, so "a\0b" would open "a" instead.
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
    // Should a FIFO take the name after the stat, O_NONBLOCK makes the open return instead of
    // waiting for a writer.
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
    // Set only once every check has passed, so isOpen() implies that error_ is 0.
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

QString openReadable(const QString& path, QFile& file) {
    ReadableFile opened(QFile::encodeName(path));
    if (!opened.isOpen()) {
        return opened.reason();
    }
    if (!file.open(opened.descriptor(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        return file.errorString();
    }
    // The QFile now closes the descriptor; without the release it would be closed twice. On the
    // failure path above, the destructor of `opened` closes it.
    opened.release();
    return {};
}

SmallFile readSmallFile(const QByteArray& path, qint64 limit) {
    SmallFile result;
    const ReadableFile file(path);
    if (!file.isOpen()) {
        result.error = file.error();
        return result;
    }
    struct stat info {};
    if (::fstat(file.descriptor(), &info) != 0) {
        result.error = errno;
        return result;
    }
    if (info.st_size > limit) {
        result.error = EFBIG;
        return result;
    }
    // One byte beyond the limit tells a file that grew since the look at its size.
    QByteArray bytes(qsizetype(std::min<qint64>(info.st_size, limit) + 1), Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > limit) {
                result.error = EFBIG;
                return result;
            }
            // With limit 10 and a size of 3 the buffer starts at 4 and grows to 8, then 11; an
            // 11th byte means EFBIG.
            bytes.resize(qsizetype(std::min<qint64>(limit + 1, 2 * bytes.size())));
        }
        const ssize_t n = ::read(file.descriptor(), bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            result.error = errno;
            return result;
        }
        if (n == 0) {
            break;
        }
        got += n;
    }
    bytes.truncate(got);
    result.bytes = std::move(bytes);
    return result;
}

QString ReadableFile::failureReason(int error) {
    // This value is no errno, so strerror has no text for it.
    if (error == kNotRegularFile) {
        return QStringLiteral("不是普通文件");
    }
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace platform
