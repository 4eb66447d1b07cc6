// User formulas. The input gives up to 26 readings (a byte says how many,
// then floats, NaN and infinities included) and the formula text as UTF-8.
// Whatever they are, checking and evaluating return, and a value given is a
// finite number.
#include <QString>
#include <cmath>
#include <optional>
#include <vector>

#include "fuzz_files.h"
#include "fuzz_input.h"
#include "modes/fixed_wave/wave_formula.h"

using namespace absorbix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzInput in(data, size);
    const int alphabet = 1 + in.take<uint8_t>() % kFormulaAlphabet;
    const int readingCount = in.take<uint8_t>() % (kFormulaAlphabet + 1);
    std::vector<float> readings;
    for (int i = 0; i < readingCount; ++i) readings.push_back(in.take<float>());
    const std::string raw = in.rest();
    const QString text = QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));

    (void)FormulaLetters(text, alphabet);
    const TFormulaCheck check = CheckFormula(text, alphabet);
    if (!check.ok && check.position >= 0 && check.position > text.size())
        fuzz::Fail("a fault's position lies within the text");
    (void)FormulaLettersWithin(text, readingCount, alphabet);
    const auto value = EvaluateFormula(
        text,
        [&](int letter) -> std::optional<double> {
            if (letter < 0 || letter >= readingCount) return std::nullopt;
            return readings[size_t(letter)];
        },
        alphabet);
    if (value && !std::isfinite(*value)) fuzz::Fail("a formula's value is a finite number");
    return 0;
}
