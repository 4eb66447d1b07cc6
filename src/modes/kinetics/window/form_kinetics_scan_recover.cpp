// The kinetics window's runs that did not end: a run's journal back on
// unsaved pages.
#include "kit/language_file.h"
#include "modes/kinetics/kinetics_journal.h"
#include "modes/kinetics/window/form_kinetics_scan.h"

namespace absorbix {

bool TFormKineticsScan::RecoverRun(const TJournalContents& journal) {
    // A run over one cell comes back as its page; one that broke off over
    // several cells gets a page per cell, so that no page mixes a whole
    // cell with a part of the next.
    const int blocks = journal.Breaks.empty() ? 0 : static_cast<int>(journal.Breaks.size()) + 1;
    bool recovered = false;
    for (int block = blocks == 0 ? -1 : 0; block < blocks; ++block) {
        TKineticsRecord record = KineticsRecordFromJournal(journal, block);
        if (record.Empty()) continue;
        TKineticsPage* page = PageToFill();
        if (!page) break;
        const int index = CurrentPage();
        QString note = UiText2(QStringLiteral("recovered"), QStringLiteral("已恢复"));
        if (blocks > 0)
            note += QStringLiteral(", %1 %2")
                        .arg(UiText2(QStringLiteral("cell"), QStringLiteral("样品池")))
                        .arg(record.Param.SampleCell);
        record.Caption = QStringLiteral("%1 (%2)").arg(DataPageCaption(index + 1), note);
        page->SetRecord(std::move(record));
        // No file holds it: the close rules ask before it is lost again.
        page->Unsaved = true;
        SetPageCaption(index, page->Caption());
        page->ResetAxes();
        exam()->SetParam(page->Record.Param);
        exam()->SetForceReference(true);
        recovered = true;
    }
    refillMemo();
    return recovered;
}

}  // namespace absorbix
