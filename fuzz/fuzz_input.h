#pragma once
// Takes a fuzz input apart: numbers from its front, the rest as bytes. An
// input that runs out gives zeros, so every input is a valid one.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace absorbix::fuzz {

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    template <class T>
    T take() {
        static_assert(std::is_trivially_copyable_v<T>);
        T value{};
        const size_t n = sizeof(T) < size_ ? sizeof(T) : size_;
        if (n) std::memcpy(&value, data_, n);
        data_ += n;
        size_ -= n;
        return value;
    }
    // A number in [lo, hi].
    int takeInRange(int lo, int hi) {
        const auto v = take<uint16_t>();
        return lo + static_cast<int>(v % static_cast<unsigned>(hi - lo + 1));
    }
    // The next `n` bytes (fewer when the input ends).
    std::string takeBytes(size_t n) {
        if (n > size_) n = size_;
        std::string out(reinterpret_cast<const char*>(data_), n);
        data_ += n;
        size_ -= n;
        return out;
    }
    std::string rest() { return takeBytes(size_); }
    size_t remaining() const { return size_; }
    const uint8_t* data() const { return data_; }

private:
    const uint8_t* data_;
    size_t size_;
};

}  // namespace absorbix::fuzz
