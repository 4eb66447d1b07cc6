/*
 * Splits received bytes into checksummed command frames. push() appends to buffer_, then
 * repeatedly cuts a valid frame off the front or moves bytes that cannot start one into skipped_
 * through skip(); takeSkipped() hands those out. validFrameAt() checks header, length limit,
 * completeness and checksum at any offset, and serves both the front candidate and the look-ahead
 * past an incomplete one. An incomplete tail stays buffered for the next push, and clear() empties
 * both buffers.
 */
#include "emulator/frame_reader.h"

#include "instrument/protocol.h"

namespace absorbix::sim {

size_t FrameReader::validFrameAt(size_t pos) const {
    // Zero covers a wrong header, a too-long length, a frame not yet complete and a bad checksum
    // alike.
    if (pos + 2 > buffer_.size() || buffer_[pos] != kFrameHeader) return 0;
    const int n = buffer_[pos + 1];
    if (n > kMaxPayload) return 0;
    const size_t length = size_t(n) + kMinFrameLength;
    if (pos + length > buffer_.size()) return 0;
    if (FrameChecksum(buffer_.data() + pos, n) != buffer_[pos + length - 1]) return 0;
    return length;
}

void FrameReader::skip(size_t count) {
    skipped_.insert(skipped_.end(), buffer_.begin(), buffer_.begin() + long(count));
    buffer_.erase(buffer_.begin(), buffer_.begin() + long(count));
}

std::vector<FrameReader::Frame> FrameReader::push(const uint8_t* data, size_t n) {
    const size_t before = buffer_.size();
    buffer_.insert(buffer_.end(), data, data + n);
    std::vector<Frame> frames;
    size_t consumed = 0;  // bytes removed from the front since the push began
    while (!buffer_.empty()) {
        if (buffer_[0] != kFrameHeader) {
            size_t next = 1;
            while (next < buffer_.size() && buffer_[next] != kFrameHeader) ++next;
            consumed += next;
            skip(next);
            continue;
        }
        if (buffer_.size() < 2) break;
        const int len = buffer_[1];
        if (len > kMaxPayload) {
            consumed += 1;
            skip(1);
            continue;
        }
        const size_t length = size_t(len) + kMinFrameLength;
        if (buffer_.size() >= length) {
            if (validFrameAt(0) == length) {
                Frame f;
                f.bytes.assign(buffer_.begin(), buffer_.begin() + long(length));
                consumed += length;
                // consumed also counts bytes that were buffered before this push, so subtracting
                // before gives the end inside the new data; e.g. 3 bytes held over, then a 10-byte
                // push that completes an 8-byte frame: consumed 8, endOffset 5.
                f.endOffset = consumed > before ? consumed - before : 0;
                buffer_.erase(buffer_.begin(), buffer_.begin() + long(length));
                frames.push_back(std::move(f));
            } else {
                consumed += 1;
                skip(1);
            }
            continue;
        }
        // Incomplete candidate: give way to a complete frame further on.
        size_t later = 0;
        for (size_t p = 1; p < buffer_.size(); ++p) {
            // Only a complete frame with a good checksum counts, so a later stray 0x5A never
            // displaces the front candidate.
            if (buffer_[p] == kFrameHeader && validFrameAt(p)) {
                later = p;
                break;
            }
        }
        // No complete frame further on: keep the partial candidate and wait for more bytes.
        if (!later) break;
        consumed += later;
        skip(later);
    }
    return frames;
}

std::vector<uint8_t> FrameReader::takeSkipped() {
    std::vector<uint8_t> out;
    out.swap(skipped_);
    return out;
}

void FrameReader::clear() {
    buffer_.clear();
    skipped_.clear();
}

}  // namespace absorbix::sim
