#pragma once
// A spectrum page from a CSV or JCAMP-DX file (records/curve_import.h), to
// overlay a reference spectrum on measured ones. The data mode comes from
// the file (JCAMP-DX YUNITS; our CSV's "Data mode" or the value heading;
// a plain x,y table is absorbance), wavelengths must be in nanometres on
// the 0.1 nm grid of the pages (a point is never moved onto it), the
// decimals come from the file and the display range from the values. The
// page's caption is the file's name. Raises FileError naming the file (and
// the line) for a file it cannot take.

#include <QString>

#include "modes/spectrum/spectrum_record.h"
#include "records/curve_import.h"

namespace absorbix {

TSpectrumRecord SpectrumRecordFromCurve(const TImportedCurve& curve, const QString& fileName);
TSpectrumRecord ImportSpectrumFile(const QString& fileName);

}  // namespace absorbix
