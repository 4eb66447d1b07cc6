// The spectrum window's runs: Start, Stop, the repeat series, the baseline
// of models with a baseline per cell and the messages of both runs.
#include <QFileInfo>
#include <QTimer>

#include "instrument/baseline_exam.h"
#include "instrument/dialogs/form_cell.h"
#include "instrument/instrument_tables.h"
#include "instrument/workstation.h"
#include "modes/spectrum/window/form_spectrum_param.h"
#include "modes/spectrum/window/form_spectrum_scan.h"
#include "kit/measurement_plot.h"
#include "modes/spectrum/window/spectrum_shared_state.h"
#include "records/exam_file.h"
#include "kit/run_progress.h"
#include "kit/series_timer.h"
#include "records/repeat_series.h"
#include "records/sys_settings.h"
#include "kit/language_file.h"
#include "kit/prompt_handler.h"
#include "kit/message_box.h"

namespace absorbix {
namespace {

QString NoBaselineText() {
    return UiText2(QStringLiteral("Please Perform Baseline Correction First!"), QStringLiteral("请先进行基线校正!"));
}

// These are the parameters whose change needs a new reference: wavelength range, stepping, result
// type and scan speed. ApplyParam and the reference-copy branch of StartCommand test them.
bool GridChanged(const TSpectrumExamParam& a, const TSpectrumExamParam& b) {
    return a.WaveMin != b.WaveMin || a.WaveMax != b.WaveMax || a.Stepping != b.Stepping ||
           a.ResultType != b.ResultType || a.ScanSpeed != b.ScanSpeed;
}

// Widens the stored cell numbers to the int list the cell dialog takes.
std::vector<int> ToInts(const std::vector<int32_t>& v) { return {v.begin(), v.end()}; }

}  // namespace

QString TFormSpectrumScan::AutoSaveName(const TSpectrumExamParam& p, int pageNumber, bool series) {
    return TRepeatSeries::FileName(p.SpecFileName, pageNumber, series, eftSpectrum);
}

// A single-cell model counts one cell whatever SampleCells holds. A multi-cell model counts every
// listed cell, which is passed to the repeat series and used to label pages by cell.
int TFormSpectrumScan::cellsScanned() const {
    return Capabilities().MultiCell() ? static_cast<int>(exam()->GetParam().SampleCells.size()) : 1;
}


// The number comes from the kit's series timer.
int TFormSpectrumScan::ScanCounter() const { return series_->series().Number(); }

// ------------------------------------------------------------------- Start

void TFormSpectrumScan::StartCommand() {
    // Nothing starts when StatusRefused reports true.
    if (StatusRefused()) return;
    TSpectrumExamParam p = exam()->GetParam();
    const int typeId = Instrument().typeId();  // the cell dialog lays out the model's holder
    const int cellCount = ctx().instrument->Profile ? ctx().instrument->Profile->CellCount : 0;
    // On baseline-per-cell models, an energy scan may use any cell. Other result types need a
    // finished baseline, are offered only the baseline's cells, and have the choice cut down to
    // those cells afterwards. An empty choice starts nothing.
    if (BaselinePerCell()) {
        std::vector<int> offered = ToInts(p.SampleCells);
        if (p.ResultType != dmEnergy) {
            if (!SpectrumSharedState().BaselineExists) {
                InformationBox(this, NoBaselineText());
                return;
            }
            auto l = Tables().lock();
            offered = Tables().SpecBaseCells;
        }
        TFormCell dlg(typeId, cellCount, offered, this);
        if (RunDialog(dlg) != QDialog::Accepted) return;
        p.SampleCells.assign(dlg.cells().begin(), dlg.cells().end());
        if (p.ResultType != dmEnergy) {
            // Only cells of the baseline can be scanned.
            auto l = Tables().lock();
            std::vector<int32_t> kept;
            for (int32_t c : p.SampleCells)
                if (std::find(Tables().SpecBaseCells.begin(), Tables().SpecBaseCells.end(), c) !=
                    Tables().SpecBaseCells.end())
                    kept.push_back(c);
            p.SampleCells = kept;
        }
        if (p.SampleCells.empty()) return;
    } else if (Capabilities().Cells == TCellScheme::ReferenceCopies) {
        {
            auto l = Tables().lock();
            // The reference cells are copied under the lock and then used without it.
            referenceCells_.assign(Tables().SpecBaseCells.begin(), Tables().SpecBaseCells.end());
        }
        std::vector<int> preset = ToInts(referenceCells_.empty() ? p.SampleCells : referenceCells_);
        // The remembered reference cells preset the dialog, falling back to the parameters' cells.
        // With none remembered, a reflectance scan presets cell 4.
        if (referenceCells_.empty() && p.ResultType == dmReflect) preset = {4};
        TFormCell dlg(typeId, cellCount, preset, this);
        if (RunDialog(dlg) != QDialog::Accepted) return;
        p.SampleCells.assign(dlg.cells().begin(), dlg.cells().end());
        // A new reference is forced when none is remembered, when the grid differs from the last
        // page's parameters, or when the chosen cells differ from the remembered ones. Remembered
        // {1,2} with chosen {1} forces it.
        if (referenceCells_.empty()) exam()->SetForceReference(true);
        else if (PageCount() > 0 && Page(PageCount() - 1)->Param() && GridChanged(p, *Page(PageCount() - 1)->Param()))
            exam()->SetForceReference(true);
        // A reference measured for other cells does not serve this choice.
        if (referenceCells_ != p.SampleCells) exam()->SetForceReference(true);
    }
    // SampleCell mirrors the first chosen cell; with an empty list it keeps its old value.
    if (!p.SampleCells.empty()) p.SampleCell = static_cast<uint16_t>(p.SampleCells.front());
    exam()->SetParam(p);
    exam()->SetRunOption(1);
    // runCell_ restarts at 0 so the first page is labelled with SampleCells[0]. The series is
    // given the scan mode, repeat count, interval and cell count.
    runCell_ = 0;
    startSeries(run_, TRepeatSeries(p.ScanMode, p.ReapeatTimes, p.TimeInterval, cellsScanned()));
}

// -------------------------------------------------------------------- Stop

void TFormSpectrumScan::StopCommand() {
    // Stop acts only while a run is busy or a series waits for its next scan.
    const bool waiting = RepeatWaiting();
    if (!Busy() && !waiting) return;
    series_->stop();
    progress()->cancel();
    // A baseline counts as running only on baseline-per-cell models, in a non-energy mode, while
    // the baseline run is still held. Stopping it empties the baseline cells, and BaselineExists
    // stays false from BaselineCommand, so Start asks for a baseline again.
    const bool inBaseline = BaselinePerCell() && exam()->GetParam().ResultType != dmEnergy && baseline_;
    if (inBaseline) {
        baseline_->Stop();
        baseline_.release();
        auto l = Tables().lock();
        Tables().SpecBaseCells.clear();
    } else {
        exam()->Stop();
    }
    Instrument().setStatus(isReady);
    // Any stop forces a fresh reference and forgets the remembered reference cells.
    exam()->SetForceReference(true);
    referenceCells_.clear();
    afterStop(inBaseline || waiting);  // the finished scans of a series are kept
}

// ---------------------------------------------------------------- messages

void TFormSpectrumScan::handleMessage(const ExamMessage& m) {
    // A message arriving while a question is open is held and later fed back into this method.
    // Otherwise progress is tracked and the prompt handler gets the first chance, so the switch
    // only sees messages it did not take.
    if (holdWhileAsking(m, [this](const ExamMessage& held) { handleMessage(held); })) return;
    trackProgress(m, *exam());
    if (!Prompts().handle(m, *exam())) {
        switch (m.id) {
        case WM_EXAM_POINT: onPoint(m); break;
        // wParam is in tenths of nm: 5000 shows wavelength 500.
        case WM_REFERENCE_POINT: showStatus(StatusWavelengthLabel() + TSpectrumPage::WaveText(m.wParam / 10.0)); break;
        case WM_CELL_DONE: onCellDone(); break;
        case WM_ZEROING_DONE: onZeroingDone(false); break;
        case WM_EXAM_DONE: onExamDone(); break;
        // On link loss, the series stops, the overlay menu is re-enabled, the next scan must
        // remeasure its reference, and the prompt handler reports the loss.
        case WM_EXAM_LINK_LOST:
            series_->stop();
            overlayMenuEnabled_ = true;
            exam()->SetForceReference(true);
            Prompts().linkLost(m);
            break;
        default: break;  // 0x719, 0x726 and the engine's steps
        }
    }
    // Emitted for every message not held above, whether or not the prompt handler took it.
    emit messageHandled(m.id);
}

void TFormSpectrumScan::handleBaselineMessage(const ExamMessage& m) {
    // Baseline messages go through the kit's side-run handler. Zeroing done ends the baseline, and
    // reference points update the status line.
    handleSideRunMessage(baseline_, m, [this] { onZeroingDone(true); }, [this](const ExamMessage& other) {
        if (other.id == WM_REFERENCE_POINT)
            showStatus(StatusWavelengthLabel() + TSpectrumPage::WaveText(other.wParam / 10.0));
    });
}

void TFormSpectrumScan::onPoint(const ExamMessage& m) {
    // Wait boxes close at the first point. The method returns unchanged when there is no current
    // page or the index names no stored point.
    Prompts().closeWaitBoxes();
    TSpectrumPage* page = Current();
    if (!page) return;
    // The page takes the stored point itself (the message names it), not
    // the value the message carries: the record keeps what was measured.
    const std::optional<TExamPoint> point = exam()->Data->StoredPoint(m.index);
    if (!point) return;
    page->AppendPoint(*point);
    const TSpectrumRecord& r = page->Record;
    // The point just appended is the record's last. The overlay plot and the status line show it
    // with the record's own result type and decimals.
    const int i = r.Size() - 1;
    const double x = r.X(i);
    const double y = r.Value(i);
    const TSpectrumExamParam& p = r.Param;
    overlayPoint(x, y);
    showStatus(StatusWavelengthLabel() + TSpectrumPage::WaveText(x) + "  " +
               QString::fromLatin1(DataModeName(p.ResultType)) + ":" + TSpectrumPage::ValueText(y, p.ResultDecimal));
}

TCurveWindow::RunSettings TFormSpectrumScan::runSettings() const {
    const TSpectrumExamParam& p = exam()->GetParam();
    // Automatic saving is on when SaveMode is 0. The overlay flag, file name and spectrum file
    // type go to the kit.
    return {p.Overlay, p.SaveMode == 0, p.SpecFileName, eftSpectrum};
}

TExam& TFormSpectrumScan::measuringRun() const { return *exam(); }

void TFormSpectrumScan::startRunPage(TCurvePage& curve) {
    auto& page = static_cast<TSpectrumPage&>(curve);
    const TSpectrumExamParam& p = exam()->GetParam();
    // Each new run page gets the current parameters and the sample texts from the parameter
    // dialog.
    page.Record.Param = p;
    page.Record.Sample = sampleName_;
    page.Record.Remarks = remarks_;
    // A run over several cells names each page's cell.
    if (cellsScanned() > 1 && runCell_ < static_cast<int>(p.SampleCells.size())) {
        const int index = PageIndex(&page);
        SetPageCaption(index, QStringLiteral("%1 (%2 %3)")
                                  .arg(DataPageCaption(index + 1))
                                  .arg(UiText2(QStringLiteral("cell"), QStringLiteral("样品池")))
                                  .arg(p.SampleCells[static_cast<size_t>(runCell_)]));
    }
}

void TFormSpectrumScan::completeRunPage(TCurvePage& curve) {
    auto& page = static_cast<TSpectrumPage&>(curve);
    // Only an incomplete page takes the exam's parameters. Every completed page is stamped with
    // the current time.
    if (!page.Complete) page.SetParam(exam()->GetParam());
    page.Record.AcquiredAt = QDateTime::currentDateTime();
}

void TFormSpectrumScan::onCellDone() {
    // Closes the cell's page, saves it when SaveMode is 0, advances runCell_, and opens the next
    // cell's page with the same parameters. When openRunPage gives no page, nothing more is set.
    finishRunPage();
    const TSpectrumExamParam& p = exam()->GetParam();
    if (p.SaveMode == 0) autoSavePage();  // a failed save is reported; the next cell still gets its own page
    ++runCell_;
    if (TCurvePage* page = openRunPage()) static_cast<TSpectrumPage*>(page)->SetParam(p);
}

// Both paths close wait boxes and record the result type in shared state.
void TFormSpectrumScan::onZeroingDone(bool fromBaseline) {
    Prompts().closeWaitBoxes();
    TSpectrumSharedState& shared = SpectrumSharedState();
    if (fromBaseline) {
        // A finished baseline is handled only while its run is still held. Its cells become the
        // scan's SampleCells, and BaselineExists is set, which StartCommand checks.
        if (!baseline_) return;
        progress()->finish();
        baseline_.release();
        Instrument().setStatus(isReady);
        InformationBox(this, UiText(QStringLiteral("M22"), QStringLiteral("Baseline Calibration Complete!")));
        TSpectrumExamParam p = exam()->GetParam();
        {
            auto l = Tables().lock();
            p.SampleCells.assign(Tables().SpecBaseCells.begin(), Tables().SpecBaseCells.end());
        }
        if (!p.SampleCells.empty()) p.SampleCell = static_cast<uint16_t>(p.SampleCells.front());
        exam()->SetParam(p);
        shared.BaselineExists = true;
    } else {
        // Zeroing inside a scan resumes the exam and stores the scan's cells as the reference
        // cells, which the reference-copy branch of the next Start reads.
        exam()->Resume();
        auto l = Tables().lock();
        const auto& cells = exam()->GetParam().SampleCells;
        Tables().SpecBaseCells.assign(cells.begin(), cells.end());
    }
    shared.LastResultType = exam()->GetParam().ResultType;
}

void TFormSpectrumScan::onExamDone() {
    SpectrumSharedState().LastResultType = exam()->GetParam().ResultType;
    // A run that ended normally lets the next scan reuse the reference. Stop and link loss force a
    // new one instead.
    exam()->SetForceReference(false);
    endRun();
}

// ----------------------------------------------------------------- Baseline

void TFormSpectrumScan::BaselineCommand() {
    if (!BaselinePerCell()) return;
    if (StatusRefused()) return;
    TSpectrumExamParam p = exam()->GetParam();
    // No baseline is run in energy mode. A reflectance baseline presets cell 4.
    if (p.ResultType == dmEnergy) return;
    std::vector<int> preset = ToInts(p.SampleCells);
    if (p.ResultType == dmReflect) preset = {4};
    TFormCell dlg(Instrument().typeId(), ctx().instrument->Profile->CellCount, preset, this);
    if (RunDialog(dlg) != QDialog::Accepted) return;
    TSpectrumSharedState& shared = SpectrumSharedState();
    // The baseline's range and stepping are noted before the run, and BaselineExists stays false
    // until onZeroingDone(true). ApplyParam compares these values to tell whether the baseline
    // still fits.
    shared.BaselineWaveMin = p.WaveMin;
    shared.BaselineWaveMax = p.WaveMax;
    shared.BaselineStepping = p.Stepping;
    shared.BaselineExists = false;
    {
        auto l = Tables().lock();
        Tables().SpecBaseCells = dlg.cells();
        Tables().SpecBaseStart = p.WaveMin;
        Tables().SpecBaseEnd = p.WaveMax;
        Tables().SpecBaseStep = p.Stepping;
    }
    // The baseline run gets its own port and reports to handleBaselineMessage. A failed Start
    // cancels the progress, reports through the prompt handler and drops the run.
    auto* baseline = baseline_.create<TBaseLineExam>(this, ctx().workstation->createPort(), ctx().instrument, this,
                                                     &TFormSpectrumScan::handleBaselineMessage);
    baseline->SetDataMode(p.ResultType);
    baseline->SetDisplayRange(p.ResultMin, p.ResultMax);
    progress()->begin();
    if (!baseline->Start()) {
        progress()->cancel();
        Prompts().startFailed(*baseline);
        baseline_.release();
    }
}

// --------------------------------------------------------------- Parameters

void TFormSpectrumScan::ParamCommand() {
    if (refuseWhenBusy()) return;
    // The dialog starts from the report settings, with this window's sample texts put in place of
    // theirs.
    TPrintParam print;
    if (ctx().printParam) print = *ctx().printParam;
    print.Sample = sampleName_;
    print.Remarks = remarks_;
    TFormSpectrumParam dlg(*ctx().instrument->Profile, exam()->GetParam(), print, this);
    if (RunDialog(dlg) != QDialog::Accepted) return;
    // The sample belongs to the measurements that follow, not to the report settings.
    sampleName_ = dlg.sampleName();
    remarks_ = dlg.remarks();
    ApplyParam(dlg.param());
}

void TFormSpectrumScan::ApplyParam(const TSpectrumExamParam& p) {
    // The new record is applied, saved and given run option 1 at once. What follows depends on the
    // pages.
    const TSpectrumExamParam before = exam()->GetParam();
    exam()->SetParam(p);
    saveSettings();
    exam()->SetRunOption(1);
    const auto emptyReferenceCells = [] {
        auto l = Tables().lock();
        Tables().SpecBaseCells.clear();
    };
    // With no page yet, one is opened. On baseline-per-cell models, a non-energy record whose
    // range, stepping or result type (once LastResultType is known, i.e. >= 0) differs from the
    // baseline's makes that baseline invalid: the reference cells are emptied and BaselineExists
    // is cleared.
    if (PageCount() == 0) {
        OpenPage();
        refillMemo();
        const TSpectrumSharedState& s = SpectrumSharedState();
        if (BaselinePerCell() && p.ResultType != dmEnergy &&
            (p.WaveMin != s.BaselineWaveMin || p.WaveMax != s.BaselineWaveMax || p.Stepping != s.BaselineStepping ||
             (s.LastResultType >= 0 && p.ResultType != s.LastResultType))) {
            InformationBox(this, NoBaselineText() + " ");
            emptyReferenceCells();
            SpectrumSharedState().BaselineExists = false;
        }
        return;
    }
    TSpectrumPage* last = Page(PageCount() - 1);
    // Changes are measured against the last page's parameters, or against the previous record when
    // that page has none.
    const TSpectrumExamParam ref = last->Param() ? *last->Param() : before;
    // openFresh reuses an empty last page, otherwise opens a new one, and sets the page's axes
    // from the new record.
    const auto openFresh = [&] {
        if (last->HoldsData()) OpenPage();
        else SelectPage(PageCount() - 1);
        Current()->SetAxesFrom(p);
    };
    // A change to any of these settings needs a fresh page.
    if (p.ResultDecimal != ref.ResultDecimal || p.TestReferTimes != ref.TestReferTimes ||
        p.ReferCellNo != ref.ReferCellNo || p.SampleCell != ref.SampleCell || p.ScanMode != ref.ScanMode ||
        p.SpecFileName != ref.SpecFileName || p.ReapeatTimes != ref.ReapeatTimes ||
        p.TimeInterval != ref.TimeInterval || p.Overlay != ref.Overlay) {
        openFresh();
        refillMemo();
    }
    // Without a baseline per cell, changing the reference count to anything but 1 forces a new
    // reference and empties the reference cells.
    if (!BaselinePerCell() && p.TestReferTimes != ref.TestReferTimes && p.TestReferTimes != 1) {
        exam()->SetForceReference(true);
        emptyReferenceCells();
    }
    // A grid change needs a fresh page and reference. The method returns here, so the
    // display-range step below is skipped.
    if (GridChanged(p, ref)) {
        openFresh();
        exam()->SetForceReference(true);
        emptyReferenceCells();
        refillMemo();
        return;
    }
    // When only the display range changed, a complete page keeps its data and takes the new range
    // into its record. The current page's axes are then redrawn from its own parameters, or from
    // the new ones when it has none.
    if (p.ResultMin != ref.ResultMin || p.ResultMax != ref.ResultMax) {
        if (TSpectrumPage* page = Current()) {
            if (page->Complete) {
                page->Record.Param.ResultMin = p.ResultMin;
                page->Record.Param.ResultMax = p.ResultMax;
            }
            page->SetAxesFrom(page->Param() ? *page->Param() : p);
        }
        refillMemo();
    }
}

}  // namespace absorbix
