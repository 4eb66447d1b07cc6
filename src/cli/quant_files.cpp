/*
 * Gives a quantitative record as text, JSON and CSV, reads standard points from a conc,abs CSV
 * file and wraps the record and method files. Missing values become "---" in text and null in
 * JSON. The export rows, the CSV and the sheet all list standards before unknowns. A load runs
 * CurveAfterLoad, so that a curve fault is reported without failing the load.
 */
#include "cli/quant_files.h"

#include <QFile>
#include <QSaveFile>
#include <QJsonArray>
#include <cmath>

#include "cli/cli_command.h"
#include "cli/photometric_files.h"
#include "modes/quant/quant_record_file.h"
#include "modes/quant/quant_table.h"
#include "records/file_error.h"
#include "records/result_format.h"

namespace absorbix::cli {

namespace {

constexpr int kDecimals = 6;

QString Number(const std::optional<double>& v) {
    return v ? QString::number(*v, 'f', kDecimals) : QStringLiteral("---");
}

// A missing value becomes a JSON null, so arrays keep one entry per wavelength.
QJsonValue Json(const std::optional<double>& v) { return v ? QJsonValue(*v) : QJsonValue(); }

QJsonArray SolutionsJson(const TQuantRecord& r, TQuantKind kind) {
    QJsonArray rows;
    for (int s = 0; s < r.SolutionCount(kind); ++s) {
        QJsonArray readings;
        for (int w = 0; w < r.WaveCount(); ++w) readings.append(Json(r.Reading(kind, s, w)));
        // Each solution is numbered from 1 within its kind, with its readings in wavelength order.
        rows.append(QJsonObject{{"no", s + 1},
                                {"cell", r.Cell(kind, s)},
                                {"conc", Json(r.Conc(kind, s))},
                                {"abs", Json(r.Abs(kind, s))},
                                {"readings", readings}});
    }
    return rows;
}

}  // namespace

QString QuantSolutionLine(const TQuantRecord& record, TQuantKind kind, int s) {
    // The fields are the cell, the absorbance and then the concentration, e.g.
    // "3,0.412000,1.500000".
    return QStringLiteral("%1,%2,%3")
        .arg(record.Cell(kind, s))
        .arg(Number(record.Abs(kind, s)), Number(record.Conc(kind, s)));
}

std::optional<std::vector<TCurvePoint>> ReadStandardsCsv(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        PrintError(QStringLiteral("Cannot open %1: %2").arg(fileName, f.errorString()));
        return std::nullopt;
    }
    std::vector<TCurvePoint> points;
    int lineNo = 0;
    bool first = true;
    // The whole file is read at once; trimming removes a trailing carriage return, and blank lines
    // are skipped but still counted in lineNo.
    for (const QByteArray& raw : f.readAll().split('\n')) {
        ++lineNo;
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty()) continue;
        const QStringList fields = line.split(',');
        std::optional<double> c, a;
        // Only a line of exactly two fields is parsed; any other line counts as not a point.
        if (fields.size() == 2) {
            c = ParseNumber(fields[0]);
            a = ParseNumber(fields[1]);
        }
        // Only the first non-empty line may fail to parse; it is taken as a header and skipped.
        const bool header = first;
        first = false;
        // The values must also be finite once narrowed to float, since the points are stored as
        // float.
        if (c && a && std::isfinite(static_cast<float>(*c)) && std::isfinite(static_cast<float>(*a))) {
            points.push_back(TCurvePoint{static_cast<float>(*c), static_cast<float>(*a)});
            continue;
        }
        if (header) continue;
        PrintError(QStringLiteral("%1, line %2: \"%3\" is not a concentration and an absorbance (conc,abs).")
                       .arg(fileName)
                       .arg(lineNo)
                       .arg(line));
        // Any later bad line stops the read, naming its line number counted from 1 with blank
        // lines included.
        return std::nullopt;
    }
    // A file with no points gives an empty list rather than nullopt.
    return points;
}

bool LoadQuantFile(const QString& fileName, const QString& programFolder, bool method, TQuantRecord& record) {
    try {
        // method picks the method loader, and otherwise the record loader is used.
        record = method ? LoadQuantMethod(fileName, programFolder) : LoadQuantRecord(fileName, programFolder);
    } catch (const FileError& e) {
        PrintError(e.message());
        return false;
    }
    // A curve fault is printed, but the load still returns true.
    const TCurveFault fault = CurveAfterLoad(record, method);
    if (fault != TCurveFault::None) PrintError(CurveFaultText(fault));
    return true;
}

bool SaveQuantFile(const QString& fileName, const TQuantRecord& record, bool method) {
    try {
        // method picks between writing the method file and the record file.
        if (method) SaveQuantMethod(fileName, record);
        else SaveQuantRecord(fileName, record);
        return true;
    } catch (const FileError& e) {
        PrintError(e.message());
        return false;
    }
}

QJsonObject QuantParamJson(const TQuantParam& p) {
    QJsonArray waves, abs, conc, k, standardCells, unknownCells;
    for (int w : p.Waves) waves.append(w);
    for (const TQuanFormula& f : p.AbsFormulaList) abs.append(f.Content);
    for (const TQuanConcFormula& f : p.ConcFormulas) conc.append(f.Content);
    for (const QString& v : p.KList) k.append(v);
    for (int c : p.StandardCells) standardCells.append(c);
    for (int c : p.UnknownCells) unknownCells.append(c);
    // Coded fields appear twice, as their stored number and as text (DataMode, Unit); booleans are
    // written as 0 or 1, and R is widened to double.
    return QJsonObject{{"ResultType", p.ResultType},
                       {"DataMode", DataModeName(p.ResultType)},
                       {"ResultDecimal", p.ResultDecimal},
                       {"ScanSpeed", p.ScanSpeed},
                       {"MethodName", p.MethodName},
                       {"Waves", waves},
                       {"AbsFormulaList", abs},
                       {"ConcFormulas", conc},
                       {"ExamMethod", p.ExamMethod},
                       {"ReferScanRepeat", p.ReferScanRepeat ? 1 : 0},
                       {"Note", p.Note},
                       {"KList", k},
                       {"PowerCount", p.PowerCount},
                       {"CalcTarget", p.CalcTarget},
                       {"ConcUnit", p.ConcUnit},
                       {"Unit", UnitText(p.ConcUnit)},
                       {"CalcWay", p.CalcWay},
                       {"ZeroInsert", p.ZeroInsert ? 1 : 0},
                       {"R", static_cast<double>(p.R)},
                       {"ReferCellNo", p.ReferCellNo},
                       {"StandardCells", standardCells},
                       {"UnknownCells", unknownCells},
                       {"Curve", QuantCurveEquation(p)}};
}

QJsonObject QuantSolutionsJson(const TQuantRecord& record) {
    return QJsonObject{{"standards", SolutionsJson(record, qkStandard)},
                       {"unknowns", SolutionsJson(record, qkUnknown)}};
}

std::vector<QStringList> QuantExportRows(const TQuantRecord& record) {
    QStringList header{QStringLiteral("kind"), QStringLiteral("no"), QStringLiteral("cell"), QStringLiteral("conc"),
                       QStringLiteral("abs")};
    // There is one column per wavelength, named from QuantWaveNm with "nm" appended.
    for (int w : record.Param.Waves) header << QuantWaveNm(w) + QStringLiteral("nm");
    std::vector<QStringList> rows{header};
    // Standards come first, then unknowns, each numbered again from 1.
    for (TQuantKind kind : {qkStandard, qkUnknown})
        for (int s = 0; s < record.SolutionCount(kind); ++s) {
            QStringList row{kind == qkStandard ? QStringLiteral("standard") : QStringLiteral("unknown"),
                            QString::number(s + 1), QString::number(record.Cell(kind, s)),
                            Number(record.Conc(kind, s)), Number(record.Abs(kind, s))};
            for (int w = 0; w < record.WaveCount(); ++w) row << Number(record.Reading(kind, s, w));
            rows.push_back(row);
        }
    return rows;
}

bool WriteQuantCsv(const QString& fileName, const TQuantRecord& record) {
    QByteArray text;
    // The header is the first of the export rows, so it is written along with them.
    for (const QStringList& row : QuantExportRows(record)) text += CsvLine(row).toUtf8() + '\n';
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        PrintError(QStringLiteral("Cannot write %1: %2").arg(fileName, out.errorString()));
        return false;
    }
    return true;
}

std::vector<QStringList> QuantSheetRows(const TQuantRecord& record) {
    std::vector<QStringList> rows = QuantTable(record, qkStandard, false);
    // An empty row separates the standards' table from the unknowns'.
    rows.push_back(QStringList{});
    for (const QStringList& row : QuantTable(record, qkUnknown, false)) rows.push_back(row);
    return rows;
}

}  // namespace absorbix::cli
