// Acidity data files (.adt). Whatever the bytes, loading either gives a
// record or raises ExamFileError; every reading, formula value and acidity
// value the page would show is a number or missing, and a curve through
// the pairs is either refused or finite; a record that loads saves, and that
// file loads and saves again to the same bytes.
#include <QString>
#include <cmath>

#include "fuzz_files.h"
#include "modes/acidity/acidity_fit.h"
#include "modes/acidity/acidity_record_file.h"
#include "records/file_error.h"

using namespace absorbix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::WriteScratchFile(QStringLiteral("input.adt"),
                                                std::string(reinterpret_cast<const char*>(data), size));
    TAcidityRecord record;
    try {
        record = LoadAcidityRecord(path, fuzz::ScratchFolder());
    } catch (const ExamFileError&) {
        return 0;
    }
    for (int s = 0; s < record.SampleCount() && s < 256; ++s) {
        (void)record.Cell(s);
        for (int w = 0; w < record.WaveCount(); ++w)
            if (const auto v = record.Reading(s, w); v && !std::isfinite(*v)) fuzz::Fail("readings are numbers");
        if (const auto v = record.FormulaValue(s); v && !std::isfinite(*v)) fuzz::Fail("formula values are numbers");
        if (const auto v = record.AcidityOf(s); v && !std::isfinite(*v)) fuzz::Fail("acidity values are numbers");
    }
    if (record.SampleCount() <= 64) {
        const TAcidityCurve curve = FitAcidityCurve(record.Pairs());
        for (double c : curve.Coefficients)
            if (!std::isfinite(c)) fuzz::Fail("a curve has finite coefficients or none");
        for (const TAcidityPair& p : AcidityCurvePoints(curve, 0, 16, record.Param.ZeroInsert, 0.5))
            if (!std::isfinite(p.second)) fuzz::Fail("the drawn curve holds numbers only");
    }
    try {
        const QString first = fuzz::ScratchFolder() + QStringLiteral("/saved1.adt");
        const QString second = fuzz::ScratchFolder() + QStringLiteral("/saved2.adt");
        SaveAcidityRecord(first, record);
        SaveAcidityRecord(second, LoadAcidityRecord(first, fuzz::ScratchFolder()));
        if (fuzz::ReadFileBytes(first) != fuzz::ReadFileBytes(second))
            fuzz::Fail("a loaded record saves to bytes that load and save the same");
    } catch (const ExamFileError&) {
        fuzz::Fail("a record that loaded saves and loads again");
    }
    return 0;
}
