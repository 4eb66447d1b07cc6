/*
 * Carries a run's parameters through its journal as settings-section text. The header gets the
 * mode tag and that text; reading back parses the text and takes the points and the last write
 * time unchanged, leaving the caption empty.
 */
#include "modes/dnaprot/dnaprot_journal.h"

#include "modes/dnaprot/dnaprot_settings.h"

namespace absorbix {

void DescribeDNAProtJournal(const TDNAProtParam& param, TJournalHeader& header) {
    header.Mode = QLatin1String(kDNAProtJournalMode);
    header.Params = DNAProtParamText(param);
}

TDNAProtRecord DNAProtRecordFromJournal(const TJournalContents& journal) {
    TDNAProtRecord record;
    record.Param = DNAProtParamFromText(journal.Header.Params);
    record.Points = journal.Points;
    record.AcquiredAt = journal.LastWrite;
    return record;
}

}  // namespace absorbix
