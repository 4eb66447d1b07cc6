// The spectrum window's files: save, load, export and the printed report.
#include <QDateTime>
#include <QFileInfo>

#include "instrument/workstation.h"
#include "modes/spectrum/window/form_spectrum_scan.h"
#include "modes/spectrum/spectrum_journal.h"
#include "modes/spectrum/window/spectrum_param_memo.h"
#include "kit/measurement_plot.h"
#include "modes/spectrum/spectrum_record_file.h"
#include "modes/spectrum/spectrum_record_processing.h"
#include "modes/spectrum/spectrum_export.h"
#include "modes/spectrum/spectrum_import.h"
#include "modes/spectrum/spectrum_record_table.h"
#include "records/file_error.h"
#include "records/exam_file.h"
#include "records/print_param.h"
#include "records/text_table.h"
#include "kit/file_chooser.h"
#include "kit/language_file.h"
#include "kit/message_box.h"
#include "kit/report.h"
#include "kit/results_grid.h"

namespace absorbix {
namespace {

const QString kStdFilter = QStringLiteral("Spectrum scan data files (*.std)");

QString SelectSpectrumText() {
    return UiText2(QStringLiteral("Please select a spectrum !"), QStringLiteral("请选择一条光谱!"));
}

}  // namespace

QString TFormSpectrumScan::dataFileFilter() const { return kStdFilter; }

QString TFormSpectrumScan::selectPageText() const { return SelectSpectrumText(); }

// The name is copied, so the caller's string stays as typed; ChangeExamFileExt puts the spectrum
// extension on the copy.
QString TFormSpectrumScan::dataFileName(const QString& fileName) const {
    QString name = fileName;
    ChangeExamFileExt(name, eftSpectrum);
    return name;
}

// A page still being measured has no final parameters in its record, so the exam's current ones
// are written in their place. Only the copy is changed, not the page.
void TFormSpectrumScan::writeRecord(TCurvePage& curve, const QString& fileName) {
    const auto& page = static_cast<const TSpectrumPage&>(curve);
    TSpectrumRecord record = page.Record;
    if (!page.Complete) record.Param = exam()->GetParam();
    SaveSpectrumRecord(fileName, record);
}

// Read errors arrive as exceptions and become an error box, and nothing on the window changes
// before the file is fully read.
bool TFormSpectrumScan::LoadFile(const QString& fileName) {
    TSpectrumRecord record;
    try {
        record = LoadSpectrumRecord(fileName, ProgramFolderPath());
    } catch (const std::exception& e) {
        ErrorBox(this, QString::fromLocal8Bit(e.what()));
        return false;
    }
    // When PageToFill yields no page, the load fails without a message.
    TSpectrumPage* page = PageToFill();
    if (!page) return false;
    page->SetRecord(std::move(record));
    SetPageCaption(CurrentPage(), page->Caption());
    page->ResetAxes();
    // The loaded parameters become the window's, as a measured page's are.
    exam()->SetParam(page->Record.Param);
    refillMemo();
    NoteDataFile(fileName);
    return true;
}

// Breaks divide the journal into blocks, one per cell, so there are Breaks.size()+1 blocks: two
// breaks give blocks 0, 1 and 2. Empty blocks are skipped.
bool TFormSpectrumScan::RecoverRun(const TJournalContents& journal) {
    bool recovered = false;
    for (int block = 0; block <= static_cast<int>(journal.Breaks.size()); ++block) {
        TSpectrumRecord record = SpectrumRecordFromJournal(journal, block);
        if (record.Empty()) continue;
        TSpectrumPage* page = PageToFill();
        if (!page) break;
        const int index = CurrentPage();
        QString note = UiText2(QStringLiteral("recovered"), QStringLiteral("已恢复"));
        const auto& cells = record.Param.SampleCells;
        // The cell is named only when the journal has breaks and the block index lies within the
        // record's cell list. For cells {3,5}, block 1 is noted as cell 5.
        if (journal.Breaks.size() > 0 && block < static_cast<int>(cells.size()))
            note += QStringLiteral(", %1 %2")
                        .arg(UiText2(QStringLiteral("cell"), QStringLiteral("样品池")))
                        .arg(cells[static_cast<size_t>(block)]);
        record.Caption = QStringLiteral("%1 (%2)").arg(DataPageCaption(index + 1), note);
        page->SetRecord(std::move(record));
        // No file holds it: the close rules ask before it is lost again.
        page->Unsaved = true;
        SetPageCaption(index, page->Caption());
        page->ResetAxes();
        // Each recovered page's parameters become the exam's, so the last recovered block's
        // parameters remain after the loop.
        exam()->SetParam(page->Record.Param);
        recovered = true;
    }
    // The memo is refilled even when nothing was recovered.
    refillMemo();
    return recovered;
}

void TFormSpectrumScan::ExportCommand() {
    if (refuseWhenBusy()) return;
    const QString name = ChooseSaveFile(this, DataFolderPath(), QStringLiteral("Excel files (*.xls)"));
    if (!name.isEmpty()) ExportTo(name);
}

// The table widget shown decides what is exported. A spectrum page's table exports its record as
// sheet rows with the operator name and numbers as numbers. Any other ResultsGrid, such as the
// peak table, exports its row data given kHeaderRows. Any other widget exports nothing and returns
// false.
bool TFormSpectrumScan::ExportTo(const QString& fileName) {
    QWidget* shown = tablePages_->currentWidget();
    // A spectrum page exports its record; the peak table its rows.
    for (TCurvePage* curve : curvePages())
        if (auto* page = static_cast<TSpectrumPage*>(curve); page->Table == shown)
            return ResultsGrid::ExportRowsTo(this, SpectrumSheetRows(page->Record, operatorName()), fileName,
                                             ExcelCells::NumbersAsNumbers);
    auto* grid = qobject_cast<ResultsGrid*>(shown);
    if (!grid) return false;
    return ResultsGrid::ExportRowsTo(this, grid->rowDatas(TSpectrumPage::kHeaderRows), fileName);
}

TExportDocument TFormSpectrumScan::exportDocument(TCurvePage& page) const {
    return SpectrumExportDocument(static_cast<TSpectrumPage&>(page).Record, exportSource());
}

void TFormSpectrumScan::ImportCommand() {
    if (refuseWhenBusy()) return;
    const QString name = ChooseOpenFile(
        this, DataFolderPath(),
        QStringLiteral("Spectra (*.csv *.jdx *.dx *.txt);;CSV files (*.csv *.txt);;JCAMP-DX files (*.jdx *.dx)"));
    if (!name.isEmpty()) ImportFile(name);
}

// Unlike LoadFile, only FileError is caught here, and the exam's parameters are left as they are.
// The page caption comes from the imported record.
bool TFormSpectrumScan::ImportFile(const QString& fileName) {
    TSpectrumRecord record;
    try {
        record = ImportSpectrumFile(fileName);
    } catch (const FileError& e) {
        ErrorBox(this, e.message());
        return false;
    }
    TSpectrumPage* page = PageToFill();
    if (!page) return false;
    page->SetRecord(std::move(record));
    SetPageCaption(CurrentPage(), page->Record.Caption);
    page->ResetAxes();
    refillMemo();
    return true;
}

// The page's own parameters are used when it has them, otherwise the exam's current ones. With no
// current page, the overlay plot is printed and no sample, date or marks are filled in.
bool TFormSpectrumScan::BuildReport(TReport& report) {
    if (!LoadReportTemplate(report, QStringLiteral("spec_"))) return false;
    TSpectrumPage* page = Current();
    const TSpectrumExamParam p = page && page->Param() ? *page->Param() : exam()->GetParam();
    // The page's own sample where it has one (a loaded file has none: the
    // report settings' texts stand).
    CurveReport r;
    r.resultType = p.ResultType;
    r.scanSpeed = p.ScanSpeed;
    r.memo = SpectrumParamMemo(p);
    r.plot = page ? page->Plot : overlayPlot_;
    r.xTitle = UiText(QStringLiteral("sWavez"), QStringLiteral("Wavelength(nm)"));
    if (page) {
        r.sample = page->Record.Sample;
        r.remarks = page->Record.Remarks;
        r.measuredAt = page->Record.AcquiredAt.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
        // Only shown peak marks are listed. X is rounded to two decimals and Y to ResultDecimal,
        // so X 254.376 prints as 254.38.
        for (const TPeakMark& m : page->Record.Peaks)
            if (m.Shown)
                r.marks.push_back({QString::number(Rounded(m.X, 2), 'f', 2),
                                   QString::number(Rounded(m.Y, p.ResultDecimal), 'f', p.ResultDecimal), m.Peak});
    }
    fillCurveReport(report, r);
    return true;
}

// The key removed is the table row less the header rows: row kHeaderRows+3 removes key 3. Rows
// inside the header block do nothing. Every equal key in the exam's data is erased under its lock.
void TFormSpectrumScan::UnmarkCommand() {
    TSpectrumPage* page = Current();
    if (!page) return;
    const int row = page->Table->currentRow() - TSpectrumPage::kHeaderRows;
    if (row < 0) return;
    auto l = exam()->Data->lock();
    auto& keys = exam()->Data->Keys;
    keys.erase(std::remove(keys.begin(), keys.end(), row), keys.end());
}

}  // namespace absorbix
