// The pesticide data file against a byte image built by hand from the
// layout (header, time, readings, parameter block), both ways; loads that
// must not take a damaged or missing file.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "modes/pesticide/pesticide_exam.h"
#include "modes/pesticide/pesticide_record_file.h"
#include "records/file_error.h"

using namespace absorbix;

namespace {

// Appends the low `width` bytes of v, least significant first: Put(b, 4120, 4) appends 18 10 00
// 00, since 4120 is 0x1018.
void Put(QByteArray& b, uint32_t v, int width) {
    for (int i = 0; i < width; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// Writes the float's bit pattern as a four-byte little-endian integer, the form each float field
// takes in the image.
void PutFloat(QByteArray& b, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    Put(b, u, 4);
}

// 412.0 nm, cells 1, 2 and 4, reference "Repeat" in place 8, two readings;
// the parameter block is 22 + 2 x 3 = 28 bytes.
TPesticideRecord Page() {
    TPesticideRecord r;
    r.Param.ResultType = 0;
    r.Param.ResultDecimal = 4;
    r.Param.ScanSpeed = 1;
    r.Param.Wavelength = 4120;
    r.Param.ReferScanRepeat = true;
    r.Param.ReferCellNo = 8;
    r.Param.SampleCells = {1, 2, 4};
    r.Param.FirstSampleCell = 1;
    // ScanMode, SaveMode and DoAverage are set to values other than the loaded defaults, yet Image
    // carries none of them, so the load test sees the defaults in their place.
    r.Param.ScanMode = 1;
    r.Param.SaveMode = 0;
    r.Param.DoAverage = true;
    for (int i = 0; i < 2; ++i) {
        TExamPoint p;
        p.X = 4120;
        p.Time = 1 + i;  // the cell
        p.GainB = 2;
        p.Reference = 800.0f;
        p.GainA = 6;
        p.Sample = 400.0f / static_cast<float>(i + 1);
        p.Ratio = 0.5f / static_cast<float>(i + 1);
        r.Points.push_back(p);
    }
    // The same day count that Image writes as a raw double at offset 128, so the saved and the
    // hand-built timestamps agree.
    r.AcquiredAt = DaysToDateTime(45100.25);
    return r;
}

QByteArray Image() {
    QByteArray b("BZDA");
    Put(b, 1, 1);
    Put(b, 0, 1);
    // Offset and size pairs: time at 128 for 8 bytes, readings at 136 for 2 x 28 = 56, parameters
    // at 192 for 28; 192 + 28 = 220 bytes in all.
    for (uint32_t v : {128u, 8u, 136u, 56u, 192u, 28u}) Put(b, v, 4);
    // Zero padding brings the header to 128 bytes, where the time section begins.
    b.append(QByteArray(128 - b.size(), '\0'));
    double days = 45100.25;
    char raw[8];
    std::memcpy(raw, &days, 8);
    b.append(raw, 8);
    // Each reading is seven four-byte fields in the order of the TExamPoint members set in Page,
    // 28 bytes apiece.
    for (int i = 0; i < 2; ++i) {
        Put(b, 4120, 4);
        Put(b, 1 + i, 4);
        Put(b, 2, 4);
        PutFloat(b, 800.0f);
        Put(b, 6, 4);
        PutFloat(b, 400.0f / static_cast<float>(i + 1));
        PutFloat(b, 0.5f / static_cast<float>(i + 1));
    }
    Put(b, 0, 4);     // ResultType
    Put(b, 4, 4);     // ResultDecimal
    Put(b, 1, 4);     // ScanSpeed
    Put(b, 4120, 4);  // Wavelength
    Put(b, 1, 2);     // ReferScanRepeat
    Put(b, 8, 2);     // ReferCellNo
    // The count of sample cells, followed by one two-byte entry per cell.
    Put(b, 3, 2);
    for (uint32_t cell : {1u, 2u, 4u}) Put(b, cell, 2);
    return b;
}

class PesticideFileTest : public ::testing::Test {
protected:
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // A failed open is recorded, but an empty array still comes back, so the caller's comparison
    // fails as well.
    QByteArray Read(const QString& path) const {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    void Write(const QString& path, const QByteArray& bytes) const {
        QFile f(path);
        // An ASSERT in a void helper returns only from the helper; the test goes on and fails
        // later, when it reads the file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
};

TEST_F(PesticideFileTest, WritesTheLayoutByteForByte) {
    const QString path = Path("run.ptd");
    SavePesticideRecord(path, Page());
    const QByteArray written = Read(path);
    const QByteArray expected = Image();
    ASSERT_EQ(written.size(), expected.size());
    // Hex text makes a failure print the differing bytes rather than raw binary; the size check
    // above stops first when the lengths differ.
    EXPECT_EQ(written.toHex().toStdString(), expected.toHex().toStdString());
}

// What the block does not hold takes the loaded defaults: no automatic
// save, no average, three cycles three seconds apart, the default file.
TEST_F(PesticideFileTest, ReadsTheLayoutWithTheDefaultsOfWhatItDoesNotStore) {
    const QString path = Path("hand.ptd");
    Write(path, Image());
    // The second argument is the base directory under which the default PesticideFileName is
    // built, as Data/Pesticide.ptd.
    const TPesticideRecord r = LoadPesticideRecord(path, QStringLiteral("/opt/ax"));
    const TPesticideRecord m = Page();
    EXPECT_EQ(r.Points, m.Points);
    EXPECT_EQ(r.Param.ResultType, 0);
    EXPECT_EQ(r.Param.ResultDecimal, 4);
    EXPECT_EQ(r.Param.ScanSpeed, 1);
    EXPECT_EQ(r.Param.Wavelength, 4120);
    EXPECT_TRUE(r.Param.ReferScanRepeat);
    EXPECT_EQ(r.Param.ReferCellNo, 8);
    EXPECT_EQ(r.Param.SampleCells, (std::vector<int32_t>{1, 2, 4}));
    EXPECT_EQ(r.Param.FirstSampleCell, 1);
    EXPECT_EQ(r.Param.ScanMode, 0);
    EXPECT_EQ(r.Param.SaveMode, 2);
    EXPECT_EQ(r.Param.ReapeatTimes, 3);
    EXPECT_EQ(r.Param.TimeInterval, 3);
    EXPECT_FALSE(r.Param.DoAverage);
    EXPECT_EQ(r.Param.PesticideFileName, QStringLiteral("/opt/ax/Data/Pesticide.ptd"));
    EXPECT_EQ(r.AcquiredAt, m.AcquiredAt);
    // The caption is the file's base name without its extension: hand.ptd gives "hand".
    EXPECT_EQ(r.Caption, QStringLiteral("hand"));
}

TEST_F(PesticideFileTest, StoresOneCellWithoutAList) {
    TPesticideRecord r = Page();
    r.Param.SampleCells.clear();
    r.Param.FirstSampleCell = 5;
    const QString path = Path("one.ptd");
    SavePesticideRecord(path, r);
    const QByteArray b = Read(path);
    uint32_t paramOffset, paramSize;
    // Bytes 22 and 26 are the header's third pair, the parameter block's offset and size.
    std::memcpy(&paramOffset, b.constData() + 22, 4);
    std::memcpy(&paramSize, b.constData() + 26, 4);
    // 22 fixed bytes plus a count of 1 and the one cell; the block ends the file, and its last
    // four bytes are count 1 and cell 5.
    EXPECT_EQ(paramSize, 24u);
    EXPECT_EQ(static_cast<uint32_t>(b.size()), paramOffset + paramSize);
    EXPECT_EQ(b.right(4).toHex().toStdString(), "01000500");
    const TPesticideRecord back = LoadPesticideRecord(path);
    EXPECT_EQ(back.Param.SampleCells, std::vector<int32_t>{5});
    EXPECT_EQ(back.Param.FirstSampleCell, 5);
}

TEST_F(PesticideFileTest, RefusesFilesThatAreNoPesticidePage) {
    QByteArray truncated = Image();
    truncated.chop(3);  // the cell list breaks off
    Write(Path("short.ptd"), truncated);
    QByteArray other = Image();
    // Breaks the leading four-byte tag.
    other[0] = 'X';
    Write(Path("other.ptd"), other);
    QByteArray noBlock = Image();
    // Drops the whole parameter block and zeroes its size, so the header points at an empty block
    // at the file's end.
    noBlock.chop(28);
    noBlock.replace(26, 4, QByteArray(4, '\0'));  // ParamSize 0
    Write(Path("noparam.ptd"), noBlock);
    // none.ptd is never written, so it covers a missing file.
    for (const char* name : {"short.ptd", "other.ptd", "noparam.ptd", "none.ptd"})
        EXPECT_THROW(LoadPesticideRecord(Path(name)), ExamFileError) << name;
}

// A run loading a file it cannot read reports it and keeps its readings and
// parameters; a good file replaces both.
TEST_F(PesticideFileTest, TheRunTakesAFileOnlyWhenItLoadsWhole) {
    // The run is built without port, instrument or owner; only its loading is exercised.
    TPesticideExam exam(nullptr, nullptr, nullptr);
    TPesticideParam before = exam.GetParam();
    // 4050 differs from the image's 4120, so a partial load that overwrote the parameters would
    // show.
    before.Wavelength = 4050;
    exam.SetParam(before);
    TExamPoint kept;
    kept.X = 4050;
    kept.Ratio = 0.25f;
    exam.WaveData().Points.push_back(kept);

    QByteArray truncated = Image();
    truncated.chop(3);
    Write(Path("short.ptd"), truncated);
    for (const char* name : {"short.ptd", "missing.ptd"}) {
        EXPECT_FALSE(exam.LoadFromFile(Path(name))) << name;
        EXPECT_EQ(exam.GetParam(), before) << name;
        ASSERT_EQ(exam.WaveData().Points.size(), 1u) << name;
        EXPECT_EQ(exam.WaveData().Points[0], kept) << name;
    }
    Write(Path("good.ptd"), Image());
    ASSERT_TRUE(exam.LoadFromFile(Path("good.ptd")));
    EXPECT_EQ(exam.GetParam().Wavelength, 4120);
    EXPECT_EQ(exam.WaveData().Points, Page().Points);
}

}  // namespace
