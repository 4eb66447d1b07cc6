// Frames arriving in pieces. The simulated instrument's reader cuts a byte
// stream fed in pieces of 1 to 8 bytes (the sizes drawn from the input's
// first byte): every byte ends up in a frame, among the skipped bytes or
// still buffered, and every frame it gives has the header, a payload of at
// most 16 bytes and a correct checksum. The protocol's answer check and
// decoder then read every frame and every window of the stream, each in a
// buffer of exactly its length, so a read past the end is a finding.
#include <cstdint>
#include <vector>

#include "emulator/frame_reader.h"
#include "fuzz_files.h"
#include "fuzz_input.h"
#include "instrument/protocol.h"

using namespace absorbix;

namespace {

void CheckOneAnswer(const std::vector<uint8_t>& bytes) {
    const TProtocol protocol;
    const int length = static_cast<int>(bytes.size());
    for (const bool verify : {true, false}) {
        const TAnswerFault fault = protocol.CheckAnswer(bytes.data(), length, verify);
        TExamCmd cmd;
        TAnswerFault decodeFault = TAnswerFault::BadHeader;
        uint8_t link = 0;
        const bool ok = protocol.DecodeAnswer(bytes.data(), length, cmd, verify, &decodeFault, &link);
        if (decodeFault != fault) fuzz::Fail("DecodeAnswer reports the fault CheckAnswer found");
        if (fault != TAnswerFault::None) {
            if (ok) fuzz::Fail("a damaged answer is never decoded");
            continue;
        }
        // An accepted answer: the header, a payload the protocol allows, all of it here.
        if (bytes[0] != kFrameHeader || bytes[1] > kMaxPayload || length < bytes[1] + kMinFrameLength)
            fuzz::Fail("an accepted answer has a header, a possible length and all its bytes");
        if (verify && FrameChecksum(bytes.data(), bytes[1]) != bytes[bytes[1] + 6])
            fuzz::Fail("an accepted answer has its checksum");
        if (ok && !KindFromWireCode(bytes[3])) fuzz::Fail("a decoded answer has a known code");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzInput in(data, size);
    uint32_t seed = in.take<uint8_t>() * 2654435761u + 1;
    const std::string stream = in.rest();
    const auto* bytes = reinterpret_cast<const uint8_t*>(stream.data());

    sim::FrameReader reader;
    size_t framed = 0, skipped = 0;
    for (size_t at = 0; at < stream.size();) {
        seed = seed * 1103515245u + 12345u;
        size_t piece = 1 + (seed >> 16) % 8;
        if (piece > stream.size() - at) piece = stream.size() - at;
        // A piece in a buffer of its own size.
        const std::vector<uint8_t> chunk(bytes + at, bytes + at + piece);
        for (const auto& frame : reader.push(chunk.data(), chunk.size())) {
            const auto& f = frame.bytes;
            if (f.size() < size_t(kMinFrameLength) || f[0] != kFrameHeader || f[1] > kMaxPayload ||
                f.size() != size_t(f[1]) + kMinFrameLength || FrameChecksum(f.data(), f[1]) != f.back())
                fuzz::Fail("a frame the reader gives is a valid frame");
            if (frame.endOffset > chunk.size()) fuzz::Fail("a frame ends within the push that completed it");
            framed += f.size();
            CheckOneAnswer(f);
        }
        skipped += reader.takeSkipped().size();
        at += piece;
    }
    if (framed + skipped + reader.buffered() != stream.size())
        fuzz::Fail("every byte is framed, skipped or still buffered");

    // Every window of the stream as an answer, in a buffer of exactly its size.
    for (size_t start = 0; start < stream.size() && start < 64; ++start) {
        for (size_t length = 1; length <= size_t(kMaxFrameLength) + 2 && start + length <= stream.size(); ++length)
            CheckOneAnswer(std::vector<uint8_t>(bytes + start, bytes + start + length));
    }
    return 0;
}
