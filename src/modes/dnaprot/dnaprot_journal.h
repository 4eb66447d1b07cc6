#pragma once
// DNA/protein runs in run journals (records/run_journal.h): what a run
// writes into its journal's header, and the page a journal gives back.

#include "modes/dnaprot/dnaprot_record.h"
#include "records/run_journal_reader.h"

namespace absorbix {

inline constexpr char kDNAProtJournalMode[] = "dnaprot";

void DescribeDNAProtJournal(const TDNAProtParam& param, TJournalHeader& header);
// The readings of the run a journal holds (the background readings among
// them; each reading's Time its cell), with the run's parameters; the
// acquisition time is when the last reading was written.
TDNAProtRecord DNAProtRecordFromJournal(const TJournalContents& journal);

}  // namespace absorbix
