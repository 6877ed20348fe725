#include "media/MediaFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "media/MediaDevice.h"

namespace media {

int openMediaFile(const std::string& path, FileHandle& out, std::string& why) {
    // The system would read such a name only up to its NUL, and so open another file.
    if (path.find('\0') != std::string::npos) {
        why = "the name holds a NUL byte";
        return kErrFileNotFound;
    }
    // Non-blocking, so that a FIFO without a writer or a device that waits cannot hold us; the
    // type is known from fstat() before anything is read.
    FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY), 0);
    if (!file.valid()) {
        why = std::strerror(errno);
        return kErrFileNotFound;
    }
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0) {
        why = std::strerror(errno);
        return kErrFileNotFound;
    }
    if (S_ISDIR(st.st_mode)) {
        why = "is a folder";
        return kErrFileNotFound;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return kErrExtensionNotFound;
    }
    if (st.st_size == 0) {
        why = "empty file";
        return kErrExtensionNotFound;
    }
    const int flags = ::fcntl(file.fd(), F_GETFL);
    if (flags < 0 || ::fcntl(file.fd(), F_SETFL, flags & ~O_NONBLOCK) < 0) {
        why = std::strerror(errno);
        return kErrFileNotFound;
    }
    out = FileHandle(file.release(), st.st_size);
    return kOk;
}

}  // namespace media
