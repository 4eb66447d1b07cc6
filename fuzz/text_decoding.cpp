// Text decoding. Whatever the bytes: detection and decoding give a text,
// bytes (other than a byte-order mark alone) never decode to nothing (an invalid or cut tail becomes a
// replacement character), and a decoded text encodes and decodes back to
// itself in either encoding.
#include <QByteArray>
#include <QString>

#include "fuzz_files.h"
#include "records/text_decoding.h"

using namespace absorbix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)DetectTextEncoding(bytes);
    const QString text = DecodeFileText(bytes);
    for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Gb18030}) {
        const QString decoded = DecodeText(bytes, encoding);
        // A byte-order mark alone is a mark, not text.
        if (!bytes.isEmpty() && bytes != "\xEF\xBB\xBF" && decoded.isEmpty())
            fuzz::Fail("bytes never decode to nothing");
        if (DecodeText(EncodeText(text, encoding), encoding) != text)
            fuzz::Fail("a decoded text encodes and decodes back to itself");
    }
    return 0;
}
