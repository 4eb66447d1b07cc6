#pragma once
// Curves as JCAMP-DX 5.01 text, one block per curve: ##TITLE, ##JCAMP-DX,
// ##DATA TYPE=UV/VIS SPECTRUM, ##ORIGIN (the instrument, else "Absorbix"),
// ##OWNER (the operator), the acquisition time, the other header keys as
// "##$KEY", ##XUNITS (NANOMETERS or SECONDS),
// ##YUNITS (ABSORBANCE; TRANSMITTANCE and REFLECTANCE as fractions;
// ARBITRARY UNITS for energy), ##FIRSTX, ##LASTX, ##DELTAX, ##NPOINTS,
// ##XFACTOR, ##YFACTOR, ##FIRSTY, ##MINY, ##MAXY and the data. Evenly
// spaced curves are written as ##XYDATA=(X++(Y..Y)): each line starts
// with the x of its first value, the values are integers scaled by
// YFACTOR (10^-decimals of the page, so nothing the page shows is lost),
// plain numbers separated by blanks (AFFN), lines at most 80 characters.
// Other curves are written as ##XYDATA=(XY..XY), one pair per line.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "records/export_document.h"

namespace absorbix {

// The block of one curve of a page. Raises FileError (naming `fileName`)
// when the curve is empty or its x and y differ in length.
QByteArray JcampText(const TExportDocument& doc, const TExportPage& page, const TExportSeries& series,
                     const QString& fileName = {});

// The file names of `count` curves exported to `fileName`: the name
// itself for the first, then "<base>_2.<ext>", "<base>_3.<ext>", ...
QStringList JcampFileNames(const QString& fileName, int count);

}  // namespace absorbix
