#pragma once
// Spectrum scans in run journals (records/run_journal.h): what a scan
// writes into its journal's header, and the records a journal gives back.

#include "modes/spectrum/spectrum_record.h"
#include "records/run_journal_reader.h"

namespace absorbix {

inline constexpr char kSpectrumJournalMode[] = "spectrum";

void DescribeSpectrumJournal(const TSpectrumExamParam& param, TJournalHeader& header);
// The scan a journal holds: every point, of all cells, as the command line
// saves a scan (block -1), or the points of one cell (block 0, 1, ...), as
// the window shows each cell on a page of its own. The parameters are the
// run's; the acquisition time is when the last point was written.
TSpectrumRecord SpectrumRecordFromJournal(const TJournalContents& journal, int block = -1);

}  // namespace absorbix
