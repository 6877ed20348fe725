#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <span>
#include <thread>
#include <vector>

#include "media/RingBuffer.h"

namespace {

// Takes up to `count` values out of the ring, as the reader does: piece by piece.
template <typename T>
std::vector<T> take(media::RingBuffer<T>& ring, std::size_t count) {
    std::vector<T> out;
    while (out.size() < count) {
        const std::span<T> piece = ring.readable(count - out.size());
        if (piece.empty()) {
            break;
        }
        out.insert(out.end(), piece.begin(), piece.end());
        ring.consume(piece.size());
    }
    return out;
}

TEST(RingBufferTest, KeepsOrderAcrossTheWrap) {
    for (const std::size_t capacity : {6u, 8u}) {
        SCOPED_TRACE(capacity);
        media::RingBuffer<int> ring(capacity);
        ASSERT_EQ(ring.capacity(), capacity);
        std::vector<int> first(capacity - 1);
        std::iota(first.begin(), first.end(), 1);
        EXPECT_EQ(ring.write(first.data(), first.size()), first.size());
        EXPECT_EQ(take(ring, 3), (std::vector<int>{1, 2, 3}));
        std::vector<int> second(capacity);
        std::iota(second.begin(), second.end(), static_cast<int>(capacity));
        EXPECT_EQ(ring.write(second.data(), second.size()), 4u);  // only four fit
        EXPECT_EQ(ring.space(), 0u);
        // The waiting values wrap: the first piece ends at the ring's end.
        EXPECT_EQ(ring.readable(capacity).size(), capacity - 3);
        std::vector<int> all(capacity);
        std::iota(all.begin(), all.end(), 4);
        EXPECT_EQ(take(ring, capacity), all);
        EXPECT_EQ(ring.available(), 0u);
    }
}

// What the reader holds and changes in place is not written over before it lets it go.
TEST(RingBufferTest, AHeldPieceIsTheReadersUntilConsumed) {
    media::RingBuffer<int> ring(4);
    const int values[] = {1, 2, 3, 4};
    ASSERT_EQ(ring.write(values, 4), 4u);
    const std::span<int> held = ring.readable(2);
    held[0] = -1;
    EXPECT_EQ(ring.space(), 0u);
    EXPECT_EQ(ring.write(values, 1), 0u);
    ring.consume(held.size());
    EXPECT_EQ(ring.space(), 2u);
    EXPECT_EQ(take(ring, 4), (std::vector<int>{3, 4}));
}

// One writer and one reader thread: every value arrives once and in order.
TEST(RingBufferTest, ThreadsHandOverEveryValueInOrder) {
    constexpr std::uint32_t kCount = 200000;
    media::RingBuffer<std::uint32_t> ring(250);  // a wrap in the middle of a block
    std::thread writer([&] {
        std::vector<std::uint32_t> block(37);
        std::uint32_t next = 0;
        while (next < kCount) {
            const auto n = std::min<std::uint32_t>(37, kCount - next);
            std::iota(block.begin(), block.begin() + n, next);
            std::size_t done = 0;
            while (done < n) {
                done += ring.write(block.data() + done, n - done);
            }
            next += n;
        }
    });
    std::uint32_t expected = 0;
    bool inOrder = true;
    while (expected < kCount) {
        for (const std::uint32_t value : take(ring, 53)) {
            inOrder = inOrder && value == expected;
            ++expected;
        }
    }
    writer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(ring.available(), 0u);
}

}  // namespace
