/*
 * Drives a quantitative run on the fixed-wavelength base and keeps its page (standards, unknowns,
 * parameters, curve) in TQuantExamData, touched only under Data->lock(). Parameter, page and mode
 * changes go through SetParam, UsePage and SetMode, and each one ends in PrepareSetup, which
 * copies the page's parameters into Setup for the next queue. During a run, ReadingComplete
 * appends each finished reading to the current mode's point list. ProceedFormulaCalc then
 * evaluates the solution those points complete and posts its absorbances and concentrations. Loads
 * build a fresh page, reset the run, install the page and post its wave count and curve state,
 * while ReplayPoints reposts a page without changing it.
 */
#include "modes/quant/quant_exam.h"

#include <cmath>
#include <limits>

#include "instrument/instrument_tables.h"
#include "modes/quant/quant_journal.h"
#include "modes/quant/quant_record_file.h"
#include "records/program_folder.h"

namespace absorbix {

namespace {

// C x 100000 rounded to the nearest integer, halves to even, pinned to the
// 32 bits a message parameter holds.
int64_t RoundedScaled(double value) {
    // nearbyint follows the current rounding mode, which is round-to-nearest-even by default, so
    // 0.123456 scales to 12345.6 and becomes 12346.
    const double scaled = std::nearbyint(value * 100000.0);
    constexpr double kMax = 2147483647.0;
    // A NaN input gives a NaN here and is sent as 0, while infinities fall into the clamps below.
    if (std::isnan(scaled)) return 0;
    // Pinned to the int32 range: a concentration of 30000 scales to 3e9 and is sent as 2147483647.
    if (scaled >= kMax) return static_cast<int64_t>(kMax);
    if (scaled <= -kMax - 1) return static_cast<int64_t>(-kMax - 1);
    return static_cast<int64_t>(scaled);
}

// Sent as the double field of a message when an absorbance or concentration is missing, beside a
// scaled value of 0.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TQuantExam::TQuantExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument,
                       ExamOwner* owner, const QString& programFolder)
    : TFixedWaveExam(std::move(port), std::move(instrument), owner), programFolder_(programFolder) {
    ExamKind = ekQuant;
    Data = std::make_unique<TQuantExamData>();
    Data->SetEndTime(QDateTime::currentDateTime());
    // The journal folder is set only when a program folder is given.
    if (!programFolder_.isEmpty()) SetJournalFolder(ProgramFolder(programFolder_).tempDir());
    // Data must already exist here, because LoadDefaults reaches it through SetParam and
    // PrepareSetup.
    LoadDefaults();
}

TQuantExam::~TQuantExam() { Release(); }

// Builds the header from the page and mode under the data lock, and always reports success.
bool TQuantExam::DescribeJournal(TJournalHeader& header) const {
    auto l = Data->lock();
    DescribeQuantJournal(QuantData().Page, QuantData().Mode, header);
    return true;
}

void TQuantExam::LoadDefaults() {
    // Without an instrument or a profile, the defaults are built for zero cells.
    const int cells = Instrument && Instrument->Profile ? Instrument->Profile->CellCount : 0;
    SetParam(TQuantParam::Defaults(profileTypeId(), cells, programFolder_));
}

// The data mode is set on the shared data (under the lock) and on the run's own DataMode.
// PrepareSetup takes the lock itself, so it is called only after the scope has closed.
void TQuantExam::SetParam(const TQuantParam& param) {
    {
        auto l = Data->lock();
        QuantData().Page.Param = param;
        Data->SetDataMode(param.ResultType);
    }
    DataMode = param.ResultType;
    PrepareSetup();
}

TQuantParam TQuantExam::GetParam() const {
    auto l = Data->lock();
    return QuantData().Page.Param;
}

void TQuantExam::SetMode(TQuantKind mode) {
    {
        auto l = Data->lock();
        QuantData().Mode = mode;
    }
    PrepareSetup();
}

TQuantKind TQuantExam::Mode() const {
    auto l = Data->lock();
    return QuantData().Mode;
}

TQuantRecord TQuantExam::Page() const {
    auto l = Data->lock();
    return QuantData().Page;
}

void TQuantExam::UsePage(const TQuantRecord& page) {
    {
        auto l = Data->lock();
        QuantData().Page = page;
        Data->SetDataMode(page.Param.ResultType);
    }
    DataMode = page.Param.ResultType;
    ForceReference = true;
    PrepareSetup();
}

// In unknown mode the value is stored with no refit and None is returned. Any other mode treats s
// as a standard and returns the fault of the refit.
TCurveFault TQuantExam::PutResultValue(int s, std::optional<float> conc) {
    auto l = Data->lock();
    TQuantRecord& page = QuantData().Page;
    if (QuantData().Mode == qkUnknown) {
        SetUnknownConc(page, s, conc);
        return TCurveFault::None;
    }
    return EnterStandardConc(page, s, conc);
}

void TQuantExam::DeleteResult(int index, int mode) {
    auto l = Data->lock();
    // Any mode other than qkUnknown removes a standard.
    RemoveSolution(QuantData().Page, mode == qkUnknown ? qkUnknown : qkStandard, index);
}

TCurveFault TQuantExam::FitTablePoints() {
    auto l = Data->lock();
    return FitCurve(QuantData().Page);
}

std::optional<double> TQuantExam::CurveValue(double conc) const {
    auto l = Data->lock();
    return absorbix::CurveValue(QuantData().Page.Param.KList, conc);
}

bool TQuantExam::LoadFromFile(const QString& fileName) {
    std::optional<TQuantRecord> page = TryLoadQuantRecord(fileName, programFolder_);
    if (!page) return false;
    // The fault is computed before Reset and UsePage so that its text can travel in the curve
    // message posted below.
    const TCurveFault fault = CurveAfterLoad(*page, false);
    Reset();
    UsePage(*page);
    // A data file clears the method flag, while LoadMethod sets it.
    methodLoaded_ = false;
    post(WM_QUANT_WAVES, page->WaveCount());
    // The first parameter is 1 when the page has a curve, and the string is the fault text.
    post(ExamMessage{WM_QUANT_CURVE, page->HasCurve() ? 1 : 0, 0, CurveFaultText(fault).toStdString()});
    return true;
}

bool TQuantExam::LoadMethod(const QString& fileName) {
    std::optional<TQuantRecord> page = TryLoadQuantMethod(fileName, programFolder_);
    if (!page) return false;
    const TCurveFault fault = CurveAfterLoad(*page, true);
    Reset();
    UsePage(*page);
    methodLoaded_ = true;
    post(WM_QUANT_WAVES, page->WaveCount());
    post(ExamMessage{WM_QUANT_METHOD, page->HasCurve() ? 1 : 0, 0, CurveFaultText(fault).toStdString()});
    return true;
}

bool TQuantExam::SaveToFileEx(const QString& fileName) {
    // Saves a copy taken under the lock, so the file is written without holding it.
    SaveQuantRecord(fileName, Page());
    return true;
}

bool TQuantExam::SaveMethod(const QString& fileName) {
    const TQuantRecord page = Page();
    // Without a curve, nothing is written.
    if (!page.HasCurve()) return false;
    SaveQuantMethod(fileName, page);
    return true;
}

// Parameters and mode are copied under the lock, and Setup is filled outside it. The sample cells
// follow the mode: unknowns take UnknownCells and every other mode takes StandardCells.
void TQuantExam::PrepareSetup() {
    TQuantParam p;
    TQuantKind mode;
    {
        auto l = Data->lock();
        p = QuantData().Page.Param;
        mode = QuantData().Mode;
    }
    Setup.Waves = p.Waves;
    Setup.SampleCells = mode == qkUnknown ? p.UnknownCells : p.StandardCells;
    Setup.CorrectionCells = correctionCells_;
    Setup.FirstSampleCell = p.FirstCell;
    Setup.ReferCellNo = p.ReferCellNo;
    Setup.ScanSpeed = p.ScanSpeed;
    Setup.ReferScanRepeat = p.ReferScanRepeat;
    Setup.ResultType = p.ResultType;
    Setup.SpeedWithCellChanger = false;
    Setup.CopiedReferenceMeasure = ctSingleExam;
}

std::vector<QString> TQuantExam::FormulaTexts() const {
    auto l = Data->lock();
    std::vector<QString> texts;
    for (const TQuanFormula& f : QuantData().Page.Param.AbsFormulaList) texts.push_back(f.Content);
    return texts;
}

TZeroSet TQuantExam::ZeroSet() const {
    InstrumentTables& t = Tables();
    auto l = t.lock();
    return TZeroSet{t.QuantZeroTable, t.QuantZeroCells, t.QuantZeroWaves};
}

void TQuantExam::ReadingComplete(int index) {
    auto l = Data->lock();
    // An index outside Data->Points is ignored. Otherwise the reading is copied to the end of the
    // mode's list, so that list grows in measuring order.
    if (!TExamData::InRange(index, Data->Points)) return;
    TQuantExamData& d = QuantData();
    d.Page.Points(d.Mode).push_back(Data->Points[static_cast<size_t>(index)]);
}

void TQuantExam::ProceedFormulaCalc(const TExamCmd& cmd) {
    TSolutionValues v;
    {
        auto l = Data->lock();
        TQuantExamData& d = QuantData();
        TQuantRecord& page = d.Page;
        // n is at least 1, so a page without wavelengths never divides by zero.
        const int n = std::max(page.WaveCount(), 1);
        // s is the last solution the mode's points reach. With 2 wavelengths and 5 points, (5 + 1)
        // / 2 - 1 = 2, the third solution. With no points, s is -1.
        const int s = static_cast<int>((page.Points(d.Mode).size() + static_cast<size_t>(n) - 1) / static_cast<size_t>(n)) - 1;
        // Only a solution the run has just measured gets a concentration.
        v = EvaluateSolution(page, d.Mode, s, cmd.kind() == ctFormulaCalc && d.Mode == qkUnknown);
    }
    // Posting runs after the lock is released.
    PostSolution(v);
}

void TQuantExam::PostSolution(const TSolutionValues& v) {
    for (size_t i = 0; i < v.Abs.size(); ++i) {
        const auto& a = v.Abs[i];
        // One message per absorbance formula, carrying the formula index, the scaled value (0 when
        // missing), the value itself or NaN, and the solution.
        post(WM_QUANT_ABS, static_cast<int64_t>(i), a ? ScaledValue(*a) : 0, a ? *a : kNoValue, v.Solution);
    }
    for (size_t j = 0; j < v.Conc.size(); ++j) {
        const auto& c = v.Conc[j];
        // The first parameter numbers the solution from 1, and the second carries RoundedScaled,
        // so 1.5 becomes 150000.
        ExamMessage m{WM_QUANT_CONC, v.Solution + 1, c ? RoundedScaled(*c) : 0, {}, c ? *c : kNoValue, v.Solution};
        // Only the last concentration, when it is missing, carries the fault text, so the reason
        // appears once per solution.
        if (!c && j + 1 == v.Conc.size()) m.text = CurveFaultText(v.ConcFault).toStdString();
        post(m);
    }
}

void TQuantExam::ReplayPoints() {
    // Works on copies of the page and the mode, so no lock is held while posting.
    const TQuantRecord page = Page();
    const TQuantKind kind = Mode();
    const int n = page.WaveCount();
    for (int s = 0; s < page.SolutionCount(kind); ++s) {
        for (int w = 0; w < n; ++w) {
            // Points are laid out solution by solution: with 3 wavelengths, solution 2 at
            // wavelength 1 is point 2 × 3 + 1 = 7.
            const size_t i = static_cast<size_t>(s) * static_cast<size_t>(n) + static_cast<size_t>(w);
            // A short point list ends this solution's readings, but its results are still posted.
            if (i >= page.Points(kind).size()) break;
            // A reading without a value (a damaged file) is not reported.
            const std::optional<double> reading = page.Reading(kind, s, w);
            if (!reading) continue;
            const double value = *reading;
            post(WM_EXAM_POINT, page.Points(kind)[i].X, FloatBits(static_cast<float>(value)), value,
                 static_cast<int32_t>(i));
        }
        TSolutionValues v;
        v.Solution = s;
        for (int f = 0; f < page.FormulaCount(); ++f) {
            // Results use the same layout per formula: with 2 formulas, solution 2 starts at entry
            // 4, and an entry past the list posts as missing.
            const size_t at = static_cast<size_t>(s * page.FormulaCount() + f);
            const auto& abs = at < page.Results(kind).size() ? page.Results(kind)[at].Abs : std::nullopt;
            v.Abs.push_back(abs ? std::optional<double>(*abs) : std::nullopt);
        }
        // A concentration is posted only when the solution's own result has one, so unlike
        // ProceedFormulaCalc no fault text is sent for a missing value.
        if (const TQuantResult* own = page.Result(kind, s); own && own->Conc) v.Conc.push_back(*own->Conc);
        PostSolution(v);
    }
}

void TQuantExam::Finished() {
    // The base finishes first, and only then is the page stamped with the data's end time.
    TFixedWaveExam::Finished();
    auto l = Data->lock();
    QuantData().Page.AcquiredAt = Data->EndTime;
}

}  // namespace absorbix
