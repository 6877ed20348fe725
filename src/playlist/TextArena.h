#pragma once

#include <QByteArrayView>
#include <memory>
#include <vector>

namespace playlist {

// Holds the bytes of many short texts in large blocks that never move, so that a list of a
// million entries costs one allocation per megabyte instead of one per entry. Texts are never
// freed one by one: the owner reports what it no longer uses and rebuilds the arena when the
// waste outweighs what is still alive.
class TextArena {
  public:
    // Copies `text` into the arena; the returned view stays valid until clear() or the arena is
    // destroyed (moving the arena keeps it valid).
    QByteArrayView store(QByteArrayView text);
    // `bytes` of stored text are no longer referenced.
    void release(qsizetype bytes) { unused_ += bytes; }
    // True when a rebuild would free more than it copies.
    bool wasteful() const { return unused_ > kBlockSize && unused_ > stored_ - unused_; }
    void clear();

  private:
    static constexpr qsizetype kBlockSize = qsizetype{1} << 20;
    // Texts larger than this get a block of their own, so a block's unused tail stays small.
    static constexpr qsizetype kOwnBlockAbove = kBlockSize / 8;

    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;
    qsizetype freeLeft_ = 0;
    qsizetype stored_ = 0;
    qsizetype unused_ = 0;
};

}  // namespace playlist
