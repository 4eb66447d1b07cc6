// info and export: data files as JSON, CSV or a spreadsheet.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstring>
#include <optional>

#include "cli/cli_command.h"
#include "cli/acidity_files.h"
#include "cli/dnaprot_files.h"
#include "cli/kinetics_files.h"
#include "cli/pesticide_files.h"
#include "cli/photometric_files.h"
#include "cli/quant_files.h"
#include "cli/spectrum_files.h"
#include "modes/acidity/acidity_table.h"
#include "modes/dnaprot/dnaprot_table.h"
#include "modes/kinetics/kinetics_record_table.h"
#include "modes/pesticide/pesticide_table.h"
#include "modes/photometric/photometric_table.h"
#include "modes/acidity/acidity_export.h"
#include "modes/dnaprot/dnaprot_export.h"
#include "modes/kinetics/kinetics_export.h"
#include "modes/pesticide/pesticide_export.h"
#include "modes/photometric/photometric_export.h"
#include "modes/quant/quant_export.h"
#include "modes/spectrum/spectrum_export.h"
#include "records/exam_file.h"
#include "records/export_file.h"
#include "records/file_error.h"
#include "records/result_format.h"

namespace absorbix::cli {
namespace {

// Builds an unsigned little-endian value of width bytes starting at at, working from the last byte
// down. For the bytes 0x01 0x02 at width 2, i=1 gives 0x02 and i=0 gives 0x0201, which is 513. The
// caller must keep at+width inside b.
uint32_t LE(const QByteArray& b, qsizetype at, int width) {
    uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i) v = v << 8 | uint8_t(b[at + i]);
    return v;
}

// Copies the bits of the four little-endian bytes into a float with memcpy, so the stored IEEE
// pattern is taken as it is and not converted as an integer.
float LEFloat(const QByteArray& b, qsizetype at) {
    const uint32_t bits = LE(b, at, 4);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Method files share the data files' container under their own extension.
bool IsQuantMethod(const QString& name) { return QFileInfo(name).suffix().compare("qmtd", Qt::CaseInsensitive) == 0; }

// The file kind by extension; 0 for an unknown one.
int TypeCodeOf(const QString& name) {
    // The extension is lowercased and compared with each kind code from eftSpectrum through
    // eftAcidity, so "A.KND" and "a.knd" give the same code. Callers read 0 as no data kind and
    // test IsQuantMethod separately.
    const QString ext = QFileInfo(name).suffix().toLower();
    for (int code = eftSpectrum; code <= eftAcidity; ++code)
        if (ExamFileExtension(code) == ext) return code;
    return 0;
}

// Holds both the raw ResultType and its DataModeName, so readers get the stored code and its name.
// The keys match the parameter members.
QJsonObject SpectrumParamJson(const TSpectrumExamParam& p) {
    return QJsonObject{{"ResultType", p.ResultType},
                       {"DataMode", DataModeName(p.ResultType)},
                       {"ResultDecimal", p.ResultDecimal},
                       {"ScanSpeed", p.ScanSpeed},
                       {"WaveMin", p.WaveMin},
                       {"WaveMax", p.WaveMax},
                       {"ResultMin", double(p.ResultMin)},
                       {"ResultMax", p.ResultMax},
                       {"Stepping", p.Stepping},
                       {"TestReferTimes", p.TestReferTimes},
                       {"ReferCellNo", p.ReferCellNo},
                       {"SampleCell", p.SampleCell}};
}

// The kinetics counterpart of SpectrumParamJson, with one WaveLength and the time grid
// (TimeInternal, TimeCount) in place of the wavelength range and Stepping.
QJsonObject KineticsParamJson(const TKineticsExamParam& p) {
    return QJsonObject{{"ResultType", p.ResultType},
                       {"DataMode", DataModeName(p.ResultType)},
                       {"ResultDecimal", p.ResultDecimal},
                       {"ScanSpeed", p.ScanSpeed},
                       {"WaveLength", p.WaveLength},
                       {"TimeInternal", p.TimeInternal},
                       {"TimeCount", p.TimeCount},
                       {"ResultMin", double(p.ResultMin)},
                       {"ResultMax", p.ResultMax},
                       {"TestReferTimes", p.TestReferTimes},
                       {"ReferCellNo", p.ReferCellNo},
                       {"SampleCell", p.SampleCell}};
}

// The lists become JSON arrays with each formula as a Title/Content object. ReferScanRepeat is
// written as 1 or 0 rather than a JSON boolean, like the other flags in these objects.
QJsonObject PhotometricParamJson(const TPhotometricParam& p) {
    QJsonArray waves, formulas, cells;
    for (int w : p.Waves) waves.append(w);
    for (const TFormula& f : p.Formulas) formulas.append(QJsonObject{{"Title", f.Title}, {"Content", f.Content}});
    for (int c : p.SampleCells) cells.append(c);
    return QJsonObject{{"ResultType", p.ResultType},
                       {"DataMode", DataModeName(p.ResultType)},
                       {"ResultDecimal", p.ResultDecimal},
                       {"ScanSpeed", p.ScanSpeed},
                       {"Waves", waves},
                       {"Formulas", formulas},
                       {"ReferScanRepeat", p.ReferScanRepeat ? 1 : 0},
                       {"ReferCellNo", p.ReferCellNo},
                       {"SampleCells", cells}};
}

// The rows of a photometric page, readings and formula values included.
QJsonArray PhotometricRowsJson(const TPhotometricRecord& r) {
    // Writes one object per sample, numbered from 1, with its cell and the values of that sample
    // in the order Values gives them.
    QJsonArray rows;
    for (int s = 0; s < r.SampleCount(); ++s) {
        QJsonArray values;
        // A missing value is null, never a number.
        for (const auto& v : r.Values(s)) values.append(v ? QJsonValue(*v) : QJsonValue());
        rows.append(QJsonObject{{"no", s + 1}, {"cell", r.Cell(s)}, {"values", values}});
    }
    return rows;
}

// Unlike the other parameter objects it has no DataMode name, and it has a single Wavelength
// instead of a list.
QJsonObject PesticideParamJson(const TPesticideParam& p) {
    QJsonArray cells;
    for (int c : p.SampleCells) cells.append(c);
    return QJsonObject{{"ResultType", p.ResultType},
                       {"ResultDecimal", p.ResultDecimal},
                       {"ScanSpeed", p.ScanSpeed},
                       {"Wavelength", p.Wavelength},
                       {"ReferScanRepeat", p.ReferScanRepeat ? 1 : 0},
                       {"ReferCellNo", p.ReferCellNo},
                       {"SampleCells", cells}};
}

// The rows of a pesticide page: start, end and the rate in percent (null
// where there is none; the blank's row says so).
QJsonArray PesticideRowsJson(const TPesticideRecord& r) {
    QJsonArray rows;
    // A missing start, end or rate becomes JSON null rather than 0.
    auto value = [](const std::optional<double>& v) { return v ? QJsonValue(*v) : QJsonValue(); };
    // Rows are numbered from 1 in the order Rows() returns them, and the blank row is numbered
    // like any other.
    int no = 0;
    for (const TPesticideRow& row : r.Rows())
        rows.append(QJsonObject{{"no", ++no},
                                {"cell", row.Cell},
                                {"blank", row.Blank},
                                {"a_start", value(row.Start)},
                                {"a_end", value(row.End)},
                                {"rate_percent", value(row.RatePercent)}});
    return rows;
}

// Formulas are written here as plain content strings, without the titles the photometric and
// acidity objects carry. Unit adds the text for the ConcUnit code.
QJsonObject DNAProtParamJson(const TDNAProtParam& p) {
    QJsonArray waves, formulas, cells;
    for (int w : p.Waves) waves.append(w);
    for (const TDNAProtConcFormula& f : p.Formulas) formulas.append(f.Content);
    for (int c : p.SampleCells) cells.append(c);
    return QJsonObject{{"ResultType", p.ResultType},
                       {"DataMode", DataModeName(p.ResultType)},
                       {"ResultDecimal", p.ResultDecimal},
                       {"ScanSpeed", p.ScanSpeed},
                       {"Waves", waves},
                       {"Formulas", formulas},
                       {"ReferScanRepeat", p.ReferScanRepeat ? 1 : 0},
                       {"ReferCellNo", p.ReferCellNo},
                       {"SampleCells", cells},
                       {"ExamMethod", p.ExamMethod},
                       {"ConcUnit", p.ConcUnit},
                       {"Unit", UnitText(p.ConcUnit)},
                       {"WlRevise", p.WlRevise ? 1 : 0}};
}

// The same shape as the photometric object, plus ExamMethod, ConcUnit and ZeroInsert; ZeroInsert
// is written as 1 or 0.
QJsonObject AcidityParamJson(const TAcidityParam& p) {
    QJsonArray waves, formulas, cells;
    for (int w : p.Waves) waves.append(w);
    for (const TFormula& f : p.Formulas) formulas.append(QJsonObject{{"Title", f.Title}, {"Content", f.Content}});
    for (int c : p.SampleCells) cells.append(c);
    return QJsonObject{{"ResultType", p.ResultType},
                       {"DataMode", DataModeName(p.ResultType)},
                       {"ResultDecimal", p.ResultDecimal},
                       {"ScanSpeed", p.ScanSpeed},
                       {"Waves", waves},
                       {"Formulas", formulas},
                       {"ReferScanRepeat", p.ReferScanRepeat ? 1 : 0},
                       {"ReferCellNo", p.ReferCellNo},
                       {"SampleCells", cells},
                       {"ExamMethod", p.ExamMethod},
                       {"ConcUnit", p.ConcUnit},
                       {"ZeroInsert", p.ZeroInsert ? 1 : 0}};
}

// Per sample: cell, pH (null when none yet), formula value, readings.
QJsonArray AcidityRowsJson(const TAcidityRecord& r) {
    QJsonArray rows;
    auto json = [](const std::optional<double>& x) { return x ? QJsonValue(*x) : QJsonValue(); };
    // Readings form a grid of one array of WaveCount entries per sample, with null for a missing
    // reading, so every row has the same length.
    for (int s = 0; s < r.SampleCount(); ++s) {
        QJsonArray readings;
        for (int w = 0; w < r.WaveCount(); ++w) readings.append(json(r.Reading(s, w)));
        rows.append(QJsonObject{{"no", s + 1},
                                {"cell", r.Cell(s)},
                                {"ph", json(r.AcidityOf(s))},
                                {"value", json(r.FormulaValue(s))},
                                {"readings", readings}});
    }
    return rows;
}

// The curve through the pairs: coefficients from the highest power down,
// or the reason there is none.
QJsonObject AcidityCurveJson(const TAcidityRecord& r) {
    // Fits the curve over r.Pairs(). On failure the object holds only "error" with the fault's
    // text and has no "coefficients" key, so readers must check which key is present.
    const TAcidityCurve curve = FitAcidityCurve(r.Pairs());
    if (!curve.ok()) return QJsonObject{{"error", AcidityFitFaultText(curve.Fault)}};
    QJsonArray c;
    for (double v : curve.Coefficients) c.append(v);
    return QJsonObject{{"coefficients", c}};
}

// Per sample: the ratio, the readings at A1 and A2, nucleic acid, protein.
QJsonArray DNAProtRowsJson(const TDNAProtRecord& r) {
    QJsonArray rows;
    for (int s = 0; s < r.SampleCount(); ++s) {
        // DNAProtRowValues gives five optional values, mapped below in order to ratio, a1, a2,
        // nucleic_acid and protein.
        const auto v = DNAProtRowValues(r, s);
        auto json = [](const std::optional<double>& x) { return x ? QJsonValue(*x) : QJsonValue(); };
        rows.append(QJsonObject{{"no", s + 1},
                                {"cell", r.Cell(s)},
                                {"ratio", json(v[0])},
                                {"a1", json(v[1])},
                                {"a2", json(v[2])},
                                {"nucleic_acid", json(v[3])},
                                {"protein", json(v[4])}});
    }
    return rows;
}

// Takes exactly one argument. The header and section table are decoded straight from the bytes,
// then the time, the plain readings and, for a known kind, the loaded page are added. The whole
// object is written as indented JSON to stdout only at the end.
int RunInfo(CliContext& ctx, const QStringList& args) {
    if (args.size() != 1) return kExitUsage;
    const QString name = args.first();
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) {
        PrintError(QStringLiteral("Cannot open %1: %2").arg(name, f.errorString()));
        return kExitCannotRun;
    }
    const QByteArray b = f.readAll();
    // A file without the "BZDA" start is not a data file and returns kExitCannotRun. A BZDA file
    // shorter than kHeaderSize is damaged and returns kExitFailure.
    if (b.size() < 4 || !b.startsWith("BZDA")) {
        PrintError(QStringLiteral("%1 is not a data file.").arg(name));
        return kExitCannotRun;
    }
    if (b.size() < qsizetype(TExamFile::kHeaderSize)) {
        PrintError(QStringLiteral("%1 is damaged: the header is incomplete.").arg(name));
        return kExitFailure;
    }
    // The kind comes from the extension alone and is never checked against the header.
    const int code = TypeCodeOf(name);
    TExamFileSections s;
    // The section table is six 32-bit little-endian values at bytes 6 to 29, in offset/size pairs
    // for the time, readings and parameter sections. Bytes 4 and 5 hold the version.
    s.TimeOffset = LE(b, 6, 4);
    s.TimeSize = LE(b, 10, 4);
    s.ReadingsOffset = LE(b, 14, 4);
    s.ReadingsSize = LE(b, 18, 4);
    s.ParamOffset = LE(b, 22, 4);
    s.ParamSize = LE(b, 26, 4);
    // The version is byte 4 times ten plus byte 5, so bytes 1 and 2 give 12. Offsets and sizes are
    // written as qint64 so that values of 2^31 and above stay positive in JSON.
    QJsonObject root{{"file", QFileInfo(name).absoluteFilePath()},
                     {"kind", code                 ? ExamFileExtension(code)
                              : IsQuantMethod(name) ? QStringLiteral("qmtd")
                                                    : QStringLiteral("unknown")},
                     {"header",
                      QJsonObject{{"magic", "BZDA"}, {"version", int(uint8_t(b[4])) * 10 + int(uint8_t(b[5]))}}},
                     {"sections", QJsonObject{{"TimeOffset", qint64(s.TimeOffset)},
                                              {"TimeSize", qint64(s.TimeSize)},
                                              {"ReadingsOffset", qint64(s.ReadingsOffset)},
                                              {"ReadingsSize", qint64(s.ReadingsSize)},
                                              {"ParamOffset", qint64(s.ParamOffset)},
                                              {"ParamSize", qint64(s.ParamSize)}}}};
    // The time is an 8-byte double of days read as two 32-bit halves, low half first. The bounds
    // test is done in 64 bits so that an offset near 2^32 cannot wrap. Only finite values under
    // 3e6 in magnitude become "time"; otherwise the key is left out.
    if (uint64_t(s.TimeOffset) + 8 <= uint64_t(b.size())) {
        const uint64_t bits = uint64_t(LE(b, s.TimeOffset, 4)) | uint64_t(LE(b, s.TimeOffset + 4, 4)) << 32;
        double days;
        std::memcpy(&days, &bits, 8);
        if (std::isfinite(days) && std::fabs(days) < 3.0e6)
            root["time"] = DaysToDateTime(days).toString(Qt::ISODate);
    }
    // Plain readings: 28-byte entries (the quantitative and acidity files
    // keep counted lists there).
    if (code != eftQuant && code != eftAcidity && !IsQuantMethod(name) && s.ReadingsSize > 0 &&
        uint64_t(s.ReadingsOffset) + s.ReadingsSize <= uint64_t(b.size())) {
        QJsonArray readings;
        // The entry count is ReadingsSize divided by kReadingSize, so a partial entry at the end
        // is dropped. The bounds test above keeps every entry inside b.
        for (uint32_t i = 0; i < s.ReadingsSize / TExamFile::kReadingSize; ++i) {
            const qsizetype at = s.ReadingsOffset + qsizetype(i) * TExamFile::kReadingSize;
            // The entry layout is X as a signed 16-bit value at 0, Time at 4, GainB as a byte at
            // 8, Reference float at 12, GainA byte at 16, Sample float at 20 and Ratio float at
            // 24. The bytes between these fields are not read.
            readings.append(QJsonObject{{"X", int(int16_t(LE(b, at, 2)))},
                                        {"Time", qint64(LE(b, at + 4, 4))},
                                        {"GainB", int(uint8_t(b[at + 8]))},
                                        {"Reference", double(LEFloat(b, at + 12))},
                                        {"GainA", int(uint8_t(b[at + 16]))},
                                        {"Sample", double(LEFloat(b, at + 20))},
                                        {"Ratio", double(LEFloat(b, at + 24))}});
        }
        root["readings"] = readings;
    }
    // Each kind's page is loaded only when its parameter section is non-empty. When its loader
    // fails, the command returns kExitFailure and nothing has been written to stdout yet.
    if (code == eftSpectrum && s.ParamSize != 0) {
        TSpectrumRecord spec;
        if (!LoadSpectrumFile(name, ProgramFolderOrEmpty(ctx), spec)) return kExitFailure;
        root["parameters"] = SpectrumParamJson(spec.Param);
    }
    if (code == eftKinetics && s.ParamSize != 0) {
        TKineticsRecord kin;
        if (!LoadKineticsFile(name, ProgramFolderOrEmpty(ctx), kin)) return kExitFailure;
        root["parameters"] = KineticsParamJson(kin.Param);
    }
    if (code == eftPhotometric && s.ParamSize != 0) {
        TPhotometricRecord phot;
        if (!LoadPhotometricFile(name, ProgramFolderOrEmpty(ctx), phot)) return kExitFailure;
        root["parameters"] = PhotometricParamJson(phot.Param);
        root["samples"] = PhotometricRowsJson(phot);
    }
    if (code == eftPesticide && s.ParamSize != 0) {
        TPesticideRecord pest;
        if (!LoadPesticideFile(name, ProgramFolderOrEmpty(ctx), pest)) return kExitFailure;
        root["parameters"] = PesticideParamJson(pest.Param);
        root["rows"] = PesticideRowsJson(pest);
    }
    if (code == eftDNAProt && s.ParamSize != 0) {
        TDNAProtRecord dna;
        if (!LoadDNAProtFile(name, ProgramFolderOrEmpty(ctx), dna)) return kExitFailure;
        root["parameters"] = DNAProtParamJson(dna.Param);
        root["samples"] = DNAProtRowsJson(dna);
    }
    // The acidity readings come from the loaded record's Points, with the same seven keys as plain
    // readings. They are followed by the stored acidity values, the parameters, the sample rows
    // and the fitted curve.
    if (code == eftAcidity && s.ParamSize != 0) {
        TAcidityRecord acid;
        if (!LoadAcidityFile(name, ProgramFolderOrEmpty(ctx), acid)) return kExitFailure;
        QJsonArray readings;
        for (const TExamPoint& pt : acid.Points)
            readings.append(QJsonObject{{"X", int(pt.X)},
                                        {"Time", qint64(pt.Time)},
                                        {"GainB", int(pt.GainB)},
                                        {"Reference", double(pt.Reference)},
                                        {"GainA", int(pt.GainA)},
                                        {"Sample", double(pt.Sample)},
                                        {"Ratio", double(pt.Ratio)}});
        root["readings"] = readings;
        root["acidity"] = [&] {
            QJsonArray values;
            for (float v : acid.Acidity) values.append(double(v));
            return values;
        }();
        root["parameters"] = AcidityParamJson(acid.Param);
        root["samples"] = AcidityRowsJson(acid);
        root["curve"] = AcidityCurveJson(acid);
    }
    // A .qmtd method file loads as a quantitative record with the method flag set. The solutions
    // object is split into the top-level "standards" and "unknowns" keys.
    if ((code == eftQuant || IsQuantMethod(name)) && s.ParamSize != 0) {
        TQuantRecord quant;
        if (!LoadQuantFile(name, ProgramFolderOrEmpty(ctx), IsQuantMethod(name), quant)) return kExitFailure;
        root["parameters"] = QuantParamJson(quant.Param);
        const QJsonObject solutions = QuantSolutionsJson(quant);
        root["standards"] = solutions["standards"];
        root["unknowns"] = solutions["unknowns"];
    }
    std::fputs(QJsonDocument(root).toJson(QJsonDocument::Indented).constData(), stdout);
    return kExitOk;
}

// A table of texts as spreadsheet rows.
TRowDatas SheetRows(const std::vector<QStringList>& table) {
    // Each row's texts are copied into one spreadsheet row through its iterator-range constructor,
    // so the rows and columns keep their order.
    TRowDatas rows;
    for (const QStringList& row : table) rows.emplace_back(row.begin(), row.end());
    return rows;
}

// Exports one data file's page: `load(record)` reads it (false: it cannot
// be read), then CSV through `writeCsv(out, record)` or the spreadsheet of
// `sheetRows(record)`.
template <class Record, class Load, class WriteCsv, class SheetRowsOf>
int ExportPage(const QString& out, bool csv, Load load, WriteCsv writeCsv, SheetRowsOf sheetRows) {
    // A load failure returns kExitCannotRun and a failed CSV write returns kExitFailure. The
    // spreadsheet path gives no result here, so it ends with kExitOk.
    Record record;
    if (!load(record)) return kExitCannotRun;
    if (csv) {
        if (!writeCsv(out, record)) return kExitFailure;
    } else {
        ExportToExcel(sheetRows(record), out);
    }
    return kExitOk;
}

// A data file read by `load` as its export document, captioned with the
// file's name when the file holds no caption; nothing when it cannot be read.
template <class Record, class Load, class Document>
std::optional<TExportDocument> DocumentOf(const QString& name, const QString& folder, Load load, Document document) {
    // The caption falls back to completeBaseName, so a file "run.1.knd" with no caption gets
    // "run.1". A default TExportSource is passed.
    Record r;
    if (!load(name, folder, r)) return std::nullopt;
    if (r.Caption.isEmpty()) r.Caption = QFileInfo(name).completeBaseName();
    return document(r, TExportSource{});
}

// The export document of a data file's page; nullopt (told why) when the
// file cannot be read or is of no kind we export.
std::optional<TExportDocument> DocumentOfFile(const QString& name, const QString& folder) {
    // Quantitative data and method files are handled before the switch because their loader takes
    // the method flag. QuantExportDocument gets the record without the caption fallback of
    // DocumentOf.
    const int code = TypeCodeOf(name);
    if (code == eftQuant || IsQuantMethod(name)) {
        TQuantRecord r;
        if (!LoadQuantFile(name, folder, IsQuantMethod(name), r)) return std::nullopt;
        return QuantExportDocument(r);
    }
    switch (code) {
    case eftSpectrum: return DocumentOf<TSpectrumRecord>(name, folder, LoadSpectrumFile, SpectrumExportDocument);
    case eftKinetics: return DocumentOf<TKineticsRecord>(name, folder, LoadKineticsFile, KineticsExportDocument);
    case eftPhotometric:
        return DocumentOf<TPhotometricRecord>(name, folder, LoadPhotometricFile, PhotometricExportDocument);
    case eftPesticide: return DocumentOf<TPesticideRecord>(name, folder, LoadPesticideFile, PesticideExportDocument);
    case eftDNAProt: return DocumentOf<TDNAProtRecord>(name, folder, LoadDNAProtFile, DNAProtExportDocument);
    case eftAcidity: return DocumentOf<TAcidityRecord>(name, folder, LoadAcidityFile, AcidityExportDocument);
    default: break;
    }
    // Reached for every code the switch does not name, including 0 for an unknown extension.
    PrintError(QStringLiteral("%1: only spectrum (.std), kinetics (.knd), photometric (.pmd), pesticide (.ptd), "
                              "quantitative (.qtd, .qmtd), DNA/protein (.dpt) and acidity (.adt) files can be "
                              "exported.").arg(name));
    return std::nullopt;
}

// The names the folder export takes: a known data extension or .qmtd, matched without regard to
// case.
bool IsDataFileName(const QString& name) { return TypeCodeOf(name) != 0 || IsQuantMethod(name); }

// The forms the command line had before the lab formats: `--plain-csv`,
// the table as the run commands print it (no header block), and `--xls`,
// the legacy worksheet (every cell a text).
int ExportLegacy(const QString& name, const QString& folder, bool csv, QString out) {
    // Only the worksheet gets ".xls" appended when it is missing, so "out" becomes "out.xls" and
    // "out.XLS" is left as it is. The CSV path keeps out exactly as given.
    if (!csv && !out.endsWith(".xls", Qt::CaseInsensitive)) out += ".xls";
    const int code = TypeCodeOf(name);
    int result = kExitOk;
    // Each kind pairs its loader with its CSV writer and a row builder. The kinetics and spectrum
    // builders return spreadsheet rows directly; the others return text tables that go through
    // SheetRows.
    if (code == eftQuant || IsQuantMethod(name)) {
        result = ExportPage<TQuantRecord>(
            out, csv, [&](TQuantRecord& r) { return LoadQuantFile(name, folder, IsQuantMethod(name), r); },
            WriteQuantCsv, [](const TQuantRecord& r) { return SheetRows(QuantSheetRows(r)); });
    } else if (code == eftKinetics) {
        result = ExportPage<TKineticsRecord>(
            out, csv, [&](TKineticsRecord& r) { return LoadKineticsFile(name, folder, r); }, WriteKineticsCsv,
            [](const TKineticsRecord& r) { return KineticsSheetRows(r, {}); });
    } else if (code == eftPesticide) {
        result = ExportPage<TPesticideRecord>(
            out, csv, [&](TPesticideRecord& r) { return LoadPesticideFile(name, folder, r); }, WritePesticideCsv,
            [](const TPesticideRecord& r) { return SheetRows(PesticideTable(r)); });
    } else if (code == eftDNAProt) {
        result = ExportPage<TDNAProtRecord>(
            out, csv, [&](TDNAProtRecord& r) { return LoadDNAProtFile(name, folder, r); }, WriteDNAProtCsv,
            [](const TDNAProtRecord& r) { return SheetRows(DNAProtTable(r)); });
    } else if (code == eftAcidity) {
        result = ExportPage<TAcidityRecord>(
            out, csv, [&](TAcidityRecord& r) { return LoadAcidityFile(name, folder, r); }, WriteAcidityCsv,
            [](const TAcidityRecord& r) { return SheetRows(AcidityTable(r)); });
    } else if (code == eftPhotometric) {
        result = ExportPage<TPhotometricRecord>(
            out, csv, [&](TPhotometricRecord& r) { return LoadPhotometricFile(name, folder, r); },
            WritePhotometricCsv, [](const TPhotometricRecord& r) { return SheetRows(PhotometricTable(r)); });
    } else if (code == eftSpectrum) {
        result = ExportPage<TSpectrumRecord>(
            out, csv, [&](TSpectrumRecord& r) { return LoadSpectrumFile(name, folder, r); }, WriteSpectrumCsv,
            [](const TSpectrumRecord& r) { return SpectrumTableRows(r); });
    } else {
        // Any other name goes through DocumentOfFile, which prints why it cannot be exported. No
        // file is written here and no finish line is printed.
        return DocumentOfFile(name, folder) ? kExitOk : kExitCannotRun;
    }
    // The finish line names out after any ".xls" was added.
    if (result == kExitOk) PrintOut(QStringLiteral("Export finish! %1").arg(out));
    return result;
}

// One file to one format; the names written are printed.
int ExportOne(const QString& name, const QString& folder, TExportFormat format, const QString& out) {
    // JCAMP-DX is refused for documents without curves before anything is written.
    const std::optional<TExportDocument> doc = DocumentOfFile(name, folder);
    if (!doc) return kExitCannotRun;
    if (format == TExportFormat::Jcamp && !doc->HasCurves()) {
        PrintError(QStringLiteral("%1: JCAMP-DX holds spectra and kinetics curves; this file holds a table. "
                                  "Export it as CSV or XLSX.").arg(name));
        return kExitCannotRun;
    }
    // WriteExport can produce more than one file, and each name it returns gets its own finish
    // line.
    for (const QString& written : WriteExport(*doc, format, out))
        PrintOut(QStringLiteral("Export finish! %1").arg(written));
    return kExitOk;
}

// Every data file of a folder (not its subfolders) to OUTDIR, each under
// its own name with the format's extension. Files that cannot be read are
// reported and the rest still exported; table files are left out of a
// JCAMP-DX export with a note.
int ExportAll(const QString& dir, const QString& folder, TExportFormat format, const QString& outDir) {
    const QDir source(dir);
    if (!source.exists()) {
        PrintError(QStringLiteral("No folder %1.").arg(dir));
        return kExitCannotRun;
    }
    // mkpath succeeds when the folder already exists, so exporting again into the same OUTDIR
    // works.
    if (!QDir().mkpath(outDir)) {
        PrintError(QStringLiteral("Cannot create the folder %1.").arg(outDir));
        return kExitFailure;
    }
    int failed = 0, written = 0;
    // QDir::Files lists only plain files of this folder, sorted by name, so the output order is
    // stable. Names without a data extension are skipped without a message and are not counted.
    const QStringList names = source.entryList(QDir::Files, QDir::Name);
    for (const QString& file : names) {
        if (!IsDataFileName(file)) continue;
        const QString name = source.filePath(file);
        // Files of the same base name but another kind stay apart.
        const QString out = QDir(outDir).filePath(file + QLatin1Char('.') + ExportExtension(format));
        // A FileError from one file is printed and counted as a failure, and the loop goes on with
        // the next file.
        try {
            const std::optional<TExportDocument> doc = DocumentOfFile(name, folder);
            if (!doc) {
                // DocumentOfFile has already printed the reason, so only the count is kept.
                ++failed;
                continue;
            }
            if (format == TExportFormat::Jcamp && !doc->HasCurves()) {
                // A table left out of a JCAMP-DX export is reported but counts as neither written
                // nor failed.
                PrintOut(QStringLiteral("Left out %1: a table, not a curve.").arg(name));
                continue;
            }
            for (const QString& w : WriteExport(*doc, format, out)) {
                PrintOut(QStringLiteral("Export finish! %1").arg(w));
                // written counts output files, not source files, because one document can produce
                // several files.
                ++written;
            }
        } catch (const FileError& e) {
            PrintError(e.message());
            ++failed;
        }
    }
    PrintOut(QStringLiteral("%1 files written, %2 failed.").arg(written).arg(failed));
    // A single failure makes the whole run kExitFailure, even when other files were written.
    return failed ? kExitFailure : kExitOk;
}

// Takes either "--all DIR --to FORMAT OUTDIR" with exactly five arguments or "FILE --FORMAT OUT"
// with exactly three; anything else is a usage error. A FileError escaping from any path is
// printed and becomes kExitFailure.
int RunExport(CliContext& ctx, const QStringList& args) {
    const QString folder = ProgramFolderOrEmpty(ctx);
    try {
        if (args.size() == 5 && args[0] == "--all" && args[2] == "--to") {
            const std::optional<TExportFormat> format = ExportFormatNamed(args[3]);
            if (!format) return kExitUsage;
            return ExportAll(args[1], folder, *format, args[4]);
        }
        if (args.size() != 3) return kExitUsage;
        const QString name = args[0];
        // The legacy flags are tested before the format lookup, and csv is true only for
        // --plain-csv.
        if (args[1] == "--xls" || args[1] == "--plain-csv") return ExportLegacy(name, folder, args[1] != "--xls", args[2]);
        if (!args[1].startsWith("--")) return kExitUsage;
        // The leading "--" is stripped, so "--xlsx" looks up "xlsx", the bare name that the --all
        // form takes.
        const std::optional<TExportFormat> format = ExportFormatNamed(args[1].mid(2));
        if (!format) return kExitUsage;
        return ExportOne(name, folder, *format, args[2]);
    } catch (const FileError& e) {
        PrintError(e.message());
        return kExitFailure;
    }
}

const CliCommandRegistrar regInfo{
    {"info", "FILE", "Show a data file's header, sections, parameters and readings as JSON.", &RunInfo}};
const CliCommandRegistrar regExport{
    {"export",
     "FILE.std|FILE.knd|FILE.pmd|FILE.ptd|FILE.qtd|FILE.qmtd|FILE.dpt|FILE.adt --csv|--xlsx|--jcamp|--plain-csv|--xls OUT | "
     "--all DIR --to csv|xlsx|jcamp OUTDIR",
     "Export a data file's page (or every data file of a folder) as CSV, an XLSX workbook, JCAMP-DX (spectra and "
     "kinetics), the plain table the run commands print, or the legacy worksheet.",
     &RunExport}};

}  // namespace
}  // namespace absorbix::cli
