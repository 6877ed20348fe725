#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace media {

// An open file descriptor of a regular media file, closed with the handle. Decoders that keep
// reading take their own duplicate and read with pread(), so they never share a file offset.
class FileHandle {
  public:
    FileHandle() = default;
    FileHandle(int fd, std::int64_t size) : fd_(fd), size_(size) {}
    ~FileHandle() { reset(); }
    FileHandle(FileHandle&& other) noexcept
        : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}
    FileHandle& operator=(FileHandle&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
            size_ = other.size_;
        }
        return *this;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool valid() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // The size when the file was opened.
    std::int64_t size() const { return size_; }

    // A second descriptor of the same file; invalid when the system has none left.
    FileHandle duplicate() const {
        return FileHandle(valid() ? ::fcntl(fd_, F_DUPFD_CLOEXEC, 0) : -1, size_);
    }

    // Gives up the descriptor without closing it.
    int release() { return std::exchange(fd_, -1); }

    void reset() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

  private:
    int fd_ = -1;
    std::int64_t size_ = 0;
};

// One pread() that a signal cannot cut short: it is retried until it reads or truly fails.
// Returns the bytes read (0 at the end of the file), or -1 with errno set.
inline ssize_t readAt(int fd, void* into, std::size_t bytes, std::int64_t offset) {
    for (;;) {
        const ssize_t got = ::pread(fd, into, bytes, static_cast<off_t>(offset));
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

// Reads exactly `bytes` at `offset`; false when the file ends before or reading fails.
inline bool readFullyAt(int fd, void* into, std::size_t bytes, std::int64_t offset) {
    auto* at = static_cast<unsigned char*>(into);
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t got =
            readAt(fd, at + done, bytes - done, offset + static_cast<std::int64_t>(done));
        if (got <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace media
