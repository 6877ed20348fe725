#pragma once

#include <cstddef>

namespace playlist {

// Memory straight from the kernel for the big arrays of the list. Mappings of several megabytes
// are advised to use huge pages: a million entries then cost a few hundred page faults instead
// of tens of thousands, which is most of the time of filling such a list.
namespace pagememory {

// A new zero-filled mapping of at least `bytes`; throws std::bad_alloc.
void* map(size_t bytes);
// Grows or shrinks a mapping, moving it when needed and keeping its contents.
void* remap(void* data, size_t oldBytes, size_t newBytes);
void unmap(void* data, size_t bytes);
// The size map() really gives for `bytes`.
size_t rounded(size_t bytes);

}  // namespace pagememory

}  // namespace playlist
