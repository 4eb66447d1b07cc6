#pragma once
// The bytes of a run journal (see run_journal.h for who writes it and
// run_journal_reader.h for who reads it):
//
//   file    := magic record*
//   magic   := "ABXJ" 0x01                      (the last byte is the version)
//   record  := kind:u8 length:varint body crc:u16
//
// `length` counts the body; `crc` is CRC-16/X-25 (qChecksum, ISO 3309) over
// kind, length and body, little-endian. Integers are little-endian; a
// varint is LEB128 (7 bits a byte, low group first). The first record is the
// header; a file is appended to only, so a record that does not pass its
// check can only be the last one, torn by a crash while it was written.
//
// Kinds:
//   'H' header   started:i64 (ms since the epoch, UTC), instrument type:i32,
//                instrument serial:i32, then three texts (varint length and
//                UTF-8): the mode's key, the instrument profile's name and
//                the mode's parameter record (its Settings.ini section).
//   'P' point    one stored point: X:i16, a mask:u8, then the fields whose
//                mask bit is set, in this order: Time:i32 (bit 0),
//                GainB:u8 (1), Reference:f32 (2), GainA:u8 (3), Sample:f32
//                (4), Ratio:f32 (5), Dark:f32 (6), Factor:f32 (7). A field
//                is left out when its bits equal a fresh point's (0, and 1
//                for Factor), so nothing is rounded: floats are their bits.
//   'B' break    the points after it belong to the next cell (a new page).

#include <QByteArray>
#include <cstdint>

#include "records/exam_point.h"

namespace absorbix::journal {

inline constexpr char kMagic[] = {'A', 'B', 'X', 'J', 0x01};
inline constexpr int kMagicSize = 5;
inline constexpr uint8_t kHeader = 'H';
inline constexpr uint8_t kPoint = 'P';
inline constexpr uint8_t kBreak = 'B';
// A body longer than this is not a journal's (damage, or another file).
inline constexpr uint32_t kMaxBody = 1u << 20;

// Appends one framed record to `out`.
void AppendRecord(QByteArray& out, uint8_t kind, const QByteArray& body);
// The body of a point record.
QByteArray EncodePoint(const TExamPoint& p);
// False when the body is not a point record's.
bool DecodePoint(const QByteArray& body, TExamPoint& p);

void AppendVarint(QByteArray& out, uint32_t value);
void AppendText(QByteArray& out, const QByteArray& utf8);

}  // namespace absorbix::journal
