// The acidity data file against byte images built by hand from its layout
// (readings section with the acidity values, formulas with title and
// content), both ways, and loads that fail without touching the run.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <limits>

#include "modes/acidity/acidity_exam.h"
#include "modes/acidity/acidity_record_file.h"
#include "records/file_error.h"

using namespace absorbix;

namespace {

// Appends the low `width` bytes of v, lowest byte first, so every integer in the image is
// little-endian; for example, Put(b, 4300, 2) appends 0xCC then 0x10, and any higher bytes are
// dropped.
void Put(QByteArray& b, uint32_t v, int width) {
    for (int i = 0; i < width; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// Copies the float's bit pattern into an integer so its four bytes go out in the same
// little-endian order as the integers around it.
void PutFloat(QByteArray& b, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    Put(b, u, 4);
}
// A string is a 4-byte byte count followed by the raw bytes with no terminator, so the empty title
// takes 4 bytes and "A - B" takes 4 + 5 = 9.
void PutString(QByteArray& b, const QByteArray& s) {
    Put(b, static_cast<uint32_t>(s.size()), 4);
    b.append(s);
}
// Reads four bytes at `offset` in the host's byte order; memcpy is used because offsets such as 14
// and 22 are not 4-aligned.
uint32_t At(const QByteArray& b, int offset) {
    uint32_t v;
    std::memcpy(&v, b.constData() + offset, 4);
    return v;
}

// Method 1 at 430 and 600 nm, one formula (empty title, "A - B"), cells 1
// and 2, two samples of two readings, acidity 4 and 7.5. Readings section:
// 8 + 28 x 4 + 4 x 2 = 128 bytes from 136; parameter block at 264:
// 38 + 4 x 2 + (8 + 0 + 5) + 2 x 2 = 63 bytes.
TAcidityRecord Page() {
    // Each field set here has its byte counterpart in Image(), so the two must be changed
    // together.
    TAcidityRecord r;
    r.Param.ResultType = 0;
    r.Param.ResultDecimal = 4;
    r.Param.ScanSpeed = 1;
    // Wavelengths are kept in tenths of a nanometre: 4300 is 430 nm.
    r.Param.Waves = {4300, 6000};
    r.Param.Formulas = {TFormula{QString(), QStringLiteral("A - B")}};
    r.Param.ReferScanRepeat = true;
    r.Param.ReferCellNo = 8;
    r.Param.SampleCells = {1, 2};
    r.Param.FirstSampleCell = 1;
    r.Param.ExamMethod = 1;
    r.Param.ConcUnit = 4;
    r.Param.ZeroInsert = true;
    // Four readings alternate 4300 and 6000 (i % 2) and take Time 1, 1, 2, 2 (1 + i / 2), which
    // gives two samples of two readings each, with Sample 100 to 400 and Ratio 0.1 to 0.4.
    for (int i = 0; i < 4; ++i) {
        TExamPoint p;
        p.X = static_cast<int16_t>(r.Param.Waves[static_cast<size_t>(i % 2)]);
        p.Time = 1 + i / 2;
        p.GainB = 3;
        p.Reference = 1000.0f;
        p.GainA = 5;
        p.Sample = 100.0f * (i + 1);
        p.Ratio = 0.1f * static_cast<float>(i + 1);
        r.Points.push_back(p);
    }
    r.Acidity = {4.0f, 7.5f};
    // This is the same day count that Header() writes as a raw double at offset 128.
    r.AcquiredAt = DaysToDateTime(45000.25);
    return r;
}

// After the "BZDA" tag and two single bytes, six 32-bit words sit at offsets 6 to 29: 128 and 8
// (where the 8-byte day count lies), 136 and readingsSize, then 136 + readingsSize and paramSize.
// For example, with readingsSize 8 the block offset at 22 is 144.
QByteArray Header(uint32_t readingsSize, uint32_t paramSize) {
    QByteArray b("BZDA");
    Put(b, 1, 1);
    Put(b, 0, 1);
    for (uint32_t v : {128u, 8u, 136u, readingsSize, 136u + readingsSize, paramSize}) Put(b, v, 4);
    // Pads the 30 bytes written so far to 128 with zeros, so the day count occupies 128 to 135 and
    // the readings start at 136.
    b.append(QByteArray(128 - b.size(), '\0'));
    double days = 45000.25;
    char raw[8];
    std::memcpy(raw, &days, 8);
    b.append(raw, 8);
    return b;
}

// The readings section is N (4 bytes), 4 readings of 28 bytes, M (4 bytes) and 2 floats: 4 + 112 +
// 4 + 8 = 128. The block then takes 12 + (4 + 8) + 4 + (4 + 0) + (4 + 5) + 2 + 2 + (2 + 4) + 12 =
// 63 bytes. Without params the header declares size 0 and the file ends at 264.
QByteArray Image(bool withParams = true) {
    QByteArray b = Header(128, withParams ? 63 : 0);
    Put(b, 4, 4);  // N
    for (int i = 0; i < 4; ++i) {
        // Each reading is seven 4-byte fields in the order X, Time, GainB, Reference, GainA,
        // Sample, Ratio; X takes 4 bytes here even though the record holds it as int16.
        Put(b, i % 2 ? 6000 : 4300, 4);
        Put(b, 1 + i / 2, 4);
        Put(b, 3, 4);
        PutFloat(b, 1000.0f);
        Put(b, 5, 4);
        PutFloat(b, 100.0f * (i + 1));
        PutFloat(b, 0.1f * static_cast<float>(i + 1));
    }
    Put(b, 2, 4);  // M
    PutFloat(b, 4.0f);
    PutFloat(b, 7.5f);
    if (!withParams) return b;
    Put(b, 0, 4);  // ResultType
    Put(b, 4, 4);  // ResultDecimal
    Put(b, 1, 4);  // ScanSpeed
    // Wave count, then the two waves.
    Put(b, 2, 4);
    Put(b, 4300, 4);
    Put(b, 6000, 4);
    // Formula count; each formula is a title string followed by a content string.
    Put(b, 1, 4);
    PutString(b, "");
    PutString(b, "A - B");
    // The 2-byte fields start here; the cell list below is a 2-byte count followed by 2-byte cell
    // numbers.
    Put(b, 1, 2);  // ReferScanRepeat
    Put(b, 8, 2);  // ReferCellNo
    Put(b, 2, 2);
    Put(b, 1, 2);
    Put(b, 2, 2);
    // The block closes with three 4-byte fields, the last 12 of the 38 fixed bytes.
    Put(b, 1, 4);  // ExamMethod
    Put(b, 4, 4);  // ConcUnit
    Put(b, 1, 4);  // ZeroInsert
    return b;
}

// Each test gets a fresh temporary directory. Read uses EXPECT, so a failed open yields empty
// bytes and the test goes on; the ASSERT in Write returns only from Write itself.
class AcidityFileTest : public ::testing::Test {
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

// Compared as hex text so a mismatch shows which bytes differ.
TEST_F(AcidityFileTest, WritesTheLayoutByteForByte) {
    const QString path = Path("run.adt");
    SaveAcidityRecord(path, Page());
    EXPECT_EQ(Read(path).toHex().toStdString(), Image().toHex().toStdString());
}

// Fields the file does not store come back as the loader's defaults: the AcidityFileName is built
// from the root directory passed in, and the Caption is the file's base name without ".adt".
TEST_F(AcidityFileTest, ReadsTheLayoutWithTheDefaultsOfWhatItDoesNotStore) {
    const QString path = Path("hand.adt");
    Write(path, Image());
    const TAcidityRecord r = LoadAcidityRecord(path, QStringLiteral("/opt/ax"));
    TAcidityParam expected = Page().Param;
    expected.ScanMode = 0;
    expected.SaveMode = 2;
    expected.ReapeatTimes = 3;
    expected.TimeInterval = 3;
    expected.AcidityFileName = QStringLiteral("/opt/ax/Data/Acidity.phd");
    EXPECT_EQ(r.Param, expected);
    EXPECT_EQ(r.Points, Page().Points);
    EXPECT_EQ(r.Acidity, Page().Acidity);
    EXPECT_EQ(r.AcquiredAt, Page().AcquiredAt);
    EXPECT_EQ(r.Caption, QStringLiteral("hand"));
}

// No readings and no acidity values: two zero counts, the block at 144.
TEST_F(AcidityFileTest, AnEmptyPageHasTwoZeroCounts) {
    // The readings section shrinks to the two zero counts (8 bytes), so the block moves to 136 + 8
    // = 144. Its size is 38 fixed bytes, plus 8 for the two waves, plus (8 + 3 + 2) for one
    // formula, plus 2 for one cell, although SampleCells is empty.
    TAcidityRecord r = Page();
    r.Points.clear();
    r.Acidity.clear();
    r.Param.SampleCells.clear();
    r.Param.FirstSampleCell = 3;
    // "酸" takes three bytes, so string lengths are counted in UTF-8 bytes, not characters.
    r.Param.Formulas = {TFormula{QStringLiteral("酸"), QStringLiteral("A ")}};  // 3 + 2 bytes
    const QString path = Path("empty.adt");
    SaveAcidityRecord(path, r);
    const QByteArray b = Read(path);
    EXPECT_EQ(At(b, 14), 136u);
    EXPECT_EQ(At(b, 18), 8u);
    EXPECT_EQ(At(b, 22), 144u);
    EXPECT_EQ(At(b, 26), 38u + 8u + (8u + 3u + 2u) + 2u);
    EXPECT_EQ(At(b, 136), 0u);
    EXPECT_EQ(At(b, 140), 0u);
    // The file ends exactly at the end of the parameter block, with nothing after it.
    EXPECT_EQ(static_cast<uint32_t>(b.size()), 144u + At(b, 26));
    const TAcidityRecord back = LoadAcidityRecord(path);
    // With an empty cell list the saved list holds FirstSampleCell alone, and loading returns {3}.
    EXPECT_EQ(back.Param.SampleCells, std::vector<int32_t>{3});
    EXPECT_EQ(back.Param.Formulas, r.Param.Formulas);
    EXPECT_TRUE(back.Acidity.empty());
}

// A run holding readings, acidity values and a method keeps all of them
// when a load fails; the record loader refuses the same files.
TEST_F(AcidityFileTest, AFailedLoadLeavesTheRunAsItWas) {
    // The bad images are: a wrong tag byte; the last 3 bytes of ZeroInsert cut off; M raised to 3
    // at byte 252, its low byte, with only two floats following; and at 136 + 8 + 112 + 4 = 260,
    // the second acidity value (7.5), set to NaN.
    QByteArray other = Image();
    other[0] = 'X';
    QByteArray cut = Image();
    cut.chop(3);
    QByteArray counts = Image();  // M says 3, the section holds 2
    counts[136 + 4 + 28 * 4] = 3;
    QByteArray nan = Image();
    const float q = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(nan.data() + 136 + 8 + 28 * 4 + 4, &q, 4);
    // Three acidity values for two samples (readings section 132 bytes).
    QByteArray extra = Header(132, 63);
    // Copies N and the four readings (116 bytes) from the good image.
    extra.append(Image().mid(136, 4 + 28 * 4));
    Put(extra, 3, 4);
    for (float v : {1.0f, 2.0f, 3.0f}) PutFloat(extra, v);
    // The 63-byte block from offset 264 of the good image lands at 136 + 132 = 268, where this
    // header says it lies.
    extra.append(Image().mid(264));
    for (auto [name, bytes] : {std::pair{"other.adt", other}, std::pair{"noparams.adt", Image(false)},
                               std::pair{"cut.adt", cut}, std::pair{"counts.adt", counts},
                               std::pair{"nan.adt", nan}, std::pair{"extra.adt", extra}})
        Write(Path(name), bytes);

    auto instrument = std::make_shared<TInstrumentRec>();
    instrument->Profile = std::make_shared<TInstrumentTypeParameter>();
    instrument->Profile->TypeID = 10;
    TAcidityExam exam(nullptr, instrument, nullptr);
    // The method, formula, single point and single acidity value all differ from every file's
    // content, so any partial load would change at least one of them.
    TAcidityParam mine = exam.GetParam();
    mine.ExamMethod = 0;
    mine.Formulas = {TFormula{QString(), QStringLiteral("A*2")}};
    exam.SetParam(mine);
    TExamPoint held;
    held.X = 5000;
    held.Ratio = 0.5f;
    exam.Data->Points = {held};
    exam.AcidityData().AddAcidity(9.0f);
    const char* names[] = {"missing.adt", "other.adt", "noparams.adt", "cut.adt",
                           "counts.adt",  "nan.adt",   "extra.adt"};
    // missing.adt is never written, so it also checks the case of a file that does not exist.
    for (const char* name : names) {
        EXPECT_FALSE(exam.LoadFromFile(Path(name))) << name;
        EXPECT_EQ(exam.GetParam(), mine) << name;
        EXPECT_EQ(exam.Data->Points, TExamPointList{held}) << name;
        EXPECT_EQ(exam.AcidityData().AcidityValues(), std::vector<float>{9.0f}) << name;
        EXPECT_THROW(LoadAcidityRecord(Path(name)), ExamFileError) << name;
    }
    // A good image afterwards still loads, and SaveMode comes back as 2 because the file does not
    // store it.
    Write(Path("good.adt"), Image());
    ASSERT_TRUE(exam.LoadFromFile(Path("good.adt")));
    EXPECT_EQ(exam.GetParam().Formulas, Page().Param.Formulas);
    EXPECT_EQ(exam.GetParam().SaveMode, 2);
    EXPECT_EQ(exam.Data->Points, Page().Points);
    EXPECT_EQ(exam.AcidityData().AcidityValues(), Page().Acidity);
}

// Saves refuse values that are not numbers and more values than samples,
// and keep the file that was there.
TEST_F(AcidityFileTest, ARefusedSaveKeepsTheOlderFile) {
    // The first save writes exactly Image(). Each refused save must throw, and the file must stay
    // byte-for-byte the same.
    const QString path = Path("keep.adt");
    SaveAcidityRecord(path, Page());
    TAcidityRecord nan = Page();
    nan.Acidity[1] = std::numeric_limits<float>::quiet_NaN();
    TAcidityRecord extra = Page();
    extra.Acidity.push_back(9.0f);
    for (const TAcidityRecord& r : {nan, extra}) EXPECT_THROW(SaveAcidityRecord(path, r), ExamFileError);
    EXPECT_EQ(Read(path), Image());
    // Fewer values than samples: the later samples have none yet.
    TAcidityRecord fewer = Page();
    fewer.Acidity = {4.0f};
    SaveAcidityRecord(path, fewer);
    const TAcidityRecord back = LoadAcidityRecord(path);
    EXPECT_EQ(back.Acidity, std::vector<float>{4.0f});
    EXPECT_FALSE(back.AcidityOf(1));
}

}  // namespace
