#include "modes/fixed_wave/wave_formula.h"

#include <muParser.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace absorbix {

namespace {

// The evaluator with `letters` defined as variables bound to `values`.
void Prepare(mu::Parser& parser, const QString& text, const std::vector<int>& letters, std::vector<double>& values) {
    values.assign(letters.size(), 1.0);
    for (size_t i = 0; i < letters.size(); ++i)
        parser.DefineVar(std::string(1, static_cast<char>('A' + letters[i])), &values[i]);
    // The evaluator reads numbers with "." whatever the global locale: its
    // number locale is its own and "." from the start. Setting the decimal
    // point replaces that locale for every parser in the process, so it is
    // never set here: formulas are worked out on the window's thread and on
    // a run's thread at once.
    parser.SetArgSep(',');
    parser.SetExpr(text.toStdString());
}

// Position of the first "," outside brackets: there the evaluator would
// start a second value ("A*1,5" is A*1 and 5), -1 when there is none.
int TopLevelComma(const QString& text) {
    int depth = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        else if (text[i] == ')') --depth;
        else if (text[i] == ',' && depth <= 0) return i;
    }
    return -1;
}

// The evaluator names the place of a fault in bytes of the UTF-8 text it
// read, and may name the place just past its end for a text that stops
// short: as a position in the text, at most its end.
int TextPosition(const QString& text, int bytePosition) {
    if (bytePosition < 0) return bytePosition;
    const QByteArray utf8 = text.toUtf8();
    const qsizetype bytes = std::min<qsizetype>(bytePosition, utf8.size());
    return static_cast<int>(QString::fromUtf8(utf8.left(bytes)).size());
}

}  // namespace

std::vector<int> FormulaLetters(const QString& text, int alphabet) {
    std::vector<int> letters;
    for (int l = 0; l < alphabet && l < kFormulaAlphabet; ++l)
        if (text.contains(QChar('A' + l))) letters.push_back(l);
    return letters;
}

TFormulaCheck CheckFormula(const QString& text, int alphabet) {
    TFormulaCheck result;
    if (text.trimmed().isEmpty()) {
        result.ok = false;
        result.position = 0;
        result.reason = QStringLiteral("The formula is empty.");
        return result;
    }
    mu::Parser parser;
    std::vector<double> values;
    try {
        Prepare(parser, text, FormulaLetters(text, alphabet), values);
        parser.Eval();  // parses; a maths fault at the trial values is no reading fault
    } catch (const mu::Parser::exception_type& e) {
        result.ok = false;
        result.position = TextPosition(text, static_cast<int>(e.GetPos()));
        result.reason = QString::fromStdString(e.GetMsg());
        return result;
    }
    const int comma = TopLevelComma(text);
    if (comma >= 0) {
        result.ok = false;
        result.position = comma;
        result.reason = QStringLiteral("A formula gives one value; the decimal point is \".\".");
    }
    return result;
}

bool FormulaLettersWithin(const QString& text, int letterCount, int alphabet) {
    for (int l : FormulaLetters(text, alphabet))
        if (l >= letterCount) return false;
    return true;
}

std::optional<double> EvaluateFormula(const QString& text, const std::function<std::optional<double>(int)>& reading,
                                      int alphabet) {
    const std::vector<int> letters = FormulaLetters(text, alphabet);
    mu::Parser parser;
    std::vector<double> values;
    try {
        Prepare(parser, text, letters, values);
        for (size_t i = 0; i < letters.size(); ++i) {
            const std::optional<double> v = reading(letters[i]);
            if (!v || !std::isfinite(*v)) return std::nullopt;
            values[i] = *v;
        }
        if (TopLevelComma(text) >= 0) return std::nullopt;
        const double r = parser.Eval();
        if (!std::isfinite(r)) return std::nullopt;
        return r;
    } catch (const mu::Parser::exception_type&) {
        return std::nullopt;
    }
}

}  // namespace absorbix
