#include "records/text_decoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace absorbix {

namespace {

const char kGb18030[] = "GB18030";

QByteArray WithoutByteOrderMark(const QByteArray& raw) {
    return raw.startsWith("\xEF\xBB\xBF") ? raw.mid(3) : raw;
}

bool IsValidUtf8(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works only when its result becomes a string.
    const QString text = utf8.decode(bytes);
    return !utf8.hasError();
}

// A sequence cut off at the very end does not count against GB18030 here: a
// text cut short is still that text (decoding marks the cut).
bool IsValidGb18030(const QByteArray& bytes) {
    QStringDecoder gb(kGb18030);
    if (!gb.isValid()) return false;
    const QString text = gb.decode(bytes);
    return !gb.hasError();
}

// The length of `bytes` up to the last complete GB18030 character: one byte
// below 0x80; a lead byte 0x81-0xFE and a second byte, and for a second byte
// 0x30-0x39 two more.
qsizetype CompleteGb18030Length(const QByteArray& bytes) {
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        qsizetype length = 1;
        if (b >= 0x81 && b <= 0xFE) {
            if (i + 1 >= n) return i;
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            length = second >= 0x30 && second <= 0x39 ? 4 : 2;
        }
        if (i + length > n) return i;
        i += length;
    }
    return n;
}

}  // namespace

TextEncoding DetectTextEncoding(const QByteArray& raw) {
    const QByteArray bytes = WithoutByteOrderMark(raw);
    if (IsValidUtf8(bytes)) return TextEncoding::Utf8;
    if (IsValidGb18030(bytes)) return TextEncoding::Gb18030;
    return TextEncoding::Utf8;
}

QString DecodeText(const QByteArray& bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::Gb18030) {
        // The decoder keeps a sequence cut off at the end back for a next
        // call that never comes: decode the complete part and mark the cut.
        QStringDecoder gb(kGb18030);
        if (gb.isValid()) {
            const qsizetype complete = CompleteGb18030Length(bytes);
            QString text = gb.decode(bytes.left(complete));
            if (complete < bytes.size()) text += QChar(QChar::ReplacementCharacter);
            return text;
        }
    }
    // A file's own byte-order mark is taken off before (DecodeFileText); a
    // U+FEFF at the start of the bytes given here is text and stays, so
    // that a text encodes and decodes back to itself.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(bytes);
}

QByteArray EncodeText(const QString& text, TextEncoding encoding) {
    if (encoding == TextEncoding::Gb18030) {
        QStringEncoder gb(kGb18030);
        if (gb.isValid()) return gb.encode(text);
    }
    return text.toUtf8();
}

QByteArray CloseCutGb18030Tail(const QByteArray& bytes) {
    const qsizetype complete = CompleteGb18030Length(bytes);
    if (complete == bytes.size()) return bytes;
    return bytes.left(complete) + EncodeText(QString(QChar(QChar::ReplacementCharacter)), TextEncoding::Gb18030);
}

QString DecodeFileText(const QByteArray& raw) {
    const QByteArray bytes = WithoutByteOrderMark(raw);
    return DecodeText(bytes, DetectTextEncoding(bytes));
}

}  // namespace absorbix
