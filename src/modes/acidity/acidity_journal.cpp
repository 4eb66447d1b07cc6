/*
 * Converts acidity parameters to and from the text of an "[AcidityParam]" section, through a table
 * of fields. A run journal uses that text: a run's header carries the mode name and the text, and
 * a journal read back becomes a page with those parameters, the journal's readings and the time of
 * its last write.
 */
#include "modes/acidity/acidity_journal.h"

#include "modes/photometric/formula_fields.h"
#include "records/settings_section.h"

namespace absorbix {

using namespace settings;

namespace {

const Fields<TAcidityParam>& ParamFields() {
    using P = TAcidityParam;
    // Built once, on the first call, and shared by every later call.
    static const Fields<P> fields = [] {
        // The third values given here equal the defaults in TAcidityParam.
        Fields<P> f = {
            Int("ResultType", &P::ResultType, 0),
            Int("ResultDecimal", &P::ResultDecimal, 3),
            Int("ScanSpeed", &P::ScanSpeed, 2),
            Waves(&P::Waves),
            TitledFormulas(&P::Formulas),
            Bool("ReferScanRepeat", &P::ReferScanRepeat, false),
            Int("ReferCellNo", &P::ReferCellNo, 1),
            Cells("SampleCellCount", "SampleCell", &P::SampleCells, &P::FirstSampleCell),
            Int("ExamMethod", &P::ExamMethod, 0),
            Int("ConcUnit", &P::ConcUnit, 4),
            Bool("ZeroInsert", &P::ZeroInsert, false),
        };
        // The repeat fields and the file name are appended after the fixed fields.
        AddRepeatFields(f);
        f.push_back(Text("AcidityFileName", &P::AcidityFileName));
        return f;
    }();
    return fields;
}

TRecordSection<TAcidityParam> Section() { return {"AcidityParam", "HaveAcidityParam", ParamFields()}; }

}  // namespace

QByteArray AcidityParamText(const TAcidityParam& p) { return Section().Text(p); }

TAcidityParam AcidityParamFromText(const QByteArray& text) { return Section().FromText(text); }

void DescribeAcidityJournal(const TAcidityParam& param, TJournalHeader& header) {
    header.Mode = QLatin1String(kAcidityJournalMode);
    header.Params = AcidityParamText(param);
}

TAcidityRecord AcidityRecordFromJournal(const TJournalContents& journal) {
    TAcidityRecord record;
    // A journal carries no acidity values, so Acidity stays empty and the caption stays unset.
    record.Param = AcidityParamFromText(journal.Header.Params);
    record.Points = journal.Points;
    record.AcquiredAt = journal.LastWrite;
    return record;
}

}  // namespace absorbix
