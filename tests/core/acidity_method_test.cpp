// The acidity mode's measuring methods: the formula each builds, the
// three-wavelength formula that gives 0 for any straight background, and
// the refusals of the parameter dialog's OK.
#include <gtest/gtest.h>

#include "modes/acidity/acidity_method.h"
#include "modes/fixed_wave/wave_formula.h"

using namespace absorbix;

namespace {

TEST(AcidityMethod, BuildsOneFormulaWithAnEmptyTitle) {
    const struct {
        int method;
        std::vector<int32_t> waves;
        std::optional<double> k;
        const char* formula;
    } cases[] = {
        {0, {6000}, std::nullopt, "A "},
        {1, {6000, 4300}, std::nullopt, "A - B"},
        {2, {6000, 4300}, 0.5, "A - 0.5 * B"},
    };
    for (const auto& c : cases) {
        TAcidityParam p;
        ASSERT_EQ(SetAcidityMethod(p, c.method, c.waves, c.k), TQuantMethodFault::None) << c.method;
        EXPECT_EQ(p.ExamMethod, c.method);
        EXPECT_EQ(p.Waves, c.waves);
        EXPECT_EQ(p.Formulas, (std::vector<TFormula>{{QString(), QString::fromLatin1(c.formula)}}));
    }
}

// M 500, B1 450, B2 550 nm: readings on any straight line give 0; a band of
// height h at 500 nm over that line gives h.
TEST(AcidityMethod, ThreeWavelengthsRemoveAStraightBackground) {
    TAcidityParam p;
    ASSERT_EQ(SetAcidityMethod(p, 3, {5000, 4500, 5500}), TQuantMethodFault::None);
    const QString f = p.Formulas.front().Content;
    for (auto [offset, slope] : {std::pair{0.0, 0.0}, std::pair{0.3, 0.0}, std::pair{0.1, 0.004}, std::pair{1.0, -0.002}}) {
        auto line = [&](double nm) { return offset + slope * (nm - 450); };
        const double r[] = {line(500) + 0.25, line(450), line(550)};
        const std::optional<double> v = EvaluateFormula(f, [&](int i) { return std::optional<double>(r[i]); });
        ASSERT_TRUE(v);
        EXPECT_NEAR(*v, 0.25, 1e-12) << offset << ' ' << slope;
    }
}

TEST(AcidityMethod, RefusesWhatTheDialogRefuses) {
    const struct {
        int method;
        std::vector<int32_t> waves;
        std::optional<double> k;
        TQuantMethodFault fault;
    } cases[] = {
        {1, {5000, 5000}, std::nullopt, TQuantMethodFault::SameWavelength},
        {3, {5000, 4500, 5000}, std::nullopt, TQuantMethodFault::SameWavelength},
        {2, {5000, 4500}, std::nullopt, TQuantMethodFault::NoCoefficient},
        {4, {5000}, std::nullopt, TQuantMethodFault::UnknownMethod},
    };
    for (const auto& c : cases) {
        TAcidityParam p;
        const TAcidityParam before = p;
        EXPECT_EQ(SetAcidityMethod(p, c.method, c.waves, c.k), c.fault) << c.method;
        EXPECT_EQ(p, before) << c.method;
    }
    EXPECT_EQ(QuantMethodFaultText(TQuantMethodFault::SameWavelength), QStringLiteral("Error,Same Wavelength!"));
}

}  // namespace
