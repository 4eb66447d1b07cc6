#include "records/text_decoding.h"

#include <QStringDecoder>

namespace absorbix {

QString DecodeFileText(const QByteArray& raw) {
    QByteArray bytes = raw;
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    QStringDecoder gb("GB18030");
    if (gb.isValid()) {
        QString decoded = gb.decode(bytes);
        if (!gb.hasError()) return decoded;
    }
    return QString::fromUtf8(bytes);
}

}  // namespace absorbix
