#pragma once
// Reading a curve (x, y pairs) from a file made elsewhere or by our own
// export: CSV (our export: "# key: value" lines, a row of headings, the
// table with a "Wavelength" or "Time" column followed by the value; or a
// plain x,y table with or without a heading row) and JCAMP-DX (one block,
// ##XYDATA=(X++(Y..Y)) or (XY..XY), or ##XYPOINTS=(XY..XY) with XFACTOR/YFACTOR, plain
// numbers (AFFN); the compressed forms SQZ, DIF and DUP are refused). Every
// refusal raises FileError with a sentence naming the file and, where there
// is one, the line.

#include <QString>
#include <utility>
#include <vector>

namespace absorbix {

struct TImportedCurve {
    QString title;
    // The header's pairs: "# key: value" lines of a CSV, the labels of a
    // JCAMP-DX block (without "##", as written).
    std::vector<std::pair<QString, QString>> header;
    QString xUnits;  // "NANOMETERS", "SECONDS", ... (JCAMP-DX); CSV: the x heading's unit
    QString yUnits;  // "ABSORBANCE", "TRANSMITTANCE", ... (JCAMP-DX); CSV: the value heading
    std::vector<double> x, y;
    // Decimals the file gives its values (YFACTOR, or the most written in
    // the CSV's value column).
    int yDecimals = 3;

    QString HeaderValue(const QString& key) const;
};

// By extension: .jdx, .dx, .jcamp as JCAMP-DX, anything else as CSV.
TImportedCurve ReadCurveFile(const QString& fileName);
TImportedCurve ReadCsvCurve(const QByteArray& bytes, const QString& fileName);
TImportedCurve ReadJcampCurve(const QByteArray& bytes, const QString& fileName);

}  // namespace absorbix
