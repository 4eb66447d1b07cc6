// Spectrum data files (.std). Whatever the bytes, loading either gives a
// record or raises ExamFileError; a record that loads saves, and that file
// loads and saves again to the same bytes.
#include <QString>

#include "fuzz_files.h"
#include "modes/spectrum/spectrum_record_file.h"
#include "records/file_error.h"

using namespace absorbix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::WriteScratchFile(QStringLiteral("input.std"),
                                                std::string(reinterpret_cast<const char*>(data), size));
    TSpectrumRecord record;
    try {
        record = LoadSpectrumRecord(path, fuzz::ScratchFolder());
    } catch (const ExamFileError&) {
        return 0;
    }
    (void)record.Values();
    (void)ValueAxisTitle(record);
    try {
        const QString first = fuzz::ScratchFolder() + QStringLiteral("/saved1.std");
        const QString second = fuzz::ScratchFolder() + QStringLiteral("/saved2.std");
        SaveSpectrumRecord(first, record);
        SaveSpectrumRecord(second, LoadSpectrumRecord(first, fuzz::ScratchFolder()));
        if (fuzz::ReadFileBytes(first) != fuzz::ReadFileBytes(second))
            fuzz::Fail("a loaded record saves to bytes that load and save the same");
    } catch (const ExamFileError&) {
        fuzz::Fail("a record that loaded saves and loads again");
    }
    return 0;
}
