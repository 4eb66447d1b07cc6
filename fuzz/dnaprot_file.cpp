// DNA/protein data files (.dpt). Whatever the bytes, loading either gives a
// record or raises ExamFileError; every value the page would show is a
// number or missing; a record that loads saves, and that file loads and
// saves again to the same bytes.
#include <QString>
#include <cmath>

#include "fuzz_files.h"
#include "modes/dnaprot/dnaprot_record_file.h"
#include "modes/dnaprot/dnaprot_table.h"
#include "records/file_error.h"

using namespace absorbix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::WriteScratchFile(QStringLiteral("input.dpt"),
                                                std::string(reinterpret_cast<const char*>(data), size));
    TDNAProtRecord record;
    try {
        record = LoadDNAProtRecord(path, fuzz::ScratchFolder());
    } catch (const ExamFileError&) {
        return 0;
    }
    for (int s = 0; s < record.SampleCount() && s < 256; ++s) {
        (void)record.Cell(s);
        for (const auto& v : DNAProtRowValues(record, s))
            if (v && !std::isfinite(*v)) fuzz::Fail("a value shown is a number or missing");
    }
    if (record.SampleCount() <= 256)
        for (const QStringList& row : DNAProtTable(record))
            for (const QString& cell : row)
                if (cell.contains(QLatin1String("NAN")) || cell.contains(QLatin1String("INF")))
                    fuzz::Fail("the table shows no value that is not a number");
    try {
        const QString first = fuzz::ScratchFolder() + QStringLiteral("/saved1.dpt");
        const QString second = fuzz::ScratchFolder() + QStringLiteral("/saved2.dpt");
        SaveDNAProtRecord(first, record);
        SaveDNAProtRecord(second, LoadDNAProtRecord(first, fuzz::ScratchFolder()));
        if (fuzz::ReadFileBytes(first) != fuzz::ReadFileBytes(second))
            fuzz::Fail("a loaded record saves to bytes that load and save the same");
    } catch (const ExamFileError&) {
        fuzz::Fail("a record that loaded saves and loads again");
    }
    return 0;
}
