// Every fault the emulator can inject, at every kind of answer a spectrum
// scan reads (speed, cell moves, wavelength set and read back, reference and
// sample readings): the scan never crashes or hangs past Stop, and never
// keeps a value it did not measure at that wavelength. A fault the engine
// can see through (a damaged answer asked for again) gives the fault-free
// spectrum; one it cannot (a damaged answer on every try) ends the run with
// an error; a lost answer leaves the run waiting until Stop. Whatever the
// end, the points posted and kept are the fault-free ones, in order.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "emulator/emulator.h"
#include "instrument/recording_owner.h"
#include "instrument/serial_port.h"
#include "modes/spectrum/spectrum_exam.h"

using namespace absorbix;
using namespace std::chrono_literals;

namespace {

// 400.0 .. 460.0 nm in 10 nm steps on the holmium glass in cell 1, the
// blank of position 0 as reference, a generic model without noise.
constexpr int kWaveMin = 4000, kWaveMax = 4600, kStep = 100, kPoints = 7;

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
    int samples = 0;
};

Outcome Scan(const std::string& faults) {
    sim::Emulator::process().reset();
    Outcome out;
    std::string name = "sim:model=10,noise=0,cells=holmium";
    if (!faults.empty()) name += "," + faults;
    auto port = std::shared_ptr<SerialPort>(CreateSerialPort(name));
    EXPECT_TRUE(port);
    if (!port) return out;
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
    // Fast timing: a run that hears nothing for a while waits for an answer.
    for (auto m = owner.next(400ms); m; m = owner.next(400ms)) {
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

TEST(FaultSweepTest, EveryFaultAtEveryKindOfAnswerKeepsOnlyTheFaultFreePoints) {
    const Outcome clean = Scan("");
    ASSERT_EQ(clean.end, Outcome::Done);
    ASSERT_EQ(clean.posted.size(), size_t(kPoints));

    // The answers of the scan in queue order: speed 0, reference cell 1,
    // per point (set, read back, %T) from 2, the sample cell 23, per point
    // (set, read back, sample) from 24. The fourth point stands for all.
    const struct {
        const char* what;
        int answer;
    } answers[] = {
        {"scan speed", 0},           {"reference cell", 1},          {"wavelength set, reference pass", 11},
        {"wavelength read back", 12}, {"reference reading", 13},       {"sample cell", 23},
        {"wavelength set, sample pass", 33}, {"wavelength read back, sample pass", 34}, {"sample reading", 35},
    };
    const struct {
        const char* what;
        const char* fault;
        Outcome::End end;
    } faults[] = {
        {"one flipped bit", "flipbit=1", Outcome::Done},
        {"bad header", "badheader=1", Outcome::Done},
        {"garbage before the answer", "garbage=1", Outcome::Done},
        {"scrambled answer", "corrupt=1", Outcome::Done},
        {"a stall, then garbage", "pause=150,garbage=1", Outcome::Done},
        {"flipped bit on every try", "flipbit=3", Outcome::Error},
        {"bad header on every try", "badheader=3", Outcome::Error},
        {"garbage before every try", "garbage=3", Outcome::Error},
        {"lost answer", "drop=1", Outcome::Waiting},
        {"instrument stops answering", "stall=1", Outcome::Waiting},
    };
    for (const auto& a : answers) {
        for (const auto& f : faults) {
            SCOPED_TRACE(std::string(f.what) + " at the " + a.what);
            const Outcome o = Scan("faultafter=" + std::to_string(a.answer) + "," + f.fault);
            EXPECT_EQ(o.end, f.end) << o.text;
            if (o.end == Outcome::Waiting) { EXPECT_LT(o.stopTook, 250ms); }
            if (o.end == Outcome::Error) { EXPECT_NE(o.text.find("after 3 tries"), std::string::npos) << o.text; }

            // Posted points: a prefix of the fault-free ones, to the last bit.
            ASSERT_LE(o.posted.size(), clean.posted.size());
            if (o.end == Outcome::Done) { EXPECT_EQ(o.posted.size(), clean.posted.size()); }
            for (size_t i = 0; i < o.posted.size(); ++i) {
                EXPECT_EQ(o.posted[i].wParam, clean.posted[i].wParam) << i;
                EXPECT_EQ(o.posted[i].value, clean.posted[i].value) << i;
                EXPECT_EQ(o.posted[i].index, int32_t(i));
            }
            // The run's data: samples only where a point was posted, each the
            // fault-free one.
            EXPECT_EQ(o.samples, int(o.posted.size()));
            for (size_t i = 0; i < o.points.size() && i < clean.points.size(); ++i) {
                EXPECT_EQ(o.points[i].X, clean.points[i].X) << i;
                if (int(i) < o.samples) { EXPECT_EQ(o.points[i].Sample, clean.points[i].Sample) << i; }
            }
        }
    }
}

// The connection closed by the instrument at the first command: the run
// ends with the reason, holding nothing.
TEST(FaultSweepTest, HangUpEndsTheRunWithItsReason) {
    const Outcome o = Scan("hangup=1");
    EXPECT_EQ(o.end, Outcome::Error);
    EXPECT_FALSE(o.text.empty());
    EXPECT_TRUE(o.posted.empty());
    EXPECT_EQ(o.samples, 0);
}
