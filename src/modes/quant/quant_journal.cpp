/*
 * Writes a quantitative run's parameters into a journal header as ini text and rebuilds a page
 * from that header and the journal's readings. DescribeQuantJournal starts from the parameter
 * section that QuantParamText produces and adds the run section. QuantRecordFromJournal reads the
 * same text back through QuantParamFromText, then lets the run section, when present, replace the
 * formulas, coefficient list and other values. It then files the readings under the run's kind and
 * evaluates each complete solution. Encoded/Decoded and WriteTexts/ReadTexts are used in pairs, so
 * writer and reader must change together.
 */
#include "modes/quant/quant_journal.h"

#include <charconv>
#include <string>

#include "modes/quant/quant_settings.h"
#include "records/ini_file.h"
#include "records/settings_fields.h"

namespace absorbix {

namespace {

// Writer and reader both use this section name; a header without it yields only what
// QuantParamFromText gives.
const std::string kRun = "QuantitativeRun";

// Percent-encoding leaves only ASCII (for example "a b" becomes "a%20b"), so the Latin-1
// conversion loses nothing and Decoded restores the UTF-8 text exactly.
QString Encoded(const QString& text) { return QString::fromLatin1(text.toUtf8().toPercentEncoding()); }

QString Decoded(const QString& text) { return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toLatin1())); }

// A list is stored as "<name>Count" followed by one key per entry, so ReadTexts knows how many
// keys to read.
void WriteTexts(IniFile& ini, const char* name, const QStringList& texts) {
    ini.writeInt(kRun, std::string(name) + "Count", static_cast<long>(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i)
        ini.writeString(kRun, settings::Key(name, static_cast<int>(i)), Encoded(texts[i]));
}

QStringList ReadTexts(const IniFile& ini, const char* name) {
    QStringList texts;
    // A missing count reads as 0, which gives an empty list.
    const int n = settings::ReadCount(ini, kRun, std::string(name) + "Count", 0);
    for (int i = 0; i < n; ++i) texts << Decoded(ini.readString(kRun, settings::Key(name, i)));
    return texts;
}

// A number written as its shortest exact text, read back as the same bits.
template <class T>
std::optional<T> ReadNumber(const IniFile& ini, const std::string& key) {
    if (!ini.hasKey(kRun, key)) return std::nullopt;
    const std::string text = ini.readString(kRun, key).toStdString();
    T value{};
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text that is only partly a number, such as "1.5x", gives nothing, just as a missing key
    // does.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

void DescribeQuantJournal(const TQuantRecord& page, TQuantKind kind, TJournalHeader& header) {
    const TQuantParam& p = page.Param;
    header.Mode = QLatin1String(kQuantJournalMode);
    IniFile ini;
    // The parameter text is loaded first, so the header holds that section in its own form and the
    // run keys are added to the same ini.
    ini.loadText(QuantParamText(p).toStdString());
    ini.writeInt(kRun, "Kind", kind);
    QStringList abs, conc;
    for (const TQuanFormula& f : p.AbsFormulaList) abs << f.Content;
    for (const TQuanConcFormula& f : p.ConcFormulas) conc << f.Content;
    WriteTexts(ini, "AbsFormula", abs);
    WriteTexts(ini, "ConcFormula", conc);
    WriteTexts(ini, "K", p.KList);
    ini.writeInt(kRun, "CalcTarget", p.CalcTarget);
    ini.writeInt(kRun, "CalcWay", p.CalcWay);
    ini.writeString(kRun, "R", settings::NumberText(p.R));
    ini.writeInt(kRun, "FirstCell", p.FirstCell);
    ini.writeString(kRun, "MethodName", Encoded(p.MethodName));
    ini.writeString(kRun, "Note", Encoded(p.Note));
    if (const std::optional<TConcRange> range = page.CurveRange()) {
        ini.writeString(kRun, "CurveLow", settings::NumberText(range->Low));
        ini.writeString(kRun, "CurveHigh", settings::NumberText(range->High));
    }
    header.Params = QByteArray::fromStdString(ini.text());
}

TQuantKind QuantJournalKind(const TJournalContents& journal) {
    IniFile ini;
    ini.loadText(journal.Header.Params.toStdString());
    // Only a stored qkUnknown gives unknowns; a missing key or any other number counts as
    // standards.
    return ini.readInt(kRun, "Kind", qkStandard) == qkUnknown ? qkUnknown : qkStandard;
}

TQuantRecord QuantRecordFromJournal(const TJournalContents& journal) {
    TQuantRecord record;
    TQuantParam& p = record.Param;
    p = QuantParamFromText(journal.Header.Params);
    IniFile ini;
    ini.loadText(journal.Header.Params.toStdString());
    std::optional<TConcRange> range;
    if (ini.hasSection(kRun)) {
        // The lists are cleared before refilling, so entries taken from the parameter text are
        // replaced rather than added to.
        p.AbsFormulaList.clear();
        for (const QString& f : ReadTexts(ini, "AbsFormula")) p.AbsFormulaList.push_back(TQuanFormula{f});
        p.ConcFormulas.clear();
        for (const QString& f : ReadTexts(ini, "ConcFormula")) p.ConcFormulas.push_back(TQuanConcFormula{f});
        p.KList = ReadTexts(ini, "K");
        p.CalcTarget = static_cast<uint8_t>(ini.readInt(kRun, "CalcTarget", p.CalcTarget));
        p.CalcWay = static_cast<uint8_t>(ini.readInt(kRun, "CalcWay", p.CalcWay));
        // Unlike the integer fields, a missing or unreadable R becomes 0 instead of keeping the
        // parameter text's value.
        p.R = ReadNumber<float>(ini, "R").value_or(0.0f);
        p.FirstCell = static_cast<uint16_t>(ini.readInt(kRun, "FirstCell", p.FirstCell));
        p.MethodName = Decoded(ini.readString(kRun, "MethodName"));
        p.Note = Decoded(ini.readString(kRun, "Note"));
        const auto low = ReadNumber<double>(ini, "CurveLow");
        const auto high = ReadNumber<double>(ini, "CurveHigh");
        // A range exists only when both ends read back as numbers.
        if (low && high) range = TConcRange{*low, *high};
    }
    const TQuantKind kind = QuantJournalKind(journal);
    record.Points(kind) = journal.Points;
    // At least 1 avoids division by zero; for example, 7 readings at 3 wavelengths give 2 complete
    // solutions, and the seventh reading stays without results.
    const size_t n = static_cast<size_t>(std::max(record.WaveCount(), 1));
    const int complete = static_cast<int>(journal.Points.size() / n);
    // The flag is true only for unknowns, and the range read from the header is passed to every
    // solution.
    for (int s = 0; s < complete; ++s) EvaluateSolution(record, kind, s, kind == qkUnknown, range);
    record.AcquiredAt = journal.LastWrite;
    return record;
}

}  // namespace absorbix
