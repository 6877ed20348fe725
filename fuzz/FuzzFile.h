#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "media/FileHandle.h"

namespace fuzzing {

// The input as a regular file in memory, the way the decoders meet a file on disk.
inline media::FileHandle memoryFile(const std::uint8_t* data, std::size_t size) {
    const int fd = ::memfd_create("fuzz-input", MFD_CLOEXEC);
    std::size_t done = 0;
    while (fd >= 0 && done < size) {
        const ssize_t wrote = ::write(fd, data + done, size - done);
        if (wrote <= 0) {
            ::close(fd);
            return {};
        }
        done += static_cast<std::size_t>(wrote);
    }
    return media::FileHandle(fd, static_cast<std::int64_t>(size));
}

// A frame to seek to, chosen by the input's last two bytes: anywhere from the start to twice the
// length, so that seeks past the end come often.
inline std::int64_t seekTarget(const std::uint8_t* data, std::size_t size, std::int64_t length) {
    if (size < 2) {
        return 0;
    }
    const unsigned share = data[size - 1] | (unsigned{data[size - 2]} << 8);
    return length * static_cast<std::int64_t>(share) / 32768;
}

}  // namespace fuzzing
