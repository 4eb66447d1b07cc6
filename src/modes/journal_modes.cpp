/*
 * Keeps the program's one table of modes whose runs can be recovered from a run journal, with the
 * lookups over it. Each entry pairs a journal key with a data file type, a name for the run, and a
 * writer that turns the journal's contents into the mode's record and saves it. FindJournalMode
 * walks the table by key, and DescribeRunJournal uses it to name the run in the sentence offered
 * when recovering a journal.
 */
#include "modes/journal_modes.h"

#include "modes/acidity/acidity_journal.h"
#include "modes/acidity/acidity_record_file.h"
#include "modes/dnaprot/dnaprot_journal.h"
#include "modes/dnaprot/dnaprot_record_file.h"
#include "modes/kinetics/kinetics_journal.h"
#include "modes/kinetics/kinetics_record_file.h"
#include "modes/photometric/photometric_journal.h"
#include "modes/photometric/photometric_record_file.h"
#include "modes/quant/quant_journal.h"
#include "modes/quant/quant_record_file.h"
#include "modes/spectrum/spectrum_journal.h"
#include "modes/spectrum/spectrum_record_file.h"
#include "records/exam_file.h"

namespace absorbix {

const std::vector<TJournalMode>& JournalModes() {
    // Built once, on the first call, as a function-local static and returned by reference, so the
    // pointers FindJournalMode hands out stay valid for the rest of the program.
    static const std::vector<TJournalMode> modes = {
        {QLatin1String(kSpectrumJournalMode), eftSpectrum, QStringLiteral("spectrum scan"),
         [](const TJournalContents& j, const QString& file) { SaveSpectrumRecord(file, SpectrumRecordFromJournal(j)); }},
        {QLatin1String(kPhotometricJournalMode), eftPhotometric, QStringLiteral("photometric run"),
         [](const TJournalContents& j, const QString& file) {
             SavePhotometricRecord(file, PhotometricRecordFromJournal(j));
         }},
        {QLatin1String(kDNAProtJournalMode), eftDNAProt, QStringLiteral("DNA/protein run"),
         [](const TJournalContents& j, const QString& file) { SaveDNAProtRecord(file, DNAProtRecordFromJournal(j)); }},
        {QLatin1String(kQuantJournalMode), eftQuant, QStringLiteral("quantitative run"),
         [](const TJournalContents& j, const QString& file) { SaveQuantRecord(file, QuantRecordFromJournal(j)); }},
        {QLatin1String(kKineticsJournalMode), eftKinetics, QStringLiteral("kinetics scan"),
         [](const TJournalContents& j, const QString& file) { SaveKineticsRecord(file, KineticsRecordFromJournal(j)); }},
        {QLatin1String(kAcidityJournalMode), eftAcidity, QStringLiteral("acidity run"),
         [](const TJournalContents& j, const QString& file) { SaveAcidityRecord(file, AcidityRecordFromJournal(j)); }},
    };
    return modes;
}

const TJournalMode* FindJournalMode(const QString& key) {
    // A linear search that returns the first entry whose key is exactly equal; QString comparison
    // is case-sensitive.
    for (const TJournalMode& m : JournalModes())
        if (m.Key == key) return &m;
    return nullptr;
}

QString DescribeRunJournal(const TJournalContents& journal) {
    const TJournalHeader& h = journal.Header;
    const TJournalMode* mode = FindJournalMode(h.Mode);
    // A key with no entry still gets a name: a journal whose key is "foo" is described as a "foo
    // run".
    const QString what = mode ? mode->What : h.Mode + QStringLiteral(" run");
    const int n = static_cast<int>(journal.Points.size());
    QString text = QStringLiteral("%1 of %2, %3 %4")
                       .arg(what, h.Started.toString(QStringLiteral("yyyy-MM-dd hh:mm")))
                       .arg(n)
                       .arg(n == 1 ? QStringLiteral("point") : QStringLiteral("points"));
    // The instrument part is added when the type code is nonzero or a name is set, so a set type
    // with an empty name still adds it.
    if (h.InstrumentType != 0 || !h.InstrumentName.isEmpty())
        text += QStringLiteral(", instrument %1 (%2)").arg(h.InstrumentName).arg(h.InstrumentSerial);
    return text;
}

}  // namespace absorbix
