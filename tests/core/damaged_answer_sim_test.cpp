// Spectrum scans over a pseudo-terminal to the emulator tool, with the
// answer to one sample measurement damaged or lost. Each scan must give the
// spectrum of a fault-free scan of the same sample, point by point at the
// same wavelengths, or end (with an error, or by Stop while it waits) keeping
// only points that equal the fault-free ones. A wrong or shifted value fails.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "instrument/recording_owner.h"
#include "instrument/serial_port.h"
#include "modes/spectrum/spectrum_exam.h"
#include "support/sim_process.h"

using namespace absorbix;
using namespace absorbix::test;
using namespace std::chrono_literals;

namespace {

// 400.0 .. 460.0 nm in 1 nm steps: seven points on the holmium glass in
// cell 1, the blank of position 0 as reference.
constexpr int kWaveMin = 4000, kWaveMax = 4600, kStep = 100, kPoints = 7;
// Answers before the sample answer of point j: speed, reference cell,
// 7 x (set, get, %T), sample cell, then j x (set, get, sample) and the
// set and get of point j.
constexpr int AnswersBeforeSample(int j) { return 2 + 3 * kPoints + 1 + 3 * j + 2; }
constexpr int kDamagedPoint = 3;

std::shared_ptr<TInstrumentRec> MakeInstrument() {
    auto profile = std::make_shared<TInstrumentTypeParameter>();
    profile->TypeID = 10;
    profile->AutoCell = true;
    profile->CellCount = 6;
    auto rec = std::make_shared<TInstrumentRec>();
    rec->Profile = profile;
    rec->LinkByte = 1;
    return rec;
}

struct Outcome {
    enum End { Done, Error, Waiting } end = Waiting;
    std::string text;
    std::chrono::steady_clock::duration stopTook{};
    std::vector<ExamMessage> posted;  // WM_EXAM_POINT in order
    TExamPointList points;
    int samples = 0;  // points holding a sample result
};

Outcome Scan(const std::vector<std::string>& faults) {
    std::vector<std::string> args{"--model", "10", "--option", "noise=0"};
    for (const std::string& f : faults) {
        args.push_back("--fault");
        args.push_back(f);
    }
    Outcome out;
    SimProcess sim(args);
    EXPECT_TRUE(sim.ok());
    if (!sim.ok()) return out;
    auto port = std::shared_ptr<SerialPort>(CreateSerialPort(sim.ptyPath()));
    RecordingOwner owner;
    TSpectrumExam exam(port, MakeInstrument(), &owner);
    TSpectrumExamParam p = exam.GetParam();
    p.ResultType = dmAbs;
    p.WaveMin = kWaveMin;
    p.WaveMax = kWaveMax;
    p.Stepping = kStep;
    p.ReferCellNo = 0;
    p.SampleCell = 1;
    exam.SetParam(p);
    exam.SetRunOption(1);
    EXPECT_TRUE(exam.Start()) << exam.errorText().toStdString();

    // A run that hears nothing for a second is waiting for an answer.
    for (auto m = owner.next(1s); m; m = owner.next(1s)) {
        if (m->id == WM_EXAM_DONE) {
            out.end = Outcome::Done;
            break;
        }
        if (m->id == WM_EXAM_LINK_LOST) {
            out.end = Outcome::Error;
            out.text = m->text;
            break;
        }
    }
    if (out.end == Outcome::Waiting) {
        const auto t0 = std::chrono::steady_clock::now();
        exam.Stop();
        out.stopTook = std::chrono::steady_clock::now() - t0;
    }
    for (const ExamMessage& m : owner.messages())
        if (m.id == WM_EXAM_POINT) out.posted.push_back(m);
    exam.Data->CopyPointsTo(out.points);
    {
        auto l = exam.Data->lock();
        out.samples = exam.Data->Count;
    }
    exam.Release();
    return out;
}

}  // namespace

TEST(DamagedAnswerOverPtyTest, EveryFaultGivesTheRightSpectrumOrKeepsOnlyRightPoints) {
    const Outcome clean = Scan({});
    ASSERT_EQ(clean.end, Outcome::Done);
    ASSERT_EQ(clean.posted.size(), size_t(kPoints));
    for (int j = 0; j < kPoints; ++j) {
        EXPECT_EQ(clean.posted[size_t(j)].wParam, kWaveMin + j * kStep);
        EXPECT_GT(clean.posted[size_t(j)].value, 0.0);  // holmium absorbs here
    }

    const std::string after = "faultafter=" + std::to_string(AnswersBeforeSample(kDamagedPoint));
    struct Case {
        const char* what;
        std::vector<std::string> faults;
        Outcome::End end;
    } cases[] = {
        {"one flipped bit", {after, "flipbit=1"}, Outcome::Done},
        {"bad header", {after, "badheader=1"}, Outcome::Done},
        {"garbage before the answer", {after, "garbage=1"}, Outcome::Done},
        {"scrambled answer", {after, "corrupt=1"}, Outcome::Done},
        {"a stall, then garbage", {after, "pause=400", "garbage=1"}, Outcome::Done},
        {"flipped bit on every try", {after, "flipbit=3"}, Outcome::Error},
        {"bad header on every try", {after, "badheader=3"}, Outcome::Error},
        {"lost answer", {after, "drop=1"}, Outcome::Waiting},
        {"instrument stops answering", {after, "stall=1"}, Outcome::Waiting},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = Scan(c.faults);
        ASSERT_EQ(o.end, c.end) << o.text;
        const size_t kept = c.end == Outcome::Done ? size_t(kPoints) : size_t(kDamagedPoint);
        if (c.end == Outcome::Error) {
            EXPECT_EQ(o.text, "No valid answer to the sample measurement at 430.0 nm after 3 tries.");
        }
        if (c.end == Outcome::Waiting) {
            EXPECT_LT(o.stopTook, 500ms);
        }

        // Posted points: the fault-free ones, same order, same wavelengths,
        // the same values to the last bit.
        ASSERT_EQ(o.posted.size(), kept);
        for (size_t i = 0; i < kept; ++i) {
            EXPECT_EQ(o.posted[i].wParam, clean.posted[i].wParam) << i;
            EXPECT_EQ(o.posted[i].value, clean.posted[i].value) << i;
            EXPECT_EQ(o.posted[i].lParam, clean.posted[i].lParam) << i;
            EXPECT_EQ(o.posted[i].index, int32_t(i));
        }
        // The run's data: every reference, and samples only where measured.
        EXPECT_EQ(o.samples, int(kept));
        ASSERT_EQ(o.points.size(), clean.points.size());
        for (size_t i = 0; i < o.points.size(); ++i) {
            EXPECT_EQ(o.points[i].X, clean.points[i].X) << i;
            EXPECT_EQ(o.points[i].Reference, clean.points[i].Reference) << i;
            EXPECT_EQ(o.points[i].Sample, i < kept ? clean.points[i].Sample : 0.0f) << i;
        }
    }
}
