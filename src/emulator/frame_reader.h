#pragma once
// Cuts a received byte stream into command frames. Bytes that cannot start a
// frame are skipped: a frame starts with 0x5A, has a payload length of at
// most 16 and a correct checksum. While a candidate frame is incomplete, a
// complete valid frame that starts at a later 0x5A wins (the first 0x5A was
// noise), so a stray header byte never swallows a real command.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace absorbix::sim {

class FrameReader {
public:
    struct Frame {
        std::vector<uint8_t> bytes;
        size_t endOffset = 0;  // offset just past the frame's last byte in the data of the push()
    };

    // Appends bytes and returns the frames completed by them, in order.
    // Skipped bytes are collected in skipped() until taken.
    std::vector<Frame> push(const uint8_t* data, size_t n);
    std::vector<uint8_t> takeSkipped();
    void clear();
    size_t buffered() const { return buffer_.size(); }

private:
    // Length of a complete valid frame at `pos`, 0 when there is none (yet).
    size_t validFrameAt(size_t pos) const;
    void skip(size_t count);

    std::vector<uint8_t> buffer_;
    std::vector<uint8_t> skipped_;
};

}  // namespace absorbix::sim
