#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <span>
#include <vector>

namespace media {

// A lock-free ring of samples between exactly one writer thread and one reader thread.
// The counters only grow; the writer owns `written_`, the reader owns `read_`, and each reads
// the other's counter with acquire ordering, so a sample is complete before it can be read.
template <typename T>
class RingBuffer {
  public:
    // Exactly `capacity` samples (no rounding up: every sample of a ring of sound is touched).
    explicit RingBuffer(std::size_t capacity) : data_(std::max<std::size_t>(capacity, 1)) {}

    std::size_t capacity() const { return data_.size(); }

    // Writer side: how many samples fit now.
    std::size_t space() const {
        return data_.size() -
               (written_.load(std::memory_order_relaxed) - read_.load(std::memory_order_acquire));
    }

    // Reader side: how many samples are waiting.
    std::size_t available() const {
        return written_.load(std::memory_order_acquire) - read_.load(std::memory_order_relaxed);
    }

    // Writer side: copies as many of `count` samples as fit; returns how many.
    std::size_t write(const T* samples, std::size_t count) {
        const std::size_t head = written_.load(std::memory_order_relaxed);
        const std::size_t n = std::min(count, space());
        const std::size_t start = head % data_.size();
        const std::size_t first = std::min(n, data_.size() - start);
        std::copy_n(samples, first, data_.begin() + start);
        std::copy_n(samples + first, n - first, data_.begin());
        written_.store(head + n, std::memory_order_release);
        return n;
    }

    // Reader side: up to `count` of the waiting samples, those that lie in one piece. They stay
    // in the ring, the reader's to change, until consume() lets the writer have them back.
    std::span<T> readable(std::size_t count) {
        const std::size_t tail = read_.load(std::memory_order_relaxed);
        const std::size_t start = tail % data_.size();
        const std::size_t n = std::min({count, available(), data_.size() - start});
        return {data_.data() + start, n};
    }

    // Reader side: done with the first `count` waiting samples.
    void consume(std::size_t count) {
        read_.store(read_.load(std::memory_order_relaxed) + count, std::memory_order_release);
    }

  private:
    std::vector<T> data_;
    // Apart, so the two threads do not fight over one cache line.
    alignas(64) std::atomic<std::size_t> written_{0};
    alignas(64) std::atomic<std::size_t> read_{0};
};

}  // namespace media
