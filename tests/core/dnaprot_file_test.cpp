// The DNA/protein data file against a byte image built by hand from its
// layout, both ways, and loads that fail without touching what the run
// holds.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "modes/dnaprot/dnaprot_exam.h"
#include "modes/dnaprot/dnaprot_record_file.h"
#include "records/file_error.h"

using namespace absorbix;

namespace {

// Appends the low `width` bytes of v, least significant first, so Put(b, 0x0102, 2) adds 02 then
// 01. The image is therefore built little-endian whatever the host, and this is only called here
// with widths 1, 2 and 4.
void Put(QByteArray& b, uint32_t v, int width) {
    for (int i = 0; i < width; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// Goes through memcpy to take the float's bits, where a cast would convert the value, then writes
// them as a 4-byte little-endian word.
void PutFloat(QByteArray& b, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    Put(b, u, 4);
}
// A 4-byte byte count, then the bytes with no terminator: "A - C" takes 4 + 5 = 9 bytes, the 9 in
// the block size above.
void PutString(QByteArray& b, const QByteArray& s) {
    Put(b, static_cast<uint32_t>(s.size()), 4);
    b.append(s);
}

// Method 1 with background correction: 260, 280 and 320 nm, three formulas
// of 3, 3 and 5 bytes, cell 2, one sample of three readings. Parameter
// block: 38 + 4 x 3 + (7 + 7 + 9) + 2 x 1 = 75 bytes.
TDNAProtRecord Page() {
    TDNAProtRecord r;
    r.Param.ResultType = 0;
    r.Param.ResultDecimal = 4;
    r.Param.ScanSpeed = 1;
    // Wavelengths in tenths of a nanometre; these three are the 4 x 3 bytes of the block size.
    r.Param.Waves = {2600, 2800, 3200};
    r.Param.Formulas = {{"A/B"}, {"2*B"}, {"A - C"}};
    r.Param.ReferScanRepeat = true;
    r.Param.ReferCellNo = 6;
    // One cell, written as a 2-byte count and a 2-byte cell number. The 38 fixed bytes are eight
    // 4-byte numbers (three settings, two counts, ExamMethod, ConcUnit, WlRevise) and three 2-byte
    // ones (ReferScanRepeat, ReferCellNo, the cell count).
    r.Param.SampleCells = {2};
    r.Param.FirstSampleCell = 2;
    r.Param.ExamMethod = 1;
    r.Param.ConcUnit = 3;
    r.Param.WlRevise = true;
    for (int i = 0; i < 3; ++i) {
        TExamPoint p;
        // X holds the wavelength in the same tenths, so each reading is tied to its wavelength by
        // value.
        p.X = static_cast<int16_t>(r.Param.Waves[static_cast<size_t>(i)]);
        p.Time = 2;
        p.GainB = 3;
        p.Reference = 1000.0f;
        p.GainA = 5;
        p.Sample = 100.0f * (i + 1);
        p.Ratio = 0.1f * static_cast<float>(i + 1);
        r.Points.push_back(p);
    }
    // The same day count that Image stores as a raw double at byte 128, so the load must turn it
    // back into exactly this time.
    r.AcquiredAt = DaysToDateTime(45000.25);
    return r;
}

// The header is the 4-character kind, two single bytes and three offset/size pairs: the time at
// 128 for 8 bytes, the readings at 136 for 3 x 28 = 84, and the parameters at 136 + 84 = 220 for
// 75. A full image is 295 bytes; with withParams false the last size is 0 and the file ends at
// 220.
QByteArray Image(bool withParams = true) {
    QByteArray b("BZDA");
    Put(b, 1, 1);
    Put(b, 0, 1);
    for (uint32_t v : {128u, 8u, 136u, 84u, 220u, withParams ? 75u : 0u}) Put(b, v, 4);
    // Zeros up to byte 128: 6 + 6 x 4 = 30 bytes are written so far, so this adds 98 padding
    // bytes.
    b.append(QByteArray(128 - b.size(), '\0'));
    double days = 45000.25;
    char raw[8];
    std::memcpy(raw, &days, 8);
    b.append(raw, 8);
    const uint32_t waves[] = {2600, 2800, 3200};
    // Seven 4-byte fields per reading, in the order X, Time, GainB, Reference, GainA, Sample,
    // Ratio, which gives the 28 bytes of each.
    for (int i = 0; i < 3; ++i) {
        Put(b, waves[i], 4);
        Put(b, 2, 4);
        Put(b, 3, 4);
        PutFloat(b, 1000.0f);
        Put(b, 5, 4);
        PutFloat(b, 100.0f * (i + 1));
        PutFloat(b, 0.1f * static_cast<float>(i + 1));
    }
    // Stops after the readings: the noparams.dpt file that a load must refuse.
    if (!withParams) return b;
    Put(b, 0, 4);  // ResultType
    Put(b, 4, 4);  // ResultDecimal
    Put(b, 1, 4);  // ScanSpeed
    // The count comes before the values, as it does for the formulas and the cells below.
    Put(b, 3, 4);
    for (uint32_t w : waves) Put(b, w, 4);
    Put(b, 3, 4);
    PutString(b, "A/B");
    PutString(b, "2*B");
    PutString(b, "A - C");
    Put(b, 1, 2);  // ReferScanRepeat
    Put(b, 6, 2);  // ReferCellNo
    // The cell count 1, then cell 2, each in 2 bytes.
    Put(b, 1, 2);
    Put(b, 2, 2);
    Put(b, 1, 4);  // ExamMethod
    Put(b, 3, 4);  // ConcUnit
    Put(b, 1, 4);  // WlRevise
    return b;
}

// Each test gets its own temporary directory, removed when the fixture is destroyed, so file names
// can repeat between tests.
class DNAProtFileTest : public ::testing::Test {
protected:
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QByteArray Read(const QString& path) const {
        QFile f(path);
        // EXPECT rather than ASSERT: a failing ASSERT returns from the function, which gtest
        // allows only in functions returning void.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    void Write(const QString& path, const QByteArray& bytes) const {
        QFile f(path);
        // ASSERT works here because Write returns void, but a failure ends only Write, not the
        // test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
};

TEST_F(DNAProtFileTest, WritesTheLayoutByteForByte) {
    const QString path = Path("run.dpt");
    SaveDNAProtRecord(path, Page());
    // Compared as hex strings so that a mismatch prints the bytes on both sides.
    EXPECT_EQ(Read(path).toHex().toStdString(), Image().toHex().toStdString());
}

TEST_F(DNAProtFileTest, ReadsTheLayoutWithTheDefaultsOfWhatItDoesNotStore) {
    const QString path = Path("hand.dpt");
    Write(path, Image());
    // The second argument is the base directory that DNAFileName is built from; Caption comes from
    // the file's base name, "hand".
    const TDNAProtRecord r = LoadDNAProtRecord(path, QStringLiteral("/opt/ax"));
    // Starts from what was saved and adds the fields the layout has no bytes for, which the load
    // must set to these values.
    TDNAProtParam expected = Page().Param;
    expected.ScanMode = 0;
    expected.SaveMode = 2;
    expected.ReapeatTimes = 3;
    expected.TimeInterval = 3;
    expected.WLCoef = 1.0f;
    expected.DNAFileName = QStringLiteral("/opt/ax/Data/DNA.dpt");
    EXPECT_EQ(r.Param, expected);
    EXPECT_EQ(r.Points, Page().Points);
    EXPECT_EQ(r.AcquiredAt, Page().AcquiredAt);
    EXPECT_EQ(r.Caption, QStringLiteral("hand"));
}

TEST_F(DNAProtFileTest, StoresOneCellWithoutAListAndCountsTextBytes) {
    TDNAProtRecord r = Page();
    // With no cell list the save writes FirstSampleCell as the one cell, which is why the block
    // ends in 2 bytes for one cell and the load gives {4}.
    r.Param.SampleCells.clear();
    r.Param.FirstSampleCell = 4;
    // Formula texts of 3, 13 and 6 bytes, each after a 4-byte count, so the block is 38 + 12 + 7 +
    // 17 + 10 + 2 = 86 bytes.
    r.Param.Formulas = {{"A/B"}, {"50 * B - 0* A"}, {"蛋白"}};  // 6 bytes of UTF-8
    const QString path = Path("cells.dpt");
    SaveDNAProtRecord(path, r);
    const QByteArray b = Read(path);
    uint32_t paramOffset, paramSize;
    // Read at the header offsets of the parameter pair, bytes 22 and 26, in host byte order.
    std::memcpy(&paramOffset, b.constData() + 22, 4);
    std::memcpy(&paramSize, b.constData() + 26, 4);
    EXPECT_EQ(paramSize, 38u + 12u + (4u + 3u) + (4u + 13u) + (4u + 6u) + 2u);
    // The parameter block is the last thing in the file.
    EXPECT_EQ(static_cast<uint32_t>(b.size()), paramOffset + paramSize);
    const TDNAProtRecord back = LoadDNAProtRecord(path);
    EXPECT_EQ(back.Param.SampleCells, std::vector<int32_t>{4});
    EXPECT_EQ(back.Param.FirstSampleCell, 4);
    EXPECT_EQ(back.Param.Formulas, r.Param.Formulas);
}

// A run holding readings and a method keeps both when a load fails: no
// file, another kind of file, a file without its parameter block, a block
// that breaks off.
TEST_F(DNAProtFileTest, AFailedLoadLeavesTheRunAsItWas) {
    QByteArray other = Image();
    // Breaks the kind marker in the first byte.
    other[0] = 'X';
    QByteArray cut = Image();
    // Drops the last 3 bytes, so the 4-byte WlRevise breaks off after its first byte.
    cut.chop(3);
    Write(Path("other.dpt"), other);
    Write(Path("noparams.dpt"), Image(false));
    Write(Path("cut.dpt"), cut);
    auto instrument = std::make_shared<TInstrumentRec>();
    instrument->Profile = std::make_shared<TInstrumentTypeParameter>();
    instrument->Profile->TypeID = 10;
    // Built with no port and no owner; only the parameters and the held readings matter here.
    TDNAProtExam exam(nullptr, instrument, nullptr);
    TDNAProtParam mine = exam.GetParam();
    mine.ExamMethod = 2;
    mine.Formulas = {{"A"}, {"B"}, {"A+B"}};
    exam.SetParam(mine);
    TExamPoint held;
    held.X = 2300;
    held.Ratio = 0.5f;
    // Written into Data directly so the run holds readings without measuring.
    exam.Data->Points = {held};
    for (const char* name : {"missing.dpt", "other.dpt", "noparams.dpt", "cut.dpt"}) {
        EXPECT_FALSE(exam.LoadFromFile(Path(name))) << name;
        EXPECT_EQ(exam.GetParam(), mine) << name;
        EXPECT_EQ(exam.Data->Points, TExamPointList{held}) << name;
    }
    // The free function reports the same four failures by throwing ExamFileError, where
    // LoadFromFile returns false.
    for (const char* name : {"missing.dpt", "other.dpt", "noparams.dpt", "cut.dpt"})
        EXPECT_THROW(LoadDNAProtRecord(Path(name)), ExamFileError) << name;
    // A good file replaces both, formulas as stored.
    Write(Path("good.dpt"), Image());
    // ASSERT, because the checks below read what this load set.
    ASSERT_TRUE(exam.LoadFromFile(Path("good.dpt")));
    EXPECT_EQ(exam.GetParam().Formulas, Page().Param.Formulas);
    EXPECT_EQ(exam.Data->Points, Page().Points);
}

TEST_F(DNAProtFileTest, AFailedSaveKeepsTheOlderFile) {
    const QString path = Path("keep.dpt");
    SaveDNAProtRecord(path, Page());
    const QByteArray before = Read(path);
    TDNAProtRecord r = Page();
    // 300 characters of 'x': the save throws, and the byte comparison after it shows the file
    // keeps every byte it had.
    r.Param.Formulas = {{QString(300, QChar('x'))}};  // too long to read back
    EXPECT_THROW(SaveDNAProtRecord(path, r), ExamFileError);
    EXPECT_EQ(Read(path), before);
}

}  // namespace
