// The *.knd file byte by byte against a hand-built image, both ways; and
// timing from outside (a file, Settings.ini) brought into the dialog's
// limits with a message.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "instrument/exam_messages.h"
#include "instrument/recording_owner.h"
#include "modes/kinetics/kinetics_exam.h"
#include "modes/kinetics/kinetics_settings.h"
#include "modes/kinetics/kinetics_timing.h"
#include "records/sys_settings.h"

using namespace absorbix;

namespace {

// Little-endian image builder for the expected file.
struct Image {
    QByteArray b;
    // Writes the low `width` bytes of v, least significant first. For example, u(3400, 4) appends
    // 48 0D 00 00 and u(1, 1) appends the single byte 01.
    void u(uint32_t v, int width) {
        for (int i = 0; i < width; ++i) b.append(char((v >> (8 * i)) & 0xFF));
    }
    // Copies the float's bit pattern into an integer with memcpy and writes it as four
    // little-endian bytes, so the image holds the exact single-precision value rather than a
    // rounded text form.
    void f(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u(bits, 4);
    }
    // Writes the 64-bit pattern as its low word and then its high word, each little-endian.
    // Together that is the double's eight bytes in little-endian order.
    void d(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        u(uint32_t(bits), 4);
        u(uint32_t(bits >> 32), 4);
    }
};

// Sets only the fields the reading block stores. X is always written as zero by Expected, and Dark
// is not part of the file.
TExamPoint Point(int time, uint8_t gainB, float ref, uint8_t gainA, float sample, float ratio) {
    TExamPoint p;
    p.Time = time;
    p.GainB = gainB;
    p.Reference = ref;
    p.GainA = gainA;
    p.Sample = sample;
    p.Ratio = ratio;
    return p;
}

// Every field gets a value unlike its default. Expected writes only ResultType through SampleCell,
// so SampleCells, ScanMode, SaveMode, ReapeatTimes, TimeInterval, Overlay and KinetFileName are
// shown not to reach the file.
TKineticsExamParam SampleParam() {
    TKineticsExamParam p;
    p.ResultType = 2;
    p.ResultDecimal = 4;
    p.ScanSpeed = 1;
    p.WaveLength = 3400;
    p.TimeInternal = 15;
    p.TimeCount = 86400;
    p.ResultMin = -0.5f;
    p.ResultMax = 0.1;  // stored as a single
    p.TestReferTimes = 3;
    p.ReferCellNo = 7;
    p.SampleCell = 2;
    p.SampleCells = {2, 4};
    p.ScanMode = 1;
    p.SaveMode = 0;
    p.ReapeatTimes = 9;
    p.TimeInterval = 30;
    p.Overlay = true;
    p.KinetFileName = QStringLiteral("/elsewhere/x.knd");
    return p;
}

// The file as its readers expect it, written out by hand.
QByteArray Expected(const TExamPointList& pts, uint16_t timeInternal = 15) {
    // The header is "BZDA", the bytes 1 and 0, and then six 32-bit entries. With three readings
    // those entries are 128, 8, 136, 84, 220 and 80: the date at 128 taking 8 bytes, readings at
    // 136, the parameter block at 136 plus the readings size, and a declared size of 80.
    Image e;
    e.b.append("BZDA", 4);
    e.u(1, 1);
    e.u(0, 1);
    // Each reading is seven 4-byte fields (X, Time, GainB, Reference, GainA, Sample and Ratio),
    // which makes 28 bytes.
    const uint32_t readings = 28 * uint32_t(pts.size());
    for (uint32_t v : {128u, 8u, 136u, readings, 136u + readings, 80u}) e.u(v, 4);
    // The fixed part is 4 + 1 + 1 + 6 × 4 = 30 bytes, and 98 zeros bring it to 128. That puts the
    // date at the first offset, and the readings then start at 128 + 8 = 136.
    e.b.append(QByteArray(98, '\0'));
    e.d(45352.5);  // 2024-03-01 12:00
    for (const auto& p : pts) {
        e.u(0, 4);  // X
        e.u(uint32_t(p.Time), 4);
        e.u(p.GainB, 4);
        e.f(p.Reference);
        e.u(p.GainA, 4);
        e.f(p.Sample);
        e.f(p.Ratio);
    }
    // The parameter block mixes 2-byte and 4-byte fields and comes to 30 bytes in all. That is
    // less than the 80 declared in the header, and SectionsOfAMinuteAtOneSecond checks the same
    // file length.
    e.u(2, 2);     // ResultType
    e.u(4, 2);     // ResultDecimal
    e.u(1, 2);     // ScanSpeed
    e.u(3400, 4);  // WaveLength
    // TimeInternal takes only two bytes. The default of 15 matches SampleParam, and the interval
    // test passes stored values outside the dialog's limits here.
    e.u(timeInternal, 2);
    e.u(86400, 4);  // TimeCount
    e.f(-0.5f);
    e.f(0.1f);  // ResultMax
    e.u(3, 2);  // TestReferTimes
    e.u(7, 2);  // ReferCellNo
    e.u(2, 2);  // SampleCell
    return e.b;
}

// The instrument record has an empty profile, the owner records every posted message for the
// replay check, and the temporary folder is the exam's home.
class KineticsFileTest : public ::testing::Test {
protected:
    KineticsFileTest() {
        rec->Profile = std::make_shared<TInstrumentTypeParameter>();
        exam = std::make_unique<TKineticsExam>(nullptr, rec, &owner, dir.path());
        // A fixed end time makes the saved date bytes equal the 45352.5 that Expected writes.
        exam->Data->SetEndTime(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
    }
    // Uses EXPECT rather than ASSERT because ASSERT_* can only return from void functions. If the
    // open fails, the caller gets an empty array.
    QByteArray Read(const QString& name) {
        QFile f(name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // Returns void so ASSERT_TRUE can stop the test when the file cannot be created.
    void Write(const QString& name, const QByteArray& bytes) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir;
    RecordingOwner owner;
    std::shared_ptr<TInstrumentRec> rec = std::make_shared<TInstrumentRec>();
    std::unique_ptr<TKineticsExam> exam;
    // The points include edge values: gain 255, a negative reference, zero gains and samples, and
    // time 86400.
    const TExamPointList pts{Point(0, 3, 1000.5f, 4, 500.25f, 0.5f), Point(15, 255, -1.0f, 0, 0, 2.5f),
                             Point(86400, 1, 10, 2, 1, 0.1f)};
};

TEST_F(KineticsFileTest, SavesTheHandBuiltLayout) {
    const QString name = dir.filePath("a.knd");
    ASSERT_TRUE(exam->SaveToFile(name, SampleParam(), pts));
    // Compares hex strings, so a mismatch prints the differing bytes in a readable form.
    EXPECT_EQ(Read(name).toHex().toStdString(), Expected(pts).toHex().toStdString());
}

TEST_F(KineticsFileTest, SectionsOfAMinuteAtOneSecond) {
    const QString name = dir.filePath("long.knd");
    // 61 default readings give 61 × 28 = 1708 bytes, and the parameter block starts at 136 + 1708
    // = 1844. The file then ends after the 30 bytes actually written.
    ASSERT_TRUE(exam->SaveToFile(name, SampleParam(), TExamPointList(61)));
    const auto& s = exam->DataFile->Sections();
    EXPECT_EQ(s.ReadingsSize, 1708u);
    EXPECT_EQ(s.ParamOffset, 1844u);
    EXPECT_EQ(s.ParamSize, 80u);
    EXPECT_EQ(Read(name).size(), 1844 + 30);
}

TEST_F(KineticsFileTest, LoadsTheHandBuiltFileAndReplaysItsPoints) {
    const QString name = dir.filePath("b.knd");
    Write(name, Expected(pts));
    ASSERT_TRUE(exam->LoadFromFile(name));
    const TKineticsExamParam& p = exam->Param;
    EXPECT_EQ(p.ResultType, 2);
    EXPECT_EQ(p.ResultDecimal, 4);
    EXPECT_EQ(p.ScanSpeed, 1);
    EXPECT_EQ(p.WaveLength, 3400);
    EXPECT_EQ(p.TimeInternal, 15);
    EXPECT_EQ(p.TimeCount, 86400);
    EXPECT_EQ(p.ResultMin, -0.5f);
    EXPECT_EQ(p.ResultMax, double(0.1f));
    EXPECT_EQ(p.TestReferTimes, 3);
    EXPECT_EQ(p.ReferCellNo, 7);
    EXPECT_EQ(p.SampleCell, 2);
    // Not stored: the loaded defaults, with the same default data file as
    // a new record's.
    EXPECT_EQ(p.SampleCells, std::vector<int32_t>{1});
    EXPECT_EQ(p.ScanMode, 0);
    EXPECT_EQ(p.SaveMode, 2);
    EXPECT_EQ(p.ReapeatTimes, 1);
    EXPECT_EQ(p.TimeInterval, 3);
    EXPECT_FALSE(p.Overlay);
    EXPECT_EQ(p.KinetFileName, QDir(dir.path()).filePath("Data/Kinet.knd"));
    EXPECT_EQ(p.KinetFileName, TKineticsExamParam::Defaults(70, 6, dir.path()).KinetFileName);
    EXPECT_EQ(exam->Data->EndTime, QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
    ASSERT_EQ(exam->Data->Points.size(), 3u);
    EXPECT_EQ(exam->Data->Points[2].Time, 86400);
    EXPECT_EQ(exam->Data->Points[0].Reference, 1000.5f);
    // Replayed in mode E: time and energy.
    std::vector<std::pair<int64_t, int64_t>> replayed;
    // Loading posts one WM_EXAM_POINT per point, with the time in wParam and the value × 100000 in
    // lParam. For example, ratio 0.5 gives 50000 and ratio 2.5 gives 250000.
    for (const auto& m : owner.messages())
        if (m.id == WM_EXAM_POINT) replayed.emplace_back(m.wParam, m.lParam);
    EXPECT_EQ(replayed, (std::vector<std::pair<int64_t, int64_t>>{{0, 50000}, {15, 250000}, {86400, 10000}}));
}

TEST_F(KineticsFileTest, ATruncatedParameterBlockIsDamagedAndChangesNothing) {
    const QString name = dir.filePath("c.knd");
    // Cutting 10 bytes leaves the parameter block short. The load must throw without touching
    // Param, whereas a missing file is reported by returning false instead of throwing.
    Write(name, Expected(pts).chopped(10));
    const TKineticsExamParam before = exam->Param;
    EXPECT_THROW(exam->LoadFromFile(name), ExamFileError);
    EXPECT_EQ(exam->Param, before);
    EXPECT_FALSE(exam->LoadFromFile(dir.filePath("missing.knd")));
}

TEST_F(KineticsFileTest, AnIntervalOutsideTheDialogsLimitsIsBroughtIntoThem) {
    struct {
        uint16_t stored;
        uint16_t loaded;
    } cases[] = {{0, 1}, {300, 60}, {60, 60}};
    for (auto c : cases) {
        const QString name = dir.filePath(QStringLiteral("t%1.knd").arg(c.stored));
        Write(name, Expected(pts, c.stored));
        ASSERT_TRUE(exam->LoadFromFile(name));
        EXPECT_EQ(exam->Param.TimeInternal, c.loaded) << c.stored;
    }
}

// The interval is raised to at least 1 and the count lowered to at most 86400. The note quotes the
// old values, and when nothing changes nullopt is returned, as with interval 60 and count 0.
TEST(KineticsTiming, SaysWhatItChanged) {
    TKineticsExamParam p;
    p.TimeInternal = 0;
    p.TimeCount = 100000;
    const auto note = LimitKineticsTiming(p);
    ASSERT_TRUE(note.has_value());
    EXPECT_EQ(p.TimeInternal, 1);
    EXPECT_EQ(p.TimeCount, 86400);
    EXPECT_TRUE(note->contains(QStringLiteral("0 s"))) << note->toStdString();
    EXPECT_TRUE(note->contains(QStringLiteral("100000 s"))) << note->toStdString();
    p.TimeInternal = 60;
    p.TimeCount = 0;
    EXPECT_FALSE(LimitKineticsTiming(p).has_value());
}

TEST(KineticsSettingsTiming, AStoredIntervalOfZeroIsReadAsOneWithANote) {
    QTemporaryDir dir;
    {
        QFile f(dir.filePath("Settings.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // HaveKineticsParam=1 makes the [KineticsParam] values count. The stored interval of 0
        // should come back as 1 with a load note, while the count of 60 is kept.
        f.write("[Basic]\nHaveKineticsParam=1\n[KineticsParam]\nTimeInternal=0\nTimeCount=60\n");
    }
    TSysSettings s(dir.path());
    // Registration happens before Load, in the order used here.
    ASSERT_TRUE(RegisterKineticsSettings(s));
    s.Load();
    EXPECT_EQ(KineticsSettings(s).Get().TimeInternal, 1);
    EXPECT_EQ(KineticsSettings(s).Get().TimeCount, 60);
    EXPECT_FALSE(KineticsSettings(s).LoadNote().isEmpty());
}

}  // namespace
