#pragma once
// Photometric runs in run journals (records/run_journal.h): what a run
// writes into its journal's header, and the page a journal gives back.

#include "modes/photometric/photometric_record.h"
#include "records/run_journal_reader.h"

namespace absorbix {

inline constexpr char kPhotometricJournalMode[] = "photometric";

void DescribePhotometricJournal(const TPhotometricParam& param, TJournalHeader& header);
// The readings of the run a journal holds (each reading's Time its cell),
// with the run's parameters; the acquisition time is when the last reading
// was written. Readings of earlier runs on the same page are not in it.
TPhotometricRecord PhotometricRecordFromJournal(const TJournalContents& journal);

}  // namespace absorbix
