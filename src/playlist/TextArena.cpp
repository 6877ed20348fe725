/*
 * Packs texts one after another into mapped blocks and hands out views into them. store() cuts
 * each text from the free end of the current block or maps a new one; blocks_ owns the mappings
 * until clear(). The views stay valid because blocks are never resized, and a move hands over only
 * the list of blocks.
 */
#include "playlist/TextArena.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "playlist/PageMemory.h"

namespace playlist {

TextArena::TextArena(TextArena&& other) noexcept {
    *this = std::move(other);
}

TextArena& TextArena::operator=(TextArena&& other) noexcept {
    if (this != &other) {
        // Unmaps this arena's own blocks first; overwriting blocks_ would lose their addresses.
        clear();
        blocks_ = std::exchange(other.blocks_, {});
        nextBlock_ = std::exchange(other.nextBlock_, kFirstBlock);
        free_ = std::exchange(other.free_, nullptr);
        freeLeft_ = std::exchange(other.freeLeft_, 0);
        stored_ = std::exchange(other.stored_, 0);
        unused_ = std::exchange(other.unused_, 0);
    }
    return *this;
}

TextArena::~TextArena() {
    clear();
}

char* TextArena::newBlock(size_t bytes) {
    // Room is made before mapping, so that push_back cannot throw and leave a mapped block without
    // an owner.
    blocks_.reserve(blocks_.size() + 1);
    auto* data = static_cast<char*>(pagememory::map(bytes));
    blocks_.push_back({data, bytes});
    return data;
}

QByteArrayView TextArena::store(QByteArrayView text) {
    const auto size = static_cast<size_t>(text.size());
    if (size == 0) {
        return {};
    }
    char* place = nullptr;
    // Above 512 KiB, an eighth of 4 MiB.
    if (size > kLargestBlock / 8) {
        // A text of its own block keeps the unused tails of the shared blocks small.
        place = newBlock(size);
    } else {
        if (text.size() > freeLeft_) {
            // A text may exceed the next block size: 100 KiB as the first text gets a block of 100
            // KiB, not 64, and the next size becomes 128 KiB.
            const size_t bytes = std::max(nextBlock_, size);
            free_ = newBlock(bytes);
            freeLeft_ = static_cast<qsizetype>(bytes);
            nextBlock_ = std::min(nextBlock_ * 2, kLargestBlock);
        }
        place = free_;
        free_ += size;
        freeLeft_ -= text.size();
    }
    std::memcpy(place, text.data(), size);
    stored_ += text.size();
    return QByteArrayView(place, text.size());
}

void TextArena::clear() {
    for (const auto& block : blocks_) {
        pagememory::unmap(block.data, block.bytes);
    }
    blocks_.clear();
    blocks_.shrink_to_fit();
    nextBlock_ = kFirstBlock;
    free_ = nullptr;
    freeLeft_ = 0;
    stored_ = 0;
    unused_ = 0;
}

}  // namespace playlist
