// Standard-curve regression: the fits against hand-computed curves and
// published certified regression data, rounding to three decimals, the
// undefined cases, the curve's value and both inversions.
//
// Certified data: the NIST StRD linear regression sets Norris (straight line)
// and Pontius (quadratic), values and certified coefficients as published.
// Norris has one decimal, so the table fit (concentration and absorbance
// rounded to three decimals) sees the data exactly and must give the
// certified values. Pontius's absorbances have five decimals; the fits round
// them to three, so its expected coefficients are the exact least-squares
// fit of the rounded values, computed once with rational arithmetic (Python
// fractions; the same script reproduces the certified values from the
// unrounded data to 15 digits). The stored-standards fit keeps Norris's
// concentrations as singles; its expectation is the exact fit of those
// singles, computed the same way.
#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>
#include <cmath>
#include <locale>

#include "modes/quant/quant_math.h"

using namespace absorbix;

namespace {

std::vector<TQuantResult> Standards(std::vector<std::pair<float, float>> ca) {
    std::vector<TQuantResult> out;
    for (auto [c, a] : ca) out.push_back(TQuantResult{c, a});
    return out;
}

std::vector<TCurvePoint> Points(std::vector<std::pair<float, float>> ca) {
    std::vector<TCurvePoint> out;
    for (auto [c, a] : ca) out.push_back(TCurvePoint{c, a});
    return out;
}

void ExpectRelative(double actual, double expected, double tolerance, const char* what) {
    EXPECT_LE(std::abs(actual - expected), tolerance * std::abs(expected))
        << what << ": " << actual << " instead of " << expected;
}

QStringList K(std::initializer_list<const char*> texts) {
    QStringList k;
    for (const char* t : texts) k << QString::fromLatin1(t);
    return k;
}

// Norris: x is the concentration, y the absorbance.
const float kNorrisX[] = {0.2f,   337.4f, 118.2f, 884.6f, 10.1f,  226.5f, 666.3f, 996.3f, 448.6f,
                          777.0f, 558.2f, 0.4f,   0.6f,   775.5f, 666.9f, 338.0f, 447.5f, 11.6f,
                          556.0f, 228.1f, 995.8f, 887.6f, 120.2f, 0.3f,   0.3f,   556.8f, 339.1f,
                          887.2f, 999.0f, 779.0f, 11.1f,  118.3f, 229.2f, 669.1f, 448.9f, 0.5f};
const float kNorrisY[] = {0.1f,   338.8f, 118.1f, 888.0f, 9.2f,   228.1f, 668.5f, 998.5f, 449.1f,
                          778.9f, 559.2f, 0.3f,   0.1f,   778.1f, 668.8f, 339.3f, 448.9f, 10.8f,
                          557.7f, 228.3f, 998.0f, 888.8f, 119.6f, 0.3f,   0.6f,   557.6f, 339.3f,
                          888.0f, 998.5f, 778.9f, 10.2f,  117.6f, 228.9f, 668.4f, 449.2f, 0.2f};

// Pontius: load (the concentration) and deflection (the absorbance).
const float kPontiusY[] = {0.11019f, 0.21956f, 0.32949f, 0.43899f, 0.54803f, 0.65694f, 0.76562f, 0.87487f,
                           0.98292f, 1.09146f, 1.20001f, 1.30822f, 1.41599f, 1.52399f, 1.63194f, 1.73947f,
                           1.84646f, 1.95392f, 2.06128f, 2.16844f, 0.11052f, 0.22018f, 0.32939f, 0.43886f,
                           0.54798f, 0.65739f, 0.76596f, 0.87474f, 0.983f,   1.0915f,  1.20004f, 1.30818f,
                           1.41613f, 1.52408f, 1.63159f, 1.73965f, 1.84696f, 1.95445f, 2.06177f, 2.16829f};

std::vector<TCurvePoint> Pontius() {
    std::vector<TCurvePoint> p;
    for (int i = 0; i < 40; ++i) p.push_back({150000.0f * static_cast<float>(i % 20 + 1), kPontiusY[i]});
    return p;
}

}  // namespace

TEST(QuantRounding, R3RoundsTheShortestDecimalHalvesAwayFromZero) {
    struct Case {
        float in;
        double out;
    } cases[] = {
        {0.12345f, 0.123}, {0.1235f, 0.124},  {-0.1235f, -0.124}, {1.0004f, 1.0},     {0.0005f, 0.001},
        {0.9995f, 1.0},    {9.9995f, 10.0},   {-0.0004f, -0.0},   {0.3f, 0.3},        {123456.7f, 123456.7},
        {2.5f, 2.5},       {0.4444f, 0.444},  {-2.0005f, -2.001}, {1234567.0f, 1234567.0},
    };
    for (const Case& c : cases) EXPECT_EQ(R3(c.in), c.out) << c.in;
    EXPECT_TRUE(std::isnan(R3(std::nanf(""))));
}

TEST(QuantRounding, NoLocaleChangesRoundingOrNumberTexts) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    const QLocale savedQt;
    bool comma = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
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
    EXPECT_EQ(R3(0.1235f), 0.124);
    EXPECT_EQ(CoefficientText(0.1f), QStringLiteral("0.100000001490116"));
    EXPECT_EQ(ShortestNumberText(0.5), QStringLiteral("0.5"));
    EXPECT_EQ(ParseNumber(QStringLiteral("0.5")), 0.5);
    EXPECT_EQ(ParseNumber(QStringLiteral("0,5")), 0.5);
    std::setlocale(LC_NUMERIC, saved.c_str());
    std::locale::global(std::locale::classic());
    QLocale::setDefault(savedQt);
    if (!comma) GTEST_LOG_(INFO) << "no locale with a decimal comma installed; checked under the C locale";
}

TEST(QuantRounding, TypedNumbersAreNumbersOrNothing) {
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"1.5", 1.5},   {" -0.25 ", -0.25}, {"+3", 3.0},        {"1,25", 1.25}, {".5", 0.5},
        {"2.", 2.0},    {"1e-3", 0.001},    {"-3.16E-15", -3.16e-15},          {"", std::nullopt},
        {"A", std::nullopt}, {"0.5B", std::nullopt}, {"1.2.3", std::nullopt}, {"1,2.3", std::nullopt},
        {"-", std::nullopt}, {".", std::nullopt},    {"1e", std::nullopt},    {"1e999", std::nullopt},
        {"nan", std::nullopt}, {"inf", std::nullopt}, {"0x10", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseNumber(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_EQ(ShortestNumberText(1.25), QStringLiteral("1.25"));
    EXPECT_EQ(ParseCoefficients(K({"0.1", "x"})), std::nullopt);
}

TEST(QuantFit, TheExamplesOfTheStraightLine) {
    // (1, 0.300) and (3, 0.700): K0 = 0.1, K1 = 0.2, r = 1, by both routes.
    for (const TCurveFit& fit : {FitStandardsLine(false, Standards({{1, 0.3f}, {3, 0.7f}}), 2),
                                 FitPointsLine(false, Points({{1, 0.3f}, {3, 0.7f}}), 2)}) {
        ASSERT_TRUE(fit.ok());
        ASSERT_EQ(fit.K.size(), 2u);
        EXPECT_FLOAT_EQ(fit.K[0], 0.1f);
        EXPECT_FLOAT_EQ(fit.K[1], 0.2f);
        EXPECT_FLOAT_EQ(*fit.R, 1.0f);
        EXPECT_EQ(fit.KTexts().size(), 2);
    }
    // One standard (2, 0.400) with the origin: K1 = 0.2, K0 = 0, r = 1.
    for (const TCurveFit& fit : {FitStandardsLine(true, Standards({{2, 0.4f}}), 1),
                                 FitPointsLine(true, Points({{2, 0.4f}}), 1)}) {
        ASSERT_TRUE(fit.ok());
        EXPECT_NEAR(fit.K[0], 0.0f, 1e-7);
        EXPECT_FLOAT_EQ(fit.K[1], 0.2f);
        EXPECT_FLOAT_EQ(*fit.R, 1.0f);
    }
    // Three standards and the origin, both routes alike. By hand:
    // x 0 1 2 3, y 0 .3 .5 .7: Sxx = 5, Sxy = 1.15, Syy = 0.2675.
    const auto standards = {std::pair{1.0f, 0.3f}, {2.0f, 0.5f}, {3.0f, 0.7f}};
    const TCurveFit stored = FitStandardsLine(true, Standards(standards), 3);
    const TCurveFit table = FitPointsLine(true, Points(standards), 3);
    for (const TCurveFit& fit : {stored, table}) {
        ASSERT_TRUE(fit.ok());
        EXPECT_FLOAT_EQ(fit.K[0], 0.03f);
        EXPECT_FLOAT_EQ(fit.K[1], 0.23f);
        EXPECT_FLOAT_EQ(*fit.R, static_cast<float>(1.15 / std::sqrt(5 * 0.2675)));
    }
    EXPECT_EQ(stored.K, table.K);
}

TEST(QuantFit, AbsorbancesAndTableConcentrationsAreRoundedFirst) {
    // 0.30049 enters as 0.300 and 0.6995 as 0.700: the exact line again.
    const TCurveFit rounded = FitStandardsLine(false, Standards({{1, 0.30049f}, {3, 0.6995f}}), 2);
    EXPECT_FLOAT_EQ(rounded.K[0], 0.1f);
    EXPECT_FLOAT_EQ(rounded.K[1], 0.2f);
    // A concentration of 1.0004 enters the table fit as 1.000, the stored fit
    // as the single it is: (3 − 1.0004f) apart, 0.4 / 1.9996 as the slope.
    const TCurveFit table = FitPointsLine(false, Points({{1.0004f, 0.3f}, {3, 0.7f}}), 2);
    EXPECT_FLOAT_EQ(table.K[1], 0.2f);
    const TCurveFit stored = FitStandardsLine(false, Standards({{1.0004f, 0.3f}, {3, 0.7f}}), 2);
    EXPECT_FLOAT_EQ(stored.K[1], static_cast<float>(0.4 / (3.0 - static_cast<double>(1.0004f))));
    EXPECT_FLOAT_EQ(stored.K[0], 0.09987999185160769f);
}

TEST(QuantFit, OnlyStandardsWithAConcentrationAndOnlyTheFirstCountTakePart) {
    std::vector<TQuantResult> s = Standards({{1, 0.3f}, {2, 9.0f}, {3, 0.7f}, {4, 5.0f}});
    s[1].Conc.reset();  // not entered yet
    const TCurveFit fit = FitStandardsLine(false, s, 3);
    ASSERT_TRUE(fit.ok());
    EXPECT_FLOAT_EQ(fit.K[0], 0.1f);
    EXPECT_FLOAT_EQ(fit.K[1], 0.2f);
    const auto range = StandardsRange(true, s, 3);
    ASSERT_TRUE(range);
    EXPECT_EQ(*range, (TConcRange{0.0, 3.0}));
}

TEST(QuantFit, QuadraticThroughExactPoints) {
    // A = 0.1 + 0.2 C + 0.01 C² at C = 1, 2, 3, 5 (rounded absorbances exact).
    const auto pts = {std::pair{1.0f, 0.31f}, {2.0f, 0.54f}, {3.0f, 0.79f}, {5.0f, 1.35f}};
    for (const TCurveFit& fit : {FitStandardsQuadratic(false, Standards(pts), 4),
                                 FitPointsQuadratic(false, Points(pts), 4)}) {
        ASSERT_TRUE(fit.ok());
        ASSERT_EQ(fit.K.size(), 3u);
        EXPECT_NEAR(fit.K[0], 0.1f, 1e-6);
        EXPECT_NEAR(fit.K[1], 0.2f, 1e-6);
        EXPECT_NEAR(fit.K[2], 0.01f, 1e-7);
        EXPECT_NEAR(*fit.R, 1.0f, 1e-6);  // the points lie on the curve
    }
    // Two standards and the origin are three points: the quadratic through
    // (0, 0), (1, 0.21), (2, 0.44) is 0.2 C + 0.01 C².
    const TCurveFit withOrigin = FitPointsQuadratic(true, Points({{1, 0.21f}, {2, 0.44f}}), 2);
    ASSERT_TRUE(withOrigin.ok());
    EXPECT_NEAR(withOrigin.K[0], 0.0f, 1e-6);
    EXPECT_NEAR(withOrigin.K[1], 0.2f, 1e-6);
    EXPECT_NEAR(withOrigin.K[2], 0.01f, 1e-7);
}

TEST(QuantFit, QuadraticCorrelationOfScatteredPoints) {
    // Exact fit by hand (rational arithmetic): K0 = 0.14, K1 = 99/700,
    // K2 = 3/140; R = sqrt(1 − SSE/SST) = 0.9969064117671196.
    const TCurveFit fit =
        FitPointsQuadratic(false, Points({{1, 0.3f}, {2, 0.5f}, {3, 0.8f}, {4, 1.0f}, {5, 1.4f}}), 5);
    ASSERT_TRUE(fit.ok());
    ExpectRelative(fit.K[0], 0.14, 1e-6, "K0");
    ExpectRelative(fit.K[1], 99.0 / 700, 1e-6, "K1");
    ExpectRelative(fit.K[2], 3.0 / 140, 1e-6, "K2");
    ExpectRelative(*fit.R, 0.9969064117671196, 1e-6, "R");
}

TEST(QuantFit, LargeConcentrationsCloseTogetherKeepTheirCurve) {
    // Sums of squares near 1.6e9 in single precision lose the slope; the
    // centred double sums do not. Line: A = 0.2 (C − 20000) + 0.1.
    const TCurveFit line = FitStandardsLine(
        false, Standards({{20000.0f, 0.1f}, {20000.5f, 0.2f}, {20001.0f, 0.3f}, {20001.5f, 0.4f}}), 4);
    ASSERT_TRUE(line.ok());
    ExpectRelative(line.K[1], 0.2, 1e-6, "K1");
    ExpectRelative(line.K[0], -3999.9, 1e-6, "K0");
    EXPECT_NEAR(*line.R, 1.0f, 1e-6);
    // Quadratic: A = 0.1 + 0.1 t + 0.01 t², t = C − 20000, so K2 = 0.01,
    // K1 = 0.1 − 0.02·20000 = −399.9, K0 = 0.1 − 2000 + 4e6 = 3998000.1.
    const TCurveFit quad = FitStandardsQuadratic(
        false, Standards({{20000.0f, 0.1f}, {20001.0f, 0.21f}, {20002.0f, 0.34f}, {20003.0f, 0.49f}}), 4);
    ASSERT_TRUE(quad.ok());
    ExpectRelative(quad.K[2], 0.01, 1e-6, "K2");
    ExpectRelative(quad.K[1], -399.9, 1e-6, "K1");
    ExpectRelative(quad.K[0], 3998000.1, 1e-6, "K0");
}

TEST(QuantFit, NorrisCertifiedStraightLine) {
    std::vector<TCurvePoint> table;
    std::vector<TQuantResult> stored;
    for (int i = 0; i < 36; ++i) {
        table.push_back({kNorrisX[i], kNorrisY[i]});
        stored.push_back({kNorrisX[i], kNorrisY[i]});
    }
    // Certified: B0 = -0.262323073774029, B1 = 1.00211681802045,
    // R² = 0.999993745883712.
    const TCurveFit fit = FitPointsLine(false, table, 36);
    ASSERT_TRUE(fit.ok());
    ExpectRelative(fit.K[0], -0.262323073774029, 1e-6, "K0");
    ExpectRelative(fit.K[1], 1.00211681802045, 1e-6, "K1");
    ExpectRelative(*fit.R, std::sqrt(0.999993745883712), 1e-6, "r");
    // Concentrations as singles (not rounded): exact fit of those values.
    const TCurveFit singles = FitStandardsLine(false, stored, 36);
    ASSERT_TRUE(singles.ok());
    ExpectRelative(singles.K[0], -0.262324475566613, 1e-6, "K0 of singles");
    ExpectRelative(singles.K[1], 1.00211682614868, 1e-6, "K1 of singles");
    ExpectRelative(*singles.R, 0.99999687293594, 1e-6, "r of singles");
}

TEST(QuantFit, PontiusQuadraticOfRoundedAbsorbances) {
    const std::vector<TCurvePoint> p = Pontius();
    const TCurveFit fit = FitPointsQuadratic(false, p, 40);
    ASSERT_TRUE(fit.ok());
    ExpectRelative(fit.K[0], 0.000621491228070175, 1e-6, "K0");
    ExpectRelative(fit.K[1], 7.32209045340624e-07, 1e-6, "K1");
    ExpectRelative(fit.K[2], -3.2290321764006e-15, 1e-6, "K2");
    const TCurveFit origin = FitPointsQuadratic(true, p, 40);
    ASSERT_TRUE(origin.ok());
    ExpectRelative(origin.K[0], 0.000486774304362762, 1e-6, "K0 with the origin");
    ExpectRelative(origin.K[1], 7.32384113292193e-07, 1e-6, "K1 with the origin");
    ExpectRelative(origin.K[2], -3.27647606571471e-15, 1e-6, "K2 with the origin");
    // The stored route reads the same values (loads are whole numbers).
    std::vector<TQuantResult> stored;
    for (const TCurvePoint& q : p) stored.push_back({q.Conc, q.Abs});
    EXPECT_EQ(FitStandardsQuadratic(false, stored, 40).K, fit.K);
}

TEST(QuantFit, CurvesThatCannotBeFittedSayWhyAndGiveNoCoefficients) {
    std::vector<TQuantResult> missingConc = Standards({{1, 0.3f}, {3, 0.7f}});
    missingConc[1].Conc.reset();
    struct Case {
        const char* name;
        TCurveFit fit;
        TCurveFault fault;
    } cases[] = {
        {"line, none", FitStandardsLine(false, {}, 0), TCurveFault::TooFewStandards},
        {"line, one", FitPointsLine(false, Points({{2, 0.4f}}), 1), TCurveFault::TooFewStandards},
        {"line, count 1 of 2", FitStandardsLine(false, Standards({{1, 0.3f}, {3, 0.7f}}), 1),
         TCurveFault::TooFewStandards},
        {"line, one entered", FitStandardsLine(false, missingConc, 2), TCurveFault::TooFewStandards},
        {"line, equal C", FitStandardsLine(false, Standards({{2, 0.4f}, {2, 0.5f}}), 2),
         TCurveFault::SameConcentration},
        {"line, C 0 and the origin", FitPointsLine(true, Points({{0, 0.1f}}), 1), TCurveFault::SameConcentration},
        {"line, equal C after rounding", FitPointsLine(false, Points({{2.0001f, 0.4f}, {2.0002f, 0.5f}}), 2),
         TCurveFault::SameConcentration},
        {"line, equal A", FitStandardsLine(false, Standards({{1, 0.4f}, {2, 0.4f}}), 2), TCurveFault::SameAbsorbance},
        {"line, equal A after rounding", FitPointsLine(false, Points({{1, 0.4001f}, {2, 0.3999f}}), 2),
         TCurveFault::SameAbsorbance},
        {"line, overflow", FitStandardsLine(false, Standards({{1e-40f, 0.1f}, {2e-40f, 0.2f}}), 2),
         TCurveFault::NoFiniteResult},
        {"quadratic, two", FitPointsQuadratic(false, Points({{1, 0.3f}, {3, 0.7f}}), 2),
         TCurveFault::TooFewStandards},
        {"quadratic, two C of three", FitStandardsQuadratic(false, Standards({{1, 0.3f}, {1, 0.31f}, {3, 0.7f}}), 3),
         TCurveFault::TooFewConcentrations},
        {"quadratic, one and the origin", FitStandardsQuadratic(true, Standards({{1, 0.3f}, {1, 0.31f}}), 2),
         TCurveFault::TooFewConcentrations},
        {"quadratic, equal A", FitPointsQuadratic(false, Points({{1, 0.5f}, {2, 0.5f}, {3, 0.5f}}), 3),
         TCurveFault::SameAbsorbance},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.fit.Fault, c.fault) << c.name;
        EXPECT_TRUE(c.fit.K.empty()) << c.name;
        EXPECT_FALSE(c.fit.R.has_value()) << c.name;
        EXPECT_FALSE(CurveFaultText(c.fault).isEmpty()) << c.name;
    }
}

TEST(QuantCurve, ValueOfTheCurve) {
    EXPECT_NEAR(*CurveValue(K({"0.1", "0.2", "0.01"}), 10), 3.1, 1e-6);
    EXPECT_NEAR(*CurveValue(K({"0.1", "0.2", "0.01"}), 0), 0.1, 1e-8);
    EXPECT_EQ(CurveValue({}, 5), 0.0);
    EXPECT_EQ(CurveValue(K({"0.1", "x"}), 1), std::nullopt);
    // Coefficient texts keep the single's own digits and read back exactly.
    EXPECT_EQ(CoefficientText(0.2f), QStringLiteral("0.200000002980232"));
    EXPECT_EQ(ParseCoefficients(K({"0.200000002980232"}))->front(), 0.2f);
    EXPECT_EQ(CoefficientText(-3.2290321764006e-15f).toFloat(), -3.2290321764006e-15f);
}

TEST(QuantCurve, StraightLineInversion) {
    EXPECT_NEAR(*CurveConcLine(K({"0.1", "0.2"}), 0.5).Value, 2.0, 1e-6);
    EXPECT_NEAR(*CurveConcLine(K({"0.1", "0.2"}), 0.05).Value, -0.25, 1e-6);
    EXPECT_NEAR(*CurveConc(K({"0", "0.0001"}), 1, 3.0).Value, 30000.0, 1e-2);
    struct Case {
        QStringList k;
        TCurveFault fault;
    } cases[] = {
        {{}, TCurveFault::NoCurve},
        {K({"0.1"}), TCurveFault::NoCurve},
        {K({"0.1", "B"}), TCurveFault::NoCurve},
        {K({"0.1", "0"}), TCurveFault::FlatCurve},
    };
    for (const Case& c : cases) {
        const TConcValue v = CurveConcLine(c.k, 0.5);
        EXPECT_EQ(v.Fault, c.fault) << c.k.join(' ').toStdString();
        EXPECT_FALSE(v.Value.has_value());
    }
}

TEST(QuantCurve, QuadraticInversionOnTheBranchOfTheStandards) {
    // K2 > 0, A = 1: 0.01 (C − r1)(C − r2) + 1.
    EXPECT_NEAR(*CurveConcQuadratic(K({"1.1", "-0.07", "0.01"}), 1.0).Value, 5.0, 1e-4);  // roots 2, 5
    EXPECT_NEAR(*CurveConcQuadratic(K({"0.97", "-0.02", "0.01"}), 1.0).Value, 3.0, 1e-4);  // roots -1, 3
    EXPECT_EQ(*CurveConcQuadratic(K({"1.02", "0.03", "0.01"}), 1.0).Value, 0.0);           // roots -1, -2
    // K2 < 0, a saturating curve 0.5 C − 0.02 C² (turning point at 12.5):
    // A = 2 at C = 5 on the rising branch and at C = 20 beyond the turn.
    const QStringList saturating = K({"0", "0.5", "-0.02"});
    EXPECT_NEAR(*CurveConcQuadratic(saturating, 2.0).Value, 5.0, 1e-4);
    EXPECT_NEAR(*CurveConcQuadratic(saturating, 2.0, TConcRange{0, 10}).Value, 5.0, 1e-4);
    EXPECT_NEAR(*CurveConc(saturating, 2, 3.125).Value, 12.5, 1e-2);  // at the turning point
    // A falling curve 3 − 0.5 C + 0.02 C² over standards from 0 to 10: A = 1
    // at C = 5 on the falling branch (20 is the rising root).
    const QStringList falling = K({"3", "-0.5", "0.02"});
    EXPECT_NEAR(*CurveConcQuadratic(falling, 1.0, TConcRange{0, 10}).Value, 5.0, 1e-4);
    EXPECT_NEAR(*CurveConcQuadratic(falling, 1.0).Value, 20.0, 1e-4);
    // K2 = 0 is the straight line.
    EXPECT_NEAR(*CurveConcQuadratic(K({"0.1", "0.2", "0"}), 0.5).Value, 2.0, 1e-6);
    // No value: beyond the turning point, no slope, no curve.
    const TConcValue beyond = CurveConcQuadratic(saturating, 3.2);
    EXPECT_EQ(beyond.Fault, TCurveFault::BeyondCurve);
    EXPECT_FALSE(beyond.Value.has_value());
    EXPECT_EQ(CurveConcQuadratic(K({"0.1", "0", "0"}), 0.5).Fault, TCurveFault::FlatCurve);
    EXPECT_EQ(CurveConcQuadratic(K({"0.1", "0.2"}), 0.5).Fault, TCurveFault::NoCurve);
}
