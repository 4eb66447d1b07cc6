// The fault sweep for the runs that read samples at fixed wavelengths
// (photometric here; quantitative, DNA/protein, pesticide and acidity runs
// are the same run base with other parameters): every fault the emulator
// can inject, at every answer of a two-wavelength photometric run (the
// reference pass, the sample cell, the wavelength moves and their read
// backs, the readings). The run never crashes or hangs past Stop; the
// readings and formula values it posts and keeps are the fault-free ones,
// in order, and only those.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "emulator/emulator.h"
#include "instrument/recording_owner.h"
#include "instrument/serial_port.h"
#include "modes/photometric/photometric_exam.h"

using namespace absorbix;
using namespace std::chrono_literals;

namespace {

std::shared_ptr<TInstrumentRec> MakeInstrument() {
    auto profile = std::make_shared<TInstrumentTypeParameter>();
    profile->TypeID = 10;
    profile->AutoCell = true;
    profile->CellCount = 6;
    auto rec = std::make_shared<TInstrumentRec>();
    rec->Profile = profile;
    rec->LinkByte = 1;
    rec->setStatus(isReady);
    return rec;
}

struct Outcome {
    enum End { Done, Error, Waiting } end = Waiting;
    std::string text;
    std::chrono::steady_clock::duration stopTook{};
    std::vector<ExamMessage> points;    // WM_EXAM_POINT in order
    std::vector<ExamMessage> formulas;  // WM_EXAM_FORMULA in order
    TExamPointList kept;
};

// A flat sample of 0.5 in cell 2 against the blank in cell 1, read at 500
// and 600 nm, with one formula over both readings.
Outcome Measure(const std::string& faults) {
    sim::Emulator::process().reset();
    Outcome out;
    std::string name = "sim:model=10,noise=0,cells=blank;flat:0.5";
    if (!faults.empty()) name += "," + faults;
    auto port = std::shared_ptr<SerialPort>(CreateSerialPort(name));
    EXPECT_TRUE(port);
    if (!port) return out;
    RecordingOwner owner;
    TPhotometricExam exam(port, MakeInstrument(), &owner);
    TPhotometricParam p = exam.GetParam();
    p.Waves = {5000, 6000};
    p.ReferCellNo = 1;
    p.FirstSampleCell = 2;
    p.Formulas = {{"D", "A-B"}};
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
        if (exam.IsPausedAtPrompt()) exam.Resume();
    }
    if (out.end == Outcome::Waiting) {
        const auto t0 = std::chrono::steady_clock::now();
        exam.Stop();
        out.stopTook = std::chrono::steady_clock::now() - t0;
    }
    for (const ExamMessage& m : owner.messages()) {
        if (m.id == WM_EXAM_POINT) out.points.push_back(m);
        if (m.id == WM_EXAM_FORMULA) out.formulas.push_back(m);
    }
    exam.Data->CopyPointsTo(out.kept);
    exam.Release();
    return out;
}

}  // namespace

TEST(FixedWaveFaultSweepTest, EveryFaultAtEveryAnswerKeepsOnlyTheFaultFreeReadings) {
    const Outcome clean = Measure("");
    ASSERT_EQ(clean.end, Outcome::Done);
    ASSERT_EQ(clean.points.size(), 2u);
    ASSERT_EQ(clean.formulas.size(), 1u);

    // How many answers the run reads: the first answer a lost answer never
    // reaches is past the end.
    int answers = 0;
    while (answers < 100 && Measure("faultafter=" + std::to_string(answers) + ",drop=1").end != Outcome::Done) ++answers;
    ASSERT_GT(answers, 4);
    ASSERT_LT(answers, 100);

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
        {"lost answer", "drop=1", Outcome::Waiting},
        {"instrument stops answering", "stall=1", Outcome::Waiting},
    };
    for (int a = 0; a < answers; ++a) {
        for (const auto& f : faults) {
            SCOPED_TRACE(std::string(f.what) + " at answer " + std::to_string(a));
            const Outcome o = Measure("faultafter=" + std::to_string(a) + "," + f.fault);
            EXPECT_EQ(o.end, f.end) << o.text;
            if (o.end == Outcome::Waiting) { EXPECT_LT(o.stopTook, 250ms); }
            if (o.end == Outcome::Error) { EXPECT_NE(o.text.find("after 3 tries"), std::string::npos) << o.text; }

            // Posted readings and formula values: a prefix of the fault-free
            // ones, to the last bit.
            ASSERT_LE(o.points.size(), clean.points.size());
            ASSERT_LE(o.formulas.size(), clean.formulas.size());
            if (o.end == Outcome::Done) {
                EXPECT_EQ(o.points.size(), clean.points.size());
                EXPECT_EQ(o.formulas.size(), clean.formulas.size());
            }
            for (size_t i = 0; i < o.points.size(); ++i) {
                EXPECT_EQ(o.points[i].wParam, clean.points[i].wParam) << i;
                EXPECT_EQ(o.points[i].value, clean.points[i].value) << i;
                EXPECT_EQ(o.points[i].index, clean.points[i].index) << i;
            }
            for (size_t i = 0; i < o.formulas.size(); ++i) EXPECT_EQ(o.formulas[i].value, clean.formulas[i].value) << i;
            // The run's data: a reading kept is the fault-free one at its
            // wavelength; none beyond what was posted carries a sample.
            for (size_t i = 0; i < o.kept.size() && i < clean.kept.size(); ++i) {
                EXPECT_EQ(o.kept[i].X, clean.kept[i].X) << i;
                if (i < o.points.size()) { EXPECT_EQ(o.kept[i].Sample, clean.kept[i].Sample) << i; }
            }
        }
    }
}
