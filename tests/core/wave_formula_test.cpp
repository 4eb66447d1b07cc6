// Formula evaluation over the readings of one sample: letters by position,
// missing values instead of numbers that are not numbers, and "." as the
// decimal point whatever the locale; evaluation on several threads at once
// (the window and a run both work out formulas).
#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>
#include <cmath>
#include <locale>
#include <thread>
#include <vector>

#include "modes/fixed_wave/wave_formula.h"
#include "modes/photometric/photometric_record.h"

using namespace absorbix;

namespace {

// A record of one sample measured at the given wavelengths with the given
// transmittance ratios, and the formulas.
TPhotometricRecord Sample(std::vector<int32_t> waves, std::vector<float> ratios, std::vector<QString> formulas,
                          uint8_t resultType) {
    TPhotometricRecord r;
    r.Param.Waves = std::move(waves);
    r.Param.ResultType = resultType;
    for (const QString& f : formulas) r.Param.Formulas.push_back({QStringLiteral("F"), f});
    for (size_t i = 0; i < ratios.size(); ++i) {
        TExamPoint p;
        p.X = static_cast<int16_t>(r.Param.Waves[i]);
        p.Ratio = ratios[i];
        r.Points.push_back(p);
    }
    return r;
}

TEST(WaveFormula, CombinesTheReadingsOfOneSampleInItsResultType) {
    // Ratios 0.5 and 0.25: Abs 0.30103 and 0.60206, T% 50 and 25.
    const auto abs = Sample({5000, 6000}, {0.5f, 0.25f}, {"A-B", "A/B"}, 0);
    EXPECT_NEAR(*abs.FormulaValue(0, 0), std::log10(2.0) - std::log10(4.0), 1e-6);
    EXPECT_NEAR(*abs.FormulaValue(0, 1), 0.5, 1e-6);
    const auto trans = Sample({5000, 6000}, {0.5f, 0.25f}, {"A-B"}, 1);
    EXPECT_NEAR(*trans.FormulaValue(0, 0), 25.0, 1e-4);
}

TEST(WaveFormula, UsesOnlyTheLettersItNames) {
    const auto r = Sample({5000, 6000, 7000}, {0.1f, 0.01f, 0.5f}, {"2*B"}, 0);
    EXPECT_EQ(FormulaLetters("2*B"), std::vector<int>{1});
    EXPECT_NEAR(*r.FormulaValue(0, 0), 4.0, 1e-5);  // 2 x Abs(0.01)
    EXPECT_EQ(FormulaLetters("C*A+A"), (std::vector<int>{0, 2}));
}

TEST(WaveFormula, GivesNoValueWhereTheResultIsNotANumber) {
    struct {
        const char* formula;
        bool hasValue;
        double value;
    } cases[] = {
        {"1+1", true, 2.0},        // no letter: evaluated as it stands
        {"A/(B-B)", false, 0},     // division by zero
        {"0/(A-A)", false, 0},     // zero over zero
        {"log(A-1)", false, 0},    // ln of a negative number
        {"sqrt(-A)", false, 0},
        {"A*C", false, 0},         // C names no wavelength of two
        {"(A+", false, 0},         // not a formula (a loaded file can hold one)
        {"10^A", true, 2.0},       // Abs(0.5) = log10 2
    };
    for (const auto& c : cases) {
        const auto r = Sample({5000, 6000}, {0.5f, 0.25f}, {c.formula}, 0);
        const auto v = r.FormulaValue(0, 0);
        ASSERT_EQ(v.has_value(), c.hasValue) << c.formula;
        if (c.hasValue) { EXPECT_NEAR(*v, c.value, 1e-5) << c.formula; }
    }
}

TEST(WaveFormula, RefusesTextsThatAreNoFormulaWithTheirPosition) {
    EXPECT_TRUE(CheckFormula("A-B").ok);
    EXPECT_TRUE(CheckFormula("(A+B)/2.5").ok);
    EXPECT_TRUE(CheckFormula("A/(B-B)").ok);  // a maths fault is no fault of the text
    const TFormulaCheck open = CheckFormula("(A+B");
    EXPECT_FALSE(open.ok);
    EXPECT_GE(open.position, 0);
    const TFormulaCheck twice = CheckFormula("A**B");
    EXPECT_FALSE(twice.ok);
    EXPECT_EQ(twice.position, 2);
    EXPECT_FALSE(CheckFormula("").ok);
    // The position lies within the text, counted in its characters, also
    // where the text stops short or holds characters beyond ASCII.
    for (const QString& text : {QStringLiteral("(A-B)*2.5+log10(C*"), QStringLiteral("µµµµA+"),
                               QStringLiteral("A+ä*"), QStringLiteral("log10(")}) {
        SCOPED_TRACE(text.toStdString());
        const TFormulaCheck c = CheckFormula(text);
        EXPECT_FALSE(c.ok);
        EXPECT_GE(c.position, 0);
        EXPECT_LE(c.position, text.size());
    }
    EXPECT_FALSE(FormulaLettersWithin("A/C", 2));
    EXPECT_TRUE(FormulaLettersWithin("B/A", 2));
}

TEST(WaveFormula, ReadsThePointAsDecimalSeparatorUnderACommaLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    const QLocale savedQt;
    bool comma = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name) && *std::localeconv()->decimal_point == ',') {
            comma = true;
            try {
                std::locale::global(std::locale(name));
            } catch (...) {
            }
            break;
        }
    }
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto r = Sample({5000}, {0.5f}, {"A*1.5", "A*1,5"}, 1);
    EXPECT_NEAR(*r.FormulaValue(0, 0), 75.0, 1e-4);
    EXPECT_FALSE(r.FormulaValue(0, 1).has_value());  // "," is no decimal point
    EXPECT_TRUE(CheckFormula("A*1.5").ok);
    const TFormulaCheck withComma = CheckFormula("A*1,5");
    EXPECT_FALSE(withComma.ok);
    EXPECT_EQ(withComma.position, 3);
    std::setlocale(LC_NUMERIC, saved.c_str());
    std::locale::global(std::locale::classic());
    QLocale::setDefault(savedQt);
    if (!comma) GTEST_LOG_(INFO) << "no locale with a decimal comma installed; checked under the C locale";
}

TEST(WaveFormula, IsEvaluatedOnSeveralThreadsAtOnce) {
    // Four threads, each with its own record, each checking every value:
    // any state the evaluator shares between parsers shows here as wrong
    // values or a crash (and as a race in the thread-checking build).
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &wrong] {
            const float ratio = 0.1f * static_cast<float>(t + 1);
            const auto r = Sample({5000, 6000}, {ratio, 0.5f}, {"A*1.5+B", "(A-B)/2"}, 1);
            const double a = 100.0 * ratio, b = 50.0;
            for (int i = 0; i < 400; ++i) {
                const auto first = r.FormulaValue(0, 0), second = r.FormulaValue(0, 1);
                if (!first || std::fabs(*first - (a * 1.5 + b)) > 1e-3) ++wrong[t];
                if (!second || std::fabs(*second - (a - b) / 2) > 1e-3) ++wrong[t];
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

}  // namespace
