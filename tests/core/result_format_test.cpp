// Number and caption helpers of the result tables.

#include <gtest/gtest.h>

#include <limits>

#include "records/result_format.h"

using namespace absorbix;

// Each row gives a decimal count, a value and the expected text; counts of 0, -1 and 7 expect
// empty text, and -0.001 at two decimals expects "0.00" with no sign.
TEST(ResultFormat, FormatResult) {
    struct Case {
        int decimals;
        double value;
        const char* text;
    } cases[] = {
        {3, 1234.5, "1234.500"}, {7, 1.0, ""},          {0, 1.0, ""},         {-1, 1.0, ""},
        {1, 0.5, "0.50"},        {2, 0.125, "0.13"},    {4, 0.00005, "0.0001"}, {5, -0.3, "-0.30000"},
        {6, 1.0 / 3, "0.333333"}, {2, -0.001, "0.00"},  {2, 1234567.891, "1234567.89"}, {3, 0.0, "0.000"},
        {2, std::numeric_limits<double>::infinity(), "INF"},
    };
    // The decimals and value go into the failure message so a failing row can be found.
    for (const Case& c : cases)
        EXPECT_EQ(FormatResult(c.decimals, c.value), QString::fromLatin1(c.text)) << c.decimals << " " << c.value;
}

TEST(ResultFormat, UnitsCaptionsTitlesRounding) {
    // Index 0 is "ng/ul" everywhere, as the dialogs list it.
    const char* units[] = {"ng/ul", "ng/ml", "ug/ul", "ug/ml", "mg/l", "ppb", "ppm", "mol/l"};
    // Indices 0 to 7 each name one unit; 8 and -1 lie outside and give empty text.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(UnitText(i), QString::fromLatin1(units[i]));
    EXPECT_EQ(UnitTexts().size(), 8);
    EXPECT_EQ(UnitTexts().front(), QStringLiteral("ng/ul"));
    EXPECT_TRUE(UnitText(8).isEmpty());
    EXPECT_TRUE(UnitText(-1).isEmpty());

    // The first argument 0 solves for C and 1 for Abs, and 2 gives nothing; the second is the
    // highest power, with terms written down to K0.
    EXPECT_EQ(CurveCaption(0, 2), QStringLiteral("C = K2*Abs^2+ K1*Abs+ K0"));
    EXPECT_EQ(CurveCaption(1, 1), QStringLiteral("Abs = K1*C+ K0"));
    EXPECT_EQ(CurveCaption(1, 3), QStringLiteral("Abs = K3*C^3+ K2*C^2+ K1*C+ K0"));
    EXPECT_TRUE(CurveCaption(2, 1).isEmpty());

    // The folder goes, whichever slash it uses, and the name is cut at its first dot, so dots in
    // folders never count.
    EXPECT_EQ(FileTitle(QStringLiteral("run.2024.dpt")), QStringLiteral("run"));
    EXPECT_EQ(FileTitle(QStringLiteral("noext")), QStringLiteral("noext"));
    EXPECT_EQ(FileTitle(QStringLiteral("/home/a.b/run.std")), QStringLiteral("run"));
    EXPECT_EQ(FileTitle(QStringLiteral("C:\\x.y\\spec.std")), QStringLiteral("spec"));

    // These values fit adding 0.5 and dropping the fraction: 2.49 gives 2.99, so 2, and -2.7 gives
    // -2.2, so -2.
    EXPECT_EQ(RoundHalfUp(2.5), 3);
    EXPECT_EQ(RoundHalfUp(2.49), 2);
    EXPECT_EQ(RoundHalfUp(7.0), 7);
    EXPECT_EQ(RoundHalfUp(-2.7), -2);  // the fraction of a negative value is negative
}
