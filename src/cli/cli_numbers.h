#pragma once
// Number arguments of absorbix-cli commands.

#include <QString>
#include <optional>
#include <vector>

namespace absorbix::cli {

// A wavelength typed in nanometres, as tenths of a nanometre, truncated
// exactly on the decimal digits (546.25 -> 5462, 546.3 -> 5463). Plain
// decimal notation only; nothing for a sign, an exponent or other text.
std::optional<int> ParseTenthsNm(const QString& text);
// "1,2,3" -> {1, 2, 3}; non-negative integers only.
std::optional<std::vector<int>> ParseIntList(const QString& text);
// "400,546.25" -> {4000, 5462}.
std::optional<std::vector<int>> ParseTenthsList(const QString& text);
// Tenths of a nanometre as "546.2".
QString NmText(int tenths);

}  // namespace absorbix::cli
