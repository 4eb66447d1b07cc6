/*
 * Converts the 19-byte queue records to and from serial frames. kCatalogue gives each record kind
 * its wire code, sent payload size and answer frame length, and kAnswerCodes maps wire codes back
 * to kinds. The Make* builders zero a record and fill in its kind, parameters and payload.
 * BuildFrame then lays the record out with header, length, link byte and checksum. For an answer,
 * DecodeAnswer first validates it with CheckAnswer and only then copies its fields with
 * ParseFrame. Free helpers encode big-endian floats and wavelengths, and check that reading floats
 * are finite.
 */
#include "instrument/protocol.h"
#include "instrument/model_capabilities.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace absorbix {
namespace {

// Each row holds kind, printable name, wire code (-1 for kinds never framed), payload bytes sent,
// and whole answer frame length (0 when none is fixed). ctSetReferCellPos and ctSetSampleCellPos
// share 0x50, so an answer to either decodes as the sample-cell kind. AnswersCommand still matches
// it because it compares wire codes. Example: ctPercentT answers with 13 bytes, which is a 6-byte
// payload.
constexpr CmdKindInfo kCatalogue[] = {
    {ctConnect, "ctConnect", 0x10, 4, 8},
    {ctSelfTest, "ctSelfTest", 0x20, 0, 0},
    {ctSetSpeed, "ctSetSpeed", 0x30, 0, 7},
    {ctPercentT, "ctPercentT", 0x40, 0, 13},
    {ctSingleExam, "ctSingleExam", 0x41, 0, 11},
    {ctDoubleExam, "ctDoubleExam", 0x42, 0, 15},
    {ctSetReferCellPos, "ctSetReferCellPos", 0x50, 0, 7},
    {ctSetSampleCellPos, "ctSetSampleCellPos", 0x50, 0, 7},
    {ctGetSampleCellPos, "ctGetSampleCellPos", 0x51, 0, 8},
    {ctSwitchDeu, "ctSwitchDeu", 0x60, 0, 7},
    {ctSwitchTun, "ctSwitchTun", 0x61, 0, 7},
    {ctGetLampStatus, "ctGetLampStatus", 0x62, 0, 9},
    {ctSetSwitchLampPos, "ctSetSwitchLampPos", 0x70, 2, 7},
    {ctGetSwitchLampPos, "ctGetSwitchLampPos", 0x71, 0, 0},
    {ctSetWaveLength, "ctSetWaveLength", 0x80, 2, 7},
    {ctGetWaveLength, "ctGetWaveLength", 0x81, 0, 9},
    {ctWait, "ctWait", -1, 0, 0},
    {ctPromptReference, "ctPromptReference", -1, 0, 0},
    {ctPromptSample, "ctPromptSample", -1, 0, 0},
    {ctFormulaCalc, "ctFormulaCalc", -1, 0, 0},
    {ctShowZeroing, "ctShowZeroing", -1, 0, 0},
    {ctCellDone, "ctCellDone", -1, 0, 0},
    {ctAcknowledge, "ctAcknowledge", 0xF2, 0, 7},
    {ctZeroingDone, "ctZeroingDone", -1, 0, 0},
    {ctCopyReference, "ctCopyReference", -1, 0, 0},
    {ctCopyStoredReference, "ctCopyStoredReference", -1, 0, 0},
    {ctPromptBlack, "ctPromptBlack", -1, 0, 0},
    {ctBlackExam, "ctBlackExam", 0x43, 0, 11},
};

// Answer decoding table: wire code -> kind. 0x50 always decodes as the
// sample-cell kind.
struct WireEntry {
    uint8_t code;
    TCmdKind kind;
};
// Kinds with wire code -1 have no row here, so they can never come out of a decoded frame.
constexpr WireEntry kAnswerCodes[] = {
    {0x10, ctConnect},          {0x20, ctSelfTest},         {0x30, ctSetSpeed},
    {0x40, ctPercentT},         {0x41, ctSingleExam},       {0x42, ctDoubleExam},
    {0x43, ctBlackExam},        {0x50, ctSetSampleCellPos}, {0x51, ctGetSampleCellPos},
    {0x60, ctSwitchDeu},        {0x61, ctSwitchTun},        {0x62, ctGetLampStatus},
    {0x70, ctSetSwitchLampPos}, {0x71, ctGetSwitchLampPos}, {0x80, ctSetWaveLength},
    {0x81, ctGetWaveLength},    {0xF2, ctAcknowledge},
};

// Zeroes all 19 bytes before writing the kind, so no byte survives from a previous use of the
// record. It returns the record so a builder can chain one parameter write.
TExamCmd& Reset(TExamCmd& cmd, TCmdKind kind) {
    cmd.bytes.fill(0);
    cmd.bytes[0] = kind;
    return cmd;
}

}  // namespace

// Linear scan that returns the first matching row. It returns nullptr for a byte no row holds, for
// example 7.
const CmdKindInfo* FindCmdKind(uint8_t kind) {
    for (const auto& info : kCatalogue)
        if (info.kind == kind) return &info;
    return nullptr;
}

// Example: 0x50 gives ctSetSampleCellPos, and 0x52 gives nothing.
std::optional<TCmdKind> KindFromWireCode(uint8_t wireCode) {
    for (const auto& e : kAnswerCodes)
        if (e.code == wireCode) return e.kind;
    return std::nullopt;
}

// False for engine-only kinds such as ctWait, and for bytes missing from the catalogue.
bool IsInstrumentKind(uint8_t kind) {
    const CmdKindInfo* info = FindCmdKind(kind);
    return info && info->wireCode >= 0;
}

std::string CmdKindName(uint8_t kind) {
    const CmdKindInfo* info = FindCmdKind(kind);
    // An unlisted kind prints as "kind 7".
    return info ? info->name : "kind " + std::to_string(kind);
}

uint8_t FrameChecksum(const uint8_t* frame, int payloadLength) {
    uint8_t sum = 0;
    // The 8-bit sum wraps around; negating it makes bytes 1..6+n sum to zero mod 256. Example: n=0
    // and bytes 1..5 = 00 01 20 00 00 give a sum of 0x21 and a checksum of 0xDF.
    for (int i = 1; i <= 5 + payloadLength; ++i) sum = static_cast<uint8_t>(sum + frame[i]);
    return static_cast<uint8_t>(-sum);
}

float DecodeFloat(const uint8_t* b) {
    // b[0] is the most significant byte. The bits are reinterpreted as an IEEE-754 float, so 3F 80
    // 00 00 gives 1.0f.
    const uint32_t bits = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
    return std::bit_cast<float>(bits);
}

void EncodeFloat(float v, uint8_t* b) {
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    b[0] = uint8_t(bits >> 24);
    b[1] = uint8_t(bits >> 16);
    b[2] = uint8_t(bits >> 8);
    b[3] = uint8_t(bits);
}

// Example: 1F 40 gives 8000 tenths of a nanometre, which is 800.0 nm.
uint16_t DecodeWave(const uint8_t* b) { return static_cast<uint16_t>(b[0] * 256 + b[1]); }

void EncodeWave(uint16_t tenthsNm, uint8_t* b) {
    // High byte first: 5461 (546.1 nm) is 0x1555 and becomes 15 55.
    b[0] = uint8_t(tenthsNm >> 8);
    b[1] = uint8_t(tenthsNm & 0xFF);
}

void TProtocol::MakeConnect(TExamCmd& cmd, int typeId, uint8_t param1, int32_t serialNo) const {
    Reset(cmd, ctConnect);
    cmd.bytes[1] = param1;
    // Eight decimal digits with leading zeros; each digit pair becomes one
    // payload byte, packed BCD where the model asks for it and its decimal value otherwise.
    uint32_t sn = serialNo < 0 ? 0u : static_cast<uint32_t>(serialNo) % 100000000u;
    const bool bcd = CapabilitiesOf(typeId).SerialNoAsBcd;
    // Pairs are filled from payload byte 3 backwards. Example: 12345678 gives 12 34 56 78 as BCD,
    // or 0C 22 38 4E as decimal values.
    for (int i = 3; i >= 0; --i) {
        const uint32_t pair = sn % 100;
        sn /= 100;
        cmd.payload()[i] = bcd ? uint8_t(((pair / 10) << 4) | (pair % 10)) : uint8_t(pair);
    }
}

void TProtocol::MakeSelfTest(TExamCmd& cmd) const { Reset(cmd, ctSelfTest); }
void TProtocol::MakeSetSpeed(TExamCmd& cmd, uint8_t speedCode) const { Reset(cmd, ctSetSpeed).bytes[1] = speedCode; }
void TProtocol::MakePercentT(TExamCmd& cmd) const { Reset(cmd, ctPercentT); }
void TProtocol::MakeSingleExam(TExamCmd& cmd) const { Reset(cmd, ctSingleExam); }
void TProtocol::MakeSingleExamAtGain(TExamCmd& cmd, uint8_t gain) const {
    Reset(cmd, ctSingleExam);
    // The gain goes into both parameter bytes.
    cmd.bytes[1] = gain;
    cmd.bytes[2] = gain;
}
void TProtocol::MakeDoubleExam(TExamCmd& cmd) const { Reset(cmd, ctDoubleExam); }
// The reference-cell and sample-cell setters frame identically (code 0x50, position in byte 1);
// only the record kind differs.
void TProtocol::MakeSetReferCellPos(TExamCmd& cmd, uint8_t pos) const { Reset(cmd, ctSetReferCellPos).bytes[1] = pos; }
void TProtocol::MakeSetSampleCellPos(TExamCmd& cmd, uint8_t pos) const { Reset(cmd, ctSetSampleCellPos).bytes[1] = pos; }
void TProtocol::MakeGetSampleCellPos(TExamCmd& cmd) const { Reset(cmd, ctGetSampleCellPos); }
void TProtocol::MakeSwitchDeu(TExamCmd& cmd, uint8_t on) const { Reset(cmd, ctSwitchDeu).bytes[1] = on; }
void TProtocol::MakeGetLampStatus(TExamCmd& cmd) const { Reset(cmd, ctGetLampStatus); }
void TProtocol::MakeSetSwitchLampPos(TExamCmd& cmd, uint16_t tenthsNm) const {
    // Fills payload bytes 0..1, the two bytes BuildFrame sends for this kind.
    EncodeWave(tenthsNm, Reset(cmd, ctSetSwitchLampPos).payload());
}
void TProtocol::MakeSetWaveLength(TExamCmd& cmd, uint16_t tenthsNm) const {
    EncodeWave(tenthsNm, Reset(cmd, ctSetWaveLength).payload());
}
void TProtocol::MakeGetWaveLength(TExamCmd& cmd) const { Reset(cmd, ctGetWaveLength); }
// The seconds go into payload byte 0, not into a parameter. ctWait has no wire code, so this
// record is never framed.
void TProtocol::MakeWait(TExamCmd& cmd, uint8_t seconds) const { Reset(cmd, ctWait).bytes[3] = seconds; }
void TProtocol::MakePromptReference(TExamCmd& cmd) const { Reset(cmd, ctPromptReference); }
void TProtocol::MakePromptSample(TExamCmd& cmd) const { Reset(cmd, ctPromptSample); }
void TProtocol::MakeFormulaCalc(TExamCmd& cmd) const { Reset(cmd, ctFormulaCalc); }
void TProtocol::MakeShowZeroing(TExamCmd& cmd) const { Reset(cmd, ctShowZeroing); }
void TProtocol::MakeCellDone(TExamCmd& cmd) const { Reset(cmd, ctCellDone); }
void TProtocol::MakeZeroingDone(TExamCmd& cmd) const { Reset(cmd, ctZeroingDone); }
void TProtocol::MakePromptBlack(TExamCmd& cmd) const { Reset(cmd, ctPromptBlack); }
void TProtocol::MakeBlackExam(TExamCmd& cmd) const { Reset(cmd, ctBlackExam); }
void TProtocol::MakeCopyReference(TExamCmd& cmd, uint8_t a, uint8_t b) const {
    Reset(cmd, ctCopyReference);
    // The two values go into payload bytes 0 and 1; this kind is never framed.
    cmd.bytes[3] = a;
    cmd.bytes[4] = b;
}
void TProtocol::MakeCopyStoredReference(TExamCmd& cmd, uint8_t a, uint8_t b) const {
    Reset(cmd, ctCopyStoredReference);
    cmd.bytes[3] = a;
    cmd.bytes[4] = b;
}

TExamCmd TProtocol::Simple(TCmdKind kind) {
    // Only the kind is written. The other bytes are zero because the value-initialised array
    // starts zeroed.
    TExamCmd cmd;
    cmd.bytes[0] = kind;
    return cmd;
}

int TProtocol::BuildFrame(const TExamCmd& cmd, uint8_t linkByte, uint8_t* frame) const {
    const CmdKindInfo* info = FindCmdKind(cmd.bytes[0]);
    // The payload size is chosen by kind and agrees with the catalogue's sentPayload (4, 2, 2,
    // otherwise 0).
    const int n = (cmd.kind() == ctConnect) ? 4
                  : (cmd.kind() == ctSetSwitchLampPos || cmd.kind() == ctSetWaveLength) ? 2
                                                                                         : 0;
    frame[0] = kFrameHeader;
    frame[1] = static_cast<uint8_t>(n);
    frame[2] = linkByte;
    // Kinds with no wire code, and kinds missing from the catalogue, go out with code 0.
    frame[3] = info && info->wireCode >= 0 ? static_cast<uint8_t>(info->wireCode) : 0;
    frame[4] = cmd.bytes[1];
    frame[5] = cmd.bytes[2];
    std::memcpy(frame + 6, cmd.bytes.data() + 3, n);
    // Example: ctSetWaveLength at 546.1 nm with link byte 01 gives 5A 02 01 80 00 00 15 55 13, a
    // 9-byte frame.
    frame[6 + n] = FrameChecksum(frame, n);
    return n + kMinFrameLength;
}

bool TProtocol::ParseFrame(const uint8_t* frame, int length, TExamCmd& cmd, uint8_t* linkByte) const {
    // Six bytes are enough here because the checksum is not read. Every rejection happens before
    // cmd is written, so a failed call leaves cmd unchanged.
    if (length < 6 || frame[0] != kFrameHeader) return false;
    const auto kind = KindFromWireCode(frame[3]);
    if (!kind) return false;
    cmd.bytes.fill(0);
    cmd.bytes[0] = *kind;
    cmd.bytes[1] = frame[4];
    cmd.bytes[2] = frame[5];
    int n = frame[1];
    if (n > kMaxPayload) n = kMaxPayload;
    // Example: an announced length of 6 with only 9 bytes received copies 3 payload bytes, and the
    // rest stays zero.
    if (n > length - 6) n = length - 6;  // never read past what arrived
    if (n > 0) std::memcpy(cmd.bytes.data() + 3, frame + 6, n);
    if (linkByte) *linkByte = frame[2];
    return true;
}

TAnswerFault TProtocol::CheckAnswer(const uint8_t* frame, int length, bool verifyChecksum) const {
    // The checks run in order: header, length, code, checksum. The first failure is reported.
    if (length < 1 || frame[0] != kFrameHeader) return TAnswerFault::BadHeader;
    if (length < 2) return TAnswerFault::BadLength;
    const int n = frame[1];
    // The whole frame, checksum byte included, must have arrived: n=6 needs 13 bytes. Extra
    // trailing bytes are accepted.
    if (n > kMaxPayload || length < n + kMinFrameLength) return TAnswerFault::BadLength;
    if (!KindFromWireCode(frame[3])) return TAnswerFault::UnknownCode;
    // Reading index 6+n is in range because the length check has passed.
    if (verifyChecksum && FrameChecksum(frame, n) != frame[6 + n]) return TAnswerFault::BadChecksum;
    return TAnswerFault::None;
}

bool TProtocol::DecodeAnswer(const uint8_t* frame, int length, TExamCmd& cmd, bool verifyChecksum,
                             TAnswerFault* fault, uint8_t* linkByte) const {
    const TAnswerFault f = CheckAnswer(frame, length, verifyChecksum);
    if (fault) *fault = f;
    // Short-circuit evaluation runs ParseFrame only when no fault was found. fault is written even
    // on success, where it reads None.
    return f == TAnswerFault::None && ParseFrame(frame, length, cmd, linkByte);
}

const char* AnswerFaultText(TAnswerFault fault) {
    switch (fault) {
    case TAnswerFault::None: return "no fault";
    case TAnswerFault::BadHeader: return "bad header";
    case TAnswerFault::BadLength: return "impossible length";
    case TAnswerFault::UnknownCode: return "unknown code";
    case TAnswerFault::BadChecksum: return "wrong checksum";
    }
    // Reached only for a value outside the listed enumerators.
    return "damaged";
}

bool AnswersCommand(const TExamCmd& sent, const TExamCmd& answer) {
    const CmdKindInfo* s = FindCmdKind(sent.kind());
    const CmdKindInfo* a = FindCmdKind(answer.kind());
    // The sent kind must be one that is framed. Comparing wire codes, not kinds, lets a 0x50
    // answer match a reference-cell command.
    return s && a && s->wireCode >= 0 && s->wireCode == a->wireCode;
}

bool AnswerValuesAreNumbers(const TExamCmd& answer) {
    std::vector<int> offsets;
    switch (answer.kind()) {
    // Offsets are in payload bytes: %T at 2, single and dark readings at 0, and double readings at
    // 0 and 4.
    case ctPercentT: offsets = {2}; break;
    case ctSingleExam:
    case ctBlackExam: offsets = {0}; break;
    case ctDoubleExam: offsets = {0, 4}; break;
    default: return true;
    }
    const int length = AnswerPayloadLength(answer.kind());
    for (int at : offsets)
        if (at + 4 <= length && !std::isfinite(DecodeFloat(answer.payload() + at))) return false;
    return true;
}

// Example: ctGetWaveLength answers with 9 bytes, which is a 2-byte payload. Kinds with no fixed
// answer and unknown kinds give -1.
int AnswerPayloadLength(TCmdKind kind) {
    if (kind == ctSelfTest) return -1;
    const CmdKindInfo* info = FindCmdKind(kind);
    if (!info || info->answerLength == 0) return -1;
    return info->answerLength - kMinFrameLength;
}

std::string HexBytes(const uint8_t* data, int length) {
    std::string out;
    // Three characters per byte; buf holds " XX" plus its terminator. A length of 0 gives an empty
    // string.
    out.reserve(static_cast<size_t>(length) * 3);
    char buf[4];
    for (int i = 0; i < length; ++i) {
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", data[i]);
        out += buf;
    }
    return out;
}

}  // namespace absorbix
