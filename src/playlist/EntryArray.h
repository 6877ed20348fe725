/*
 * Keeps plain values in one contiguous mapping that the array alone owns. Additions go through
 * reserve, which maps or remaps when the capacity is used up; truncate and clear give memory back.
 * Since a remap may move the block, pointers, references and iterators must not be kept across a
 * call that changes the capacity.
 */
#pragma once

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

#include "playlist/PageMemory.h"

namespace playlist {

// A growable array of plain values in its own mapping. Growing moves the mapping instead of
// copying it, so filling a million entries touches each page once.
template <typename T>
class EntryArray {
    // Values are moved as raw bytes by memmove and remap, with no constructor or destructor run.
    static_assert(std::is_trivially_copyable_v<T>);

  public:
    EntryArray() = default;
    // A copy would hold the same pointer, and both destructors would unmap it.
    EntryArray(const EntryArray&) = delete;
    EntryArray& operator=(const EntryArray&) = delete;
    ~EntryArray() { pagememory::unmap(data_, capacity_ * sizeof(T)); }

    void swap(EntryArray& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }

    void reserve(size_t count) {
        if (count <= capacity_) {
            return;
        }
        // At least doubling keeps remaps rare: with a capacity of 1000, reserve(1001) asks for
        // room for 2000 or more.
        const size_t bytes = pagememory::rounded(std::max(count, capacity_ * 2) * sizeof(T));
        data_ = static_cast<T*>(data_ == nullptr
                                    ? pagememory::map(bytes)
                                    : pagememory::remap(data_, capacity_ * sizeof(T), bytes));
        capacity_ = bytes / sizeof(T);
    }
    void push_back(const T& value) {
        reserve(size_ + 1);
        data_[size_++] = value;
    }
    // `at` may equal size(), which appends.
    void insert(size_t at, const T& value) {
        reserve(size_ + 1);
        std::memmove(data_ + at + 1, data_ + at, (size_ - at) * sizeof(T));
        data_[at] = value;
        ++size_;
    }
    // `at` must be below size(): on an empty array the unsigned count would wrap round.
    void erase(size_t at) {
        std::memmove(data_ + at, data_ + at + 1, (size_ - at - 1) * sizeof(T));
        --size_;
    }
    // Keeps the first `count` values and gives back the memory no longer needed.
    void truncate(size_t count) {
        size_ = std::min(size_, count);
        if (size_ == 0) {
            // The slack avoids remapping after small cuts: 1000 remaining values shrink the
            // mapping only when the capacity is above 6096.
            clear();
        } else if (capacity_ > 2 * size_ + 4096) {
            const size_t bytes = pagememory::rounded(size_ * sizeof(T));
            data_ = static_cast<T*>(pagememory::remap(data_, capacity_ * sizeof(T), bytes));
            capacity_ = bytes / sizeof(T);
        }
    }
    void clear() {
        pagememory::unmap(data_, capacity_ * sizeof(T));
        data_ = nullptr;
        size_ = 0;
        capacity_ = 0;
    }

  private:
    T* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

}  // namespace playlist
