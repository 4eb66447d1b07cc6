// Pesticide data files (.ptd). Whatever the bytes, loading either gives a
// record or raises ExamFileError; every value the page shows is a number or
// missing; a record that loads saves, and that file loads and saves again to
// the same bytes.
#include <QString>
#include <cmath>

#include "fuzz_files.h"
#include "modes/pesticide/pesticide_record_file.h"
#include "records/file_error.h"

using namespace absorbix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::WriteScratchFile(QStringLiteral("input.ptd"),
                                                std::string(reinterpret_cast<const char*>(data), size));
    TPesticideRecord record;
    try {
        record = LoadPesticideRecord(path, fuzz::ScratchFolder());
    } catch (const ExamFileError&) {
        return 0;
    }
    const std::vector<TPesticideRow> rows = record.Rows();
    for (const TPesticideRow& r : rows)
        for (const auto& v : {r.Start, r.End, r.RatePercent})
            if (v && !std::isfinite(*v)) fuzz::Fail("a value shown is a number or missing");
    for (const auto& v : PesticideAverages(rows, rows.size()))
        if (v && !std::isfinite(*v)) fuzz::Fail("an average shown is a number or missing");
    try {
        const QString first = fuzz::ScratchFolder() + QStringLiteral("/saved1.ptd");
        const QString second = fuzz::ScratchFolder() + QStringLiteral("/saved2.ptd");
        SavePesticideRecord(first, record);
        SavePesticideRecord(second, LoadPesticideRecord(first, fuzz::ScratchFolder()));
        if (fuzz::ReadFileBytes(first) != fuzz::ReadFileBytes(second))
            fuzz::Fail("a loaded record saves to bytes that load and save the same");
    } catch (const ExamFileError&) {
        fuzz::Fail("a record that loaded saves and loads again");
    }
    return 0;
}
