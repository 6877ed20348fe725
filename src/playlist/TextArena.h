#pragma once

#include <QByteArrayView>
#include <vector>

namespace playlist {

// Holds the bytes of many short texts in large blocks that never move, so that a list of a
// million entries costs a few allocations instead of one per entry. Texts are never freed one by
// one: the owner reports what it no longer uses and rebuilds the arena when the waste outweighs
// what is still alive.
class TextArena {
  public:
    TextArena() = default;
    TextArena(TextArena&& other) noexcept;
    TextArena& operator=(TextArena&& other) noexcept;
    ~TextArena();

    // Copies `text` into the arena; the returned view stays valid until clear() or the arena is
    // destroyed (moving the arena keeps it valid).
    QByteArrayView store(QByteArrayView text);
    // `bytes` of stored text are no longer referenced.
    void release(qsizetype bytes) { unused_ += bytes; }
    // True when the texts no longer used are twice those still alive: a rebuild then frees more
    // than it copies, and deleting half of a long list does not pay for one.
    bool wasteful() const { return unused_ > kMinWaste && unused_ > 2 * (stored_ - unused_); }
    void clear();

  private:
    struct Block {
        char* data;
        size_t bytes;
    };
    static constexpr qsizetype kMinWaste = qsizetype{1} << 20;
    static constexpr size_t kFirstBlock = size_t{64} << 10;
    static constexpr size_t kLargestBlock = size_t{4} << 20;

    char* newBlock(size_t bytes);

    std::vector<Block> blocks_;
    size_t nextBlock_ = kFirstBlock;
    char* free_ = nullptr;
    qsizetype freeLeft_ = 0;
    qsizetype stored_ = 0;
    qsizetype unused_ = 0;
};

}  // namespace playlist
