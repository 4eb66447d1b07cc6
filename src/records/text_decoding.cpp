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

bool IsValidGb18030(const QByteArray& bytes) {
    QStringDecoder gb(kGb18030);
    if (!gb.isValid()) return false;
    const QString text = gb.decode(bytes);
    return !gb.hasError();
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
        QStringDecoder gb(kGb18030);
        if (gb.isValid()) return gb.decode(bytes);
    }
    return QString::fromUtf8(bytes);
}

QByteArray EncodeText(const QString& text, TextEncoding encoding) {
    if (encoding == TextEncoding::Gb18030) {
        QStringEncoder gb(kGb18030);
        if (gb.isValid()) return gb.encode(text);
    }
    return text.toUtf8();
}

QString DecodeFileText(const QByteArray& raw) {
    const QByteArray bytes = WithoutByteOrderMark(raw);
    return DecodeText(bytes, DetectTextEncoding(bytes));
}

}  // namespace absorbix
