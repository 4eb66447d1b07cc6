#include <gtest/gtest.h>

#include "records/text_decoding.h"

using namespace absorbix;

TEST(TextDecodingTest, Utf8ElseGb18030) {
    struct Case {
        const char* what;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"plain ASCII", QByteArray("Holmium 1"), QStringLiteral("Holmium 1")},
        {"UTF-8", QByteArray("\xe5\x90\xb8\xe5\x85\x89"), QString::fromUtf8("吸光")},
        {"UTF-8 with a byte-order mark", QByteArray("\xef\xbb\xbf\xe5\x90\xb8"), QString::fromUtf8("吸")},
        // Only the first mark is the file's; a second is a character of the
        // text (and a text that starts with it saves and reads back whole).
        {"two byte-order marks", QByteArray("\xef\xbb\xbf\xef\xbb\xbf" "A"), QString(QChar(0xFEFF)) + QLatin1Char('A')},
        {"GB18030 from an older installation", QByteArray("\xce\xfc\xb9\xe2\xb6\xc8"), QString::fromUtf8("吸光度")},
        {"empty", QByteArray(), QString()},
        // A GB18030 text cut in the middle of a character keeps what came
        // before and marks the cut.
        {"GB18030 cut after a lead byte", QByteArray("\xce\xfc\xb9"), QString::fromUtf8("吸\uFFFD")},
        {"GB18030 cut inside a four-byte sequence", QByteArray("\xce\xfc" "AB\x81\x30"),
         QString::fromUtf8("吸AB\uFFFD")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodeFileText(c.bytes), c.text);
    }
}

// Whatever a file held, the text read from it encodes and decodes back to
// itself in either encoding, a leading U+FEFF included.
TEST(TextDecodingTest, DecodedTextsGoBackAndForthUnchanged) {
    for (const QByteArray& bytes : {QByteArray("\xef\xbb\xbf\xef\xbb\xbf\xef\xbb\xbf"), QByteArray("\xef\xbb\xbf\xef\xbb\xbf&\x02\xc1"),
                                    QByteArray("\xce\xfc\xb9"), QByteArray("a\xff" "b")}) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        const QString text = DecodeFileText(bytes);
        for (const TextEncoding e : {TextEncoding::Utf8, TextEncoding::Gb18030})
            EXPECT_EQ(DecodeText(EncodeText(text, e), e), text);
    }
}
