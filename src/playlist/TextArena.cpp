#include "playlist/TextArena.h"

#include <cstring>

namespace playlist {

QByteArrayView TextArena::store(QByteArrayView text) {
    const qsizetype size = text.size();
    if (size == 0) {
        return {};
    }
    char* place = nullptr;
    if (size > kOwnBlockAbove) {
        blocks_.emplace_back(new char[static_cast<size_t>(size)]);
        place = blocks_.back().get();
    } else {
        if (size > freeLeft_) {
            blocks_.emplace_back(new char[kBlockSize]);
            free_ = blocks_.back().get();
            freeLeft_ = kBlockSize;
        }
        place = free_;
        free_ += size;
        freeLeft_ -= size;
    }
    std::memcpy(place, text.data(), static_cast<size_t>(size));
    stored_ += size;
    return QByteArrayView(place, size);
}

void TextArena::clear() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    free_ = nullptr;
    freeLeft_ = 0;
    stored_ = 0;
    unused_ = 0;
}

}  // namespace playlist
