/*
 * Builds the method's formula texts and wavelengths, and recovers the coefficients from formula
 * texts. CoefficientText normalises typed numbers before DNAProtFormulas puts them into texts.
 * DNAProtCoefficientsOf only recognises the exact spacing that term produces, so changing the
 * format string in term stops stored formulas from being recognised.
 */
#include "modes/dnaprot/dnaprot_method.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace absorbix {

TDNAProtCoefficients DNAProtPresetCoefficients(int method) {
    switch (method) {
    case dmA230A260: return {QStringLiteral("3.48"), QStringLiteral("49.1"), QStringLiteral("183.0"), QStringLiteral("75.8")};
    case dmA280A260: return {QStringLiteral("62.9"), QStringLiteral("36.0"), QStringLiteral("757.3"), QStringLiteral("1552")};
    default: return {};
    }
}

std::pair<int, int> DNAProtPresetWaves(int method) {
    switch (method) {
    case dmA230A260: return {230, 260};
    case dmA280A260: return {260, 280};
    // The user-defined method has no preset wavelengths; both positions get 190.
    default: return {190, 190};
    }
}

std::optional<QString> CoefficientText(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // Digits, one ".", a sign and an exponent: what the evaluator reads.
    QLocale c = QLocale::c();
    // With group separators rejected, "1,5" fails here instead of being read as 15, and falls
    // through to the decimal-comma case below.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double v = c.toDouble(t, &ok);
    // The trimmed text is returned as typed: " 3.48 " gives "3.48", and "1e3" stays "1e3".
    if (ok && std::isfinite(v)) return t;
    // A decimal comma, as typed in many locales.
    QString dotted = t;
    // Only one comma and no dot is accepted: "1,5" gives "1.5", while "1.000,5" and "1,2,3" are
    // refused.
    if (dotted.count(QLatin1Char(',')) == 1 && !dotted.contains(QLatin1Char('.'))) {
        dotted.replace(QLatin1Char(','), QLatin1Char('.'));
        v = c.toDouble(dotted, &ok);
        if (ok && std::isfinite(v)) return dotted;
    }
    return std::nullopt;
}

std::vector<TDNAProtConcFormula> DNAProtFormulas(int method, const TDNAProtCoefficients& c, bool correction,
                                                 const QString& r) {
    // With correction and r "0.9", A becomes "(A - 0.9 * C)"; without correction the plain letter
    // is used.
    const QString a = correction ? QStringLiteral("(A - %1 * C)").arg(r) : QStringLiteral("A");
    const QString b = correction ? QStringLiteral("(B - %1 * C)").arg(r) : QStringLiteral("B");
    // "x * first - y* second": the spacing of the texts older files hold.
    auto term = [](const QString& k1, const QString& v1, const QString& k2, const QString& v2) {
        // For method 0 with the presets, the DNA text becomes "49.1 * B - 3.48* A".
        return QStringLiteral("%1 * %2 - %3* %4").arg(k1, v1, k2, v2);
    };
    QString dna, prot;
    // Method 1 measures 260 nm as A and 280 nm as B, so each coefficient multiplies the other
    // letter compared with method 0.
    if (method == dmA280A260) {
        dna = term(c.Df1, a, c.Df2, b);
        prot = term(c.Pf2, b, c.Pf1, a);
    } else {
        dna = term(c.Df2, b, c.Df1, a);
        prot = term(c.Pf1, a, c.Pf2, b);
    }
    // The order ratio, nucleic acid, protein is the formula numbering that FormulaValue and the
    // table use. The ratio is never corrected.
    return {TDNAProtConcFormula{QStringLiteral("A/B")}, TDNAProtConcFormula{dna}, TDNAProtConcFormula{prot}};
}

QStringList DNAProtFormulaLabels(int method, const TDNAProtCoefficients& c) {
    if (method == dmA280A260)
        return {QStringLiteral("Conc DNA = %1* A1 - %2* A2").arg(c.Df1, c.Df2),
                QStringLiteral("Conc Prot = %1* A2 - %2* A1").arg(c.Pf2, c.Pf1)};
    return {QStringLiteral("Conc DNA = %1* A2 - %2* A1").arg(c.Df2, c.Df1),
            QStringLiteral("Conc Prot = %1* A1 - %2* A2").arg(c.Pf1, c.Pf2)};
}

std::optional<TDNAProtCoefficients> DNAProtCoefficientsOf(int method, const std::vector<TDNAProtConcFormula>& f) {
    static const QRegularExpression form(
        QStringLiteral(R"(^(\S+) \* (?:[AB]|\([AB] - \S+ \* C\)) - (\S+)\* (?:[AB]|\([AB] - \S+ \* C\))$)"));
    // With fewer than three formulas there is nothing to parse. The struct's default texts such as
    // "49.1*B-3.48*A" have no spaces, so they do not match the pattern either.
    if (f.size() < 3) return std::nullopt;
    const QRegularExpressionMatch dna = form.match(f[1].Content);
    const QRegularExpressionMatch prot = form.match(f[2].Content);
    if (!dna.hasMatch() || !prot.hasMatch()) return std::nullopt;
    // This maps the captures back exactly as DNAProtFormulas placed them for the method. For
    // coefficients without spaces, the round trip gives back the coefficients that went in.
    if (method == dmA280A260) return TDNAProtCoefficients{dna.captured(1), dna.captured(2), prot.captured(2), prot.captured(1)};
    return TDNAProtCoefficients{dna.captured(2), dna.captured(1), prot.captured(1), prot.captured(2)};
}

std::vector<int32_t> DNAProtWaves(int a1, int a2, bool correction) {
    std::vector<int32_t> w{a1, a2};
    // The 3200 (320 nm) background is the third wavelength, letter C.
    if (correction) w.push_back(kBackgroundWave);
    return w;
}

}  // namespace absorbix
