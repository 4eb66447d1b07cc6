// Curves from CSV and JCAMP-DX, and the spectrum page made of one. Whatever
// the bytes: a reader either refuses with a FileError or gives as many x as
// y, all numbers; a page made of them shows only numbers, and its own CSV
// export reads back to as many points.
#include <QByteArray>
#include <QString>
#include <cmath>

#include "fuzz_files.h"
#include "modes/spectrum/spectrum_export.h"
#include "modes/spectrum/spectrum_import.h"
#include "records/curve_import.h"
#include "records/export_csv.h"
#include "records/file_error.h"

using namespace absorbix;

namespace {

void Check(const TImportedCurve& c, const QString& name) {
    if (c.x.size() != c.y.size() || c.x.empty()) fuzz::Fail("a curve has as many x as y, and some");
    for (size_t i = 0; i < c.x.size(); ++i)
        if (!std::isfinite(c.x[i]) || !std::isfinite(c.y[i])) fuzz::Fail("every x and y is a number");
    TSpectrumRecord page;
    try {
        page = SpectrumRecordFromCurve(c, name);
    } catch (const FileError&) {
        return;
    }
    for (int i = 0; i < page.Size(); ++i)
        if (!std::isfinite(page.Value(i))) fuzz::Fail("a page shows only numbers");
    const QByteArray csv = ExportCsvText(SpectrumExportDocument(page));
    const TImportedCurve back = ReadCsvCurve(csv, QStringLiteral("again.csv"));
    if (back.x.size() != size_t(page.Size())) fuzz::Fail("a page's CSV reads back to as many points");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const QString& name : {QStringLiteral("fuzz.csv"), QStringLiteral("fuzz.jdx")}) {
        try {
            Check(name.endsWith(QStringLiteral(".csv")) ? ReadCsvCurve(bytes, name) : ReadJcampCurve(bytes, name), name);
        } catch (const FileError&) {
        }
    }
    return 0;
}
