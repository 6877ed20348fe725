#pragma once

#include <fcntl.h>
#include <unistd.h>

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

}  // namespace media
