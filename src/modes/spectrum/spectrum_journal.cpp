/*
 * Maps spectrum scans to and from run journals through the parameter text of spectrum_settings.
 */
#include "modes/spectrum/spectrum_journal.h"

#include "modes/spectrum/spectrum_settings.h"

namespace absorbix {

void DescribeSpectrumJournal(const TSpectrumExamParam& param, TJournalHeader& header) {
    header.Mode = QLatin1String(kSpectrumJournalMode);
    header.Params = SpectrumParamText(param);
}

TSpectrumRecord SpectrumRecordFromJournal(const TJournalContents& journal, int block) {
    TSpectrumRecord record;
    record.Param = SpectrumParamFromText(journal.Header.Params);
    // Any negative block takes every point of every cell.
    record.Points = block < 0 ? journal.Points : journal.Block(block);
    record.AcquiredAt = journal.LastWrite;
    return record;
}

}  // namespace absorbix
