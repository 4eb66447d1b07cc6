/*
 * Writes kinetics parameters into a run journal header and rebuilds a kinetics record from one.
 * The header text is the parameter section followed by a run section with the sample place.
 * Reading restores both and, when asked for one block, can narrow the parameters to that block's
 * cell.
 */
#include "modes/kinetics/kinetics_journal.h"

#include "modes/kinetics/kinetics_settings.h"
#include "records/ini_file.h"

namespace absorbix {

namespace {

const std::string kRun = "KineticsRun";

}  // namespace

void DescribeKineticsJournal(const TKineticsExamParam& param, TJournalHeader& header) {
    header.Mode = QLatin1String(kKineticsJournalMode);
    IniFile ini;
    // The parameter text is loaded into an IniFile so that the run section can be added and both
    // written back as one text.
    ini.loadText(KineticsParamText(param).toStdString());
    ini.writeInt(kRun, "SampleCell", param.SampleCell);
    header.Params = QByteArray::fromStdString(ini.text());
}

TKineticsRecord KineticsRecordFromJournal(const TJournalContents& journal, int block) {
    TKineticsRecord record;
    TKineticsExamParam& p = record.Param;
    p = KineticsParamFromText(journal.Header.Params);
    IniFile ini;
    ini.loadText(journal.Header.Params.toStdString());
    // A missing SampleCell key keeps the value the parameter text gave.
    p.SampleCell = static_cast<uint16_t>(ini.readInt(kRun, "SampleCell", p.SampleCell));
    if (block < 0) {
        record.Points = journal.Points;
    } else {
        record.Points = journal.Block(block);
        // The parameters are narrowed only when the journal broke off and the block index names a
        // configured cell. For example, SampleCells {2, 5} with block 1 becomes {5}, with
        // SampleCell 5.
        if (!journal.Breaks.empty() && block < static_cast<int>(p.SampleCells.size())) {
            const int32_t cell = p.SampleCells[static_cast<size_t>(block)];
            p.SampleCells = {cell};
            p.SampleCell = static_cast<uint16_t>(cell);
        }
    }
    record.AcquiredAt = journal.LastWrite;
    return record;
}

}  // namespace absorbix
