/*
 * Encodes and decodes the journal's bytes: little-endian fixed fields, LEB128 varints,
 * length-prefixed texts and CRC-framed records. A point body stores X, then an eight-bit mask and
 * only the fields that differ from a default TExamPoint. EncodePoint and DecodePoint walk the mask
 * bits in the same order, so the two must change together.
 */
#include "records/run_journal_format.h"

#include <QtEndian>
#include <cstring>

namespace absorbix::journal {

namespace {

// Writes exactly sizeof(T) bytes, low byte first.
template <class T>
void AppendLE(QByteArray& out, T value) {
    char b[sizeof(T)];
    qToLittleEndian(value, b);
    out.append(b, sizeof(T));
}

// Floats are compared and stored by bit pattern, so -0.0 differs from a default 0 and is written,
// and NaN payloads come back unchanged.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

float FromBits(uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// Reads fixed-width fields from a body; `ok` turns false at the first
// field that runs past its end.
struct BodyReader {
    const QByteArray& body;
    qsizetype at = 0;
    bool ok = true;

    template <class T>
    T take() {
        // After the first failed take every later one returns zero, so the caller checks ok once
        // at the end.
        if (!ok || body.size() - at < qsizetype(sizeof(T))) {
            ok = false;
            return T{};
        }
        const T v = qFromLittleEndian<T>(body.constData() + at);
        at += sizeof(T);
        return v;
    }
};

}  // namespace

// Seven bits a byte, low group first, high bit meaning more follows: 300 gives 0xAC 0x02, and 0
// still gives one byte 0x00 because of the do-while.
void AppendVarint(QByteArray& out, uint32_t value) {
    do {
        uint8_t b = value & 0x7F;
        value >>= 7;
        if (value) b |= 0x80;
        out.append(static_cast<char>(b));
    } while (value);
}

void AppendText(QByteArray& out, const QByteArray& utf8) {
    AppendVarint(out, static_cast<uint32_t>(utf8.size()));
    out.append(utf8);
}

void AppendRecord(QByteArray& out, uint8_t kind, const QByteArray& body) {
    // The CRC covers only this record's bytes from start, so several records can be built into one
    // buffer.
    const qsizetype start = out.size();
    out.append(static_cast<char>(kind));
    AppendVarint(out, static_cast<uint32_t>(body.size()));
    out.append(body);
    const quint16 crc = qChecksum(QByteArrayView(out.constData() + start, out.size() - start));
    AppendLE<quint16>(out, crc);
}

QByteArray EncodePoint(const TExamPoint& p) {
    // A default-constructed point supplies the values a field is left out for.
    const TExamPoint fresh;
    QByteArray b;
    b.reserve(32);
    AppendLE<int16_t>(b, p.X);
    uint8_t mask = 0;
    // Example: a point with only X and Sample differing gets mask 0x10 and a body of 2 + 1 + 4 = 7
    // bytes.
    if (p.Time != fresh.Time) mask |= 1u << 0;
    if (p.GainB != fresh.GainB) mask |= 1u << 1;
    if (Bits(p.Reference) != Bits(fresh.Reference)) mask |= 1u << 2;
    if (p.GainA != fresh.GainA) mask |= 1u << 3;
    if (Bits(p.Sample) != Bits(fresh.Sample)) mask |= 1u << 4;
    if (Bits(p.Ratio) != Bits(fresh.Ratio)) mask |= 1u << 5;
    if (Bits(p.Dark) != Bits(fresh.Dark)) mask |= 1u << 6;
    if (Bits(p.Factor) != Bits(fresh.Factor)) mask |= 1u << 7;
    b.append(static_cast<char>(mask));
    if (mask & (1u << 0)) AppendLE<int32_t>(b, p.Time);
    if (mask & (1u << 1)) b.append(static_cast<char>(p.GainB));
    if (mask & (1u << 2)) AppendLE<uint32_t>(b, Bits(p.Reference));
    if (mask & (1u << 3)) b.append(static_cast<char>(p.GainA));
    if (mask & (1u << 4)) AppendLE<uint32_t>(b, Bits(p.Sample));
    if (mask & (1u << 5)) AppendLE<uint32_t>(b, Bits(p.Ratio));
    if (mask & (1u << 6)) AppendLE<uint32_t>(b, Bits(p.Dark));
    if (mask & (1u << 7)) AppendLE<uint32_t>(b, Bits(p.Factor));
    return b;
}

bool DecodePoint(const QByteArray& body, TExamPoint& out) {
    BodyReader r{body};
    TExamPoint p;
    p.X = r.take<int16_t>();
    const uint8_t mask = r.take<uint8_t>();
    if (mask & (1u << 0)) p.Time = r.take<int32_t>();
    if (mask & (1u << 1)) p.GainB = r.take<uint8_t>();
    if (mask & (1u << 2)) p.Reference = FromBits(r.take<uint32_t>());
    if (mask & (1u << 3)) p.GainA = r.take<uint8_t>();
    if (mask & (1u << 4)) p.Sample = FromBits(r.take<uint32_t>());
    if (mask & (1u << 5)) p.Ratio = FromBits(r.take<uint32_t>());
    if (mask & (1u << 6)) p.Dark = FromBits(r.take<uint32_t>());
    if (mask & (1u << 7)) p.Factor = FromBits(r.take<uint32_t>());
    // Fails on a truncated body and also on trailing bytes, so the mask must account for the
    // body's length exactly.
    if (!r.ok || r.at != body.size()) return false;
    // out is assigned only on success and is left untouched otherwise.
    out = p;
    return true;
}

}  // namespace absorbix::journal
