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
