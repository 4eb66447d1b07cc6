// Photometric data files (.pmd). Whatever the bytes, loading either gives a
// record or raises ExamFileError; every value the page would show is a
// number or missing; a record that loads saves, and that file loads and
// saves again to the same bytes.
#include <QString>
#include <cmath>

#include "fuzz_files.h"
#include "modes/photometric/photometric_record_file.h"
#include "records/file_error.h"

using namespace absorbix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::WriteScratchFile(QStringLiteral("input.pmd"),
                                                std::string(reinterpret_cast<const char*>(data), size));
    TPhotometricRecord record;
    try {
        record = LoadPhotometricRecord(path, fuzz::ScratchFolder());
    } catch (const ExamFileError&) {
        return 0;
    }
    const int samples = record.SampleCount();
    for (int s = 0; s < samples && s < 256; ++s) {
        (void)record.Cell(s);
        for (const auto& v : record.Values(s))
            if (v && !std::isfinite(*v)) fuzz::Fail("a value shown is a number or missing");
    }
    for (const auto& v : AverageValues(record, samples))
        if (v && !std::isfinite(*v)) fuzz::Fail("an average shown is a number or missing");
    try {
        const QString first = fuzz::ScratchFolder() + QStringLiteral("/saved1.pmd");
        const QString second = fuzz::ScratchFolder() + QStringLiteral("/saved2.pmd");
        SavePhotometricRecord(first, record);
        SavePhotometricRecord(second, LoadPhotometricRecord(first, fuzz::ScratchFolder()));
        if (fuzz::ReadFileBytes(first) != fuzz::ReadFileBytes(second))
            fuzz::Fail("a loaded record saves to bytes that load and save the same");
    } catch (const ExamFileError&) {
        fuzz::Fail("a record that loaded saves and loads again");
    }
    return 0;
}
