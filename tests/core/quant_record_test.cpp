// A quantitative page: measuring methods and their formulas, the results of
// each solution, concentrations entered and computed, removing a solution,
// the curve after "Curve" and after a reload, and the tables.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include "modes/quant/quant_methods.h"
#include "modes/quant/quant_record_file.h"
#include "modes/quant/quant_table.h"

using namespace absorbix;

namespace {

TExamPoint ReadingOf(int x, double abs, int cell = 0) {
    TExamPoint p;
    p.X = static_cast<int16_t>(x);
    p.Time = cell;
    p.Ratio = static_cast<float>(std::pow(10.0, -abs));
    return p;
}

// A page at the given wavelengths with one formula.
TQuantRecord PageAt(std::vector<int32_t> waves, const QString& formula) {
    TQuantRecord r;
    r.Param.Waves = std::move(waves);
    r.Param.AbsFormulaList = {TQuanFormula{formula}};
    r.Param.KList.clear();
    return r;
}

// Adds a solution read at the page's wavelengths with absorbance abs(nm),
// and evaluates it as a run does.
TSolutionValues Measure(TQuantRecord& r, TQuantKind kind, const std::function<double(double)>& abs, int cell = 0,
                        bool concentration = true) {
    for (int32_t w : r.Param.Waves) r.Points(kind).push_back(ReadingOf(w, abs(w / 10.0), cell));
    return EvaluateSolution(r, kind, r.SolutionCount(kind) - 1, concentration);
}

TSolutionValues MeasureFlat(TQuantRecord& r, TQuantKind kind, double abs, int cell = 0) {
    return Measure(r, kind, [abs](double) { return abs; }, cell);
}

}  // namespace

TEST(QuantMethods, EachMethodBuildsItsWavelengthsAndFormula) {
    TQuantParam p;
    ASSERT_EQ(SetQuantMethod(p, qmDoubleWaveCoef, {2600, 2800}, 0.5), TQuantMethodFault::None);
    EXPECT_EQ(p.Waves, (std::vector<int32_t>{2600, 2800}));
    EXPECT_EQ(p.AbsFormulaList.front().Content, QStringLiteral("A - 0.5 * B"));
    EXPECT_EQ(p.ExamMethod, qmDoubleWaveCoef);
    // A typed coefficient is a number or nothing; a decimal comma is read.
    ASSERT_TRUE(ParseNumber(QStringLiteral("0,25")));
    SetQuantMethod(p, qmDoubleWaveCoef, {2600, 2800}, *ParseNumber(QStringLiteral("0,25")));
    EXPECT_EQ(p.AbsFormulaList.front().Content, QStringLiteral("A - 0.25 * B"));
    SetQuantMethod(p, qmDoubleWaveCoef, {2600, 2800}, -2.0);
    EXPECT_EQ(p.AbsFormulaList.front().Content, QStringLiteral("A - (-2) * B"));
    EXPECT_FALSE(ParseNumber(QStringLiteral("0.5B")));

    SetQuantMethod(p, qmSingleWave, {5000});
    EXPECT_EQ(p.AbsFormulaList.front().Content, QStringLiteral("A "));
    SetQuantMethod(p, qmDoubleWaveEqual, {5000, 6000});
    EXPECT_EQ(p.AbsFormulaList.front().Content, QStringLiteral("A - B"));
    SetQuantMethod(p, qmThreeWave, {5000, 5500, 6005});
    EXPECT_EQ(p.AbsFormulaList.front().Content, QStringLiteral("A - (B + (C - B) * (500 - 550) / (600.5 - 550))"));
    EXPECT_EQ(QuantMethodCaption(2), QStringLiteral("Double Wavelength Coef Multi  Method"));

    const TQuantParam before = p;
    struct Case {
        int method;
        std::vector<int32_t> waves;
        std::optional<double> coefficient;
        TQuantMethodFault fault;
    } refused[] = {
        {qmDoubleWaveEqual, {5000, 5000}, {}, TQuantMethodFault::SameWavelength},
        {qmThreeWave, {5000, 6000, 5000}, {}, TQuantMethodFault::SameWavelength},
        {qmDoubleWaveCoef, {5000, 6000}, {}, TQuantMethodFault::NoCoefficient},
        {qmThreeWave, {5000, 6000}, {}, TQuantMethodFault::WaveCount},
        {7, {5000}, {}, TQuantMethodFault::UnknownMethod},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(SetQuantMethod(p, c.method, c.waves, c.coefficient), c.fault) << c.method;
        EXPECT_EQ(p, before);
    }
}

TEST(QuantMethods, ThreeWavelengthsCancelAStraightBackground) {
    // Main wavelength in the middle, outside, and at fractional nm.
    const std::vector<std::vector<int32_t>> waveSets = {{5500, 5000, 6000}, {4000, 4500, 5200}, {5505, 5120, 6033}};
    const std::function<double(double)> backgrounds[] = {
        [](double) { return 0.35; },                           // flat
        [](double nm) { return 0.2 + 0.001 * (nm - 500); },    // rising
        [](double nm) { return 1.1 - 0.0025 * (nm - 400); },   // falling
    };
    for (const auto& waves : waveSets) {
        TQuantRecord r;
        ASSERT_EQ(SetQuantMethod(r.Param, qmThreeWave, waves), TQuantMethodFault::None);
        for (const auto& background : backgrounds) {
            const TSolutionValues v = Measure(r, qkStandard, background);
            ASSERT_TRUE(v.Abs.front());
            // Readings are stored as single-precision ratios.
            EXPECT_NEAR(*v.Abs.front(), 0.0, 2e-6) << r.Param.AbsFormulaList.front().Content.toStdString();
        }
        // A band on top of the background keeps what stands above the line.
        const TSolutionValues band =
            Measure(r, qkStandard, [&waves](double nm) { return 0.3 + 0.001 * (nm - 500) + (nm == waves[0] / 10.0 ? 0.4 : 0); });
        EXPECT_NEAR(*band.Abs.front(), 0.4, 2e-6);
    }
}

TEST(QuantSolutions, UnknownsTakeTheirConcentrationFromTheCurve) {
    TQuantRecord r = PageAt({5500}, QStringLiteral("A "));
    r.Param.KList = {QStringLiteral("0.1"), QStringLiteral("0.2")};
    const TSolutionValues v = MeasureFlat(r, qkUnknown, 0.5, 4);
    ASSERT_EQ(v.Abs.size(), 1u);
    EXPECT_NEAR(*v.Abs[0], 0.5, 1e-6);
    ASSERT_EQ(v.Conc.size(), 1u);
    EXPECT_NEAR(*v.Conc[0], 2.0, 1e-5);  // (A − K0) / K1
    EXPECT_NEAR(*r.Conc(qkUnknown, 0), 2.0, 1e-5);
    EXPECT_EQ(r.Cell(qkUnknown, 0), 4);
    // A standard gets an absorbance, no concentration.
    const TSolutionValues s = MeasureFlat(r, qkStandard, 0.3);
    EXPECT_TRUE(s.Conc.empty());
    EXPECT_FALSE(r.Conc(qkStandard, 0).has_value());

    // Large concentrations stay exact (no scaled 32-bit value on the way).
    r.Param.KList = {QStringLiteral("0"), QStringLiteral("0.0001")};
    EXPECT_NEAR(*MeasureFlat(r, qkUnknown, 3.0).Conc[0], 30000.0, 0.05);

    // No curve, a flat curve, a formula without a value: no concentration,
    // and the reason.
    struct Case {
        QStringList k;
        QString formula;
        TCurveFault fault;
    } cases[] = {
        {{}, QStringLiteral("A "), TCurveFault::NoCurve},
        {{QStringLiteral("0.1"), QStringLiteral("0")}, QStringLiteral("A "), TCurveFault::FlatCurve},
        {{QStringLiteral("0.1"), QStringLiteral("0.2")}, QStringLiteral("A/(A-A)"), TCurveFault::NoAbsorbance},
    };
    for (const Case& c : cases) {
        TQuantRecord u = PageAt({5500}, c.formula);
        u.Param.KList = c.k;
        const TSolutionValues w = MeasureFlat(u, qkUnknown, 0.5);
        EXPECT_FALSE(w.Conc.back().has_value());
        EXPECT_EQ(w.ConcFault, c.fault);
        EXPECT_FALSE(u.UnknownResults.back().Conc.has_value());
        EXPECT_EQ(QuantTable(u, qkUnknown, true)[kQuantHeaderRows][2], QStringLiteral("---"));
    }
}

TEST(QuantSolutions, TwoFormulasStoreTheConcentrationOnTheSolutionsOwnResult) {
    TQuantRecord r = PageAt({5500, 6500}, QStringLiteral("A"));
    r.Param.AbsFormulaList = {TQuanFormula{QStringLiteral("A")}, TQuanFormula{QStringLiteral("A - B")}};
    r.Param.KList = {QStringLiteral("0"), QStringLiteral("0.5")};
    for (double peak : {0.9, 0.7}) Measure(r, qkUnknown, [peak](double nm) { return nm == 550 ? peak : 0.1; });
    ASSERT_EQ(r.UnknownResults.size(), 4u);
    // Each solution: formula 1, then formula 2 with the concentration of
    // the second formula's absorbance.
    EXPECT_NEAR(*r.UnknownResults[0].Abs, 0.9, 1e-6);
    EXPECT_FALSE(r.UnknownResults[0].Conc.has_value());
    EXPECT_NEAR(*r.UnknownResults[1].Conc, 1.6, 1e-5);
    EXPECT_FALSE(r.UnknownResults[2].Conc.has_value());
    EXPECT_NEAR(*r.UnknownResults[3].Conc, 1.2, 1e-5);
    EXPECT_EQ(r.SolutionCount(qkUnknown), 2);
}

TEST(QuantSolutions, ConcentrationFormulas) {
    TQuantRecord r = PageAt({5500}, QStringLiteral("A "));
    r.Param.CalcWay = 2;
    r.Param.ConcFormulas = {TQuanConcFormula{QStringLiteral("A*12.5")}};
    EXPECT_NEAR(*MeasureFlat(r, qkUnknown, 0.4).Conc[0], 5.0, 1e-5);
    r.Param.ConcFormulas = {TQuanConcFormula{QStringLiteral("1/(A-A)")}};
    const TSolutionValues v = MeasureFlat(r, qkUnknown, 0.4);
    EXPECT_FALSE(v.Conc[0].has_value());
    EXPECT_EQ(v.ConcFault, TCurveFault::NoFormulaValue);
}

TEST(QuantEntry, EnteringConcentrationsFitsTheEnteredStandardsOnly) {
    TQuantRecord r = PageAt({5500}, QStringLiteral("A "));
    for (double a : {0.3, 0.5, 0.9}) MeasureFlat(r, qkStandard, a);
    // One entered: too few, no curve yet.
    EXPECT_EQ(EnterStandardConc(r, 0, 1.0f), TCurveFault::TooFewStandards);
    EXPECT_FALSE(r.HasCurve());
    // Two entered: the line through them; the third, not entered, is left out.
    EXPECT_EQ(EnterStandardConc(r, 1, 2.0f), TCurveFault::None);
    ASSERT_EQ(r.Param.KList.size(), 2);
    EXPECT_NEAR(r.Param.KList[0].toDouble(), 0.1, 1e-6);
    EXPECT_NEAR(r.Param.KList[1].toDouble(), 0.2, 1e-6);
    EXPECT_FLOAT_EQ(r.Param.R, 1.0f);
    // Both at one concentration: no curve can be fitted, the curve stays.
    const QStringList curve = r.Param.KList;
    EXPECT_EQ(EnterStandardConc(r, 1, 1.0f), TCurveFault::SameConcentration);
    EXPECT_EQ(r.Param.KList, curve);
    // The third entered: x 1 1 4, y .3 .5 .9 give Sxx = 6, Sxy = 1, so
    // K1 = 1/6 and K0 = 17/30 − 2/6 = 7/30.
    EXPECT_EQ(EnterStandardConc(r, 2, 4.0f), TCurveFault::None);
    EXPECT_NEAR(r.Param.KList[1].toDouble(), 1.0 / 6, 1e-6);
    EXPECT_NEAR(r.Param.KList[0].toDouble(), 7.0 / 30, 1e-6);
    // No result to enter into.
    EXPECT_EQ(EnterStandardConc(r, 3, 1.0f), TCurveFault::NoAbsorbance);
}

TEST(QuantEntry, AQuadraticPageFitsItsQuadraticAfterEachEntry) {
    TQuantRecord r = PageAt({5500}, QStringLiteral("A "));
    r.Param.PowerCount = 2;
    r.Param.R = 0.5f;
    for (double a : {0.31, 0.54, 0.79}) MeasureFlat(r, qkStandard, a);
    EnterStandardConc(r, 0, 1.0f);
    EXPECT_EQ(EnterStandardConc(r, 1, 2.0f), TCurveFault::TooFewStandards);
    EXPECT_EQ(EnterStandardConc(r, 2, 3.0f), TCurveFault::None);
    ASSERT_EQ(r.Param.KList.size(), 3);
    EXPECT_NEAR(r.Param.KList[0].toDouble(), 0.1, 1e-5);
    EXPECT_NEAR(r.Param.KList[1].toDouble(), 0.2, 1e-5);
    EXPECT_NEAR(r.Param.KList[2].toDouble(), 0.01, 1e-6);
    EXPECT_EQ(r.Param.R, 0.5f);  // a quadratic leaves r as it was
}

TEST(QuantEntry, RemovingASolutionTakesItsReadingsAndResults) {
    TQuantRecord r = PageAt({5000, 6000}, QStringLiteral("A - B"));
    r.Param.AbsFormulaList.push_back(TQuanFormula{QStringLiteral("A")});
    for (int i = 0; i < 3; ++i)
        Measure(r, qkStandard, [i](double nm) { return nm == 500 ? 0.5 + i : 0.1; }, i + 1);
    MeasureFlat(r, qkUnknown, 0.7, 9);
    ASSERT_TRUE(RemoveSolution(r, qkStandard, 1));
    EXPECT_EQ(r.SolutionCount(qkStandard), 2);
    EXPECT_EQ(r.StandardPoints.size(), 4u);
    EXPECT_EQ(r.StandardResults.size(), 4u);
    EXPECT_EQ(r.Cell(qkStandard, 1), 3);
    EXPECT_NEAR(*r.Abs(qkStandard, 1), 2.5, 1e-5);
    // The other kind is untouched; a solution that is not there is refused.
    EXPECT_EQ(r.SolutionCount(qkUnknown), 1);
    EXPECT_FALSE(RemoveSolution(r, qkUnknown, 1));
    EXPECT_FALSE(RemoveSolution(r, qkStandard, -1));
}

TEST(QuantCurves, TheSameStandardsGiveTheSameCurveAfterCurveAndAfterAReload) {
    QTemporaryDir dir;
    for (bool zeroInsert : {false, true})
        for (uint16_t power : {uint16_t(1), uint16_t(2)}) {
            TQuantRecord r = PageAt({5500}, QStringLiteral("A "));
            r.Param.ZeroInsert = zeroInsert;
            r.Param.PowerCount = power;
            const float conc[] = {0.5f, 1.0f, 2.0f, 4.0f};
            const double abs[] = {0.212, 0.398, 0.812, 1.577};
            for (int i = 0; i < 4; ++i) MeasureFlat(r, qkStandard, abs[i]);
            for (int i = 0; i < 4; ++i) EnterStandardConc(r, i, conc[i]);
            ASSERT_EQ(FitCurve(r), TCurveFault::None);
            const TQuantRecord fitted = r;
            const QString name = dir.filePath(QStringLiteral("page.qtd"));
            SaveQuantRecord(name, r);
            TQuantRecord loaded = LoadQuantRecord(name);
            loaded.Param.KList = {QStringLiteral("9"), QStringLiteral("9")};  // the file's list is replaced
            EXPECT_EQ(CurveAfterLoad(loaded, false), TCurveFault::None);
            EXPECT_EQ(loaded.Param.KList, fitted.Param.KList) << zeroInsert << " " << power;
            if (power == 1) {
                EXPECT_EQ(loaded.Param.R, fitted.Param.R);
            }
            // A load appends no results: the standards are as saved.
            EXPECT_EQ(loaded.StandardResults, fitted.StandardResults);
            // The method path gives the same curve.
            SaveQuantMethod(dir.filePath(QStringLiteral("page.qmtd")), r);
            TQuantRecord method = LoadQuantMethod(dir.filePath(QStringLiteral("page.qmtd")));
            EXPECT_EQ(CurveAfterLoad(method, true), TCurveFault::None);
            EXPECT_EQ(method.Param.KList, fitted.Param.KList);
        }
}

TEST(QuantCurves, CurveNeedsEveryStandardCompleteAndKeepsTheOldCurveOnAFault) {
    TQuantRecord r = PageAt({5500}, QStringLiteral("A "));
    r.Param.KList = {QStringLiteral("0.5"), QStringLiteral("0.5")};
    MeasureFlat(r, qkStandard, 0.3);
    MeasureFlat(r, qkStandard, 0.5);
    EnterStandardConc(r, 0, 1.0f);
    EXPECT_FALSE(StandardsComplete(r));
    EXPECT_EQ(FitCurve(r), TCurveFault::IncompleteStandards);
    EXPECT_EQ(r.Param.KList, (QStringList{QStringLiteral("0.5"), QStringLiteral("0.5")}));
    EnterStandardConc(r, 1, 1.0f);
    EXPECT_EQ(FitCurve(r), TCurveFault::SameConcentration);
    EXPECT_EQ(r.Param.KList, (QStringList{QStringLiteral("0.5"), QStringLiteral("0.5")}));
    // A data file without standards keeps its list; typed coefficients.
    TQuantRecord typed = PageAt({5500}, QStringLiteral("A "));
    EXPECT_FALSE(SetTypedCoefficients(typed, {QStringLiteral("0.1")}));
    EXPECT_FALSE(SetTypedCoefficients(typed, {QStringLiteral("0.1"), QStringLiteral("0.2B")}));
    EXPECT_FALSE(typed.HasCurve());
    EXPECT_TRUE(SetTypedCoefficients(typed, {QStringLiteral(" 0,1"), QStringLiteral("2e-1")}));
    EXPECT_EQ(typed.Param.KList, (QStringList{QStringLiteral("0.1"), QStringLiteral("0.2")}));
    EXPECT_EQ(typed.Param.CalcWay, 1);
    EXPECT_EQ(CurveAfterLoad(typed, false), TCurveFault::None);
    EXPECT_EQ(typed.Param.KList, (QStringList{QStringLiteral("0.1"), QStringLiteral("0.2")}));
}

TEST(QuantTables, RowsCaptionsAndCurveTexts) {
    TQuantRecord r = PageAt({5500, 6000}, QStringLiteral("A - B"));
    r.Param.ConcUnit = 0;
    r.Param.ResultDecimal = 3;
    r.Param.KList = {QStringLiteral("0.1"), QStringLiteral("0.2")};
    r.Param.R = 0.9999876f;
    Measure(r, qkStandard, [](double nm) { return nm == 550 ? 0.8 : 0.2; }, 2);
    Measure(r, qkUnknown, [](double nm) { return nm == 550 ? 0.5 : 0.1; }, 5);
    const auto standards = QuantTable(r, qkStandard, true);
    ASSERT_EQ(standards.size(), 4u);
    EXPECT_EQ(standards[0][0], QStringLiteral("Standard ---- Using"));
    EXPECT_EQ(standards[1], (QStringList{"NO.", "Index", "Conc.", "Abs", "M WL(nm)", "B WL1(nm)"}));
    EXPECT_EQ(standards[2], (QStringList{"", "", "ng/ul", "", "550", "600"}));
    EXPECT_EQ(standards[3], (QStringList{"1", "2", "", "0.600", "0.800", "0.200"}));
    const auto unknowns = QuantTable(r, qkUnknown, false);
    EXPECT_EQ(unknowns[0][0], QStringLiteral("Unknown"));
    EXPECT_EQ(unknowns[3], (QStringList{"1", "5", "1.500", "0.400", "0.500", "0.100"}));

    EXPECT_EQ(QuantCurveEquation(r.Param), QStringLiteral("Abs = 0.1 + 0.2 * C"));
    EXPECT_EQ(QuantAxisTitle(r.Param), QStringLiteral("Conc. ng/ul   R = 0.999988  Abs = 0.1 + 0.2 * C"));
    r.Param.CalcWay = 1;
    r.Param.ConcUnit = 4;
    EXPECT_EQ(QuantAxisTitle(r.Param), QStringLiteral("Conc. mg/l   R = 1  Abs = 0.1 + 0.2 * C"));
    r.Param.CalcWay = 0;
    r.Param.PowerCount = 2;
    r.Param.KList = {QStringLiteral("0"), QStringLiteral("0.5"), QStringLiteral("-0.02")};
    EXPECT_EQ(QuantAxisTitle(r.Param), QStringLiteral("Conc. mg/l  Abs = 0 + 0.5 * C - 0.02 * C^2"));
    r.Param.KList.clear();
    EXPECT_EQ(QuantAxisTitle(r.Param), QStringLiteral("Conc. mg/l"));
}

// Rows added by hand come after the measured standards, take a typed
// absorbance (a measured standard keeps its own) and join the curve.
TEST(QuantRecord, HandAddedStandardsFollowTheMeasuredOnesAndJoinTheCurve) {
    TQuantRecord r = PageAt({5500}, QStringLiteral("A"));
    MeasureFlat(r, qkStandard, 0.2, 1);
    ASSERT_EQ(EnterStandardConc(r, 0, 1.0f), TCurveFault::TooFewStandards);
    AddStandardRow(r);
    EXPECT_EQ(r.SolutionCount(qkStandard), 2);
    EXPECT_EQ(HandRowCount(r, qkStandard), 1);
    EXPECT_EQ(r.Cell(qkStandard, 1), 0);
    // The measured standard's absorbance stays what was read.
    EXPECT_EQ(EnterStandardAbs(r, 0, 0.5f), TCurveFault::NoAbsorbance);
    EXPECT_NEAR(*r.Abs(qkStandard, 0), 0.2, 1e-6);
    EXPECT_EQ(EnterStandardAbs(r, 1, 0.6f), TCurveFault::TooFewStandards) << "no concentration yet";
    ASSERT_EQ(EnterStandardConc(r, 1, 3.0f), TCurveFault::None);
    // Through (1, 0.2) and (3, 0.6): Abs = 0 + 0.2 C.
    const auto k = ParseCoefficients(r.Param.KList);
    ASSERT_TRUE(k);
    EXPECT_NEAR((*k)[0], 0.0, 1e-6);
    EXPECT_NEAR((*k)[1], 0.2, 1e-6);
    EXPECT_TRUE(StandardsComplete(r));
    // A value that is not a number clears the absorbance and keeps the curve.
    EXPECT_EQ(EnterStandardAbs(r, 1, std::nanf("")), TCurveFault::TooFewStandards);
    EXPECT_FALSE(r.Abs(qkStandard, 1));
    EXPECT_EQ(ParseCoefficients(r.Param.KList), k);
}

// A damaged file can hold a reading whose ratio is no number, infinite, or
// so large that its T% overflows: such a reading has no value, so the table
// shows "---", its formulas have no value and an unknown read from it gets
// no concentration (found by fuzzing the data-file reader).
TEST(QuantRecord, AReadingThatIsNoNumberHasNoValue) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        uint8_t resultType;
        float ratio;
    } cases[] = {
        {"Abs, infinite ratio", 0, inf},
        {"T%, ratio not a number", 1, std::numeric_limits<float>::quiet_NaN()},
        {"T%, infinite ratio", 1, inf},
        {"T%, ratio x 100 beyond the largest single", 1, 3.0e38f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        TQuantRecord page = PageAt({5500}, QStringLiteral("A*2"));
        page.Param.ResultType = c.resultType;
        page.Param.KList = {QStringLiteral("0"), QStringLiteral("1")};
        page.Param.CalcWay = 1;
        TExamPoint reading = ReadingOf(5500, 0.5, 3);
        reading.Ratio = c.ratio;
        page.UnknownPoints = {reading};
        // As the fuzzer found it: in a data file, loaded.
        const QString file = dir.filePath("damaged.qtd");
        SaveQuantRecord(file, page);
        TQuantRecord r = LoadQuantRecord(file);
        EXPECT_FALSE(r.Reading(qkUnknown, 0, 0));
        const TSolutionValues v = EvaluateSolution(r, qkUnknown, 0, true);
        ASSERT_EQ(v.Abs.size(), 1u);
        EXPECT_FALSE(v.Abs[0]);
        EXPECT_FALSE(r.Conc(qkUnknown, 0));
        EXPECT_EQ(QuantTable(r, qkUnknown, true).at(3), (QStringList{"1", "3", "---", "---", "---"}));
    }
}
