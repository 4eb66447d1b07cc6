/*
 * Reads and writes the readings and parameter sections that the quantitative data and method files
 * share, for both container bases through one template. A save sizes both sections first, fills
 * the section table, then writes header, time, point lists, result lists and parameters in that
 * order. The subclass's WithUnknowns decides whether the unknowns' lists are included, and
 * StoredCalcWay decides what CalcWay is written as. A load reads into pendingLists_, which
 * CommitLoad moves into lists_ and DiscardLoad drops, so Lists() changes only on a commit.
 */
#include "modes/quant/quant_file_sections.h"

#include <cmath>
#include <limits>

namespace absorbix {

namespace {

// A stored result is 12 bytes: a reserved 4-byte word and two 4-byte singles.
constexpr uint32_t kResultSize = 12;

// A string's length in ParamBlockSize: a 4-byte prefix plus the size of StringFieldBytes for it.
uint32_t TextBytes(const QString& s) { return 4 + static_cast<uint32_t>(TExamFile::StringFieldBytes(s).size()); }

// An empty cell list is stored as the single cell FirstCell, and both size and write use this, so
// they agree: {} with FirstCell 3 stores {3}.
std::vector<int32_t> StoredCells(const std::vector<int32_t>& cells, uint16_t firstCell) {
    if (cells.empty()) return {firstCell};
    return cells;
}

// Missing becomes a quiet NaN, and on read any non-finite single, NaN or infinity, becomes missing
// again.
float Stored(const std::optional<float>& v) { return v ? *v : std::numeric_limits<float>::quiet_NaN(); }

std::optional<float> Loaded(float v) {
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

template <class Base>
uint32_t TQuantFileSections<Base>::ParamBlockSize(const TQuantParam& p) {
    // Must match WriteParamBlock byte for byte. It counts three 4-byte ints and MethodName, then a
    // 4-byte count before each list, and at the end 4 × 5 + 2 for PowerCount, CalcTarget,
    // ConcUnit, CalcWay, ZeroInsert and the 2-byte ReferCellNo.
    uint32_t size = 4 * 3 + TextBytes(p.MethodName);
    size += 4 + 4 * static_cast<uint32_t>(p.Waves.size());
    size += 4;
    for (const TQuanFormula& f : p.AbsFormulaList) size += TextBytes(f.Content);
    size += 4;
    for (const TQuanConcFormula& f : p.ConcFormulas) size += TextBytes(f.Content);
    // The 4 × 2 is ExamMethod and ReferScanRepeat, written before Note.
    size += 4 * 2 + TextBytes(p.Note);
    size += 4;
    for (const QString& k : p.KList) size += TextBytes(k);
    size += 4 * 5 + 2;
    // Each cell list costs a 2-byte count plus 2 bytes per cell, measured after the empty-list
    // substitution.
    size += 2 + 2 * static_cast<uint32_t>(StoredCells(p.StandardCells, p.FirstCell).size());
    size += 2 + 2 * static_cast<uint32_t>(StoredCells(p.UnknownCells, p.FirstCell).size());
    return size;
}

template <class Base>
uint32_t TQuantFileSections<Base>::GetParamSize() const {
    // 0 when no parameters are set.
    return this->Params() ? ParamBlockSize(*this->Params()) : 0;
}

template <class Base>
void TQuantFileSections<Base>::SaveQuant(const QString& name, const TQuantParam& p, const TQuantLists& lists) {
    const bool unknowns = WithUnknowns();
    // Sizes are 64-bit so the total can be checked before being narrowed to u32.
    const uint64_t points = lists.StandardPoints.size() + (unknowns ? lists.UnknownPoints.size() : 0);
    const uint64_t results = lists.StandardResults.size() + (unknowns ? lists.UnknownResults.size() : 0);
    // The 16 or 8 covers the four or two 4-byte list counts.
    const uint64_t readings = points * TExamFile::kReadingSize + results * kResultSize + (unknowns ? 16 : 8);
    const uint64_t params = ParamBlockSize(p);
    // The sections must fit in 32 bits after the header and time section, so every offset and size
    // stays a u32. Otherwise nothing is written and ExamFileError is thrown.
    if (readings + params > 0xFFFFFFFFull - TExamFile::kHeaderSize - TExamFile::kTimeSize)
        throw ExamFileError(name, QStringLiteral("Cannot save %1: too many readings").arg(name));
    this->SetParams(p);
    // Set before writing, because WriteParamBlock writes savedCalcWay_ in place of p.CalcWay: 0 or
    // p.CalcWay for a data file, always 1 for a method.
    savedCalcWay_ = StoredCalcWay(p, lists);
    this->BeginSave(name);
    TExamFileSections& s = this->MutableSections();
    // The sections follow one another: time at the end of the header, readings after time,
    // parameters after readings.
    s.TimeOffset = TExamFile::kHeaderSize;
    s.TimeSize = TExamFile::kTimeSize;
    s.ReadingsOffset = TExamFile::kHeaderSize + TExamFile::kTimeSize;
    s.ReadingsSize = static_cast<uint32_t>(readings);
    s.ParamOffset = s.ReadingsOffset + s.ReadingsSize;
    s.ParamSize = static_cast<uint32_t>(params);
    this->WriteHeader();
    this->WriteExamTime();
    // All point lists come before all result lists, the order ReadReadings expects.
    WritePoints(lists.StandardPoints);
    if (unknowns) WritePoints(lists.UnknownPoints);
    WriteResults(lists.StandardResults);
    if (unknowns) WriteResults(lists.UnknownResults);
    this->WriteParams();
    this->FinishSave(name);
}

template <class Base>
void TQuantFileSections<Base>::WritePoints(const TExamPointList& points) {
    this->WriteInt(static_cast<uint32_t>(points.size()), 4);
    for (const TExamPoint& p : points) this->WriteReading(p);
}

template <class Base>
void TQuantFileSections<Base>::WriteResults(const std::vector<TQuantResult>& results) {
    this->WriteInt(static_cast<uint32_t>(results.size()), 4);
    for (const TQuantResult& r : results) {
        // The reserved word is always 0, and ReadResults skips it.
        this->WriteInt(0, 4);
        this->WriteSingle(Stored(r.Abs));
        this->WriteSingle(Stored(r.Conc));
    }
}

template <class Base>
void TQuantFileSections<Base>::WriteParamBlock(const TQuantParam& p) {
    this->WriteInt(p.ResultType, 4);
    this->WriteInt(p.ResultDecimal, 4);
    this->WriteInt(p.ScanSpeed, 4);
    this->WriteString(p.MethodName);
    this->WriteInt(static_cast<uint32_t>(p.Waves.size()), 4);
    for (int32_t w : p.Waves) this->WriteInt(static_cast<uint32_t>(w), 4);
    this->WriteInt(static_cast<uint32_t>(p.AbsFormulaList.size()), 4);
    for (const TQuanFormula& f : p.AbsFormulaList) this->WriteString(f.Content);
    this->WriteInt(static_cast<uint32_t>(p.ConcFormulas.size()), 4);
    for (const TQuanConcFormula& f : p.ConcFormulas) this->WriteString(f.Content);
    this->WriteInt(p.ExamMethod, 4);
    // Booleans are written as a 4-byte 0 or 1.
    this->WriteInt(p.ReferScanRepeat ? 1 : 0, 4);
    this->WriteString(p.Note);
    this->WriteInt(static_cast<uint32_t>(p.KList.size()), 4);
    for (const QString& k : p.KList) this->WriteString(k);
    this->WriteInt(p.PowerCount, 4);
    this->WriteInt(p.CalcTarget, 4);
    this->WriteInt(p.ConcUnit, 4);
    this->WriteInt(savedCalcWay_, 4);
    this->WriteInt(p.ZeroInsert ? 1 : 0, 4);
    this->WriteInt(p.ReferCellNo, 2);
    for (const auto* cells : {&p.StandardCells, &p.UnknownCells}) {
        const std::vector<int32_t> stored = StoredCells(*cells, p.FirstCell);
        this->WriteInt(static_cast<uint32_t>(stored.size()), 2);
        for (int32_t c : stored) this->WriteInt(static_cast<uint32_t>(c), 2);
    }
}

template <class Base>
TQuantParam TQuantFileSections<Base>::LoadedDefaults() const {
    // Starts from a default TQuantParam but empties every list, because ReadParamBlock appends to
    // them.
    TQuantParam p;
    p.Waves.clear();
    p.KList.clear();
    p.StandardCells.clear();
    p.UnknownCells.clear();
    p.AbsFormulaList.clear();
    p.ConcFormulas.clear();
    p.R = 0;
    p.ScanMode = 0;
    p.SaveMode = 2;
    p.ReapeatTimes = LoadedRepeatTimes();
    p.TimeInterval = 3;
    p.QuantFileName = DefaultExamFilePath(this->ProgramFolder(), eftQuant);
    return p;
}

template <class Base>
void TQuantFileSections<Base>::ReadParamBlock(TQuantParam& p) {
    // The narrowing casts keep only the low bits, so a stored ResultType of 0x105 reads as 5.
    p.ResultType = static_cast<uint8_t>(this->ReadInt(4));
    p.ResultDecimal = static_cast<uint16_t>(this->ReadInt(4));
    p.ScanSpeed = static_cast<uint8_t>(this->ReadInt(4));
    p.MethodName = this->ReadString();
    const uint32_t w = this->ReadInt(4);
    // Each count goes through CheckCount with its per-item size before any item is read.
    this->CheckCount(w, 4);
    for (uint32_t i = 0; i < w; ++i) p.Waves.push_back(static_cast<int32_t>(this->ReadInt(4)));
    const uint32_t f = this->ReadInt(4);
    this->CheckCount(f, 4);
    for (uint32_t i = 0; i < f; ++i) p.AbsFormulaList.push_back(TQuanFormula{this->ReadString()});
    const uint32_t g = this->ReadInt(4);
    this->CheckCount(g, 4);
    for (uint32_t i = 0; i < g; ++i) p.ConcFormulas.push_back(TQuanConcFormula{this->ReadString()});
    p.ExamMethod = static_cast<uint8_t>(this->ReadInt(4));
    // Only the low byte decides the flag, so 0x100 reads as false.
    p.ReferScanRepeat = (this->ReadInt(4) & 0xFF) != 0;
    p.Note = this->ReadString();
    const uint32_t k = this->ReadInt(4);
    this->CheckCount(k, 4);
    for (uint32_t i = 0; i < k; ++i) p.KList << this->ReadString();
    p.PowerCount = static_cast<uint16_t>(this->ReadInt(4));
    p.CalcTarget = static_cast<uint8_t>(this->ReadInt(4));
    p.ConcUnit = static_cast<uint8_t>(this->ReadInt(4));
    p.CalcWay = static_cast<uint8_t>(this->ReadInt(4));
    p.ZeroInsert = (this->ReadInt(4) & 0xFF) != 0;
    p.ReferCellNo = static_cast<uint16_t>(this->ReadInt(2));
    for (auto* cells : {&p.StandardCells, &p.UnknownCells}) {
        const uint32_t n = this->ReadInt(2);
        this->CheckCount(n, 2);
        for (uint32_t i = 0; i < n; ++i) cells->push_back(static_cast<int32_t>(this->ReadInt(2)));
    }
    // FirstCell comes from the unknown cells when there are any, else from the standard cells,
    // else it keeps its default. An empty list was saved as FirstCell, so the value round-trips.
    if (!p.UnknownCells.empty()) p.FirstCell = static_cast<uint16_t>(p.UnknownCells.front());
    else if (!p.StandardCells.empty()) p.FirstCell = static_cast<uint16_t>(p.StandardCells.front());
}

template <class Base>
TExamPointList TQuantFileSections<Base>::ReadPoints() {
    const uint32_t n = this->ReadInt(4);
    this->CheckCount(n, TExamFile::kReadingSize);
    TExamPointList points;
    // The reserve follows CheckCount, so it is sized only from a count that has passed the check.
    points.reserve(n);
    for (uint32_t i = 0; i < n; ++i) points.push_back(this->ReadReading());
    return points;
}

template <class Base>
std::vector<TQuantResult> TQuantFileSections<Base>::ReadResults() {
    const uint32_t n = this->ReadInt(4);
    this->CheckCount(n, kResultSize);
    std::vector<TQuantResult> results;
    results.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        this->ReadInt(4);  // reserved
        TQuantResult r;
        r.Abs = Loaded(this->ReadSingle());
        r.Conc = Loaded(this->ReadSingle());
        results.push_back(r);
    }
    return results;
}

template <class Base>
void TQuantFileSections<Base>::ReadReadings() {
    pendingLists_ = TQuantLists{};
    // An empty readings section loads empty lists.
    if (this->Sections().ReadingsSize == 0) return;
    this->Seek(this->Sections().ReadingsOffset);
    // Reads in the same order SaveQuant wrote, so the data file and method file layouts must match
    // WithUnknowns.
    const bool unknowns = WithUnknowns();
    pendingLists_.StandardPoints = ReadPoints();
    if (unknowns) pendingLists_.UnknownPoints = ReadPoints();
    pendingLists_.StandardResults = ReadResults();
    if (unknowns) pendingLists_.UnknownResults = ReadResults();
}

template <class Base>
void TQuantFileSections<Base>::CommitLoad() {
    // The base commits first, then the pending lists replace the last load's lists and the pending
    // slot is cleared.
    Base::CommitLoad();
    lists_ = std::move(pendingLists_);
    pendingLists_ = TQuantLists{};
}

template <class Base>
void TQuantFileSections<Base>::DiscardLoad() {
    Base::DiscardLoad();
    pendingLists_ = TQuantLists{};
}

// Explicit instantiations for the two file kinds, matching the header's extern declarations.
template class TQuantFileSections<TExamFileOf<TQuantParam>>;
template class TQuantFileSections<TExamMethod<TQuantParam>>;

}  // namespace absorbix
