// The kinetics window's files and results: save, load, export, the printed
// report and the enzyme activity of a page.
#include <QDateTime>
#include <QFileInfo>

#include "kit/file_chooser.h"
#include "kit/language_file.h"
#include "kit/measurement_plot.h"
#include "kit/message_box.h"
#include "kit/report.h"
#include "kit/results_grid.h"
#include "modes/kinetics/kinetics_export.h"
#include "modes/kinetics/kinetics_record_file.h"
#include "modes/kinetics/kinetics_record_table.h"
#include "modes/kinetics/window/form_activity.h"
#include "modes/kinetics/window/form_kinetics_scan.h"
#include "modes/kinetics/window/kinetics_param_memo.h"
#include "modes/spectrum/spectrum_record_processing.h"
#include "records/exam_file.h"
#include "records/print_param.h"
#include "records/result_format.h"
#include "records/text_table.h"

namespace absorbix {
namespace {

// File dialog filter for kinetics scan data files; dataFileFilter returns it unchanged.
const QString kKndFilter = QStringLiteral("Kinetics scan data files (*.knd)");

QString SelectSpectrumText() { return UiText(QStringLiteral("M13"), QStringLiteral("Please select a spectrum!")); }
QString NoDataText() { return UiText2(QStringLiteral("No data,cannot do it!"), QStringLiteral("没有数据，无法操作!")); }

// Formats with up to 15 significant digits in 'g' style, so trailing zeros are dropped: 2.5 gives
// "2.5", 0.000012 gives "1.2e-05".
QString Shortest(double v) { return QString::number(v, 'g', 15); }

}  // namespace

QString TFormKineticsScan::dataFileFilter() const { return kKndFilter; }

QString TFormKineticsScan::selectPageText() const { return SelectSpectrumText(); }

// A page without data is refused with the no-data box, so nothing is written for it.
bool TFormKineticsScan::maySave(TCurvePage& page) {
    if (page.HoldsData()) return true;
    InformationBox(this, NoDataText());
    return false;
}

// Works on a copy: the caller's name keeps its extension, and the returned name carries the
// kinetics exam file extension set by ChangeExamFileExt.
QString TFormKineticsScan::dataFileName(const QString& fileName) const {
    QString name = fileName;
    ChangeExamFileExt(name, eftKinetics);
    return name;
}

// A copy of the page's record is saved, so the page itself is left as it was.
void TFormKineticsScan::writeRecord(TCurvePage& curve, const QString& fileName) {
    const auto& page = static_cast<const TKineticsPage&>(curve);
    TKineticsRecord record = page.Record;
    // A page that is not complete has no final parameters of its own yet, so the copy takes the
    // exam's current parameters before it is written.
    if (!page.Complete) record.Param = exam()->GetParam();
    SaveKineticsRecord(fileName, record);
}

// Any exception from the loader is shown as an error box and reported as false. On success the
// record fills the page given by PageToFill, the caption and axes follow it, and the exam adopts
// the file's parameters so later runs continue with them.
bool TFormKineticsScan::LoadFile(const QString& fileName) {
    TKineticsRecord record;
    QString note;
    try {
        record = LoadKineticsRecord(fileName, ProgramFolderPath(), &note);
    } catch (const std::exception& e) {
        ErrorBox(this, QString::fromLocal8Bit(e.what()));
        return false;
    }
    TKineticsPage* page = PageToFill();
    // Without a page to fill, the loaded record is dropped and nothing is shown.
    if (!page) return false;
    page->SetRecord(std::move(record));
    SetPageCaption(CurrentPage(), page->Caption());
    page->ResetAxes();
    exam()->SetParam(page->Record.Param);
    refillMemo();
    NoteDataFile(fileName);
    // A stored timing outside the dialog's limits was brought into them.
    if (!note.isEmpty()) InformationBox(this, note);
    return true;
}

void TFormKineticsScan::ExportCommand() {
    if (refuseWhenBusy()) return;
    // An empty name, which is what a cancelled chooser returns, exports nothing.
    const QString name = ChooseSaveFile(this, DataFolderPath(), QStringLiteral("Excel files (*.xls)"));
    if (!name.isEmpty()) ExportTo(name);
}

bool TFormKineticsScan::ExportTo(const QString& fileName) {
    TKineticsPage* page = Current();
    // An overlay view or a missing page has no single record to export.
    if (OverlaySelected() || !page) {
        InformationBox(this, SelectSpectrumText());
        return false;
    }
    // The page's queued rows are flushed before its record is turned into sheet rows.
    page->FlushRows();
    return ResultsGrid::ExportRowsTo(this, KineticsSheetRows(page->Record, operatorName()), fileName,
                                     ExcelCells::NumbersAsNumbers);
}

TExportDocument TFormKineticsScan::exportDocument(TCurvePage& page) const {
    return KineticsExportDocument(static_cast<TKineticsPage&>(page).Record, exportSource());
}

// Returns false only when the "knit_" template cannot be loaded. With the overlay selected, page
// stays null, so the exam's parameters and the overlay plot are printed and every activity field
// is hidden.
bool TFormKineticsScan::BuildReport(TReport& report) {
    if (!LoadReportTemplate(report, QStringLiteral("knit_"))) return false;
    TKineticsPage* page = OverlaySelected() ? nullptr : Current();
    // The page's own parameters win when it has them; otherwise the exam's current ones are used.
    const TKineticsExamParam p = page && page->Param() ? *page->Param() : exam()->GetParam();
    report.setValue(QStringLiteral("mmMeasureTimes"), QString::number(p.TimeCount));
    CurveReport r;
    r.resultType = p.ResultType;
    r.scanSpeed = p.ScanSpeed;
    r.memo = KineticsParamMemo(p);
    r.plot = page ? page->Plot : overlayPlot_;
    r.xTitle = TimeAxisText();
    if (page) {
        r.sample = page->Record.Sample;
        r.remarks = page->Record.Remarks;
        r.measuredAt = page->Record.AcquiredAt.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
        // Only marks that are shown reach the report. X is printed with two decimals, so 7.5
        // becomes "7.50", and Y is rounded to ResultDecimal, so 0.123456 with 3 decimals becomes
        // "0.123".
        for (const TPeakMark& m : page->Record.Peaks)
            if (m.Shown)
                r.marks.push_back({QString::asprintf("%4.2f", m.X),
                                   QString::number(Rounded(m.Y, p.ResultDecimal), 'f', p.ResultDecimal), m.Peak});
    }
    fillCurveReport(report, r);

    // The page's accepted activity, by its method.
    const std::optional<TActivityResult>& a = page ? page->Record.Activity : std::optional<TActivityResult>{};
    // True only for an activity computed by the original formula; every other method counts as the
    // factor method here.
    const bool original = a && a->Method == TActivityMethod::OriginalFormula;
    // The times and the value are shown whenever the page holds an activity. Epsilon, V/v, L and
    // the full formula appear only with the original formula, and the factor with the short
    // formula only with another method.
    for (const char* name : {"mmlblStartTime", "mmStartTime", "mmlblEndTime", "mmEndTime", "mmlblActivityValue",
                             "mmActivityValue"})
        report.setVisible(QString::fromLatin1(name), a.has_value());
    for (const char* name : {"mmlblEpsilon", "mmEpsilon", "mmlblVv", "mmVv", "mmlblL", "mmL", "mmOriFormula"})
        report.setVisible(QString::fromLatin1(name), original);
    for (const char* name : {"mmlblActivityFactor", "mmActivityFactor", "mmSimFormula"})
        report.setVisible(QString::fromLatin1(name), a && !original);
    // All fields are filled, hidden ones as well; setVisible above decides what is printed.
    if (a) {
        report.setValue(QStringLiteral("mmStartTime"), QString::number(a->StartTime));
        report.setValue(QStringLiteral("mmEndTime"), QString::number(a->EndTime));
        report.setValue(QStringLiteral("mmActivityValue"), Shortest(a->Value));
        report.setValue(QStringLiteral("mmEpsilon"), Shortest(a->Epsilon));
        report.setValue(QStringLiteral("mmVv"), Shortest(a->Dilution));
        report.setValue(QStringLiteral("mmL"), Shortest(a->Path));
        report.setValue(QStringLiteral("mmActivityFactor"), Shortest(a->Factor));
        report.setValue(QStringLiteral("mmOriFormula"), QStringLiteral("U/L = (Delta A/min)*(1/Epsilon)*(V/v)*(1/L)*10^6"));
        report.setValue(QStringLiteral("mmSimFormula"), QStringLiteral("U/L = (Delta A/min)*K"));
    }

    return true;
}

// ---------------------------------------------------------------- Activity

void TFormKineticsScan::ActivityCommand() {
    if (Busy()) return;  // refused without a word while the instrument works
    // The overlay view has no single record to compute an activity from.
    if (OverlaySelected()) {
        InformationBox(this, SelectSpectrumText());
        return;
    }
    TKineticsPage* page = Current();
    // The dialog needs parameters and data on the page; a page missing either gets the no-data
    // box.
    if (!page || !page->Param() || !page->HoldsData()) {
        InformationBox(this, NoDataText());
        return;
    }
    page->FlushRows();
    // The dialog opens on the page's record, with the entries left by the previous activity
    // dialog.
    TFormActivity dlg(page->Record, lastActivity_, this);
    RunDialog(dlg);  // closing always counts as accepted
    // The entries are read whether or not the dialog produced a result.
    const TActivityInput in = dlg.entries();
    // The entries are kept for the next dialog even without a result.
    TActivityResult kept = lastActivity_.value_or(TActivityResult{});
    // The times and the method are always taken over. Formula values are replaced only when they
    // were entered, and only those of the chosen method, so the other method's values survive for
    // its next use.
    kept.StartTime = in.StartTime;
    kept.EndTime = in.EndTime;
    kept.Method = in.Method;
    if (in.Method == TActivityMethod::OriginalFormula) {
        if (in.Epsilon) kept.Epsilon = *in.Epsilon;
        if (in.Dilution) kept.Dilution = *in.Dilution;
        if (in.Path) kept.Path = *in.Path;
    } else if (in.K) {
        kept.Factor = *in.K;
    }
    kept.Block = dlg.block();
    // The page's activity is replaced by the dialog's result, so a dialog that ends without a
    // result clears any activity the page had.
    page->Record.Activity = dlg.result();
    // Without a result the kept value stays as it was before.
    if (dlg.result()) kept.Value = dlg.result()->Value;
    lastActivity_ = kept;
}

}  // namespace absorbix
