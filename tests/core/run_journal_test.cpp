// Run journals as files: what a journal keeps of its points (every bit of
// every value), how a journal cut anywhere reads back (every complete
// record, nothing of the torn one), and which files of a folder are offered
// as runs that did not end.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <limits>

#include "records/run_journal.h"
#include "records/run_journal_reader.h"

using namespace absorbix;

namespace {

uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

float FromBits(uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// Points as a run stores them, and values a careless writer would change:
// a NaN with a payload, minus zero, the smallest subnormal, a value that
// prints the same at nine digits as its neighbour, a negative time.
TExamPointList TrickyPoints() {
    TExamPointList list;
    TExamPoint fresh;
    fresh.X = 5000;
    list.push_back(fresh);
    TExamPoint abs;
    abs.X = 5010;
    abs.GainA = 3;
    abs.GainB = 1;
    abs.Reference = 41873.125f;
    abs.Sample = 4187.3125f;
    abs.Ratio = abs.Sample / abs.Reference;
    list.push_back(abs);
    TExamPoint odd;
    odd.X = -1;
    odd.Time = -7;
    odd.Reference = FromBits(0x7FC01234u);  // a quiet NaN with a payload
    odd.Sample = -0.0f;
    odd.Ratio = std::numeric_limits<float>::denorm_min();
    odd.Dark = std::nextafter(0.1f, 1.0f);
    odd.Factor = 0.25f;
    list.push_back(odd);
    TExamPoint energy;
    energy.X = 11000;
    energy.Ratio = 1.5e-3f;
    energy.Factor = 0;
    list.push_back(energy);
    return list;
}

void ExpectSameBits(const TExamPoint& a, const TExamPoint& b, int i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a.X, b.X);
    EXPECT_EQ(a.Time, b.Time);
    EXPECT_EQ(a.GainA, b.GainA);
    EXPECT_EQ(a.GainB, b.GainB);
    EXPECT_EQ(Bits(a.Reference), Bits(b.Reference));
    EXPECT_EQ(Bits(a.Sample), Bits(b.Sample));
    EXPECT_EQ(Bits(a.Ratio), Bits(b.Ratio));
    EXPECT_EQ(Bits(a.Dark), Bits(b.Dark));
    EXPECT_EQ(Bits(a.Factor), Bits(b.Factor));
}

TJournalHeader Header() {
    TJournalHeader h;
    h.Mode = QStringLiteral("spectrum");
    h.Started = QDateTime::fromMSecsSinceEpoch(1700000000123);
    h.InstrumentType = 40;
    h.InstrumentSerial = 12345678;
    h.InstrumentName = QStringLiteral("Bench 40 \u00b5");
    h.Params = QByteArray("[SpectrumParam]\nWaveMin=5000\n");
    return h;
}

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A journal left behind by a run: the points, a break after the second,
// and the file size after every record (taken from the file, not the
// reader).
struct LeftJournal {
    QString path;
    qint64 headerEnd = 0;
    std::vector<qint64> ends;  // after each point
    qint64 breakEnd = 0;
};

LeftJournal LeaveJournal(const QString& folder, const TExamPointList& points) {
    LeftJournal left;
    auto j = TRunJournal::Create(folder, Header());
    EXPECT_TRUE(j);
    if (!j) return left;
    left.path = j->Path();
    left.headerEnd = QFileInfo(left.path).size();
    for (size_t i = 0; i < points.size(); ++i) {
        j->AppendPoint(points[i]);
        left.ends.push_back(QFileInfo(left.path).size());
        if (i == 1) {
            j->AppendBreak();
            left.breakEnd = QFileInfo(left.path).size();
        }
    }
    return left;  // the journal closes without Remove: a run that did not end
}

TEST(RunJournalTest, KeepsHeaderAndEveryBitOfEveryPoint) {
    QTemporaryDir tmp;
    const TExamPointList points = TrickyPoints();
    const LeftJournal left = LeaveJournal(tmp.path(), points);
    TJournalContents c;
    ASSERT_EQ(ReadRunJournal(left.path, c), TJournalRead::Read);
    EXPECT_EQ(c.Header, Header());
    ASSERT_EQ(c.Points.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) ExpectSameBits(c.Points[i], points[i], int(i));
    EXPECT_EQ(c.Breaks, std::vector<int>{2});
    EXPECT_EQ(c.Block(0).size(), 2u);
    EXPECT_EQ(c.Block(1).size(), 2u);
    EXPECT_FALSE(c.TornTail);
    // A measured Abs point (X, gains, reference, sample, ratio) costs a few
    // bytes, not a data-file entry and more.
    EXPECT_LE(left.ends[1] - left.ends[0], 24);
}

TEST(RunJournalTest, AJournalCutAnywhereKeepsEveryCompleteRecord) {
    QTemporaryDir tmp;
    const TExamPointList points = TrickyPoints();
    const LeftJournal left = LeaveJournal(tmp.path(), points);
    const QByteArray whole = ReadBytes(left.path);
    ASSERT_EQ(whole.size(), left.ends.back());
    const QString cut = tmp.filePath("cut.abj");
    for (qint64 length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        WriteBytes(cut, whole.left(length));
        TJournalContents c;
        const TJournalRead r = ReadRunJournal(cut, c);
        if (length < 5) {
            EXPECT_EQ(r, TJournalRead::NotAJournal);
            continue;
        }
        if (length < left.headerEnd) {
            EXPECT_EQ(r, TJournalRead::NoHeader);
            continue;
        }
        ASSERT_EQ(r, TJournalRead::Read);
        size_t complete = 0;
        while (complete < left.ends.size() && left.ends[complete] <= length) ++complete;
        ASSERT_EQ(c.Points.size(), complete);
        for (size_t i = 0; i < complete; ++i) ExpectSameBits(c.Points[i], points[i], int(i));
        EXPECT_EQ(c.Breaks.size(), length >= left.breakEnd ? 1u : 0u);
        const bool atBoundary = length == left.headerEnd || length == left.breakEnd ||
                                std::find(left.ends.begin(), left.ends.end(), length) != left.ends.end();
        EXPECT_EQ(c.TornTail, !atBoundary);
    }

    // After a power cut a file may end in zeros, or in a record whose bytes
    // did not all reach the disk: the record fails its check and goes.
    struct Damage {
        const char* what;
        QByteArray bytes;
        size_t points;
    } damages[] = {
        {"zeros after the last record", whole + QByteArray(64, '\0'), points.size()},
        {"a byte of the last record changed", [&] {
             QByteArray b = whole;
             b[b.size() - 3] = char(b[b.size() - 3] ^ 0x10);
             return b;
         }(),
         points.size() - 1},
        {"garbage after the last record", whole + QByteArray("P\x05garbage"), points.size()},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        WriteBytes(cut, d.bytes);
        TJournalContents c;
        ASSERT_EQ(ReadRunJournal(cut, c), TJournalRead::Read);
        EXPECT_EQ(c.Points.size(), d.points);
        EXPECT_TRUE(c.TornTail);
    }
}

TEST(RunJournalTest, OnlyJournalsOfRunsThatDidNotEndAreOffered) {
    QTemporaryDir tmp;
    const QString temp = tmp.filePath("Temp");
    const LeftJournal left = LeaveJournal(temp, TrickyPoints());
    auto live = TRunJournal::Create(temp, Header());
    ASSERT_TRUE(live);
    live->AppendPoint(TExamPoint{});
    auto ended = TRunJournal::Create(temp, Header());
    ASSERT_TRUE(ended);
    const QString endedPath = ended->Path();
    ended->Remove();
    EXPECT_FALSE(QFile::exists(endedPath));

    // Files that are no run: empty, another program's, a data file, a
    // journal whose header never got whole; and a journal of no run yet.
    struct Foreign {
        const char* name;
        QByteArray bytes;
        TJournalRead read;
    } foreign[] = {
        {"empty.abj", {}, TJournalRead::NotAJournal},
        {"text.abj", "hello, world\n", TJournalRead::NotAJournal},
        {"data.abj", QByteArray("BZDA\x01\x00", 6) + QByteArray(200, '\0'), TJournalRead::NotAJournal},
        {"torn-header.abj", ReadBytes(left.path).left(left.headerEnd - 1), TJournalRead::NoHeader},
        {"magic-only.abj", QByteArray("ABXJ\x01", 5), TJournalRead::NoHeader},
    };
    for (const Foreign& f : foreign) {
        WriteBytes(QDir(temp).filePath(f.name), f.bytes);
        TJournalContents c;
        EXPECT_EQ(ReadRunJournal(QDir(temp).filePath(f.name), c), f.read) << f.name;
    }
    WriteBytes(QDir(temp).filePath("notes.txt"), ReadBytes(left.path));
    TJournalContents none;
    EXPECT_EQ(ReadRunJournal(QDir(temp).filePath("missing.abj"), none), TJournalRead::NoFile);

    const auto found = FindRunJournals(temp);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Path, left.path);
    EXPECT_EQ(found[0].Id, QFileInfo(left.path).completeBaseName());
    EXPECT_EQ(RunJournalPath(temp, found[0].Id), left.path);
    EXPECT_EQ(RunJournalPath(temp, QStringLiteral("../Temp/") + found[0].Id), QString());

    // The live run's journal is its own until it ends.
    EXPECT_TRUE(RunJournalLive(live->Path()));
    EXPECT_FALSE(DiscardRunJournal(live->Path()));
    EXPECT_FALSE(RunJournalLive(left.path));
    const QString livePath = live->Path();
    live.reset();  // closed without Remove: the process went away mid-run
    EXPECT_EQ(FindRunJournals(temp).size(), 2u);
    EXPECT_TRUE(DiscardRunJournal(livePath));
    EXPECT_EQ(FindRunJournals(temp).size(), 1u);
}

}  // namespace
