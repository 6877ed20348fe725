/*
 * Wraps anonymous private mappings, rounding sizes the same way on each call so that callers can
 * pass the byte count they asked for and need not keep the rounded one.
 */
#include "playlist/PageMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace playlist::pagememory {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

void adviseHuge(void* data, size_t bytes) {
    if (bytes >= 2 * kHugePage) {
        ::madvise(data, bytes, MADV_HUGEPAGE);
    }
}

}  // namespace

size_t rounded(size_t bytes) {
    // With 4096-byte pages, 5000 bytes become 8192; 5 MiB become 6 MiB, which is whole huge pages.
    const size_t unit = bytes >= 2 * kHugePage ? kHugePage : static_cast<size_t>(::getpagesize());
    return (bytes + unit - 1) / unit * unit;
}

void* map(size_t bytes) {
    bytes = rounded(bytes);
    void* data = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED) {
        throw std::bad_alloc();
    }
    adviseHuge(data, bytes);
    return data;
}

void* remap(void* data, size_t oldBytes, size_t newBytes) {
    newBytes = rounded(newBytes);
    // On failure the old mapping stays as it was and still belongs to the caller.
    void* moved = ::mremap(data, rounded(oldBytes), newBytes, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED) {
        throw std::bad_alloc();
    }
    adviseHuge(moved, newBytes);
    return moved;
}

void unmap(void* data, size_t bytes) {
    if (data != nullptr) {
        ::munmap(data, rounded(bytes));
    }
}

}  // namespace playlist::pagememory
