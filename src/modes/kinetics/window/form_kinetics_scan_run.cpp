// The kinetics window's runs: Start, Stop, the repeat series, the zeroing
// of models with a zero per cell, the parameters and the runs' messages.
#include "instrument/auto_zero_exam.h"
#include "instrument/dialogs/form_cell.h"
#include "instrument/instrument_tables.h"
#include "instrument/workstation.h"
#include "kit/language_file.h"
#include "kit/measurement_plot.h"
#include "kit/message_box.h"
#include "kit/prompt_handler.h"
#include "kit/run_progress.h"
#include "kit/series_timer.h"
#include "modes/kinetics/window/form_kinetics_param.h"
#include "modes/kinetics/window/form_kinetics_scan.h"
#include "modes/kinetics/window/kinetics_shared_state.h"
#include "records/exam_file.h"
#include "records/print_param.h"
#include "records/repeat_series.h"

namespace absorbix {
namespace {

// Text shown when a run or a parameter change meets no usable zeroing.
QString NoZeroingText() {
    return UiText2(QStringLiteral("Please Perform Zeroing First!"), QStringLiteral("请先进行调零!"));
}

// What the time points and their readings depend on.
bool TimingChanged(const TKineticsExamParam& a, const TKineticsExamParam& b) {
    // Only the step, the count, the wavelength and the result type count; a new display range such
    // as ResultMin alone is not a timing change.
    return a.TimeInternal != b.TimeInternal || a.TimeCount != b.TimeCount || a.WaveLength != b.WaveLength ||
           a.ResultType != b.ResultType;
}

// Widens the stored cell numbers to plain ints for the cell dialog.
std::vector<int> ToInts(const std::vector<int32_t>& v) { return {v.begin(), v.end()}; }

// Forgets the stored zeroed cells under the tables' lock. After that, a zero-per-cell run outside
// energy mode is refused until a new zeroing.
void EmptyZeroCells() {
    auto l = Tables().lock();
    Tables().KinZeroCells.clear();
}

}  // namespace

// ------------------------------------------------------------------- Start

void TFormKineticsScan::StartCommand() {
    // Starts a run or repeat series. Cells are chosen first, then the parameters go to the exam,
    // then the stored zeroing is handed over, then the series starts.
    if (StatusRefused()) return;
    TKineticsExamParam p = exam()->GetParam();
    const int typeId = Instrument().typeId();
    // Without an instrument profile the cell dialog is offered zero cells.
    const int cellCount = ctx().instrument->Profile ? ctx().instrument->Profile->CellCount : 0;
    // On models with a zero per cell, energy mode offers the parameters' cells; any other mode
    // needs zero points and zeroed cells, and offers only the zeroed cells.
    if (ZeroPerCell()) {
        std::vector<int> offered = ToInts(p.SampleCells);
        if (p.ResultType != dmEnergy) {
            // The lock lasts to the end of this block, covering the shared zero points and the
            // zeroed cells.
            auto l = Tables().lock();
            if (KineticsSharedState().ZeroPoints.empty() || Tables().KinZeroCells.empty()) {
                InformationBox(this, NoZeroingText());
                return;
            }
            offered = Tables().KinZeroCells;
        }
        TFormCell dlg(typeId, cellCount, offered, this);
        if (RunDialog(dlg) != QDialog::Accepted) return;
        p.SampleCells.assign(dlg.cells().begin(), dlg.cells().end());
        if (p.ResultType != dmEnergy) {
            // Only cells of the stored zeroing can be read against it.
            auto l = Tables().lock();
            // For example, cells 1 and 3 zeroed and 1, 2 and 3 chosen leave 1 and 3.
            std::vector<int32_t> kept;
            for (int32_t c : p.SampleCells)
                if (std::find(Tables().KinZeroCells.begin(), Tables().KinZeroCells.end(), c) !=
                    Tables().KinZeroCells.end())
                    kept.push_back(c);
            p.SampleCells = kept;
            // Marks the zeroing as settled, so a later Stop stops the run and keeps the zeroed
            // cells.
            zeroingDone_ = true;
        }
        // When no chosen cell is left, no run starts.
        if (p.SampleCells.empty()) return;
    } else if (Capabilities().Cells == TCellScheme::ReferenceCopies) {
        {
            auto l = Tables().lock();
            // On models using reference copies, the zeroed cells stand for the cells the last
            // reference was measured for.
            referenceCells_.assign(Tables().KinZeroCells.begin(), Tables().KinZeroCells.end());
        }
        // The dialog offers the cells of the last reference, or the parameters' cells when there
        // is none.
        TFormCell dlg(typeId, cellCount, ToInts(referenceCells_.empty() ? p.SampleCells : referenceCells_), this);
        if (RunDialog(dlg) != QDialog::Accepted) return;
        p.SampleCells.assign(dlg.cells().begin(), dlg.cells().end());
        if (p.SampleCells.empty()) return;
        // A fresh reference is forced when none is stored, or when the newest page was measured
        // with a different timing.
        if (referenceCells_.empty()) exam()->SetForceReference(true);
        else if (PageCount() > 0 && Page(PageCount() - 1)->Param() && TimingChanged(p, *Page(PageCount() - 1)->Param()))
            exam()->SetForceReference(true);
        // A reference measured for other cells does not serve this choice.
        if (referenceCells_ != p.SampleCells) exam()->SetForceReference(true);
    }
    // A single-cell model keeps its sample place (SampleCell) from the
    // parameters; a holder's first chosen cell names the run's cell.
    if (Capabilities().MultiCell() && !p.SampleCells.empty())
        p.SampleCell = static_cast<uint16_t>(p.SampleCells.front());
    // The exam takes the parameters before the zeroing is handed over and the run option is set.
    exam()->SetParam(p);
    handZeroingToRun();
    exam()->SetRunOption(1);
    // A kinetics run covers all its cells; the series counts runs.
    startSeries(run_, TRepeatSeries(p.ScanMode, p.ReapeatTimes, p.TimeInterval, 1));
}

// Gives the exam the shared zero points and the zeroed cells; models without a zero per cell hand
// over nothing.
void TFormKineticsScan::handZeroingToRun() {
    if (!ZeroPerCell()) return;
    TKineticsZeroing z;
    z.Points = KineticsSharedState().ZeroPoints;
    {
        auto l = Tables().lock();
        z.Cells = Tables().KinZeroCells;
    }
    exam()->SetZeroing(z);
}

// -------------------------------------------------------------------- Stop

void TFormKineticsScan::StopCommand() {
    // A waiting repeat series or a zeroing run can be stopped even when the instrument is not
    // busy; with none of these, Stop does nothing.
    const bool waiting = RepeatWaiting();
    if (!Busy() && !waiting && !zeroing_) return;
    series_->stop();
    progress()->cancel();
    // A stop counts as a zeroing stop only on zero-per-cell models outside energy mode before the
    // zeroing has finished. The half-made zeroing's cells are then dropped along with the zeroing
    // run.
    const bool inZeroing = ZeroPerCell() && exam()->GetParam().ResultType != dmEnergy && !zeroingDone_;
    if (inZeroing) {
        EmptyZeroCells();
        if (zeroing_) zeroing_->Stop();
        zeroing_.release();
    } else {
        exam()->Stop();
    }
    // Each stop leaves the instrument ready, forces a fresh reference and forgets the reference
    // cells.
    Instrument().setStatus(isReady);
    exam()->SetForceReference(true);
    referenceCells_.clear();
    afterStop(inZeroing || waiting);  // the finished runs of a series are kept
}

// ---------------------------------------------------------------- messages

void TFormKineticsScan::handleMessage(const ExamMessage& m) {
    // A message arriving while a question is open is held and dispatched again through this method
    // later; held messages return here without messageHandled.
    if (holdWhileAsking(m, [this](const ExamMessage& held) { handleMessage(held); })) return;
    trackProgress(m, *exam());
    // Messages the prompt handler takes do not reach the switch; messageHandled is still emitted
    // for them.
    if (!Prompts().handle(m, *exam())) {
        switch (m.id) {
        case WM_EXAM_POINT: onPoint(m); break;
        case WM_ZEROING_DONE: onZeroingDone(false); break;
        case WM_EXAM_DONE: onExamDone(); break;
        // A lost link ends the series, gives back the overlay menu and forces a new reference for
        // the next run.
        case WM_EXAM_LINK_LOST:
            series_->stop();
            overlayMenuEnabled_ = true;
            exam()->SetForceReference(true);
            Prompts().linkLost(m);
            break;
        default: break;  // the cells of one run share a page; the engine's steps
        }
    }
    emit messageHandled(m.id);
}

void TFormKineticsScan::handleZeroingMessage(const ExamMessage& m) {
    // Messages of the zeroing run go through the shared side-run handling, and its end arrives as
    // onZeroingDone(true).
    handleSideRunMessage(zeroing_, m, [this] { onZeroingDone(true); });
}

// Draws the stored point a run message names onto the current page and reports it in the status
// bar.
void TFormKineticsScan::onPoint(const ExamMessage& m) {
    Prompts().closeWaitBoxes();
    TKineticsPage* page = Current();
    if (!page) return;
    // The page takes the stored point the message names: the record keeps
    // what was measured.
    const std::optional<TExamPoint> point = exam()->Data->StoredPoint(m.index);
    // A message whose index names no stored point is ignored.
    if (!point) return;
    page->AppendPoint(*point);
    const TKineticsRecord& r = page->Record;
    // The value is read back from the record, so the status shows what the page stores; for
    // example, 12.7 s shows as "Time(s):12".
    const int i = r.Size() - 1;
    const double x = r.X(i);
    const double y = r.Value(i);
    const TKineticsExamParam& p = r.Param;
    overlayPoint(x, y);
    showStatus(QStringLiteral("Time(s):") + TKineticsPage::TimeText(x) + "  " +
               QString::fromLatin1(DataModeName(p.ResultType)) + ":" + TKineticsPage::ValueText(y, p.ResultDecimal));
}

TCurveWindow::RunSettings TFormKineticsScan::runSettings() const {
    const TKineticsExamParam& p = exam()->GetParam();
    // SaveMode 0 is passed as true; the other fields are the overlay setting, the run's file name
    // and the kinetics file type.
    return {p.Overlay, p.SaveMode == 0, p.KinetFileName, eftKinetics};
}

TExam& TFormKineticsScan::measuringRun() const { return *exam(); }

void TFormKineticsScan::startRunPage(TCurvePage& curve) {
    auto& page = static_cast<TKineticsPage&>(curve);
    // A run's page starts with the exam's current parameters, and with the sample and remarks of
    // the print settings when those exist.
    page.Record.Param = exam()->GetParam();
    if (ctx().printParam) {
        page.Record.Sample = ctx().printParam->Sample;
        page.Record.Remarks = ctx().printParam->Remarks;
    }
}

void TFormKineticsScan::completeRunPage(TCurvePage& curve) {
    auto& page = static_cast<TKineticsPage&>(curve);
    // Only a page that is not complete takes the exam's parameters; each completed run gets the
    // current time as its acquisition time.
    if (!page.Complete) page.SetParam(exam()->GetParam());
    page.Record.AcquiredAt = QDateTime::currentDateTime();
}

void TFormKineticsScan::onZeroingDone(bool fromZeroRun) {
    Prompts().closeWaitBoxes();
    if (fromZeroRun) {
        // A zeroing message that arrives after the zeroing run was released is ignored.
        if (!zeroing_) return;
        progress()->finish();
        zeroing_->Stop();
        zeroing_.release();
        Instrument().setStatus(isReady);
        InformationBox(this, UiText(QStringLiteral("M33"), QStringLiteral("Zeroing Complete!")));
        TKineticsExamParam p = exam()->GetParam();
        {
            auto l = Tables().lock();
            // The zero table becomes the shared zero points, and the zeroed cells become the
            // parameters' cells, the first one naming the run's cell.
            KineticsSharedState().ZeroPoints = Tables().KinZeroTable;
            p.SampleCells.assign(Tables().KinZeroCells.begin(), Tables().KinZeroCells.end());
        }
        if (!p.SampleCells.empty()) p.SampleCell = static_cast<uint16_t>(p.SampleCells.front());
        exam()->SetParam(p);
        zeroingDone_ = true;
    } else {
        // A zeroing step inside the run itself lets the exam continue and records the run's cells
        // as the zeroed cells.
        exam()->Resume();
        auto l = Tables().lock();
        const auto& cells = exam()->GetParam().SampleCells;
        Tables().KinZeroCells.assign(cells.begin(), cells.end());
    }
    // The result type is recorded after either kind of zeroing; ApplyParam compares it with a new
    // result type.
    KineticsSharedState().LastResultType = exam()->GetParam().ResultType;
}

void TFormKineticsScan::onExamDone() {
    KineticsSharedState().LastResultType = exam()->GetParam().ResultType;
    // A finished run clears the forced reference, so the next run can use the stored one.
    exam()->SetForceReference(false);
    endRun();
}

// --------------------------------------------------------------------- Zero

void TFormKineticsScan::ZeroCommand() {
    // Only zero-per-cell models zero here, and energy mode needs no zeroing.
    if (!ZeroPerCell()) return;
    if (StatusRefused()) return;
    const TKineticsExamParam p = exam()->GetParam();
    if (p.ResultType == dmEnergy) return;
    TFormCell dlg(Instrument().typeId(), ctx().instrument->Profile->CellCount, ToInts(p.SampleCells), this);
    if (RunDialog(dlg) != QDialog::Accepted) return;
    {
        auto l = Tables().lock();
        // The zeroing's wavelength, step and count are stored with its cells; ApplyParam later
        // checks new parameters against them.
        Tables().KinZeroWave = p.WaveLength;
        Tables().KinZeroCells = dlg.cells();
        Tables().KinZeroStep = p.TimeInternal;
        Tables().KinZeroTime = p.TimeCount;
    }
    // Until this zeroing finishes, a Stop is treated as stopping the zeroing.
    zeroingDone_ = false;
    auto* zero = zeroing_.create<TAutoZeroExam>(this, ctx().workstation->createPort(), ctx().instrument, this,
                                               &TFormKineticsScan::handleZeroingMessage);
    progress()->begin();
    // A zeroing run that fails to start cancels the progress, reports the failure and is released.
    if (!zero->Start3()) {
        progress()->cancel();
        Prompts().startFailed(*zero);
        zeroing_.release();
    }
}

// --------------------------------------------------------------- Parameters

void TFormKineticsScan::ParamCommand() {
    if (refuseWhenBusy()) return;
    TFormKineticsParam dlg(*ctx().instrument->Profile, exam()->GetParam(), this);
    if (RunDialog(dlg) != QDialog::Accepted) return;
    // Applies only parameters from an accepted dialog.
    ApplyParam(dlg.param());
}

void TFormKineticsScan::ApplyParam(const TKineticsExamParam& p) {
    // The previous parameters stand in for a last page that has none of its own.
    const TKineticsExamParam before = exam()->GetParam();
    exam()->SetParam(p);
    saveSettings();
    exam()->SetRunOption(1);
    // With no pages, one page is opened. On zero-per-cell models outside energy mode, the stored
    // zeroing must match the new wavelength, step and count, and the result type when one has been
    // recorded; otherwise the zeroed cells are dropped.
    if (PageCount() == 0) {
        OpenPage();
        refillMemo();
        if (ZeroPerCell() && p.ResultType != dmEnergy) {
            bool fits;
            {
                auto l = Tables().lock();
                const int lastMode = KineticsSharedState().LastResultType;
                // A negative LastResultType means none is recorded, so any result type fits.
                fits = p.WaveLength == Tables().KinZeroWave && p.TimeInternal == Tables().KinZeroStep &&
                       p.TimeCount == Tables().KinZeroTime && (lastMode < 0 || p.ResultType == lastMode);
            }
            if (!fits) {
                InformationBox(this, NoZeroingText() + " ");
                EmptyZeroCells();
            }
        }
        return;
    }
    TKineticsPage* last = Page(PageCount() - 1);
    const TKineticsExamParam ref = last->Param() ? *last->Param() : before;
    // An empty last page is selected and reused; one with data gets a new page after it. The
    // current page then takes axes from the new parameters.
    const auto openFresh = [&] {
        if (last->HoldsData()) OpenPage();
        else SelectPage(PageCount() - 1);
        Current()->SetAxesFrom(p);
    };
    // On other models the stored reference is dropped unless TestReferTimes stays at 1: 1 to 1
    // keeps it, while 2 to 2 or 1 to 3 drops it.
    if (!ZeroPerCell() && (p.TestReferTimes != ref.TestReferTimes || p.TestReferTimes != 1)) {
        EmptyZeroCells();
        exam()->SetForceReference(true);
    }
    // A change to any of these run settings starts the next readings on a fresh page.
    if (p.KinetFileName != ref.KinetFileName || p.TestReferTimes != ref.TestReferTimes ||
        p.ScanMode != ref.ScanMode || p.SaveMode != ref.SaveMode || p.ReapeatTimes != ref.ReapeatTimes ||
        p.TimeInterval != ref.TimeInterval || p.Overlay != ref.Overlay || p.ResultDecimal != ref.ResultDecimal) {
        openFresh();
        refillMemo();
    }
    // A timing change also invalidates the zeroing and the reference.
    if (TimingChanged(p, ref)) {
        openFresh();
        EmptyZeroCells();
        exam()->SetForceReference(true);
        refillMemo();
        return;
    }
    // A new display range alone is written into a complete page's record; the axes follow the
    // page's parameters when it has them, otherwise the new ones.
    if (p.ResultMin != ref.ResultMin || p.ResultMax != ref.ResultMax) {
        if (TKineticsPage* page = Current()) {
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
