#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <thread>
#include <vector>

#include "media/RingBuffer.h"

namespace {

TEST(RingBufferTest, KeepsOrderAcrossTheWrap) {
    media::RingBuffer<int> ring(6);  // rounded up to 8
    ASSERT_EQ(ring.capacity(), 8u);
    const int first[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(ring.write(first, 5), 5u);
    int out[8] = {};
    EXPECT_EQ(ring.read(out, 3), 3u);
    const int second[] = {6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(ring.write(second, 7), 6u);  // only six fit
    EXPECT_EQ(ring.space(), 0u);
    EXPECT_EQ(ring.read(out, 8), 8u);
    EXPECT_EQ(std::vector<int>(out, out + 8), (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(ring.available(), 0u);
}

// One writer and one reader thread: every value arrives once and in order.
TEST(RingBufferTest, ThreadsHandOverEveryValueInOrder) {
    constexpr std::uint32_t kCount = 200000;
    media::RingBuffer<std::uint32_t> ring(256);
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
    std::vector<std::uint32_t> block(53);
    while (expected < kCount) {
        const std::size_t n = ring.read(block.data(), block.size());
        for (std::size_t i = 0; i < n; ++i) {
            inOrder = inOrder && block[i] == expected;
            ++expected;
        }
    }
    writer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(ring.available(), 0u);
}

}  // namespace
