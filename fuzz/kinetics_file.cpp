// Kinetics data files (.knd). Whatever the bytes, loading either gives a
// record or raises ExamFileError; the loaded timing is within the
// parameter dialog's limits; the table, the export and an activity over the
// readings of each cell can be made of it; a record that loads saves, and that file
// loads and saves again to the same bytes.
#include <QString>
#include <cmath>

#include "fuzz_files.h"
#include "modes/kinetics/kinetics_activity.h"
#include "modes/kinetics/kinetics_record_file.h"
#include "modes/kinetics/kinetics_record_table.h"
#include "modes/kinetics/kinetics_timing.h"
#include "records/file_error.h"

using namespace absorbix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::WriteScratchFile(QStringLiteral("input.knd"),
                                                std::string(reinterpret_cast<const char*>(data), size));
    TKineticsRecord record;
    try {
        record = LoadKineticsRecord(path, fuzz::ScratchFolder());
    } catch (const ExamFileError&) {
        return 0;
    }
    const TKineticsExamParam& p = record.Param;
    if (p.TimeInternal < kMinTimeInternal || p.TimeInternal > kMaxTimeInternal || p.TimeCount < 0 ||
        p.TimeCount > kMaxTimeCount)
        fuzz::Fail("a loaded timing is within the dialog's limits");
    (void)record.Values();
    (void)ValueAxisTitle(record);
    (void)KineticsTableRows(record);
    (void)KineticsCsvText(record, QStringLiteral("fuzz"));
    const int blocks = record.CellBlockCount();
    for (int b = 0; b < blocks && b < 64; ++b) {
        (void)record.BlockCell(b);
        // Over the cell's readings as far as they go.
        TActivityInput in;
        in.EndTime = (record.PointsPerCell() - 1) * p.TimeInternal;
        in.K = 1.0;
        const TActivityOutcome out = CalculatePageActivity(record, b, in);
        if (out.Result && !std::isfinite(out.Result->Value)) fuzz::Fail("an activity given is a number");
    }
    try {
        const QString first = fuzz::ScratchFolder() + QStringLiteral("/saved1.knd");
        const QString second = fuzz::ScratchFolder() + QStringLiteral("/saved2.knd");
        SaveKineticsRecord(first, record);
        SaveKineticsRecord(second, LoadKineticsRecord(first, fuzz::ScratchFolder()));
        if (fuzz::ReadFileBytes(first) != fuzz::ReadFileBytes(second))
            fuzz::Fail("a loaded record saves to bytes that load and save the same");
    } catch (const ExamFileError&) {
        fuzz::Fail("a record that loaded saves and loads again");
    }
    return 0;
}
