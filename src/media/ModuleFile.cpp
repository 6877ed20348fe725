/*
 * Judges a module file from the outside in: the folder as named, the folder it really lies in,
 * then the file itself through one open descriptor. The file's type, owner and mode come first,
 * then its size is compared with what its ELF headers need. The first check that fails fills `why`
 * and ends the work.
 */
#include "media/ModuleFile.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include "media/FileHandle.h"

namespace media {

namespace {

std::string modeText(mode_t mode) {
    // The mask leaves at most four octal digits, which fit with the NUL: 0100664 becomes "0664".
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Only we and root may change what runs in the player.
bool onlyOursToChange(const struct stat& st, const std::string& what, std::string& why) {
    if (st.st_uid != ::geteuid() && st.st_uid != 0) {
        why = what + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
        return false;
    }
    // Group write access counts as well as that of others: 0644 passes, while 0664 and a sticky
    // 1777 folder are refused.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        why = what + " can be changed by other users (mode " + modeText(st.st_mode) + ")";
        return false;
    }
    return true;
}

bool folderIsSafe(const std::filesystem::path& folder, std::string& why) {
    struct stat st {};
    // stat() follows links, so a linked folder is judged by its target.
    if (::stat(folder.c_str(), &st) != 0) {
        why = "the folder " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    return onlyOursToChange(st, "the folder " + folder.string(), why);
}

// The furthest byte the headers of an ELF file of this machine's class point at; 0 when the
// file is no such ELF file or its headers cannot be true.
std::uint64_t elfExtent(int fd, std::int64_t size) {
    using Header = ElfW(Ehdr);
    using ProgramHeader = ElfW(Phdr);
    using SectionHeader = ElfW(Shdr);
    constexpr unsigned char kOurClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
    Header header{};
    if (!readFullyAt(fd, &header, sizeof header, 0) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != kOurClass) {
        return 0;
    }
    // Starting at the header's own size keeps every true result above 0, which is left to mean
    // refusal.
    std::uint64_t extent = sizeof header;
    bool possible = true;
    // Marks `count` entries of `each` bytes at `offset` as needed, without overflowing.
    const auto reach = [&](std::uint64_t offset, std::uint64_t count, std::uint64_t each) {
        constexpr auto kMost = std::numeric_limits<std::uint64_t>::max();
        // Dividing avoids the overflow that the sum below could have: with `offset` 10 below the
        // maximum and `each` 56, the quotient is 0, so even one entry is impossible.
        if (each != 0 && count > (kMost - offset) / each) {
            possible = false;
            return;
        }
        extent = std::max(extent, offset + count * each);
    };
    if (header.e_phnum > 0) {
        if (header.e_phentsize != sizeof(ProgramHeader)) {
            return 0;
        }
        reach(header.e_phoff, header.e_phnum, sizeof(ProgramHeader));
    }
    // An offset of 0 means there is no section table. Otherwise the table's end counts: 30 entries
    // of 64 bytes at 14000 reach 15920.
    if (header.e_shoff != 0) {
        if (header.e_shentsize != sizeof(SectionHeader)) {
            return 0;
        }
        reach(header.e_shoff, header.e_shnum, sizeof(SectionHeader));
    }
    if (!possible) {
        return 0;
    }
    // The program headers are read only when the file holds them.
    if (extent > static_cast<std::uint64_t>(size)) {
        // An extent beyond the size, rather than 0, lets the caller report a file cut short
        // instead of a wrong type.
        return extent;
    }
    std::vector<ProgramHeader> segments(header.e_phnum);
    if (!segments.empty() &&
        !readFullyAt(fd, segments.data(), segments.size() * sizeof(ProgramHeader),
                     static_cast<std::int64_t>(header.e_phoff))) {
        return 0;
    }
    for (const auto& segment : segments) {
        // The size in the file counts, not the size in memory, which may be larger because of
        // zero-filled data that the file does not hold.
        reach(segment.p_offset, 1, segment.p_filesz);
    }
    return possible ? extent : 0;
}

}  // namespace

bool moduleFileIsSafe(const std::string& path, std::string& why) {
    // Made absolute so that a bare file name has a parent folder too; links are still unresolved
    // here.
    const std::filesystem::path named = std::filesystem::absolute(path).lexically_normal();
    if (!folderIsSafe(named.parent_path(), why)) {
        return false;
    }
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(named, error);
    if (error) {
        why = error.message();
        return false;
    }
    // The real folder needs its own check only when a link leads elsewhere.
    if (real.parent_path() != named.parent_path() && !folderIsSafe(real.parent_path(), why)) {
        return false;
    }
    // Non-blocking, so that a FIFO in its place cannot hold us.
    const FileHandle file(::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK), 0);
    // From here on the descriptor is examined, not the path, so the remaining checks all concern
    // the same file.
    struct stat st {};
    if (!file.valid() || ::fstat(file.fd(), &st) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "the file is not a regular file";
        return false;
    }
    if (!onlyOursToChange(st, "the file", why)) {
        return false;
    }
    const std::uint64_t extent = elfExtent(file.fd(), st.st_size);
    if (extent == 0) {
        why = "the file is not a loadable module for this machine";
        return false;
    }
    if (extent > static_cast<std::uint64_t>(st.st_size)) {
        why = "the file is shorter than its own headers say (" + std::to_string(st.st_size) +
              " of " + std::to_string(extent) + " bytes): damaged or cut short";
        return false;
    }
    return true;
}

}  // namespace media
