#pragma once
// User formulas over the readings of one sample. A capital letter stands for
// a reading by position: "A" the reading at the first wavelength, "B" at the
// second, and so on. Modes allow an alphabet of their own (photometric "A"
// to "Z", quantitative "A" to "D").
//
// Numbers are always written with "." as the decimal point, whatever the
// locale of the program or the system.
//
// A formula that cannot be read is refused when it is entered
// (CheckFormula). At evaluation a letter without a reading, a division by
// zero, the logarithm of a negative number or any other result that is not
// a finite number gives no value: the caller shows it as missing.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace absorbix {

// Letters "A" .. "Z".
constexpr int kFormulaAlphabet = 26;

struct TFormulaCheck {
    bool ok = true;
    int position = -1;  // 0-based position of the fault in the text; -1 when ok
    QString reason;     // the evaluator's words, English
};

// The letters that occur in `text` (within the first `alphabet` letters), as
// indexes (0 = "A") in alphabetical order: the formula's variables.
std::vector<int> FormulaLetters(const QString& text, int alphabet = kFormulaAlphabet);

// Whether `text` is an expression the evaluator can read, with the letters
// of the alphabet as variables.
TFormulaCheck CheckFormula(const QString& text, int alphabet = kFormulaAlphabet);

// Whether every letter of `text` names one of `letterCount` readings.
bool FormulaLettersWithin(const QString& text, int letterCount, int alphabet = kFormulaAlphabet);

// Evaluates `text` with each letter bound to reading(letter index); no value
// when a letter has no reading (reading returns nothing), when the text
// cannot be read or when the result is not a finite number. A formula
// without letters ("1+1") is evaluated as it stands.
std::optional<double> EvaluateFormula(const QString& text, const std::function<std::optional<double>(int)>& reading,
                                      int alphabet = kFormulaAlphabet);

}  // namespace absorbix
