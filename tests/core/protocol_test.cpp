/*
 * Checks TProtocol's frame builder and answer parser against hand-written byte frames. Frame turns
 * a command record into wire bytes for a given link byte. The tests compare whole frames, check
 * the checksum rule over many wavelengths, and feed good and damaged answers to CheckAnswer,
 * DecodeAnswer and ParseFrame. They rely on this layout: byte 0 is the 0x5A header, byte 1 the
 * payload length, byte 2 the link, byte 3 the command code, the payload starts at byte 6, and a
 * checksum byte comes last.
 */
#include <gtest/gtest.h>

#include "instrument/protocol.h"

using namespace absorbix;

namespace {

using Bytes = std::vector<uint8_t>;

// The buffer is zero-filled and sized for the largest frame; only the n bytes that BuildFrame
// reports are kept.
Bytes Frame(const TExamCmd& cmd, uint8_t link) {
    uint8_t buf[kMaxFrameLength]{};
    const int n = TProtocol().BuildFrame(cmd, link, buf);
    return Bytes(buf, buf + n);
}

struct FrameCase {
    const char* what;
    TExamCmd cmd;
    uint8_t link;
    Bytes expected;
};

}  // namespace

TEST(ProtocolTest, BuildsFramesByteExact) {
    TProtocol p;
    TExamCmd wave, selfTest, single, connect, connect192, pad, lamp, speed;
    p.MakeSetWaveLength(wave, 5000);
    p.MakeSelfTest(selfTest);
    p.MakeSingleExam(single);
    // Record bytes 1 and 2 go to frame bytes 4 and 5, as the 03 05 in the "single exam with gains"
    // case shows.
    single.bytes[1] = 3;
    single.bytes[2] = 5;
    // The same serial number is built for types 40 and 192; the two expected frames differ, and
    // their labels name the encoding each one uses.
    p.MakeConnect(connect, 40, 1, 12345678);
    p.MakeConnect(connect192, 192, 1, 12345678);
    p.MakeConnect(pad, 11, 1, 4711);
    p.MakeSetSwitchLampPos(lamp, 3400);
    p.MakeSetSpeed(speed, 2);
    const FrameCase cases[] = {
        {"set wavelength 500.0 nm", wave, 1, {0x5A, 0x02, 0x01, 0x80, 0x00, 0x00, 0x13, 0x88, 0xE2}},
        {"self test", selfTest, 1, {0x5A, 0x00, 0x01, 0x20, 0x00, 0x00, 0xDF}},
        {"single exam with gains", single, 1, {0x5A, 0x00, 0x01, 0x41, 0x03, 0x05, 0xB6}},
        {"connect decimal pairs", connect, 0, {0x5A, 0x04, 0x00, 0x10, 0x01, 0x00, 0x0C, 0x22, 0x38, 0x4E, 0x37}},
        {"connect BCD for 192", connect192, 0, {0x5A, 0x04, 0x00, 0x10, 0x01, 0x00, 0x12, 0x34, 0x56, 0x78, 0xD7}},
        {"change-over wavelength", lamp, 1, {0x5A, 0x02, 0x01, 0x70, 0x00, 0x00, 0x0D, 0x48, 0x38}},
        {"speed code in byte 1", speed, 1, {0x5A, 0x00, 0x01, 0x30, 0x02, 0x00, 0xCD}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Frame(c.cmd, c.link), c.expected);
    }
    // Short serial numbers are padded with leading zeros: 00 00 47 11.
    EXPECT_EQ(Bytes(pad.payload(), pad.payload() + 4), (Bytes{0x00, 0x00, 0x2F, 0x0B}));
}

TEST(ProtocolTest, ChecksumMakesFrameSumZero) {
    TProtocol p;
    // The values include 0 and 65535, so the sum in the checksum must wrap at any byte values.
    for (uint16_t w : {0, 1, 1900, 5462, 11000, 65535}) {
        TExamCmd c;
        p.MakeSetWaveLength(c, w);
        const Bytes f = Frame(c, 1);
        uint8_t sum = 0;
        // The sum starts at index 1, leaving the header out, and the uint8_t cast keeps it modulo
        // 256; a frame is valid only if this sum is zero.
        for (size_t i = 1; i < f.size(); ++i) sum = static_cast<uint8_t>(sum + f[i]);
        EXPECT_EQ(sum, 0) << w;
        // The wavelength sits in the two bytes from index 6 and must read back unchanged.
        EXPECT_EQ(DecodeWave(&f[6]), w);
    }
}

TEST(ProtocolTest, BuildersZeroTheRecordFirst) {
    TProtocol p;
    TExamCmd c;
    // The 0xEE fill makes a leftover byte visible: after MakePercentT the record must equal a
    // fresh record with only the kind set.
    c.bytes.fill(0xEE);
    p.MakePercentT(c);
    TExamCmd expected;
    expected.bytes[0] = ctPercentT;
    EXPECT_EQ(c, expected);
    // The later builders reuse c without refilling it, and each check looks only at the bytes that
    // builder sets.
    p.MakeWait(c, 3);
    EXPECT_EQ(c.bytes[0], ctWait);
    EXPECT_EQ(c.bytes[3], 3);
    p.MakeCopyReference(c, 4, 7);
    EXPECT_EQ(c.bytes[0], ctCopyReference);
    EXPECT_EQ(c.bytes[3], 4);
    EXPECT_EQ(c.bytes[4], 7);
    // A single gain value fills both gain bytes.
    p.MakeSingleExamAtGain(c, 6);
    EXPECT_EQ(c.bytes[1], 6);
    EXPECT_EQ(c.bytes[2], 6);
}

TEST(ProtocolTest, ParsesAnswers) {
    TProtocol p;
    struct ParseCase {
        const char* what;
        Bytes frame;
        bool ok;
        uint8_t kind;
    } cases[] = {
        {"cell position answer decodes as sample kind", {0x5A, 0x00, 0x01, 0x50, 0x00, 0x00, 0xAF}, true, ctSetSampleCellPos},
        {"bad header", {0x5B, 0x00, 0x01, 0x50, 0x00, 0x00, 0xAF}, false, 0},
        {"unknown code", {0x5A, 0x00, 0x01, 0x44, 0x00, 0x00, 0xBB}, false, 0},
        {"wrong checksum rejected", {0x5A, 0x00, 0x01, 0x80, 0x00, 0x00, 0x00}, false, 0},
        {"ack code", {0x5A, 0x00, 0x01, 0xF2, 0x00, 0x00, 0x0D}, true, ctAcknowledge},
        {"black exam", {0x5A, 0x04, 0x01, 0x43, 0, 0, 0x3F, 0x80, 0, 0, 0xF9}, true, ctBlackExam},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TExamCmd cmd;
        // The link is preset to 0xFF, so reading 1 afterwards shows that DecodeAnswer wrote the
        // frame's link byte.
        uint8_t link = 0xFF;
        EXPECT_EQ(p.DecodeAnswer(c.frame.data(), static_cast<int>(c.frame.size()), cmd, true, nullptr, &link), c.ok);
        if (c.ok) {
            EXPECT_EQ(cmd.bytes[0], c.kind);
            EXPECT_EQ(link, 1);
        }
    }
}

TEST(ProtocolTest, AnswerChecksNameWhatIsWrong) {
    TProtocol p;
    // 500.0 nm answer to a wavelength query, checksum by hand:
    // 0x02 + 0x01 + 0x81 + 0x13 + 0x88 = 0x11F -> 0x100 - 0x1F = 0xE1.
    const Bytes good{0x5A, 0x02, 0x01, 0x81, 0x00, 0x00, 0x13, 0x88, 0xE1};
    Bytes flipped = good;
    flipped[7] ^= 0x01;  // 500.1 nm: only the checksum tells
    Bytes tooLong = good;
    // A length of 17 is larger than any payload, so the frame is rejected before its bytes are
    // read.
    tooLong[1] = 17;
    struct Case {
        const char* what;
        Bytes frame;
        bool verify;
        TAnswerFault fault;
    } cases[] = {
        {"good", good, true, TAnswerFault::None},
        {"one flipped bit", flipped, true, TAnswerFault::BadChecksum},
        {"one flipped bit, checksum not verified", flipped, false, TAnswerFault::None},
        {"bad header", Bytes{0x5B, 0x02, 0x01, 0x81, 0x00, 0x00, 0x13, 0x88, 0xE1}, false, TAnswerFault::BadHeader},
        {"unknown code", Bytes{0x5A, 0x00, 0x01, 0x44, 0x00, 0x00, 0xBB}, false, TAnswerFault::UnknownCode},
        {"length above the largest payload", tooLong, false, TAnswerFault::BadLength},
        {"fewer bytes than announced", Bytes(good.begin(), good.end() - 1), false, TAnswerFault::BadLength},
    };
    // Each case is checked twice: CheckAnswer must name the fault, and DecodeAnswer must succeed
    // exactly when there is none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(p.CheckAnswer(c.frame.data(), int(c.frame.size()), c.verify), c.fault);
        TExamCmd cmd;
        cmd.bytes.fill(0xEE);
        const bool ok = p.DecodeAnswer(c.frame.data(), int(c.frame.size()), cmd, c.verify);
        EXPECT_EQ(ok, c.fault == TAnswerFault::None);
        if (ok) {
            EXPECT_EQ(cmd.kind(), ctGetWaveLength);
            // The flipped frame reads as 5001 only in the case where the checksum is not verified.
            EXPECT_EQ(DecodeWave(cmd.payload()), c.frame[7] == 0x88 ? 5000 : 5001);
        } else {
            EXPECT_EQ(cmd.bytes[0], 0xEE);  // a rejected answer leaves the record alone
        }
    }
}

TEST(ProtocolTest, ParsedPayloadAndValueDecoding) {
    TProtocol p;
    // %T answer: gains 2 and 5, value 1.0 = 3F 80 00 00.
    const Bytes f{0x5A, 0x06, 0x01, 0x40, 0x00, 0x00, 0x02, 0x05, 0x3F, 0x80, 0x00, 0x00, 0x00};
    TExamCmd cmd;
    // Six payload bytes: two gains, then a four-byte float starting at payload offset 2.
    ASSERT_TRUE(p.ParseFrame(f.data(), static_cast<int>(f.size()), cmd));
    EXPECT_EQ(cmd.kind(), ctPercentT);
    EXPECT_EQ(cmd.payload()[0], 2);
    EXPECT_EQ(cmd.payload()[1], 5);
    EXPECT_FLOAT_EQ(DecodeFloat(cmd.payload() + 2), 1.0f);
    // A length byte larger than the record copies at most 16 payload bytes
    // and never reads beyond what arrived.
    Bytes big(40, 0x11);
    big[0] = 0x5A;
    big[1] = 0xFF;
    big[3] = 0x41;
    ASSERT_TRUE(p.ParseFrame(big.data(), static_cast<int>(big.size()), cmd));
    // Byte 18 still holds 0x11 from the frame, so payload bytes were copied from the oversized
    // frame without the parse failing.
    EXPECT_EQ(cmd.bytes[18], 0x11);
}

TEST(ProtocolTest, FloatEncodingRoundTrip) {
    for (float v : {0.0f, 1.0f, -2.5f, 1234.5678f, 1e-20f}) {
        uint8_t b[4];
        EncodeFloat(v, b);
        // The values include a negative and a very small number; exact equality holds because the
        // four bytes keep every bit of the float.
        EXPECT_EQ(DecodeFloat(b), v);
    }
    uint8_t one[4];
    EncodeFloat(1.0f, one);
    // IEEE single precision, most significant byte first: 1.0f is 3F 80 00 00.
    EXPECT_EQ(Bytes(one, one + 4), (Bytes{0x3F, 0x80, 0x00, 0x00}));
}
