#pragma once
// Acidity runs in run journals (records/run_journal.h): what a run writes
// into its journal's header (its parameters as the text of an
// "[AcidityParam]" section: the mode keeps no section in Settings.ini), and
// the page a journal gives back. The acidity values are typed after the
// run, so a recovered page has none.

#include <QByteArray>

#include "modes/acidity/acidity_record.h"
#include "records/run_journal_reader.h"

namespace absorbix {

inline constexpr char kAcidityJournalMode[] = "acidity";

QByteArray AcidityParamText(const TAcidityParam& p);
TAcidityParam AcidityParamFromText(const QByteArray& text);

void DescribeAcidityJournal(const TAcidityParam& param, TJournalHeader& header);
// The readings of the run a journal holds (each reading's Time its cell),
// with the run's parameters; the acquisition time is when the last reading
// was written.
TAcidityRecord AcidityRecordFromJournal(const TJournalContents& journal);

}  // namespace absorbix
