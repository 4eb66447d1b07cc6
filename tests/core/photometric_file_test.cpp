// The photometric data file against a byte image built by hand from the
// layout: header, time, readings and the parameter block, both ways.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <limits>

#include "modes/photometric/photometric_exam_file.h"
#include "modes/photometric/photometric_record_file.h"
#include "modes/photometric/photometric_table.h"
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

// Wavelengths 500.0 and 600.0 nm, formula "R" = "A/B", cells 1 and 2, two
// readings; the parameter block is 26 + 8 + 4 + (8 + 1 + 3) = 50 bytes.
TPhotometricRecord Method() {
    TPhotometricRecord r;
    r.Param.ResultType = 1;
    r.Param.ResultDecimal = 4;
    r.Param.ScanSpeed = 1;
    r.Param.Waves = {5000, 6000};
    r.Param.Formulas = {{QStringLiteral("R"), QStringLiteral("A/B")}};
    r.Param.ReferScanRepeat = true;
    r.Param.ReferCellNo = 7;
    r.Param.SampleCells = {1, 2};
    r.Param.FirstSampleCell = 1;
    for (int i = 0; i < 2; ++i) {
        TExamPoint p;
        p.X = static_cast<int16_t>(5000 + 1000 * i);
        p.Time = 2;  // the cell
        p.GainB = 3;
        p.Reference = 1000.0f;
        p.GainA = 5;
        p.Sample = 250.0f * (i + 1);
        p.Ratio = 0.25f * (i + 1);
        r.Points.push_back(p);
    }
    r.AcquiredAt = DaysToDateTime(45000.5);
    return r;
}

QByteArray Image() {
    QByteArray b("BZDA");
    Put(b, 1, 1);
    Put(b, 0, 1);
    for (uint32_t v : {128u, 8u, 136u, 56u, 192u, 50u}) Put(b, v, 4);
    b.append(QByteArray(128 - b.size(), '\0'));
    double days = 45000.5;
    char raw[8];
    std::memcpy(raw, &days, 8);
    b.append(raw, 8);
    for (int i = 0; i < 2; ++i) {
        Put(b, 5000 + 1000 * i, 4);
        Put(b, 2, 4);
        Put(b, 3, 4);
        PutFloat(b, 1000.0f);
        Put(b, 5, 4);
        PutFloat(b, 250.0f * (i + 1));
        PutFloat(b, 0.25f * (i + 1));
    }
    Put(b, 1, 4);  // ResultType
    Put(b, 4, 4);  // ResultDecimal
    Put(b, 1, 4);  // ScanSpeed
    Put(b, 2, 4);
    Put(b, 5000, 4);
    Put(b, 6000, 4);
    Put(b, 1, 4);
    PutString(b, "R");
    PutString(b, "A/B");
    Put(b, 1, 2);  // ReferScanRepeat
    Put(b, 7, 2);
    Put(b, 2, 2);
    Put(b, 1, 2);
    Put(b, 2, 2);
    return b;
}

class PhotometricFileTest : public ::testing::Test {
protected:
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QByteArray Read(const QString& path) const {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    void Write(const QString& path, const QByteArray& bytes) const {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
};

TEST_F(PhotometricFileTest, WritesTheLayoutByteForByte) {
    const QString path = Path("run.pmd");
    SavePhotometricRecord(path, Method());
    const QByteArray expected = Image();
    const QByteArray written = Read(path);
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_EQ(written.toHex().toStdString(), expected.toHex().toStdString());
}

TEST_F(PhotometricFileTest, ReadsTheLayoutWithTheDefaultsOfWhatItDoesNotStore) {
    const QString path = Path("hand.pmd");
    Write(path, Image());
    const TPhotometricRecord r = LoadPhotometricRecord(path, QStringLiteral("/opt/ax"));
    const TPhotometricRecord m = Method();
    EXPECT_EQ(r.Points, m.Points);
    EXPECT_EQ(r.Param.ResultType, 1);
    EXPECT_EQ(r.Param.ResultDecimal, 4);
    EXPECT_EQ(r.Param.ScanSpeed, 1);
    EXPECT_EQ(r.Param.Waves, m.Param.Waves);
    EXPECT_EQ(r.Param.Formulas, m.Param.Formulas);
    EXPECT_TRUE(r.Param.ReferScanRepeat);
    EXPECT_EQ(r.Param.ReferCellNo, 7);
    EXPECT_EQ(r.Param.SampleCells, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(r.Param.FirstSampleCell, 1);
    EXPECT_EQ(r.Param.SaveMode, 2);
    EXPECT_EQ(r.Param.ScanMode, 0);
    EXPECT_EQ(r.Param.ReapeatTimes, 3);
    EXPECT_EQ(r.Param.TimeInterval, 3);
    EXPECT_FALSE(r.Param.DoAverage);
    EXPECT_EQ(r.Param.PhotFileName, QStringLiteral("/opt/ax/Data/phot.pmd"));
    EXPECT_EQ(r.AcquiredAt, m.AcquiredAt);
    EXPECT_EQ(r.Caption, QStringLiteral("hand"));
    EXPECT_EQ(r.Cell(0), 2);
}

TEST_F(PhotometricFileTest, SizesTheBlockByTheBytesWrittenAndStoresOneCellWithoutAList) {
    TPhotometricRecord r = Method();
    r.Param.Formulas = {{QStringLiteral("比值"), QStringLiteral("A/B")}};  // 6 bytes of UTF-8
    r.Param.SampleCells.clear();
    r.Param.FirstSampleCell = 4;
    const QString path = Path("wide.pmd");
    SavePhotometricRecord(path, r);
    const QByteArray b = Read(path);
    uint32_t paramOffset, paramSize;
    std::memcpy(&paramOffset, b.constData() + 22, 4);
    std::memcpy(&paramSize, b.constData() + 26, 4);
    EXPECT_EQ(paramSize, 26u + 4u * 2 + 2u * 1 + (8u + 6u + 3u));
    EXPECT_EQ(static_cast<uint32_t>(b.size()), paramOffset + paramSize);
    const TPhotometricRecord back = LoadPhotometricRecord(path);
    EXPECT_EQ(back.Param.SampleCells, std::vector<int32_t>{4});
    EXPECT_EQ(back.Param.FirstSampleCell, 4);
    EXPECT_EQ(back.Param.Formulas, r.Param.Formulas);
}

TEST_F(PhotometricFileTest, RefusesFilesThatAreNoPhotometricPage) {
    QByteArray truncated = Image();
    truncated.chop(5);  // the cell list breaks off
    Write(Path("short.pmd"), truncated);
    EXPECT_THROW(LoadPhotometricRecord(Path("short.pmd")), ExamFileError);
    QByteArray other = Image();
    other[0] = 'X';
    Write(Path("other.pmd"), other);
    EXPECT_THROW(LoadPhotometricRecord(Path("other.pmd")), ExamFileError);
    EXPECT_THROW(LoadPhotometricRecord(Path("none.pmd")), ExamFileError);
}

TEST_F(PhotometricFileTest, AFailedSaveKeepsTheOlderFile) {
    const QString path = Path("keep.pmd");
    SavePhotometricRecord(path, Method());
    const QByteArray before = Read(path);
    TPhotometricRecord r = Method();
    r.Param.Formulas = {{QString(300, QChar('x')), QStringLiteral("A")}};  // too long to read back
    EXPECT_THROW(SavePhotometricRecord(path, r), ExamFileError);
    EXPECT_EQ(Read(path), before);
}

}  // namespace

namespace absorbix {
namespace {

// Table cells: the page's decimals, "---" for a missing value, and no minus
// sign on a value that rounds to zero.
TEST(PhotometricTableText, ValuesAsTheTableShowsThem) {
    const struct {
        std::optional<double> value;
        int decimals;
        const char* text;
    } cases[] = {
        {0.11949, 3, "0.119"}, {-0.0004, 3, "0.000"}, {-0.0006, 3, "-0.001"},
        {1.5, 1, "1.50"},      {std::nullopt, 3, "---"}, {2.0, 7, "2.00000"},
    };
    for (const auto& c : cases) EXPECT_EQ(ValueText(c.value, c.decimals), c.text) << c.text;
}

// A reading that is no number (a damaged file) has no value: it shows as
// "---" and a formula over it has no value either.
TEST(PhotometricRecordValues, AReadingThatIsNoNumberHasNoValue) {
    TPhotometricRecord r;
    r.Param.ResultType = dmAbs;
    r.Param.Waves = {5000};
    r.Param.Formulas = {{QStringLiteral("F1"), QStringLiteral("A*2")}};
    for (float ratio : {0.1f, std::nanf(""), std::numeric_limits<float>::infinity()}) {
        TExamPoint p;
        p.X = 5000;
        p.Ratio = ratio;
        r.Points.push_back(p);
    }
    ASSERT_TRUE(r.Reading(0, 0).has_value());
    EXPECT_NEAR(*r.Reading(0, 0), 1.0, 1e-6);
    for (int sample : {1, 2}) {
        EXPECT_FALSE(r.Reading(sample, 0).has_value()) << sample;
        EXPECT_FALSE(r.FormulaValue(sample, 0).has_value()) << sample;
    }
}

}  // namespace
}  // namespace absorbix

// A formula title read from a damaged file holds a replacement character
// for each byte that was no text (three bytes in UTF-8 for one on disk), so
// it can outgrow its field. Saved again, those places become "?" and the
// page saves, loads and saves to the same bytes; a title that is simply too
// long is still refused.
TEST(PhotometricFileTexts, ATitleFromADamagedFileSavesAgain) {
    QTemporaryDir tmp;
    TPhotometricRecord r;
    r.Param.Waves = {5000};
    QString damaged;
    for (int i = 0; i < 120; ++i) damaged += QStringLiteral("a") + QChar(QChar::ReplacementCharacter);
    r.Param.Formulas = {TFormula{damaged, QStringLiteral("A")}};
    const QString first = tmp.filePath("first.pmd"), second = tmp.filePath("second.pmd");
    ASSERT_NO_THROW(SavePhotometricRecord(first, r));
    const TPhotometricRecord back = LoadPhotometricRecord(first);
    EXPECT_EQ(back.Param.Formulas.at(0).Title, QString(damaged).replace(QChar(QChar::ReplacementCharacter), '?'));
    EXPECT_EQ(back.Param.Formulas.at(0).Content, QStringLiteral("A"));
    ASSERT_NO_THROW(SavePhotometricRecord(second, back));
    QFile a(first), b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());

    r.Param.Formulas = {TFormula{QString(300, QLatin1Char('x')), QStringLiteral("A")}};
    EXPECT_THROW(SavePhotometricRecord(tmp.filePath("long.pmd"), r), ExamFileError);

    // A text field has no byte-order mark: a title that starts with U+FEFF
    // (bytes EF BB BF) keeps it.
    const QString marked = QString(QChar(0xFEFF)) + QStringLiteral("A - B");
    r.Param.Formulas = {TFormula{marked, marked}};
    ASSERT_NO_THROW(SavePhotometricRecord(tmp.filePath("mark.pmd"), r));
    const TPhotometricRecord withMark = LoadPhotometricRecord(tmp.filePath("mark.pmd"));
    EXPECT_EQ(withMark.Param.Formulas.at(0).Title, marked);
    EXPECT_EQ(withMark.Param.Formulas.at(0).Content, marked);
}
