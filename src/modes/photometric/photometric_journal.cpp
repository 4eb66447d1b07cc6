/*
 * Maps a photometric run to and from a run journal. The header keeps the mode name and the
 * parameters as section text. A page is rebuilt from that text, the journal's readings and the
 * time of its last write.
 */
#include "modes/photometric/photometric_journal.h"

#include "modes/photometric/photometric_settings.h"

namespace absorbix {

void DescribePhotometricJournal(const TPhotometricParam& param, TJournalHeader& header) {
    header.Mode = QLatin1String(kPhotometricJournalMode);
    header.Params = PhotometricParamText(param);
}

TPhotometricRecord PhotometricRecordFromJournal(const TJournalContents& journal) {
    TPhotometricRecord record;
    record.Param = PhotometricParamFromText(journal.Header.Params);
    record.Points = journal.Points;
    record.AcquiredAt = journal.LastWrite;
    return record;
}

}  // namespace absorbix
