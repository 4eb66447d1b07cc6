/*
 * Parses wavelengths into tenths of a nanometre and comma lists of integers or wavelengths, giving
 * nullopt when any item fails, and formats tenths back as nanometres.
 */
#include "cli/cli_numbers.h"

#include <QStringList>

namespace absorbix::cli {

std::optional<int> ParseTenthsNm(const QString& text) {
    const QString t = text.trimmed();
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? t : t.left(dot);
    const QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    // Empty text or a lone "." is rejected; ".5" gives 5 and "3." gives 30.
    if (whole.isEmpty() && frac.isEmpty()) return std::nullopt;
    for (const QString& part : {whole, frac})
        for (QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    // At most six whole digits, so w * 10 + 9 stays within int (999999 gives 9999990 plus the
    // tenth).
    if (whole.size() > 6) return std::nullopt;
    const int w = whole.isEmpty() ? 0 : whole.toInt();
    // Only the first fractional digit counts, and later ones are dropped without rounding:
    // "546.29" gives 5462.
    const int tenth = frac.isEmpty() ? 0 : frac[0].digitValue();
    return w * 10 + tenth;
}

template <class F>
static auto ParseList(const QString& text, F parseOne) -> std::optional<std::vector<int>> {
    std::vector<int> out;
    // Blank text is an empty list, not a failure, but an empty item such as the middle of "1,,2"
    // fails the whole list.
    if (text.trimmed().isEmpty()) return out;
    for (const QString& item : text.split(QLatin1Char(','))) {
        const auto v = parseOne(item);
        if (!v) return std::nullopt;
        out.push_back(*v);
    }
    return out;
}

std::optional<std::vector<int>> ParseIntList(const QString& text) {
    return ParseList(text, [](const QString& s) -> std::optional<int> {
        bool ok = false;
        const int v = s.trimmed().toInt(&ok);
        if (!ok || v < 0) return std::nullopt;
        return v;
    });
}

std::optional<std::vector<int>> ParseTenthsList(const QString& text) {
    return ParseList(text, ParseTenthsNm);
}

QString NmText(int tenths) {
    // Divides by 10 and prints one decimal: 5462 gives "546.2".
    return QString::number(tenths / 10.0, 'f', 1);
}

}  // namespace absorbix::cli
