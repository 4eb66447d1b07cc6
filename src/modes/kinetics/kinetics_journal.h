#pragma once
// Kinetics runs in run journals (records/run_journal.h): what a run writes
// into its journal's header, and the records a journal gives back.
//
// The header's parameter text is the [KineticsParam] section as
// Settings.ini keeps it, then a section [KineticsRun] with the sample place
// ("SampleCell"), which a read of the section takes from the first of the
// cells (a single-cell model keeps its own).

#include "modes/kinetics/kinetics_record.h"
#include "records/run_journal_reader.h"

namespace absorbix {

inline constexpr char kKineticsJournalMode[] = "kinetics";

void DescribeKineticsJournal(const TKineticsExamParam& param, TJournalHeader& header);
// The run a journal holds: every point, of all cells, as the run's page
// and the command line keep a run (block -1), or the points of one cell
// (block 0, 1, ...; its parameters then name that cell alone), as the
// window shows a run that broke off over several cells. The points are the
// measured ones only, each with its time; the acquisition time is when the
// last point was written.
TKineticsRecord KineticsRecordFromJournal(const TJournalContents& journal, int block = -1);

}  // namespace absorbix
