// Data file container: byte layout against hand-built files, loading of
// foreign and damaged files, and saves that fail.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include "records/exam_data.h"
#include "records/exam_file.h"

using namespace absorbix;

namespace {

// A small parameter record and block, as a mode would define them:
// ResultType (2), Wave (4), Limit (single), Title (string), cell count (2),
// cells (2 each).
struct TTestParam {
    // Written and read as 2 bytes, although it is held in 8 bits.
    uint8_t ResultType = 0;
    int32_t Wave = 0;
    float Limit = 0;
    QString Title;
    std::vector<int32_t> Cells;
    // Never written to the file. On load it is filled from LoadedDefaults.
    QString FileName;
    bool operator==(const TTestParam&) const = default;
};

class TTestFile : public TExamFileOf<TTestParam> {
public:
    using TExamFileOf::TExamFileOf;
    uint32_t GetParamSize() const override { return paramSize; }
    // This is the parameter size the file class reports through GetParamSize; default-constructed
    // files report 60.
    uint32_t paramSize = 60;

protected:
    // The block is written in this order: ResultType in 2 bytes, Wave in 4, Limit as a 4-byte
    // single, Title, a 2-byte cell count and 2 bytes per cell. ReadParamBlock must read it back in
    // the same order.
    void WriteParamBlock(const TTestParam& p) override {
        WriteInt(p.ResultType, 2);
        WriteInt(static_cast<uint32_t>(p.Wave), 4);
        WriteSingle(p.Limit);
        WriteString(p.Title);
        WriteInt(static_cast<uint32_t>(p.Cells.size()), 2);
        for (int32_t c : p.Cells) WriteInt(static_cast<uint32_t>(c), 2);
    }
    void ReadParamBlock(TTestParam& p) override {
        p.ResultType = static_cast<uint8_t>(ReadInt(2));
        p.Wave = static_cast<int32_t>(ReadInt(4));
        p.Limit = ReadSingle();
        p.Title = ReadString();
        const uint32_t n = ReadInt(2);
        // The cell count is checked before the loop reads anything. A damaged count of 0x7FFF,
        // with one real cell, must throw instead of reading past the block.
        CheckCount(n, 2);
        p.Cells.clear();
        for (uint32_t i = 0; i < n; ++i) p.Cells.push_back(static_cast<int32_t>(ReadInt(2)));
    }
    TTestParam LoadedDefaults() const override {
        TTestParam p;
        // Loaded records get a default file name built from the program folder. The load test
        // expects this to be /home/u/prog/Data/DNA.dpt.
        p.FileName = DefaultExamFilePath(ProgramFolder(), eftDNAProt);
        return p;
    }
};

// Little-endian byte builder, independent of the file class.
struct Bytes {
    QByteArray b;
    Bytes& raw(const char* s, int n) {
        b.append(s, n);
        return *this;
    }
    Bytes& u8(uint8_t v) {
        b.append(static_cast<char>(v));
        return *this;
    }
    // Little-endian order: low byte first, then the high byte.
    Bytes& u16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& f32(float v) {
        uint32_t x;
        std::memcpy(&x, &v, 4);
        return u32(x);
    }
    Bytes& f64(double v) {
        uint64_t x;
        std::memcpy(&x, &v, 8);
        // The double's bit pattern is written low 32 bits first.
        return u32(static_cast<uint32_t>(x)).u32(static_cast<uint32_t>(x >> 32));
    }
    Bytes& str(const QByteArray& s) {
        // A text is a 4-byte length followed by its raw bytes, with no terminator.
        u32(static_cast<uint32_t>(s.size()));
        b.append(s);
        return *this;
    }
    Bytes& zeros(int n) {
        b.append(QByteArray(n, '\0'));
        return *this;
    }
};

// The header is the magic, the major and minor version bytes, then six u32 values from byte 6. In
// order they are the time offset 128, time size 8, readings offset 136, readings size, parameter
// offset and parameter size. The 98 zero bytes bring the header to 128 bytes.
Bytes Header(uint8_t major, uint8_t minor, uint32_t readingsSize, uint32_t paramSize) {
    Bytes h;
    h.raw("BZDA", 4).u8(major).u8(minor).u32(128).u32(8).u32(136).u32(readingsSize).u32(136 + readingsSize)
        .u32(paramSize).zeros(98);
    return h;
}

void Reading(Bytes& out, uint32_t x, uint32_t time, uint32_t gainB, float ref, uint32_t gainA, float sample,
             float ratio) {
    // Each reading takes 28 bytes, seven 4-byte fields, with GainB before the reference and GainA
    // before the sample.
    out.u32(x).u32(time).u32(gainB).f32(ref).u32(gainA).f32(sample).f32(ratio);
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as an empty array, so comparisons fail instead of
    // crashing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

const QDateTime kTime(QDate(2024, 1, 1), QTime(12, 0));  // day 45292.5

TExamPoint Point(int16_t x, int32_t time, uint8_t gb, float ref, uint8_t ga, float sample, float ratio) {
    TExamPoint p;
    p.X = x;
    p.Time = time;
    p.GainB = gb;
    p.Reference = ref;
    p.GainA = ga;
    p.Sample = sample;
    p.Ratio = ratio;
    return p;
}

class ExamFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Members start in declaration order: the raw pointer, then the unique_ptr that owns it, then
    // the file given the unique_ptr's address. Tests keep using data to inspect what loads change.
    TExamData* data = new TExamData(0);
    std::unique_ptr<TExamData> holder{data};
    TTestFile file{&holder};
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(ExamFileTest, SavedFileMatchesHandBuiltBytes) {
    data->EndTime = kTime;
    TTestParam p{3, 5500, 0.25f, QStringLiteral("A/B"), {8, 1}, {}};
    file.SetParams(p);
    const TExamPointList readings{Point(5500, 0, 2, 1.5f, 3, 0.75f, 0.5f), Point(-2, 70000, 255, -1.0f, 0, 0, 4.0f)};
    ASSERT_TRUE(file.SaveToFile(path("a.dpt"), readings));

    // 56 is two 28-byte readings, and 60 is the reported parameter size.
    Bytes want = Header(1, 0, 56, 60);
    want.f64(45292.5);
    Reading(want, 5500, 0, 2, 1.5f, 3, 0.75f, 0.5f);
    // X of -2 is stored as its 16-bit pattern 0xFFFE inside a 4-byte field.
    Reading(want, 0xFFFE, 70000, 255, -1.0f, 0, 0, 4.0f);  // X keeps its 16 bits, upper bytes zero
    want.u16(3).u32(5500).f32(0.25f).str("A/B").u16(2).u16(8).u16(1);
    EXPECT_EQ(ReadAll(path("a.dpt")).toHex(' '), want.b.toHex(' '));
    EXPECT_TRUE(file.IsSaved());
    EXPECT_EQ(file.FileName(), path("a.dpt"));
}

TEST_F(ExamFileTest, LoadsHandBuiltFileOfAnotherVersion) {
    // The header declares version 2.3 and a parameter size of 19, which differs from the 60 a save
    // would report.
    Bytes f = Header(2, 3, 56, 19);
    f.f64(45292.5);
    // On load only the low 16 bits of X and the low 8 bits of each gain are kept: 0x12345 becomes
    // 0x2345 and 0x1FF becomes 0xFF.
    Reading(f, 0x12345, 70000, 0x1FF, 2.0f, 7, 1.0f, 0.5f);  // upper bits of X and the gains are dropped
    Reading(f, 3000, 1, 0, 0.125f, 0, 0, -4.0f);
    f.u16(1).u32(2300).f32(-0.5f).str("\xe5\x90\xb8\xe5\x85\x89").u16(1).u16(4);  // a UTF-8 title
    WriteAll(path("b.dpt"), f.b);

    file.SetProgramFolder(QStringLiteral("/home/u/prog"));
    // The path is padded with spaces to show the name is trimmed before opening.
    ASSERT_TRUE(file.LoadFromFile(QStringLiteral("  ") + path("b.dpt") + QStringLiteral(" ")));
    // The version reads as major times 10 plus minor: 2.3 gives 23, and 200.15 gives 2015 further
    // down.
    EXPECT_EQ(file.Version(), 23);
    EXPECT_EQ(data->EndTime, kTime);
    ASSERT_EQ(data->Points.size(), 2u);
    EXPECT_EQ(data->Count, 2);
    EXPECT_EQ(data->Points[0], Point(0x2345, 70000, 0xFF, 2.0f, 7, 1.0f, 0.5f));
    EXPECT_EQ(data->Points[1], Point(3000, 1, 0, 0.125f, 0, 0, -4.0f));
    TTestParam p;
    ASSERT_TRUE(file.GetParams(p));
    EXPECT_EQ(p, (TTestParam{1, 2300, -0.5f, QString::fromUtf8("吸光"), {4}, QStringLiteral("/home/u/prog/Data/DNA.dpt")}));

    // A later save keeps the loaded version bytes, whatever they are.
    ASSERT_TRUE(file.SaveToFile(path("c.dpt"), data->Points));
    const QByteArray again = ReadAll(path("c.dpt"));
    EXPECT_EQ(again[4], 2);
    EXPECT_EQ(again[5], 3);
    f.b[4] = char(200);
    f.b[5] = char(15);
    WriteAll(path("b.dpt"), f.b);
    ASSERT_TRUE(file.LoadFromFile(path("b.dpt")));
    EXPECT_EQ(file.Version(), 2015);
    ASSERT_TRUE(file.SaveToFile(path("c.dpt"), {}));
    EXPECT_EQ(ReadAll(path("c.dpt")).mid(4, 2), QByteArray("\xc8\x0f"));
}

TEST_F(ExamFileTest, SectionTableOfPlainFile) {
    file.SetParams(TTestParam{});
    ASSERT_TRUE(file.SaveToFile(path("t.dpt"), TExamPointList(10)));
    // Ten readings of 28 bytes give 280. The parameter block therefore starts at 136 + 280 = 416
    // with size 60.
    EXPECT_EQ(file.Sections(), (TExamFileSections{128, 8, 136, 280, 416, 60}));
    const QByteArray b = ReadAll(path("t.dpt"));
    uint32_t table[6];
    // The table is copied as six native uint32 values starting at byte 6, right after the magic
    // and version.
    std::memcpy(table, b.constData() + 6, sizeof table);
    EXPECT_EQ(std::vector<uint32_t>(table, table + 6), (std::vector<uint32_t>{128, 8, 136, 280, 416, 60}));
}

TEST_F(ExamFileTest, EmptyRunWithoutParametersRoundTrips) {
    ASSERT_TRUE(file.SaveToFile(path("e.dpt"), {}));
    const QByteArray b = ReadAll(path("e.dpt"));
    // With no readings and no parameter record, the file is only the 128-byte header and the
    // 8-byte time, 136 bytes in all.
    ASSERT_EQ(b.size(), 136);
    Bytes want = Header(1, 0, 0, 0);
    EXPECT_EQ(b.left(128), want.b);

    TTestParam p;
    ASSERT_TRUE(file.LoadFromFile(path("e.dpt")));
    EXPECT_TRUE(data->Points.empty());
    EXPECT_FALSE(file.GetParams(p));

    // A record set earlier survives loading a file without a block.
    file.SetParams(TTestParam{5, 1, 1, {}, {}, {}});
    // Even after this null-pointer SetParams call, loading the block-less file leaves the record
    // with ResultType 5 readable.
    file.SetParams(static_cast<const TTestParam*>(nullptr));
    ASSERT_TRUE(file.LoadFromFile(path("e.dpt")));
    ASSERT_TRUE(file.GetParams(p));
    EXPECT_EQ(p.ResultType, 5);
}

TEST_F(ExamFileTest, NotADataFileLoadsAsFalseAndChangesNothing) {
    data->AddPoint(Point(1, 0, 0, 1, 0, 1, 1));
    const QDateTime before = data->EndTime;
    Bytes f = Header(1, 0, 0, 0);
    f.f64(1.0);
    f.b[0] = 'X';
    WriteAll(path("x.dpt"), f.b);
    WriteAll(path("tiny.dpt"), "BZ");

    // A wrong magic, a 2-byte file, a missing file, a blank name and a folder all return false
    // without throwing. The points, end time and saved flag stay as they were.
    EXPECT_FALSE(file.LoadFromFile(path("x.dpt")));
    EXPECT_FALSE(file.LoadFromFile(path("tiny.dpt")));
    EXPECT_FALSE(file.LoadFromFile(path("missing.dpt")));
    EXPECT_FALSE(file.LoadFromFile(QStringLiteral("   ")));
    EXPECT_FALSE(file.LoadFromFile(dir.path()));  // a folder
    EXPECT_EQ(data->Points.size(), 1u);
    EXPECT_EQ(data->EndTime, before);
    EXPECT_FALSE(file.IsSaved());
}

TEST_F(ExamFileTest, DamagedFilesRaiseAndLeaveEverythingAsItWas) {
    auto good = [] {
        Bytes f = Header(1, 0, 28, 19);
        f.f64(45292.5);
        Reading(f, 5000, 0, 1, 1, 1, 1, 1);
        f.u16(1).u32(2300).f32(-0.5f).str("A/B").u16(1).u16(4);
        return f.b;
    };
    auto patch32 = [](QByteArray b, int at, uint32_t v) {
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    // The parameter block starts after the 136-byte header and time plus one 28-byte reading. The
    // title length follows ResultType (2), Wave (4) and Limit (4).
    const int paramAt = 136 + 28;
    const int titleLenAt = paramAt + 10;
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"header cut short", good().left(60)},
        {"time section beyond the end", patch32(good(), 6, 1000)},
        {"readings beyond the end", patch32(good(), 18, 28 * 1000)},
        {"absurd readings size", patch32(good(), 18, 0xFFFFFFF0u)},
        {"readings offset beyond the end", patch32(good(), 14, 0x7FFFFFFFu)},
        {"parameter block beyond the end", patch32(good(), 22, 100000)},
        {"text longer than 256 bytes", patch32(good(), titleLenAt, 300)},
        {"text length absurd", patch32(good(), titleLenAt, 0xFFFFFFFFu)},
        {"text running past the end", patch32(good(), titleLenAt, 200)},
        {"parameter block cut short", good().left(paramAt + 5)},
        {"cell count past the end", [&] {
             QByteArray b = good();
             b[titleLenAt + 7] = '\xFF';
             b[titleLenAt + 8] = '\x7F';
             return b;
         }()},
        {"time not a number", patch32(patch32(good(), 128, 0xFFFFFFFFu), 132, 0x7FFFFFFFu)},
    };
    const TTestParam kept{9, 1, 1, QStringLiteral("kept"), {}, {}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data->Clear();
        data->AddPoint(Point(7, 0, 0, 1, 0, 1, 1));
        const QDateTime before = data->EndTime;
        file.SetParams(kept);
        WriteAll(path("d.dpt"), c.bytes);
        // Every damaged case must throw ExamFileError marked damaged, with a message that names
        // the file. The points, end time, kept record and version of 10 must all stay unchanged.
        try {
            file.LoadFromFile(path("d.dpt"));
            ADD_FAILURE() << "no error";
        } catch (const ExamFileError& e) {
            EXPECT_TRUE(e.damaged());
            EXPECT_TRUE(e.message().contains(QStringLiteral("the file is damaged"))) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("d.dpt"))) << e.what();
        }
        EXPECT_EQ(data->Points.size(), 1u);
        EXPECT_EQ(data->EndTime, before);
        TTestParam p;
        ASSERT_TRUE(file.GetParams(p));
        EXPECT_EQ(p, kept);
        EXPECT_EQ(file.Version(), 10);
    }
    // The unmodified file loads.
    WriteAll(path("d.dpt"), good());
    EXPECT_TRUE(file.LoadFromFile(path("d.dpt")));
}

TEST_F(ExamFileTest, SaveFailingHalfWayKeepsTheOldFile) {
    file.SetParams(TTestParam{1, 2, 3, QStringLiteral("first"), {1}, {}});
    ASSERT_TRUE(file.SaveToFile(path("k.dpt"), TExamPointList(3)));
    const QByteArray old = ReadAll(path("k.dpt"));

    // The parameter block is written after the readings; a text that could
    // never be read back stops the save there.
    file.SetParams(TTestParam{1, 2, 3, QString(300, QLatin1Char('x')), {1}, {}});
    // The 300-character title makes the save fail after the readings were written. The old file's
    // bytes survive, and no extra file is left in the folder.
    EXPECT_THROW(file.SaveToFile(path("k.dpt"), TExamPointList(5)), ExamFileError);
    EXPECT_EQ(ReadAll(path("k.dpt")), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("k.dpt")});

    // A folder that does not exist.
    const QString lost = dir.filePath(QStringLiteral("gone/run.dpt"));
    try {
        file.SaveToFile(lost, {});
        ADD_FAILURE() << "no error";
    } catch (const ExamFileError& e) {
        EXPECT_TRUE(e.message().contains(lost)) << e.what();
        EXPECT_FALSE(e.damaged());
    }
    // A failed save leaves FileName at the last successful save.
    EXPECT_EQ(file.FileName(), path("k.dpt"));
}

TEST_F(ExamFileTest, SaveRunningOutOfSpaceKeepsTheOldFile) {
    file.SetParams(TTestParam{});
    ASSERT_TRUE(file.SaveToFile(path("r.dpt"), TExamPointList(2)));
    const QByteArray old = ReadAll(path("r.dpt"));

    // A file size limit makes the write fail the way a full disk does.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored so exceeding the limit fails the write instead of ending the test
    // process.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 200 readings need 5600 bytes of readings alone, well past the 1000-byte limit.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool raised = false;
    try {
        file.SaveToFile(path("r.dpt"), TExamPointList(200));
    } catch (const ExamFileError& e) {
        raised = e.message().contains(path("r.dpt"));
    }
    // The limit and the signal handler are restored before any expectation runs, so later tests
    // write normally.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(raised);
    EXPECT_EQ(ReadAll(path("r.dpt")), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("r.dpt")});
}

TEST(ExamFileNames, ChangeExamFileExt) {
    struct Case {
        const char* in;
        int code;
        bool ok;
        const char* out;
    } cases[] = {
        {"run1", 5, true, "run1.dpt"},
        {"run1.txt", 6, true, "run1.ptd"},
        {"run1.txt", 8, false, "run1.txt"},
        {"run1.txt", 0, false, "run1.txt"},
        {"   ", 1, false, "   "},
        {"", 1, false, ""},
        {"a.b/run", 1, true, "a.b/run.std"},
        {"/x/run.2024.old", 7, true, "/x/run.2024.adt"},
        {"spec.std", 2, true, "spec.knd"},
        {"m.qtd", 3, true, "m.pmd"},
        {"q", 4, true, "q.qtd"},
    };
    // Codes 1 to 7 map to std, knd, pmd, qtd, dpt, ptd and adt. Codes 0 and 8, and blank names,
    // return false and leave the name unchanged. Only an extension on the last path part is
    // replaced, so a dot in a folder name is kept.
    for (const Case& c : cases) {
        QString name = QString::fromLatin1(c.in);
        EXPECT_EQ(ChangeExamFileExt(name, c.code), c.ok) << c.in;
        EXPECT_EQ(name, QString::fromLatin1(c.out)) << c.in;
    }
    EXPECT_EQ(DefaultExamFilePath(QStringLiteral("/p"), eftAcidity), QStringLiteral("/p/Data/Acidity.phd"));
}

TEST(ExamFileTime, DaysSince1899) {
    EXPECT_DOUBLE_EQ(DateTimeToDays(kTime), 45292.5);
    // Days count from 1899-12-30, so 06:00 on that day is 0.25. One day earlier at 06:00 gives
    // -1.25, not -0.75: the time of day adds to the size of the negative day count.
    EXPECT_DOUBLE_EQ(DateTimeToDays(QDateTime(QDate(1899, 12, 30), QTime(6, 0))), 0.25);
    EXPECT_DOUBLE_EQ(DateTimeToDays(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    for (const QDateTime& t : {kTime, QDateTime(QDate(1899, 12, 29), QTime(6, 0)),
                               QDateTime(QDate(2031, 7, 9), QTime(23, 59, 59, 999))})
        EXPECT_EQ(DaysToDateTime(DateTimeToDays(t)), t) << t.toString().toStdString();

    // A time given in another zone is stored as the local time it stands for.
    const QDateTime away(QDate(2024, 1, 1), QTime(12, 0), Qt::OffsetFromUTC, 5 * 3600 + 45 * 60);
    const QDateTime local = away.toLocalTime();
    ASSERT_NE(local.time(), away.time());
    // A time with a +5:45 offset is converted to local time before counting days. The round trip
    // therefore returns the local time, not the original zone.
    EXPECT_DOUBLE_EQ(DateTimeToDays(away), DateTimeToDays(QDateTime(local.date(), local.time())));
    EXPECT_EQ(DaysToDateTime(DateTimeToDays(away)), local);
}

}  // namespace
