// The export formats read back by readers that are not ours: a spectrum
// and a kinetics page as JCAMP-DX through jcampconverter, workbooks through
// openpyxl, CSV through Python's csv module. Expected values are the
// hand-built pages' own numbers.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cmath>

#include "modes/kinetics/kinetics_export.h"
#include "modes/spectrum/spectrum_export.h"
#include "records/export_csv.h"
#include "records/export_file.h"
#include "records/export_jcamp.h"
#include "records/export_xlsx.h"
#include "records/file_error.h"
#include "support/independent_readers.h"

namespace absorbix {
namespace {

using test::JcampConverterModule;
using test::PythonWith;
using test::ReadWithJcampConverter;
using test::RunPython;

// Absorbance of point i of the hand-built spectrum: a band on a slope,
// with values below zero and above 1.
double BandAbs(int i) { return -0.05 + 0.004 * i + 1.2 * std::exp(-std::pow((i - 60) / 15.0, 2)); }

// 121 points, 500.0 ... 560.0 nm every 0.5 nm, in Abs with 4 decimals.
TSpectrumRecord HandSpectrum(int dataMode = dmAbs) {
    // The caption, a sample text with a comma, quotes and a non-ASCII letter, and a fixed time
    // stamp give the exporters text that must be escaped; dataMode picks absorbance or
    // transmittance for display.
    TSpectrumRecord r;
    r.Caption = QStringLiteral("band");
    r.Sample = QString::fromUtf8("Holmium, \"ref\" ä");
    r.Param.ResultType = uint8_t(dataMode);
    r.Param.ResultDecimal = 4;
    r.Param.WaveMin = 5000;
    r.Param.WaveMax = 5600;
    r.Param.Stepping = 5;
    r.AcquiredAt = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    for (int i = 0; i <= 120; ++i) {
        TExamPoint p;
        // X is in tenths of a nanometre: point i sits at 5000 + 5i, i.e. 500.0 + 0.5i nm, so point
        // 120 is 560.0 nm.
        p.X = int16_t(5000 + 5 * i);
        // Points store the ratio 10^-A; at i = 60 the band term is 1.2 and A = -0.05 + 0.24 + 1.2
        // = 1.39, while at i = 0 A is close to -0.05.
        p.Ratio = float(std::pow(10.0, -BandAbs(i)));
        r.Points.push_back(p);
    }
    return r;
}

// The expected display value of point i in the record's data mode.
double Expected(const TSpectrumRecord& r, int i) {
    const double ratio = std::pow(10.0, -BandAbs(i));
    // Transmittance is shown as percent of the ratio: at i = 60, 100 × 10^-1.39 ≈ 4.07.
    return r.Param.ResultType == dmTrans ? 100 * ratio : BandAbs(i);
}

QByteArray ReadAll(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Parameterised on the data mode, so each check runs once for absorbance and once for
// transmittance.
class JcampRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(JcampRoundTrip, IndependentReaderGetsThePointsToTheFilesPrecision) {
    const QString module = JcampConverterModule();
    // The external reader is optional: without it the test is skipped, not failed.
    if (module.isEmpty()) GTEST_SKIP() << "node or jcampconverter is not installed (scripts/test installs it)";
    QTemporaryDir dir;
    const TSpectrumRecord r = HandSpectrum(GetParam());
    const QString name = dir.filePath(QStringLiteral("band.jdx"));
    // The owner and origin texts must come back as OWNER and ORIGIN lines, and a one-page spectrum
    // must export to exactly the one file named.
    ASSERT_EQ(WriteExport(SpectrumExportDocument(r, {QStringLiteral("Ada"), QStringLiteral("Model 40 #123")}),
                          TExportFormat::Jcamp, name),
              QStringList{name});
    const QByteArray text = ReadAll(name);
    // Every line, the data lines included, must stay within 80 characters.
    for (const QByteArray& line : text.split('\n')) EXPECT_LE(line.size(), 80) << line.toStdString();
    EXPECT_TRUE(text.contains("##JCAMP-DX=5.01\n"));
    EXPECT_TRUE(text.contains("##DATA TYPE=UV/VIS SPECTRUM\n"));
    EXPECT_TRUE(text.contains("##OWNER=Ada\n"));
    EXPECT_TRUE(text.contains("##ORIGIN=Model 40 #123\n"));
    EXPECT_TRUE(text.contains("##XUNITS=NANOMETERS\n"));
    EXPECT_TRUE(text.contains(GetParam() == dmAbs ? "##YUNITS=ABSORBANCE\n" : "##YUNITS=TRANSMITTANCE\n"));
    EXPECT_TRUE(text.contains("##NPOINTS=121\n"));
    EXPECT_TRUE(text.contains("##XYDATA=(X++(Y..Y))\n"));

    // The external reader must find one spectrum with all 121 x and y values.
    const auto read = ReadWithJcampConverter(module, name);
    ASSERT_TRUE(read.ran) << read.err.toStdString();
    const QJsonArray spectra = read.json.array();
    ASSERT_EQ(spectra.size(), 1);
    const QJsonArray x = spectra[0].toObject()["x"].toArray(), y = spectra[0].toObject()["y"].toArray();
    ASSERT_EQ(x.size(), 121);
    ASSERT_EQ(y.size(), 121);
    // Transmittance is kept as a fraction, with two more decimals.
    const double scale = GetParam() == dmTrans ? 0.01 : 1.0;
    for (int i = 0; i <= 120; ++i) {
        SCOPED_TRACE(i);
        // X comes back in nanometres, exactly 500.0 + 0.5i.
        EXPECT_NEAR(x[i].toDouble(), 500.0 + 0.5 * i, 1e-9);
        // The tolerance is half a unit in the fourth decimal, scaled like the value, plus 1e-6 for
        // the float ratio; at i = 60 in absorbance the reader must give 1.39 within about
        // 0.000051.
        EXPECT_NEAR(y[i].toDouble(), Expected(r, i) * scale, 0.5e-4 * scale + 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(DataModes, JcampRoundTrip, ::testing::Values(int(dmAbs), int(dmTrans)));

TEST(JcampExport, KineticsCellsGoToOneFileEachInSeconds) {
    const QString module = JcampConverterModule();
    if (module.isEmpty()) GTEST_SKIP() << "node or jcampconverter is not installed (scripts/test installs it)";
    // Two cells, 0 ... 60 s every 10 s: A = 0.1 + 0.002 t and 0.5 - 0.001 t.
    TKineticsRecord k;
    k.Caption = QStringLiteral("rate");
    // Readings every 10 s up to 60 s give 7 points per cell; SampleCells names the cells 2 and 5.
    k.Param.TimeInternal = 10;
    k.Param.TimeCount = 60;
    k.Param.ResultDecimal = 3;
    k.Param.SampleCells = {2, 5};
    // Points are stored cell by cell: all 7 of the first cell, then all 7 of the second.
    for (int cell = 0; cell < 2; ++cell)
        for (int t = 0; t <= 60; t += 10) {
            TExamPoint p;
            p.Time = t;
            p.Ratio = float(std::pow(10.0, -(cell == 0 ? 0.1 + 0.002 * t : 0.5 - 0.001 * t)));
            k.Points.push_back(p);
        }
    // Two blocks of points must be seen, or the cells would not be split into files.
    ASSERT_EQ(k.CellBlockCount(), 2);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("rate.jdx"));
    const QStringList files = WriteExport(KineticsExportDocument(k), TExportFormat::Jcamp, name);
    // The first cell keeps the given name and the second gets a _2 suffix by its place in the
    // list, not by its cell number 5.
    ASSERT_EQ(files, (QStringList{name, dir.filePath(QStringLiteral("rate_2.jdx"))}));
    for (int cell = 0; cell < 2; ++cell) {
        SCOPED_TRACE(cell);
        EXPECT_TRUE(ReadAll(files[cell]).contains("##XUNITS=SECONDS\n"));
        // The title carries the cell number from SampleCells, not the position.
        EXPECT_TRUE(ReadAll(files[cell]).contains(cell == 0 ? "##TITLE=Cell 2\n" : "##TITLE=Cell 5\n"));
        const auto read = ReadWithJcampConverter(module, files[cell]);
        ASSERT_TRUE(read.ran) << read.err.toStdString();
        const QJsonObject s = read.json.array()[0].toObject();
        ASSERT_EQ(s["x"].toArray().size(), 7);
        for (int j = 0; j < 7; ++j) {
            const int t = 10 * j;
            EXPECT_NEAR(s["x"].toArray()[j].toDouble(), t, 1e-9);
            // Three decimals give half a unit in the third plus float slack; at t = 60 cell 0
            // expects 0.22 and cell 1 expects 0.44.
            EXPECT_NEAR(s["y"].toArray()[j].toDouble(), cell == 0 ? 0.1 + 0.002 * t : 0.5 - 0.001 * t, 0.5e-3 + 1e-6);
        }
    }
}

TEST(JcampExport, UnevenPointsAreWrittenAsPairsAndTablesAreRefused) {
    const QString module = JcampConverterModule();
    TSpectrumRecord r = HandSpectrum();
    // Removing point 10 drops 505.0 nm, so points 9 and the new 10 lie 1.0 nm apart instead of
    // 0.5.
    r.Points.erase(r.Points.begin() + 10);  // a gap: no longer evenly spaced
    const TExportDocument doc = SpectrumExportDocument(r);
    // Checked on the text itself, so this part runs even where the external reader is missing.
    const QByteArray text = JcampText(doc, doc.pages[0], doc.pages[0].series[0]);
    EXPECT_TRUE(text.contains("##XYDATA=(XY..XY)\n"));
    if (!module.isEmpty()) {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("gap.jdx"));
        WriteExport(doc, TExportFormat::Jcamp, name);
        const auto read = ReadWithJcampConverter(module, name);
        ASSERT_TRUE(read.ran) << read.err.toStdString();
        ASSERT_EQ(read.json.array().size(), 1) << read.out.toStdString();
        const QJsonArray x = read.json.array()[0].toObject()["x"].toArray();
        // 120 points remain, with the gap between 504.5 and 505.5 nm kept.
        ASSERT_EQ(x.size(), 120);
        EXPECT_NEAR(x[9].toDouble(), 504.5, 1e-9);
        EXPECT_NEAR(x[10].toDouble(), 505.5, 1e-9);
    }
    // A table page has no curve to write; nothing is left behind.
    QTemporaryDir dir;
    TExportDocument table;
    table.pages.push_back(PageFromTextTable(QStringLiteral("t"), {{QStringLiteral("NO.")}, {QStringLiteral("1")}}, 1));
    // A page without a curve is refused with FileError, and the listing, hidden files included,
    // must be empty, so no partial or temporary file is left.
    EXPECT_THROW(WriteExport(table, TExportFormat::Jcamp, dir.filePath(QStringLiteral("t.jdx"))), FileError);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A document of two pages with a missing value, a text and a value that
// needs quoting.
TExportDocument TwoPageDocument() {
    TExportDocument doc;
    // The header values hold a comma, quotes and an umlaut, which CSV has to quote and escape.
    doc.header = {{QStringLiteral("Mode"), QStringLiteral("Quantitative")},
                  {QStringLiteral("Sample"), QString::fromUtf8("Lösung 1, \"B\"")}};
    // On the Standard page the second row carries the units, which end up in the heading as "Conc.
    // (mg/l)", and "---" marks a missing value.
    doc.pages.push_back(PageFromTextTable(
        QStringLiteral("Standard"),
        {{QStringLiteral("NO."), QStringLiteral("Conc."), QStringLiteral("Abs")},
         {QString(), QStringLiteral("mg/l"), QString()},
         {QStringLiteral("1"), QStringLiteral("0.500"), QStringLiteral("0.1234")},
         {QStringLiteral("2"), QStringLiteral("---"), QStringLiteral("-0.0020")}},
        2, 1));
    // The Unknown page holds a text cell with a comma, which must stay one field and one string
    // cell.
    doc.pages.push_back(PageFromTextTable(QStringLiteral("Unknown"),
                                          {{QStringLiteral("NO."), QStringLiteral("Note")},
                                           {QStringLiteral("1"), QStringLiteral("cloudy, retest")}},
                                          1));
    return doc;
}

TEST(CsvExport, PythonCsvModuleReadsHeaderHeadingsAndCells) {
    const QString py = PythonWith(QStringLiteral("csv"));
    if (py.isEmpty()) GTEST_SKIP() << "python3 is not available";
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("two.csv"));
    WriteExport(TwoPageDocument(), TExportFormat::Csv, name);
    // strict=True makes the csv module raise on malformed quoting, so a badly quoted file fails
    // the run instead of being read oddly.
    const auto read = RunPython(py,
                                QStringLiteral("import csv, json, sys\n"
                                               "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                               "    print(json.dumps(list(csv.reader(f, strict=True))))\n"),
                                {name});
    ASSERT_TRUE(read.ran) << read.err.toStdString();
    // Each header entry comes back as one field, each page follows an empty line and a "# Page:"
    // line, and the heading joins name and unit.
    const QJsonArray want{
        QJsonArray{QStringLiteral("# Mode: Quantitative")},
        QJsonArray{QString::fromUtf8("# Sample: Lösung 1, \"B\"")},
        QJsonArray{},
        QJsonArray{QStringLiteral("# Page: Standard")},
        QJsonArray{"NO.", "Conc. (mg/l)", "Abs"},
        QJsonArray{"1", "0.500", "0.1234"},
        QJsonArray{"2", "", "-0.0020"},  // the missing concentration is empty
        QJsonArray{},
        QJsonArray{QStringLiteral("# Page: Unknown")},
        QJsonArray{"NO.", "Note"},
        QJsonArray{"1", "cloudy, retest"},
    };
    EXPECT_EQ(read.json.array(), want) << read.out.toStdString();
}

TEST(CsvExport, SpectrumValuesUseThePointWhateverTheLocale) {
    // German uses a decimal comma; the saved default is put back right after the export, so later
    // tests in the same process don't run under it.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German));
    const QByteArray text = ExportCsvText(SpectrumExportDocument(HandSpectrum()));
    QLocale::setDefault(saved);
    // Rows are counted from 1, so the first point is row 1 at 500.0 nm, and lines end in CR LF.
    EXPECT_TRUE(text.contains("\r\nNo.,Wavelength (nm),Abs\r\n1,500.0,")) << text.toStdString();
    EXPECT_TRUE(text.contains("\r\n61,530.0,1.3900\r\n")) << text.toStdString();  // BandAbs(60) = 1.39
}

TEST(XlsxExport, OpenpyxlSeesNumbersWithTheirFormatHeaderAndOneSheetPerPage) {
    const QString py = PythonWith(QStringLiteral("openpyxl"));
    if (py.isEmpty()) GTEST_SKIP() << "python3-openpyxl is not installed";
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("two.xlsx"));
    WriteExport(TwoPageDocument(), TExportFormat::Xlsx, name);
    const QString script = QStringLiteral(
        "import json, sys, openpyxl\n"
        "wb = openpyxl.load_workbook(sys.argv[1])\n"
        "out = {}\n"
        "for ws in wb.worksheets:\n"
        "    out[ws.title] = [[[c.value, c.data_type, c.number_format] for c in row] for row in ws.iter_rows()]\n"
        "print(json.dumps({'sheets': wb.sheetnames, 'cells': out}))\n");
    const auto read = RunPython(py, script, {name});
    ASSERT_TRUE(read.ran) << read.err.toStdString();
    const QJsonObject o = read.json.object();
    EXPECT_EQ(o["sheets"].toArray(), (QJsonArray{"Standard", "Unknown"}));
    const QJsonArray standard = o["cells"].toObject()["Standard"].toArray();
    // Rows 0 and 1 hold the header, row 2 is blank, row 3 holds the headings and data starts at
    // row 4.
    ASSERT_GE(standard.size(), 6);
    auto cell = [&](int row, int col) { return standard[row].toArray()[col].toArray(); };
    // The header block, a blank row, the headings, the table.
    EXPECT_EQ(cell(0, 0)[0].toString(), "Mode");
    EXPECT_EQ(cell(0, 1)[0].toString(), "Quantitative");
    EXPECT_EQ(cell(1, 1)[0].toString(), QString::fromUtf8("Lösung 1, \"B\""));
    EXPECT_EQ(cell(3, 1)[0].toString(), "Conc. (mg/l)");
    // openpyxl marks numbers "n" and strings "s"; the number format follows the decimals of the
    // text, "0.500" giving "0.000" and "0.1234" giving "0.0000".
    EXPECT_EQ(cell(4, 1)[1].toString(), "n");
    EXPECT_DOUBLE_EQ(cell(4, 1)[0].toDouble(), 0.5);
    EXPECT_EQ(cell(4, 1)[2].toString(), "0.000");
    EXPECT_DOUBLE_EQ(cell(4, 2)[0].toDouble(), 0.1234);
    EXPECT_EQ(cell(4, 2)[2].toString(), "0.0000");
    EXPECT_TRUE(cell(5, 1)[0].isNull());  // missing stays empty
    EXPECT_DOUBLE_EQ(cell(5, 2)[0].toDouble(), -0.002);
    const QJsonArray unknown = o["cells"].toObject()["Unknown"].toArray();
    // The Unknown sheet repeats the same header block, so its first data row is also row 4, and
    // its text stays a string.
    EXPECT_EQ(unknown[4].toArray()[1].toArray()[0].toString(), "cloudy, retest");
    EXPECT_EQ(unknown[4].toArray()[1].toArray()[1].toString(), "s");
}

TEST(XlsxExport, SpectrumSheetHoldsTheCurveAndANativeChart) {
    const QString py = PythonWith(QStringLiteral("openpyxl"));
    if (py.isEmpty()) GTEST_SKIP() << "python3-openpyxl is not installed";
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("band.xlsx"));
    WriteExport(SpectrumExportDocument(HandSpectrum()), TExportFormat::Xlsx, name);
    // The script counts the chart parts inside the zip package and checks that the first is a
    // scatter chart.
    const QString script = QStringLiteral(
        "import json, sys, zipfile, openpyxl\n"
        "wb = openpyxl.load_workbook(sys.argv[1])\n"
        "ws = wb.worksheets[0]\n"
        "charts = [n for n in zipfile.ZipFile(sys.argv[1]).namelist() if n.startswith('xl/charts/chart')]\n"
        "xml = zipfile.ZipFile(sys.argv[1]).read(charts[0]).decode() if charts else ''\n"
        "rows = [[c.value for c in r] for r in ws.iter_rows()]\n"
        "print(json.dumps({'rows': rows, 'charts': len(charts), 'scatter': '<c:scatterChart>' in xml}))\n");
    const auto read = RunPython(py, script, {name});
    ASSERT_TRUE(read.ran) << read.err.toStdString();
    const QJsonObject o = read.json.object();
    EXPECT_EQ(o["charts"].toInt(), 1);
    EXPECT_TRUE(o["scatter"].toBool());
    const QJsonArray rows = o["rows"].toArray();
    // Header rows, a blank row, the headings; then point 61 at 530.0 nm.
    int heading = -1;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].toArray()[0].toString() == "No.") heading = i;
    ASSERT_GT(heading, 0);
    EXPECT_EQ(rows[0].toArray()[0].toString(), "Mode");
    const QJsonArray point = rows[heading + 61].toArray();
    EXPECT_DOUBLE_EQ(point[0].toDouble(), 61);
    EXPECT_DOUBLE_EQ(point[1].toDouble(), 530.0);
    EXPECT_NEAR(point[2].toDouble(), 1.39, 1e-6);
    // The chart's own columns beside the table.
    EXPECT_NEAR(point[4].toDouble(), 530.0, 1e-9);
    EXPECT_NEAR(point[5].toDouble(), 1.39, 1e-6);
}

TEST(XlsxExport, SheetNamesAreValidAndUnique) {
    const struct {
        QString page;
        QStringList taken;
        QString want;
    } cases[] = {
        {QStringLiteral("run 1/2: [a]?"), {}, QStringLiteral("run 1_2_ _a__")},
        {QString(), {}, QStringLiteral("Sheet3")},
        {QStringLiteral("'quoted'"), {}, QStringLiteral("quoted")},
        {QString(40, QLatin1Char('x')), {}, QString(31, QLatin1Char('x'))},
        {QStringLiteral("Data"), {QStringLiteral("data")}, QStringLiteral("Data (2)")},
        {QString(31, QLatin1Char('y')), {QString(31, QLatin1Char('y'))}, QString(27, QLatin1Char('y')) + " (2)"},
    };
    // The cases show the rules: /, :, [, ] and ? become _; an empty name becomes Sheet plus the
    // index + 1, so 2 gives Sheet3; the quotes around a name are dropped; names are cut to 31
    // characters; a clash that ignores case adds " (2)", cutting the base to 27 so the result
    // stays at 31.
    for (const auto& c : cases) EXPECT_EQ(XlsxSheetName(c.page, 2, c.taken), c.want) << c.page.toStdString();
}

TEST(ExportFile, FailedExportKeepsTheFileThatWasThereAndLeavesNothing) {
    QTemporaryDir dir;
    // A cell text beyond what a workbook cell holds; a curve without points.
    TExportDocument tooLong = TwoPageDocument();
    // 40000 characters go past the 32767 that a workbook cell holds.
    tooLong.pages[1].rows[0][1] = TExportCell::OfText(QString(40000, QLatin1Char('x')));
    TExportDocument noPoints = SpectrumExportDocument(HandSpectrum());
    // Clearing both x and y leaves a curve with no points for JCAMP-DX.
    noPoints.pages[0].series[0].x.clear();
    noPoints.pages[0].series[0].y.clear();
    const std::vector<std::pair<TExportFormat, TExportDocument>> cases{{TExportFormat::Xlsx, tooLong},
                                                                         {TExportFormat::Jcamp, noPoints}};
    for (const auto& [format, doc] : cases) {
        const QString name = dir.filePath(QStringLiteral("keep.") + ExportExtension(format));
        {
            QFile f(name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        EXPECT_THROW(WriteExport(doc, format, name), FileError);
        EXPECT_EQ(ReadAll(name), "old");
        // Exactly one file must remain, the old one, so no temporary file is left behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        // Removed so the next case finds only its own file.
        QFile::remove(name);
    }
}

}  // namespace
}  // namespace absorbix
