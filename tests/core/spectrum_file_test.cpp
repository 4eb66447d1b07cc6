// The *.std file byte by byte against a hand-built image, and loading it
// back through the exam and as a page record without a run.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>

#include "instrument/recording_owner.h"
#include "modes/spectrum/spectrum_exam.h"
#include "modes/spectrum/spectrum_record_file.h"

using namespace absorbix;

namespace {

// Little-endian image builder for the expected file.
struct Image {
    QByteArray b;
    // Appends the low `width` bytes, least significant first: u(0x1234, 2) appends 0x34, then
    // 0x12.
    void u(uint32_t v, int width) {
        for (int i = 0; i < width; ++i) b.append(char((v >> (8 * i)) & 0xFF));
    }
    void f(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u(bits, 4);
    }
    // Appends the double's bits as the low 32 bits, then the high 32 bits, which keeps
    // little-endian order overall.
    void d(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        u(uint32_t(bits), 4);
        u(uint32_t(bits >> 32), 4);
    }
};

// Dark and Factor are set away from their defaults, so tests prove neither is written or read
// back.
TExamPoint Point(int x, uint8_t gainB, float ref, uint8_t gainA, float sample, float ratio) {
    TExamPoint p;
    p.X = static_cast<int16_t>(x);
    p.GainB = gainB;
    p.Reference = ref;
    p.GainA = gainA;
    p.Sample = sample;
    p.Ratio = ratio;
    p.Dark = 0.5f;    // not stored
    p.Factor = 0.25f; // not stored
    return p;
}

// The fields after SampleCell are not stored in the file; loading gives back defaults for them
// instead.
TSpectrumExamParam SampleParam() {
    TSpectrumExamParam p;
    p.ResultType = 1;
    p.ResultDecimal = 4;
    p.ScanSpeed = 2;
    p.WaveMin = 2000;
    p.WaveMax = 11000;
    p.ResultMin = -0.5f;
    // A double that the file holds as a Single, so it loads back as double(0.1f).
    p.ResultMax = 0.1;
    p.Stepping = 5;
    p.TestReferTimes = 3;
    p.ReferCellNo = 7;
    p.SampleCell = 2;
    p.SampleCells = {2, 4};
    p.ScanMode = 1;
    p.SaveMode = 0;
    p.ReapeatTimes = 9;
    p.TimeInterval = 30;
    p.Overlay = true;
    p.SpecFileName = QStringLiteral("/elsewhere/x.std");
    return p;
}

class SpectrumFileTest : public ::testing::Test {
protected:
    SpectrumFileTest() {
        rec->Profile = std::make_shared<TInstrumentTypeParameter>();
        // The folder passed here is where the loaded SpecFileName resolves, as Data/spec.std under
        // it.
        exam = std::make_unique<TSpectrumExam>(nullptr, rec, &owner, dir.path());
        // A fixed end time makes the 8 time bytes predictable.
        exam->Data->SetEndTime(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
    }
    QByteArray Expected(const TExamPointList& pts) {
        Image e;
        // The header is the four-byte tag, two single bytes, six 32-bit section fields, then zeros
        // up to byte 128.
        e.b.append("BZDA", 4);
        e.u(1, 1);
        e.u(0, 1);
        // Each reading is seven 4-byte fields, 28 bytes in all.
        const uint32_t readings = 28 * uint32_t(pts.size());
        // The fields come in offset/size pairs: time at 128 with size 8; readings at 136;
        // parameters at 136 + readings with size 64. For two points the readings take 56 bytes and
        // the parameters start at 192.
        for (uint32_t v : {128u, 8u, 136u, readings, 136u + readings, 64u}) e.u(v, 4);
        // 4 + 2 + 24 = 30 header bytes, plus 98 zeros, makes 128.
        e.b.append(QByteArray(98, '\0'));
        e.d(45352.5);  // 2024-03-01 12:00
        for (const auto& p : pts) {
            // X is written as its 16-bit pattern in 4 bytes, so -2 gives FE FF 00 00.
            e.u(uint16_t(p.X), 4);
            e.u(0, 4);
            e.u(p.GainB, 4);
            e.f(p.Reference);
            e.u(p.GainA, 4);
            e.f(p.Sample);
            e.f(p.Ratio);
        }
        // The parameter block written is 2+2+2+4+4+4+4+2+2+2+2 = 30 bytes.
        e.u(1, 2);      // ResultType
        e.u(4, 2);      // ResultDecimal
        e.u(2, 2);      // ScanSpeed
        e.u(2000, 4);
        e.u(11000, 4);
        e.f(-0.5f);
        e.f(0.1f);      // ResultMax as a Single
        e.u(5, 2);
        e.u(3, 2);
        e.u(7, 2);
        e.u(2, 2);
        return e.b;
    }
    QByteArray Read(const QString& name) {
        QFile f(name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    QTemporaryDir dir;
    RecordingOwner owner;
    std::shared_ptr<TInstrumentRec> rec = std::make_shared<TInstrumentRec>();
    std::unique_ptr<TSpectrumExam> exam;
};

TEST_F(SpectrumFileTest, SavesTheHandBuiltLayout) {
    const TExamPointList pts{Point(2000, 3, 1000.5f, 4, 500.25f, 0.5f), Point(-2, 255, -1.0f, 0, 0, -4.0f)};
    const QString name = dir.filePath("a.std");
    ASSERT_TRUE(exam->SaveToFile(name, SampleParam(), pts));
    const QByteArray got = Read(name);
    const QByteArray want = Expected(pts);
    ASSERT_EQ(got.size(), want.size());
    // The bytes are compared as hex text, so a failure shows where the bytes differ.
    EXPECT_EQ(got.toHex().toStdString(), want.toHex().toStdString());
}

TEST_F(SpectrumFileTest, SectionsOfALongSpectrum) {
    TExamPointList pts(451);
    const QString name = dir.filePath("long.std");
    ASSERT_TRUE(exam->SaveToFile(name, SampleParam(), pts));
    const auto& s = exam->DataFile->Sections();
    // 451 × 28 = 12628 bytes of readings; 136 + 12628 = 12764; the file ends 30 parameter bytes
    // later.
    EXPECT_EQ(s.ReadingsSize, 12628u);
    EXPECT_EQ(s.ParamOffset, 12764u);
    EXPECT_EQ(s.ParamSize, 64u);
    EXPECT_EQ(Read(name).size(), 12764 + 30);
}

TEST_F(SpectrumFileTest, LoadsTheHandBuiltFileAndReplaysItsPoints) {
    const TExamPointList pts{Point(2000, 3, 1000.5f, 4, 500.25f, 0.5f), Point(2005, 1, 10, 2, 1, 0.1f)};
    const QString name = dir.filePath("b.std");
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Expected(pts));
    }
    ASSERT_TRUE(exam->LoadFromFile(name));
    const TSpectrumExamParam& p = exam->Param;
    EXPECT_EQ(p.ResultType, 1);
    EXPECT_EQ(p.ResultDecimal, 4);
    EXPECT_EQ(p.ScanSpeed, 2);
    EXPECT_EQ(p.WaveMin, 2000);
    EXPECT_EQ(p.WaveMax, 11000);
    EXPECT_EQ(p.ResultMin, -0.5f);
    EXPECT_EQ(p.ResultMax, double(0.1f));
    EXPECT_EQ(p.Stepping, 5);
    EXPECT_EQ(p.TestReferTimes, 3);
    EXPECT_EQ(p.ReferCellNo, 7);
    EXPECT_EQ(p.SampleCell, 2);
    // Not stored: the loaded defaults.
    EXPECT_EQ(p.SampleCells, std::vector<int32_t>{1});
    EXPECT_EQ(p.ScanMode, 0);
    EXPECT_EQ(p.SaveMode, 2);
    EXPECT_EQ(p.ReapeatTimes, 1);
    EXPECT_EQ(p.TimeInterval, 3);
    EXPECT_FALSE(p.Overlay);
    EXPECT_EQ(p.SpecFileName, QDir(dir.path()).filePath("Data/spec.std"));
    EXPECT_EQ(exam->Data->EndTime, QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
    ASSERT_EQ(exam->Data->Points.size(), 2u);
    EXPECT_EQ(exam->Data->Points[1].Reference, 10.0f);
    EXPECT_EQ(exam->Data->Points[1].Dark, 0.0f);
    // Replayed in the loaded data mode (T%).
    std::vector<int64_t> replayed;
    for (const auto& m : owner.messages())
        if (m.id == WM_EXAM_POINT) replayed.push_back(m.lParam);
    // Loading replays the points in T%: 100 × 0.5 = 50 is posted as 5000000, and 100 × 0.1 = 10 as
    // 1000000.
    EXPECT_EQ(replayed, (std::vector<int64_t>{5000000, 1000000}));
}

TEST_F(SpectrumFileTest, ATruncatedParameterBlockIsDamagedAndChangesNothing) {
    const TExamPointList pts{Point(2000, 3, 1000.5f, 4, 500.25f, 0.5f)};
    const QString name = dir.filePath("c.std");
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Dropping the last 10 bytes leaves 20 of the 30 parameter bytes.
        f.write(Expected(pts).chopped(10));
    }
    const TSpectrumExamParam before = exam->Param;
    // A damaged file throws and leaves Param as it was, while a missing file just returns false.
    EXPECT_THROW(exam->LoadFromFile(name), ExamFileError);
    EXPECT_EQ(exam->Param, before);
    EXPECT_FALSE(exam->LoadFromFile(dir.filePath("missing.std")));
}

// ---- the same files through the record functions, without a run ----

TEST_F(SpectrumFileTest, RecordSaveWritesTheHandBuiltLayout) {
    TSpectrumRecord record;
    // The caption is not written to the file.
    record.Caption = QStringLiteral("not stored");
    record.Param = SampleParam();
    record.Points = {Point(2000, 3, 1000.5f, 4, 500.25f, 0.5f), Point(-2, 255, -1.0f, 0, 0, -4.0f)};
    record.AcquiredAt = QDateTime(QDate(2024, 3, 1), QTime(12, 0));
    const QString name = dir.filePath("r.std");
    SaveSpectrumRecord(name, record);
    EXPECT_EQ(Read(name).toHex().toStdString(), Expected(record.Points).toHex().toStdString());
}

TEST_F(SpectrumFileTest, RecordLoadReadsTheHandBuiltFileAndSavesItBackUnchanged) {
    const TExamPointList pts{Point(2000, 3, 1000.5f, 4, 500.25f, 0.5f), Point(2005, 1, 10, 2, 1, 0.1f)};
    const QString name = dir.filePath("Run 7.std");
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Expected(pts));
    }
    // The caption is taken from the file's base name, "Run 7".
    const TSpectrumRecord r = LoadSpectrumRecord(name, dir.path());
    EXPECT_EQ(r.Caption, "Run 7");
    EXPECT_EQ(r.AcquiredAt, QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
    EXPECT_EQ(r.Param.ResultType, 1);
    EXPECT_EQ(r.Param.WaveMin, 2000);
    EXPECT_EQ(r.Param.ResultMax, double(0.1f));
    EXPECT_EQ(r.Param.SampleCell, 2);
    EXPECT_EQ(r.Param.SampleCells, std::vector<int32_t>{1});
    EXPECT_EQ(r.Param.SpecFileName, QDir(dir.path()).filePath("Data/spec.std"));
    ASSERT_EQ(r.Size(), 2);
    // Dark and Factor are not stored: the loaded points carry the defaults.
    EXPECT_EQ(r.Points[0].Dark, 0.0f);
    EXPECT_EQ(r.Points[0].Factor, 1.0f);
    EXPECT_EQ(r.Points[1].Reference, 10.0f);
    // T%: 100 x Ratio, at X / 10 nm.
    EXPECT_DOUBLE_EQ(r.X(1), 200.5);
    EXPECT_DOUBLE_EQ(r.Value(0), 50.0);
    EXPECT_EQ(r.Xs(), (std::vector<double>{200.0, 200.5}));
    EXPECT_TRUE(r.Peaks.empty());

    const QString again = dir.filePath("again.std");
    SaveSpectrumRecord(again, r);
    // Saving the loaded record again must reproduce the file byte for byte.
    EXPECT_EQ(Read(again), Read(name));
}

TEST_F(SpectrumFileTest, RecordWithUnknownTimeKeepsItUnknown) {
    TSpectrumRecord record;
    record.Param = SampleParam();
    record.Points = {Point(2000, 3, 1000.5f, 4, 500.25f, 0.5f)};
    const QString name = dir.filePath("t.std");
    SaveSpectrumRecord(name, record);
    // Day 0 of the container.
    EXPECT_EQ(Read(name).mid(128, 8), QByteArray(8, '\0'));
    EXPECT_FALSE(LoadSpectrumRecord(name).AcquiredAt.isValid());
}

TEST_F(SpectrumFileTest, RecordLoadFailuresRaiseTheFileError) {
    const TExamPointList pts{Point(2000, 3, 1000.5f, 4, 500.25f, 0.5f)};
    auto write = [&](const QString& file, const QByteArray& bytes) {
        QFile f(dir.filePath(file));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return dir.filePath(file);
    };
    // This keeps the header, the time and one reading, but no parameter block.
    QByteArray noParams = Expected(pts).left(136 + 28);
    // Bytes 26 to 29 are the sixth header field (4 + 2 + 5·4 = 26), the parameter size, which is
    // set to zero here.
    noParams[26] = noParams[27] = noParams[28] = noParams[29] = 0;  // ParamSize 0
    struct {
        const char* what;
        QString name;
        bool damaged;
        TRecordLoad outcome;
    } cases[] = {
        {"missing", dir.filePath("missing.std"), false, TRecordLoad::NoFile},
        {"no magic", write("junk.std", "ABCD" + QByteArray(200, '\0')), false, TRecordLoad::NotADataFile},
        {"no parameters", write("np.std", noParams), false, TRecordLoad::NoParameters},
        {"truncated", write("cut.std", Expected(pts).chopped(10)), true, TRecordLoad::Loaded},
    };
    // LoadSpectrumRecord must raise ExamFileError for every case, naming the file; only the
    // truncated file is marked damaged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            LoadSpectrumRecord(c.name);
            ADD_FAILURE() << "no error raised";
        } catch (const ExamFileError& e) {
            EXPECT_EQ(e.damaged(), c.damaged);
            EXPECT_EQ(e.fileName(), c.name);
        }
        // The outcomes without exceptions leave the parameter record alone.
        if (c.damaged) continue;
        TSpectrumRecord r;
        r.Param.WaveMin = 1234;
        // For these outcomes TryLoadSpectrumRecord returns a code instead of throwing, and WaveMin
        // keeps its 1234.
        EXPECT_EQ(TryLoadSpectrumRecord(c.name, r), c.outcome);
        EXPECT_EQ(r.Param.WaveMin, 1234);
        // Without parameters the single reading is still loaded; the other outcomes load no
        // reading.
        EXPECT_EQ(r.Size(), c.outcome == TRecordLoad::NoParameters ? 1 : 0);
    }
}

TEST_F(SpectrumFileTest, RecordSaveErrorsRaiseTheFileError) {
    TSpectrumRecord record;
    record.Param = SampleParam();
    record.Points = {Point(2000, 3, 1000.5f, 4, 500.25f, 0.5f)};
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    // A path that is a directory, and a path inside a missing folder, must both throw and leave no
    // regular file behind.
    for (const QString& name : {dir.filePath("sub"), dir.filePath("nofolder/x.std")}) {
        EXPECT_THROW(SaveSpectrumRecord(name, record), ExamFileError) << name.toStdString();
        EXPECT_FALSE(QFileInfo(name).isFile());
    }
}

}  // namespace
