#pragma once
// Texts from files written on other systems: UTF-8 when the bytes are valid
// UTF-8 (a leading byte-order mark is dropped), else the Chinese national
// code page GB18030 that older Windows installations wrote, else UTF-8 with
// replacement characters.

#include <QByteArray>
#include <QString>

namespace absorbix {

enum class TextEncoding { Utf8, Gb18030 };

// The encoding a file's bytes were written in, by the rule above; bytes
// valid in neither count as UTF-8.
TextEncoding DetectTextEncoding(const QByteArray& raw);

QString DecodeText(const QByteArray& bytes, TextEncoding encoding);
QByteArray EncodeText(const QString& text, TextEncoding encoding);

// GB18030 bytes whose last character is cut off (a lead byte without the
// rest) with the cut bytes replaced by the encoded replacement character:
// they read the same as before (DecodeText marks the cut) and stay valid
// GB18030 when more bytes are written after them. Other bytes unchanged.
QByteArray CloseCutGb18030Tail(const QByteArray& bytes);

// DecodeText of the bytes in their detected encoding.
QString DecodeFileText(const QByteArray& raw);

}  // namespace absorbix
