#pragma once
// Serial frame protocol: the 19-byte command record of a run's queue, the
// catalogue of command kinds, and the conversion of records to and from
// wire frames.
//
// Frame (both directions), n = payload length 0..16:
//   0x5A | n | link byte | wire code | byte 1 | byte 2 | payload[n] | checksum
// checksum = two's complement of the 8-bit sum of bytes 1 .. 5+n.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace absorbix {

// Command kinds (byte 0 of a TExamCmd).
enum TCmdKind : uint8_t {
    ctConnect = 0,
    ctSelfTest = 1,
    ctSetSpeed = 2,
    ctPercentT = 3,
    ctSingleExam = 4,
    ctDoubleExam = 5,
    ctSetReferCellPos = 6,
    ctSetSampleCellPos = 8,
    ctGetSampleCellPos = 9,
    ctSwitchDeu = 10,
    ctSwitchTun = 11,
    ctGetLampStatus = 12,
    ctSetSwitchLampPos = 13,
    ctGetSwitchLampPos = 14,
    ctSetWaveLength = 15,
    ctGetWaveLength = 16,
    ctWait = 17,
    ctPromptReference = 18,
    ctPromptSample = 19,
    ctFormulaCalc = 20,
    ctShowZeroing = 21,
    ctCellDone = 22,
    ctAcknowledge = 25,  // wire code 0xF2: decoded, never sent, ignored
    ctZeroingDone = 26,
    ctCopyReference = 27,
    ctCopyStoredReference = 28,
    ctPromptBlack = 30,
    ctBlackExam = 31,
};

constexpr uint8_t kFrameHeader = 0x5A;
constexpr int kMaxPayload = 16;
constexpr int kMinFrameLength = 7;
constexpr int kMaxFrameLength = kMaxPayload + kMinFrameLength;  // 23

// The record of one queue entry. Byte 0 kind, 1 and 2 parameters,
// 3..18 payload (only the first 0, 2 or 4 bytes go on the wire).
struct TExamCmd {
    std::array<uint8_t, 19> bytes{};

    TCmdKind kind() const { return static_cast<TCmdKind>(bytes[0]); }
    uint8_t param1() const { return bytes[1]; }
    uint8_t param2() const { return bytes[2]; }
    const uint8_t* payload() const { return bytes.data() + 3; }
    uint8_t* payload() { return bytes.data() + 3; }
    bool operator==(const TExamCmd&) const = default;
};
static_assert(sizeof(TExamCmd) == 19);

// Static facts about a command kind.
struct CmdKindInfo {
    TCmdKind kind;
    const char* name;
    int wireCode;      // -1: handled by the engine alone
    int sentPayload;   // payload bytes that go on the wire
    int answerLength;  // whole answer frame, 0 when none / variable
};

// Catalogue lookups. Returns nullptr for a kind that is not in the catalogue.
const CmdKindInfo* FindCmdKind(uint8_t kind);
// The kind an answer's wire code decodes to, or nothing for an unknown code.
std::optional<TCmdKind> KindFromWireCode(uint8_t wireCode);
// True when `answer` is of the kind the instrument answers `sent` with (the
// same wire code).
// Every reading an answer carries (the floats of %T, sample, double and
// dark readings) is a finite number; an answer with a value that is not a
// number is damaged.
bool AnswerValuesAreNumbers(const TExamCmd& answer);
bool AnswersCommand(const TExamCmd& sent, const TExamCmd& answer);
// True for kinds that go to the instrument.
bool IsInstrumentKind(uint8_t kind);
std::string CmdKindName(uint8_t kind);

// Frame checksum over bytes [1, 5+n] of a frame.
uint8_t FrameChecksum(const uint8_t* frame, int payloadLength);

// Big-endian wire encodings.
float DecodeFloat(const uint8_t* b);
void EncodeFloat(float v, uint8_t* b);
uint16_t DecodeWave(const uint8_t* b);
void EncodeWave(uint16_t tenthsNm, uint8_t* b);

// What is wrong with an answer frame, if anything.
enum class TAnswerFault : uint8_t {
    None,
    BadHeader,    // the first byte is not 0x5A
    BadLength,    // a payload longer than any answer carries, or fewer bytes than announced
    UnknownCode,  // a wire code no answer has
    BadChecksum,
};
const char* AnswerFaultText(TAnswerFault fault);

// Record builder and frame codec. Stateless; one per exam.
class TProtocol {
public:
    // Every builder zeroes bytes 1..18 first. The link byte argument of the
    // original interface is not needed by any builder and is omitted.
    void MakeConnect(TExamCmd& cmd, int typeId, uint8_t param1, int32_t serialNo) const;
    void MakeSelfTest(TExamCmd& cmd) const;
    void MakeSetSpeed(TExamCmd& cmd, uint8_t speedCode) const;
    void MakePercentT(TExamCmd& cmd) const;
    void MakeSingleExam(TExamCmd& cmd) const;
    void MakeSingleExamAtGain(TExamCmd& cmd, uint8_t gain) const;
    void MakeDoubleExam(TExamCmd& cmd) const;
    void MakeSetReferCellPos(TExamCmd& cmd, uint8_t pos) const;
    void MakeSetSampleCellPos(TExamCmd& cmd, uint8_t pos) const;
    void MakeGetSampleCellPos(TExamCmd& cmd) const;
    void MakeSwitchDeu(TExamCmd& cmd, uint8_t on) const;
    void MakeGetLampStatus(TExamCmd& cmd) const;
    void MakeSetSwitchLampPos(TExamCmd& cmd, uint16_t tenthsNm) const;
    void MakeSetWaveLength(TExamCmd& cmd, uint16_t tenthsNm) const;
    void MakeGetWaveLength(TExamCmd& cmd) const;
    void MakeWait(TExamCmd& cmd, uint8_t seconds) const;
    void MakePromptReference(TExamCmd& cmd) const;
    void MakePromptSample(TExamCmd& cmd) const;
    void MakeFormulaCalc(TExamCmd& cmd) const;
    void MakeShowZeroing(TExamCmd& cmd) const;
    void MakeCellDone(TExamCmd& cmd) const;
    void MakeZeroingDone(TExamCmd& cmd) const;
    void MakePromptBlack(TExamCmd& cmd) const;
    void MakeBlackExam(TExamCmd& cmd) const;
    void MakeCopyReference(TExamCmd& cmd, uint8_t a, uint8_t b) const;
    void MakeCopyStoredReference(TExamCmd& cmd, uint8_t a, uint8_t b) const;

    // Convenience: a fresh record of a kind built with no arguments.
    static TExamCmd Simple(TCmdKind kind);

    // Writes the frame for cmd into frame (>= 23 bytes, zeroed by the
    // caller) and returns its length n + 7.
    int BuildFrame(const TExamCmd& cmd, uint8_t linkByte, uint8_t* frame) const;

    // Decodes an answer frame of `length` bytes into cmd. Fails on a bad
    // header or an unknown wire code; the checksum is not verified.
    bool ParseFrame(const uint8_t* frame, int length, TExamCmd& cmd, uint8_t* linkByte = nullptr) const;

    // The rules an answer must meet before a run takes its values: header,
    // a possible length that has fully arrived, a known code and, unless
    // verifyChecksum is false (an instrument that computes it differently),
    // a matching checksum.
    TAnswerFault CheckAnswer(const uint8_t* frame, int length, bool verifyChecksum = true) const;
    // CheckAnswer, then ParseFrame. On failure cmd is untouched and `fault`
    // (when given) says why.
    bool DecodeAnswer(const uint8_t* frame, int length, TExamCmd& cmd, bool verifyChecksum = true,
                      TAnswerFault* fault = nullptr, uint8_t* linkByte = nullptr) const;
};

// Payload length that an answer frame of this kind carries (answer length - 7),
// as the emulator must produce it. -1 where the instrument chooses (self test).
int AnswerPayloadLength(TCmdKind kind);

// "5A 02 01 80 ..." for logs.
std::string HexBytes(const uint8_t* data, int length);

}  // namespace absorbix
