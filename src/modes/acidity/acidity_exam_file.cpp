/*
 * Extends the exam file format for acidity runs. The readings section holds a count of readings,
 * the readings, then a count of acidity values and the values as singles; the parameter block
 * holds result settings, waves, formulas, reference and sample cells and method settings. Saving
 * refuses non-finite values and sizes beyond 32 bits, then writes through the base file with these
 * overrides supplying the section sizes and layouts. Loading reads values into a pending list that
 * CommitLoad moves into place and into the run's data and DiscardLoad drops, so values change only
 * on commit.
 */
#include "modes/acidity/acidity_exam_file.h"

#include <cmath>

#include "modes/acidity/acidity_exam_data.h"
#include "records/exam_data.h"

namespace absorbix {

namespace {

std::vector<int32_t> StoredCells(const TAcidityParam& p) {
    // An empty list stores the first sample cell alone, so the block always holds at least one
    // cell.
    if (p.SampleCells.empty()) return {p.FirstSampleCell};
    return p.SampleCells;
}

uint32_t TextBytes(const QString& s) { return static_cast<uint32_t>(TExamFile::StringFieldBytes(s).size()); }

}  // namespace

uint32_t TAcidityExamFile::ParamBlockSize(const TAcidityParam& p) {
    // The 38 fixed bytes are the eight 4-byte and three 2-byte fields of WriteParamBlock; 2 waves
    // and 1 cell with no formulas give 38 + 8 + 2 = 48.
    uint32_t size = 38 + 4 * static_cast<uint32_t>(p.Waves.size()) + 2 * static_cast<uint32_t>(StoredCells(p).size());
    for (const TFormula& f : p.Formulas) size += 8 + TextBytes(f.Title) + TextBytes(f.Content);
    return size;
}

uint32_t TAcidityExamFile::GetParamSize() const { return Params() ? ParamBlockSize(*Params()) : 0; }

bool TAcidityExamFile::SaveToFile(const QString& name, const TExamPointList& readings) {
    for (float v : values_)
        if (!std::isfinite(v))
            throw ExamFileError(name, QStringLiteral("Cannot save %1: an acidity value is not a number.").arg(name));
    // The 8 bytes are the two 4-byte counts WriteReadings puts before the readings and before the
    // values.
    const uint64_t size = uint64_t(readings.size()) * kReadingSize + 4 * uint64_t(values_.size()) + 8;
    // Header and time sections share the same 32-bit range, so they are taken off the limit first.
    if (size > 0xFFFFFFFFull - kHeaderSize - kTimeSize)
        throw ExamFileError(name, QStringLiteral("Cannot save %1: too many readings").arg(name));
    return TExamFile::SaveToFile(name, readings);
}

void TAcidityExamFile::CalcSections(const TExamPointList& readings) {
    TExamFile::CalcSections(readings);
    // Same size as SaveToFile checks, so the section size written matches what WriteReadings
    // produces.
    const uint64_t size = uint64_t(readings.size()) * kReadingSize + 4 * uint64_t(values_.size()) + 8;
    TExamFileSections& s = MutableSections();
    s.ReadingsSize = static_cast<uint32_t>(size);
    // The parameter block starts right after the enlarged readings section.
    s.ParamOffset = s.ReadingsOffset + s.ReadingsSize;
}

void TAcidityExamFile::WriteReadings(const TExamPointList& readings) {
    WriteInt(static_cast<uint32_t>(readings.size()), 4);
    TExamFile::WriteReadings(readings);
    WriteInt(static_cast<uint32_t>(values_.size()), 4);
    for (float v : values_) WriteSingle(v);
}

void TAcidityExamFile::ReadReadings() {
    PendingReadings.clear();
    pendingValues_.clear();
    const uint32_t size = Sections().ReadingsSize;
    // A zero-size section leaves both pending lists empty.
    if (size == 0) return;  // a file without a readings section holds neither
    // Fewer than 8 bytes cannot hold the two counts.
    if (size < 8) Damaged(QStringLiteral("the readings section is too short"));
    Seek(Sections().ReadingsOffset);
    const uint32_t n = ReadInt(4);
    CheckCount(n, kReadingSize);
    PendingReadings.reserve(n);
    for (uint32_t i = 0; i < n; ++i) PendingReadings.push_back(ReadReading());
    const uint32_t m = ReadInt(4);
    CheckCount(m, 4);
    // The counts must account for every byte of the section, neither more nor fewer.
    if (uint64_t(n) * kReadingSize + 4 * uint64_t(m) + 8 != size)
        Damaged(QStringLiteral("the readings section does not match its counts"));
    pendingValues_.reserve(m);
    for (uint32_t i = 0; i < m; ++i) {
        const float v = ReadSingle();
        // Kept to the rule saving enforces, so a loaded file never brings non-finite values.
        if (!std::isfinite(v)) Damaged(QStringLiteral("an acidity value is not a number"));
        pendingValues_.push_back(v);
    }
}

void TAcidityExamFile::CommitLoad() {
    // The base commit runs first, then the values are taken over.
    TExamFileOf::CommitLoad();
    values_ = std::move(pendingValues_);
    // A moved-from vector is valid but unspecified, so it is emptied explicitly.
    pendingValues_.clear();
    // Values go into the data only when it is acidity data; otherwise they stay in the file object
    // alone.
    if (auto* d = dynamic_cast<TAcidityExamData*>(Data())) {
        auto l = d->lock();
        for (float v : values_) d->AddAcidity(v);
    }
}

void TAcidityExamFile::DiscardLoad() {
    TExamFileOf::DiscardLoad();
    // Drops only the pending values, so values_ keeps what the last commit or save left.
    pendingValues_.clear();
}

void TAcidityExamFile::WriteParamBlock(const TAcidityParam& p) {
    WriteInt(p.ResultType, 4);
    WriteInt(p.ResultDecimal, 4);
    WriteInt(p.ScanSpeed, 4);
    WriteInt(static_cast<uint32_t>(p.Waves.size()), 4);
    for (int32_t w : p.Waves) WriteInt(static_cast<uint32_t>(w), 4);
    WriteInt(static_cast<uint32_t>(p.Formulas.size()), 4);
    for (const TFormula& f : p.Formulas) {
        WriteString(f.Title);
        WriteString(f.Content);
    }
    WriteInt(p.ReferScanRepeat ? 1 : 0, 2);
    WriteInt(p.ReferCellNo, 2);
    const std::vector<int32_t> cells = StoredCells(p);
    WriteInt(static_cast<uint32_t>(cells.size()), 2);
    for (int32_t c : cells) WriteInt(static_cast<uint32_t>(c), 2);
    WriteInt(p.ExamMethod, 4);
    WriteInt(p.ConcUnit, 4);
    WriteInt(p.ZeroInsert ? 1 : 0, 4);
}

void TAcidityExamFile::ReadParamBlock(TAcidityParam& p) {
    // Fields are read in exactly the order and widths WriteParamBlock writes them.
    p.ResultType = static_cast<uint8_t>(ReadInt(4));
    p.ResultDecimal = static_cast<uint16_t>(ReadInt(4));
    p.ScanSpeed = static_cast<uint8_t>(ReadInt(4));
    const uint32_t n = ReadInt(4);
    CheckCount(n, 4);
    p.Waves.clear();
    for (uint32_t i = 0; i < n; ++i) p.Waves.push_back(static_cast<int32_t>(ReadInt(4)));
    const uint32_t f = ReadInt(4);
    // Bounded against 8 bytes per formula, the same 8 that ParamBlockSize counts for each one.
    CheckCount(f, 8);
    p.Formulas.clear();
    for (uint32_t i = 0; i < f; ++i) {
        TFormula formula;
        formula.Title = ReadString();
        formula.Content = ReadString();
        p.Formulas.push_back(formula);
    }
    // Only the low byte of the 2-byte field decides the flag.
    p.ReferScanRepeat = (ReadInt(2) & 0xFF) != 0;
    p.ReferCellNo = static_cast<uint16_t>(ReadInt(2));
    const uint32_t k = ReadInt(2);
    CheckCount(k, 2);
    p.SampleCells.clear();
    for (uint32_t i = 0; i < k; ++i) p.SampleCells.push_back(static_cast<int32_t>(ReadInt(2)));
    // The first stored cell becomes FirstSampleCell, matching how StoredCells writes a single
    // first cell.
    if (!p.SampleCells.empty()) p.FirstSampleCell = static_cast<uint16_t>(p.SampleCells.front());
    p.ExamMethod = static_cast<uint8_t>(ReadInt(4));
    p.ConcUnit = static_cast<uint8_t>(ReadInt(4));
    p.ZeroInsert = (ReadInt(4) & 0xFF) != 0;
}

// Starts from empty wave, formula and cell lists with fixed scan, save, repeat and interval
// settings and the default acidity file path in the program folder.
TAcidityParam TAcidityExamFile::LoadedDefaults() const {
    TAcidityParam p;
    p.Waves.clear();
    p.Formulas.clear();
    p.SampleCells.clear();
    p.ScanMode = 0;
    p.SaveMode = 2;
    p.ReapeatTimes = 3;
    p.TimeInterval = 3;
    p.AcidityFileName = DefaultExamFilePath(ProgramFolder(), eftAcidity);
    return p;
}

}  // namespace absorbix
