// Spectra imported from CSV and JCAMP-DX: our own exports come back as the
// same page (to the file's precision), plain tables and other writers'
// JCAMP-DX are read, and files that cannot be read are refused with the
// file and the line.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "modes/spectrum/spectrum_export.h"
#include "modes/spectrum/spectrum_import.h"
#include "records/export_file.h"
#include "records/file_error.h"

namespace absorbix {
namespace {

// 41 points 300.0 ... 320.0 nm every 0.5 nm; A = 0.2 + 0.9 sin(i / 7).
double HandAbs(int i) { return 0.2 + 0.9 * std::sin(i / 7.0); }

// Builds a 41-point page whose wavelengths are in tenths of a nanometre (WaveMin 3000 is 300.0 nm,
// Stepping 5 is 0.5 nm), so point i sits at 3000 + 5 i and the last one, i = 40, lands on WaveMax
// 3200.
TSpectrumRecord HandPage(int dataMode, int decimals) {
    TSpectrumRecord r;
    r.Caption = QStringLiteral("ref");
    r.Sample = QStringLiteral("Didymium, lot 7");
    r.Remarks = QStringLiteral("filter B");
    r.Param.ResultType = uint8_t(dataMode);
    r.Param.ResultDecimal = uint16_t(decimals);
    r.Param.ScanSpeed = 2;
    r.Param.WaveMin = 3000;
    r.Param.WaveMax = 3200;
    r.Param.Stepping = 5;
    r.AcquiredAt = QDateTime(QDate(2026, 11, 30), QTime(23, 59, 1));
    for (int i = 0; i <= 40; ++i) {
        TExamPoint p;
        p.X = int16_t(3000 + 5 * i);
        // Only the ratio 10^-A is stored, and the data mode decides how it is shown; for i = 0, A
        // = 0.2 and the ratio is about 0.631, shown as 0.2 in Abs or about 63.1 in T%.
        p.Ratio = float(std::pow(10.0, -HandAbs(i)));
        r.Points.push_back(p);
    }
    return r;
}

// Writes the bytes exactly as given, with no text-mode conversion, and returns the full path for
// the import to open; the QFile closes when it goes out of scope, so the bytes are on disk before
// the caller reads them.
QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

// One round-trip case: the export format, the data mode the page is shown in, and the decimals the
// export writes.
struct RoundTrip {
    TExportFormat format;
    int dataMode;
    int decimals;
};

// Lets gtest name a failing case by extension, mode and decimals instead of dumping the struct's
// raw bytes.
void PrintTo(const RoundTrip& c, std::ostream* os) {
    *os << ExportExtension(c.format).toStdString() << " mode " << c.dataMode << " decimals " << c.decimals;
}

class ImportOfOwnExport : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(ImportOfOwnExport, GivesTheSamePage) {
    const RoundTrip c = GetParam();
    const TSpectrumRecord page = HandPage(c.dataMode, c.decimals);
    QTemporaryDir dir;
    // The file carries the format's own extension, as a real export would.
    const QString name = dir.filePath(QStringLiteral("ref.") + ExportExtension(c.format));
    WriteExport(SpectrumExportDocument(page), c.format, name);
    const TSpectrumRecord back = ImportSpectrumFile(name);
    EXPECT_EQ(back.Caption, "ref");
    EXPECT_EQ(back.Sample, page.Sample);
    EXPECT_EQ(back.Remarks, page.Remarks);
    EXPECT_EQ(back.AcquiredAt, page.AcquiredAt);
    EXPECT_EQ(back.Param.ResultType, page.Param.ResultType);
    EXPECT_EQ(back.Param.ResultDecimal, page.Param.ResultDecimal);
    EXPECT_EQ(back.Param.ScanSpeed, 2);
    EXPECT_EQ(back.Param.WaveMin, 3000);
    EXPECT_EQ(back.Param.WaveMax, 3200);
    EXPECT_EQ(back.Param.Stepping, 5);
    // ASSERT rather than EXPECT, so the loop below never indexes past a short point list.
    ASSERT_EQ(back.Size(), 41);
    // Half a unit in the last written decimal: 3 decimals give 0.0005, and 2 decimals in T% give
    // 0.005 percent. The 1.001 factor and the 1e-6 term leave room for float rounding on top of
    // the file's own rounding.
    const double half = 0.5 * std::pow(10.0, -c.decimals);
    for (int i = 0; i <= 40; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.Points[size_t(i)].X, 3000 + 5 * i);
        // In T% the shown value is the percentage 100 x 10^-A; in every other mode it is A itself.
        const double want = c.dataMode == dmTrans ? 100 * std::pow(10.0, -HandAbs(i)) : HandAbs(i);
        EXPECT_NEAR(back.Value(i), want, half * 1.001 + 1e-6);
    }
}

// Both formats are checked in both Abs and T%, each at a different precision.
INSTANTIATE_TEST_SUITE_P(Formats, ImportOfOwnExport,
                         ::testing::Values(RoundTrip{TExportFormat::Csv, dmAbs, 3},
                                           RoundTrip{TExportFormat::Csv, dmTrans, 2},
                                           RoundTrip{TExportFormat::Jcamp, dmAbs, 5},
                                           RoundTrip{TExportFormat::Jcamp, dmTrans, 2}));

TEST(SpectrumImport, ReadsPlainTablesAndOtherWritersJcamp) {
    QTemporaryDir dir;
    struct Case {
        const char* file;
        QByteArray text;
    };
    // Every case holds 400, 400.5 and 401 nm with 0.100, 0.250 and 0.125. In other.jdx the factors
    // do the scaling: 800 x 0.5 = 400 nm, 20 x 0.005 = 0.100, 50 x 0.005 = 0.250, and the second
    // line gives 802 x 0.5 = 401 nm and 25 x 0.005 = 0.125.
    const std::vector<Case> cases{
        {"plain.csv", "400,0.100\n400.5,0.250\n401,0.125\n"},
        {"headed.csv", "\xEF\xBB\xBFnm;absorbance\r\n400;0.100\r\n400.5;0.250\r\n401;0.125\r\n"},
        {"tab.txt", "x\ty\n400.0\t0.1\n400.5\t0.25\n401.0\t0.125\n"},
        // AFFN with "+"/"-" separators, DELTAX left out, labels spelt loosely.
        {"other.jdx",
         "##TITLE= sample\n##JCAMP-DX= 4.24\n##DATA_TYPE= UV/VIS SPECTRUM\n##X UNITS= NANOMETERS\n"
         "##Y-UNITS= ABSORBANCE\n##XFACTOR= 0.5\n##YFACTOR= 0.005\n##FIRST X= 400\n##LAST X= 401\n"
         "##NPOINTS= 3\n##XYDATA= (X++(Y..Y))\n800+20+50 $$ a comment\n802+25\n##END=\n"},
        {"pairs.dx",
         "##TITLE=p\n##JCAMP-DX=5.01\n##XUNITS=NANOMETERS\n##YUNITS=ABSORBANCE\n##NPOINTS=3\n"
         "##XYPOINTS=(XY..XY)\n400.0, 0.100; 400.5, 0.250\n401.0, 0.125\n##END=\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const TSpectrumRecord r = ImportSpectrumFile(Write(dir, QString::fromLatin1(c.file), c.text));
        ASSERT_EQ(r.Size(), 3);
        // Every case is expected to come back as absorbance, including plain.csv, which names no
        // mode at all.
        EXPECT_EQ(r.Param.ResultType, dmAbs);
        // Imported wavelengths are stored in tenths of a nanometre, so 400.5 nm becomes 4005.
        EXPECT_EQ(r.Points[0].X, 4000);
        EXPECT_EQ(r.Points[1].X, 4005);
        EXPECT_EQ(r.Points[2].X, 4010);
        EXPECT_NEAR(r.Value(0), 0.100, 1e-6);
        EXPECT_NEAR(r.Value(1), 0.250, 1e-6);
        EXPECT_NEAR(r.Value(2), 0.125, 1e-6);
    }
}

TEST(SpectrumImport, RefusesWhatItCannotReadNamingFileAndLine) {
    QTemporaryDir dir;
    struct Case {
        const char* file;
        QByteArray text;
        const char* says;
    };
    const QByteArray head = "##TITLE=t\n##JCAMP-DX=5.01\n##XUNITS=NANOMETERS\n##YUNITS=ABSORBANCE\n"
                            "##XFACTOR=1\n##YFACTOR=0.001\n##FIRSTX=400\n##LASTX=402\n";
    // In xcheck.jdx, FIRSTX 400, LASTX 402 and three points give a step of 1, so the line after
    // "400 1 2" should start at 402; it starts at 405. In count.jdx the data holds three values
    // where NPOINTS promises four.
    const std::vector<Case> cases{
        {"word.csv", "400,0.1\n400.5,abc\n", "line 2: \"abc\" is not a number"},
        {"gap.csv", "# Data mode: Abs\nWavelength (nm),Abs\n400.0,0.1\n400.5,\n", "line 4: the value at 400.5 is missing"},
        {"short.csv", "Wavelength (nm),Abs\n400.0\n", "line 2: the line has 1 fields"},
        {"nocols.csv", "a,b,c\n1,2,3\n", "line 1: no wavelength and value columns"},
        {"empty.csv", "", "holds no points"},
        {"grid.csv", "400.25,0.1\n", "400.25 nm of point 1 is not on the 0.1 nm grid"},
        {"time.csv", "Time (s),Abs\n0,0.1\n", "x is in s"},
        // A percentage that fits a single only before it is made a percentage.
        {"huge.csv", "# Data mode: R%\nWavelength (nm),R%\n400.0,3e39\n", "the value 3e+39 of point 1 is out of range"},
        {"dif.jdx", head + "##NPOINTS=3\n##XYDATA=(X++(Y..Y))\n400@AJ\n##END=\n", "line 11: compressed data"},
        {"count.jdx", head + "##NPOINTS=4\n##XYDATA=(X++(Y..Y))\n400 1 2 3\n##END=\n", "NPOINTS says 4 points"},
        {"xcheck.jdx", head + "##NPOINTS=3\n##XYDATA=(X++(Y..Y))\n400 1 2\n405 3\n##END=\n", "line 12: the line's x"},
        {"wavenumber.jdx",
         "##TITLE=t\n##JCAMP-DX=5.01\n##XUNITS=1/CM\n##YUNITS=ABSORBANCE\n##FIRSTX=1\n##LASTX=2\n##NPOINTS=2\n"
         "##XYDATA=(X++(Y..Y))\n1 1 2\n##END=\n",
         "x is in 1/CM"},
        {"blocks.jdx", "##TITLE=link\n##JCAMP-DX=5.01\n##BLOCKS=2\n", "line 3: compound files"},
        {"ntuples.jdx", "##TITLE=n\n##NTUPLES=UV/VIS\n", "NTUPLES data is not read"},
        {"notjcamp.jdx", "hello\n", "not a JCAMP-DX file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = Write(dir, QString::fromLatin1(c.file), c.text);
        try {
            ImportSpectrumFile(path);
            // Reached only if the import returned normally, which would mean a bad file was
            // accepted.
            ADD_FAILURE() << "read";
        } catch (const FileError& e) {
            // The message must name the file by its full path, not only its base name.
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << e.message().toStdString();
        }
    }
    // A file that does not exist is refused with the same FileError type.
    EXPECT_THROW(ImportSpectrumFile(dir.filePath(QStringLiteral("missing.csv"))), FileError);
}

}  // namespace
}  // namespace absorbix
