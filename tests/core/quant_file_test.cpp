// The quantitative data file (*.qtd) and method file (*.qmtd) against byte
// images built by hand from the layout, both ways, and what a load sets.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>

#include "modes/quant/quant_exam_file.h"
#include "modes/quant/quant_exam_method.h"
#include "modes/quant/quant_record_file.h"
#include "records/file_error.h"

using namespace absorbix;

namespace {

void Put(QByteArray& b, uint32_t v, int width) {
    for (int i = 0; i < width; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutFloat(QByteArray& b, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    Put(b, u, 4);
}
void PutString(QByteArray& b, const QByteArray& s) {
    Put(b, static_cast<uint32_t>(s.size()), 4);
    b.append(s);
}

TExamPoint Reading(int x, int cell, float ratio) {
    TExamPoint p;
    p.X = static_cast<int16_t>(x);
    p.Time = cell;
    p.GainB = 3;
    p.Reference = 1000.0f;
    p.GainA = 5;
    p.Sample = 1000.0f * ratio;
    p.Ratio = ratio;
    return p;
}

// Two standards (the second without a concentration yet) and one unknown
// at 550 nm, a fitted line with the origin, a note, unknown cells not set.
TQuantRecord Page() {
    TQuantRecord r;
    TQuantParam& p = r.Param;
    p.ResultType = 0;
    p.ResultDecimal = 4;
    p.ScanSpeed = 1;
    p.MethodName = QStringLiteral("SingleWave");
    p.Waves = {5500};
    p.AbsFormulaList = {TQuanFormula{QStringLiteral("A ")}};
    p.ConcFormulas = {TQuanConcFormula{QStringLiteral("A*2")}};
    p.ExamMethod = 0;
    p.ReferScanRepeat = true;
    p.Note = QStringLiteral("n");
    p.KList = {QStringLiteral("0.1"), QStringLiteral("0.2")};
    p.PowerCount = 1;
    p.CalcTarget = 1;
    p.ConcUnit = 0;
    p.CalcWay = 1;
    p.ZeroInsert = true;
    p.ReferCellNo = 7;
    p.FirstCell = 3;
    p.StandardCells = {1, 2};
    p.UnknownCells = {};
    r.StandardPoints = {Reading(5500, 1, 0.5f), Reading(5500, 2, 0.25f)};
    r.UnknownPoints = {Reading(5500, 3, 0.125f)};
    r.StandardResults = {TQuantResult{0.5f, 0.1f}, TQuantResult{std::nullopt, 0.3f}};
    r.UnknownResults = {TQuantResult{2.5f, 0.6f}};
    r.AcquiredAt = DaysToDateTime(45000.5);
    return r;
}

void PutHeader(QByteArray& b, uint32_t readingsSize, uint32_t paramSize) {
    b = QByteArray("BZDA");
    Put(b, 1, 1);
    Put(b, 0, 1);
    for (uint32_t v : {128u, 8u, 136u, readingsSize, 136u + readingsSize, paramSize}) Put(b, v, 4);
    b.append(QByteArray(128 - b.size(), '\0'));
    double days = 45000.5;
    char raw[8];
    std::memcpy(raw, &days, 8);
    b.append(raw, 8);
}

void PutReading(QByteArray& b, int x, int cell, float ratio) {
    Put(b, static_cast<uint32_t>(x), 4);
    Put(b, static_cast<uint32_t>(cell), 4);
    Put(b, 3, 4);
    PutFloat(b, 1000.0f);
    Put(b, 5, 4);
    PutFloat(b, 1000.0f * ratio);
    PutFloat(b, ratio);
}

// Reserved, then Abs, then Conc; a missing value is a quiet NaN.
void PutResult(QByteArray& b, float abs, float conc) {
    Put(b, 0, 4);
    PutFloat(b, abs);
    PutFloat(b, conc);
}

// The parameter section of Page() with the given stored CalcWay:
// 12 + (4 + 10) + 8 + (4 + 4 + 2) + (4 + 4 + 3) + 8 + (4 + 1) + (4 + 7 + 7)
// + 20 + 2 + 6 + 4 = 118 bytes.
QByteArray Params(uint32_t calcWay) {
    QByteArray b;
    Put(b, 0, 4);
    Put(b, 4, 4);
    Put(b, 1, 4);
    PutString(b, "SingleWave");
    Put(b, 1, 4);
    Put(b, 5500, 4);
    Put(b, 1, 4);
    PutString(b, "A ");
    Put(b, 1, 4);
    PutString(b, "A*2");
    Put(b, 0, 4);  // ExamMethod
    Put(b, 1, 4);  // ReferScanRepeat
    PutString(b, "n");
    Put(b, 2, 4);
    PutString(b, "0.1");
    PutString(b, "0.2");
    Put(b, 1, 4);  // PowerCount
    Put(b, 1, 4);  // CalcTarget
    Put(b, 0, 4);  // ConcUnit
    Put(b, calcWay, 4);
    Put(b, 1, 4);  // ZeroInsert
    Put(b, 7, 2);  // ReferCellNo
    Put(b, 2, 2);
    Put(b, 1, 2);
    Put(b, 2, 2);
    Put(b, 1, 2);  // no unknown cells: FirstCell alone
    Put(b, 3, 2);
    return b;
}

QByteArray DataImage() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 28 x 3 points + 12 x 3 results + 16 = 136
    QByteArray b;
    const QByteArray params = Params(0);  // standard points: stored as fitted from standards
    PutHeader(b, 136, static_cast<uint32_t>(params.size()));
    Put(b, 2, 4);
    PutReading(b, 5500, 1, 0.5f);
    PutReading(b, 5500, 2, 0.25f);
    Put(b, 1, 4);
    PutReading(b, 5500, 3, 0.125f);
    Put(b, 2, 4);
    PutResult(b, 0.1f, 0.5f);
    PutResult(b, 0.3f, nan);
    Put(b, 1, 4);
    PutResult(b, 0.6f, 2.5f);
    b.append(params);
    return b;
}

QByteArray MethodImage() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 28 x 2 points + 12 x 2 results + 8 = 88
    QByteArray b;
    const QByteArray params = Params(1);
    PutHeader(b, 88, static_cast<uint32_t>(params.size()));
    Put(b, 2, 4);
    PutReading(b, 5500, 1, 0.5f);
    PutReading(b, 5500, 2, 0.25f);
    Put(b, 2, 4);
    PutResult(b, 0.1f, 0.5f);
    PutResult(b, 0.3f, nan);
    b.append(params);
    return b;
}

QByteArray FileBytes(const QString& name) {
    QFile f(name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

void WriteBytes(const QString& name, const QByteArray& b) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// What a load gives for Page(): the record as saved with the fields a file
// does not hold at their loaded values.
TQuantRecord Loaded(TQuantRecord r, uint8_t calcWay, uint16_t repeatTimes, const QString& folder) {
    r.Param.CalcWay = calcWay;
    r.Param.UnknownCells = {3};
    r.Param.FirstCell = 3;
    r.Param.R = 0;
    r.Param.ScanMode = 0;
    r.Param.SaveMode = 2;
    r.Param.ReapeatTimes = repeatTimes;
    r.Param.TimeInterval = 3;
    r.Param.QuantFileName = DefaultExamFilePath(folder, eftQuant);
    return r;
}

class QuantFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

}  // namespace

TEST_F(QuantFileTest, DataFileBytesBothWays) {
    TQuantRecord page = Page();
    page.Param.R = 0.99f;  // not stored
    SaveQuantRecord(Path("page.qtd"), page);
    EXPECT_EQ(FileBytes(Path("page.qtd")).toHex().toStdString(), DataImage().toHex().toStdString());

    WriteBytes(Path("image.qtd"), DataImage());
    page.Caption = QStringLiteral("image");
    const TQuantRecord loaded = LoadQuantRecord(Path("image.qtd"), dir.path());
    EXPECT_EQ(loaded, Loaded(page, 0, 3, dir.path()));
    // The missing concentration stays missing, never a number.
    EXPECT_FALSE(loaded.StandardResults[1].Conc.has_value());
    EXPECT_EQ(loaded.StandardResults[1].Abs, 0.3f);
}

TEST_F(QuantFileTest, MethodFileBytesBothWays) {
    TQuantRecord page = Page();
    page.Param.CalcWay = 0;  // a method always stores "coefficients given"
    SaveQuantMethod(Path("curve.qmtd"), page);
    EXPECT_EQ(FileBytes(Path("curve.qmtd")).toHex().toStdString(), MethodImage().toHex().toStdString());

    WriteBytes(Path("image.qmtd"), MethodImage());
    TQuantRecord expected = Loaded(Page(), 1, 1, dir.path());
    expected.Caption = QStringLiteral("image");
    expected.UnknownPoints.clear();
    expected.UnknownResults.clear();
    EXPECT_EQ(LoadQuantMethod(Path("image.qmtd"), dir.path()), expected);
    EXPECT_EQ(TQuantExamMethod::MethodFileName(QStringLiteral("/a.b/curve.txt")), QStringLiteral("/a.b/curve.qmtd"));
    EXPECT_EQ(TQuantExamMethod::MethodFileName(QStringLiteral("curve")), QStringLiteral("curve.qmtd"));
}

TEST_F(QuantFileTest, SectionSizesAndTheStoredCalcWay) {
    // Two standards, three unknowns, four standard and six unknown points:
    // 28 x 10 + 12 x 5 + 16 = 356 bytes of readings.
    TQuantRecord r = Page();
    r.StandardPoints.assign(4, Reading(5500, 1, 0.5f));
    r.UnknownPoints.assign(6, Reading(5500, 2, 0.5f));
    r.UnknownResults.assign(3, TQuantResult{1.0f, 0.2f});
    SaveQuantRecord(Path("sizes.qtd"), r);
    TQuantExamFile file;
    ASSERT_TRUE(file.LoadFromFile(Path("sizes.qtd")));
    EXPECT_EQ(file.Sections().ReadingsSize, 356u);
    EXPECT_EQ(file.Sections().ParamOffset, 136u + 356u);
    EXPECT_EQ(file.Sections().ParamSize, TQuantExamFile::ParamBlockSize(r.Param));
    EXPECT_EQ(file.Sections().ParamSize, 118u);

    // A result with Conc 2.0 and Abs 0.4: reserved, the bytes of 0.4, those of 2.0.
    r.StandardResults = {TQuantResult{2.0f, 0.4f}};
    SaveQuantRecord(Path("result.qtd"), r);
    const QByteArray b = FileBytes(Path("result.qtd"));
    QByteArray expected;
    PutResult(expected, 0.4f, 2.0f);
    EXPECT_EQ(b.mid(136 + 4 + 28 * 4 + 4 + 28 * 6 + 4, 12).toHex(), expected.toHex());

    // CalcWay 1 with standard readings comes back from a data file as 0,
    // without them as 1; from a method always as 1.
    TQuantRecord typed = Page();
    typed.Param.CalcWay = 1;
    SaveQuantRecord(Path("typed.qtd"), typed);
    EXPECT_EQ(LoadQuantRecord(Path("typed.qtd")).Param.CalcWay, 0);
    typed.StandardPoints.clear();
    SaveQuantRecord(Path("typed2.qtd"), typed);
    EXPECT_EQ(LoadQuantRecord(Path("typed2.qtd")).Param.CalcWay, 1);
    typed.Param.CalcWay = 0;
    SaveQuantMethod(Path("typed.qmtd"), typed);
    EXPECT_EQ(LoadQuantMethod(Path("typed.qmtd")).Param.CalcWay, 1);
    EXPECT_EQ(LoadQuantMethod(Path("typed.qmtd")).Param.ReapeatTimes, 1);
    EXPECT_EQ(LoadQuantRecord(Path("typed2.qtd")).Param.ReapeatTimes, 3);
}

TEST_F(QuantFileTest, FilesThatAreNotPagesAndDamagedFiles) {
    EXPECT_FALSE(TryLoadQuantRecord(Path("none.qtd")).has_value());
    EXPECT_THROW(LoadQuantRecord(Path("none.qtd")), ExamFileError);
    WriteBytes(Path("text.qtd"), "no data file");
    EXPECT_FALSE(TryLoadQuantRecord(Path("text.qtd")).has_value());
    // Cut inside the unknowns' results: damaged, nothing loaded.
    WriteBytes(Path("cut.qtd"), DataImage().left(136 + 4 + 56 + 4 + 28 + 4 + 10));
    try {
        LoadQuantRecord(Path("cut.qtd"));
        ADD_FAILURE() << "a cut file loaded";
    } catch (const ExamFileError& e) {
        EXPECT_TRUE(e.damaged());
    }
    // A count far beyond the file is refused before anything is reserved.
    QByteArray huge = DataImage();
    huge[136] = '\xFF';
    huge[137] = '\xFF';
    huge[138] = '\xFF';
    WriteBytes(Path("huge.qtd"), huge);
    EXPECT_THROW(LoadQuantRecord(Path("huge.qtd")), ExamFileError);
    // A failed save keeps the older file.
    SaveQuantRecord(Path("keep.qtd"), Page());
    const QByteArray before = FileBytes(Path("keep.qtd"));
    TQuantRecord tooLong = Page();
    tooLong.Param.Note = QString(300, QLatin1Char('x'));
    EXPECT_THROW(SaveQuantRecord(Path("keep.qtd"), tooLong), ExamFileError);
    EXPECT_EQ(FileBytes(Path("keep.qtd")), before);
}

// A note an older installation wrote in GB18030 takes two bytes a Chinese
// character, UTF-8 three: 100 characters fit the 256-byte text field only
// in GB18030, so the page is saved with that note in GB18030 and reads back
// the same. 129 characters fit in neither (258 bytes): the save is refused
// and the older file kept.
TEST_F(QuantFileTest, ALongChineseTextFromAnOlderFileSavesInItsOwnCodePage) {
    const struct {
        int characters;
        bool saves;
    } cases[] = {{100, true}, {128, true}, {129, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.characters);
        TQuantRecord page = Page();
        page.Param.Note = QString(c.characters, QChar(0x6C49));  // 汉, GB18030 BA BA
        const QString file = Path("note.qtd");
        WriteBytes(file, "older file");
        if (!c.saves) {
            EXPECT_THROW(SaveQuantRecord(file, page), ExamFileError);
            EXPECT_EQ(FileBytes(file), QByteArray("older file"));
            continue;
        }
        SaveQuantRecord(file, page);
        const QByteArray bytes = FileBytes(file);
        const QByteArray stored = QByteArray(2 * c.characters, '\xBA');
        EXPECT_TRUE(bytes.contains(stored)) << "the note is not in GB18030";
        EXPECT_EQ(LoadQuantRecord(file).Param.Note, page.Param.Note);
    }
}
