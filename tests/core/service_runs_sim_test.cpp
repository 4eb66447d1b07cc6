// The service runs end to end: against the in-process emulator for what
// the instrument does, against a scripted instrument where the test must
// control or inspect every frame.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "emulator/emulator.h"
#include "instrument/auto_zero_exam.h"
#include "instrument/baseline_exam.h"
#include "instrument/baseline_exam_data.h"
#include "instrument/cell_emendation_exam.h"
#include "instrument/darkcurrent_exam.h"
#include "instrument/dlamp_onoff_exam.h"
#include "instrument/goto_lambda_exam.h"
#include "instrument/instrument_tables.h"
#include "instrument/lamp_changeover_exam.h"
#include "instrument/recording_owner.h"
#include "instrument/selftest_exam.h"
#include "instrument/status_query_exam.h"
#include "instrument/serial_port.h"
#include "support/scripted_instrument.h"

using namespace absorbix;
using namespace absorbix::test;
using namespace std::chrono_literals;
using absorbix::sim::Emulator;

namespace {

// Instrument record for the service runs, marked ready. autoCell false gives a model whose cells
// are placed by hand, as the TypeID 11 zeroing uses.
std::shared_ptr<TInstrumentRec> MakeInstrument(int typeId, int cellCount = 8, bool autoCell = true) {
    auto profile = std::make_shared<TInstrumentTypeParameter>();
    profile->TypeID = static_cast<int16_t>(typeId);
    profile->CellCount = static_cast<int16_t>(cellCount);
    profile->AutoCell = autoCell;
    auto rec = std::make_shared<TInstrumentRec>();
    rec->Profile = profile;
    rec->LinkByte = 1;
    rec->setStatus(isReady);
    return rec;
}

// In-process emulator port of the given model and cell count, with noise=0 so that answers repeat
// exactly.
std::shared_ptr<SerialPort> SimPort(int typeId, int cellCount = 8) {
    return std::shared_ptr<SerialPort>(CreateSerialPort("sim:model=" + std::to_string(typeId) +
                                                        ",cellcount=" + std::to_string(cellCount) + ",noise=0"));
}

// Answers every prompt at once (the user pressing OK) until the run ends;
// returns the messages without WM_EXAM_STEP. Stops a TypeID 11 run that
// waits after WM_ZEROING_DONE, as its window does.
std::vector<uint32_t> RunToEnd(TExam& exam, RecordingOwner& owner, bool endAtZeroingDone = false) {
    // Message ids in arrival order, with WM_EXAM_STEP left out, because the tests compare whole
    // sequences.
    std::vector<uint32_t> ids;
    for (;;) {
        auto m = owner.next(10s);
        // Ten seconds of silence counts as a hung run: the failure is recorded and the run stopped
        // before what was seen is returned.
        if (!m) {
            ADD_FAILURE() << "the run did not end";
            exam.Stop();
            return ids;
        }
        if (m->id == WM_EXAM_STEP) continue;
        ids.push_back(m->id);
        switch (m->id) {
            case WM_ASK_REFER_POS:
            case WM_ASK_SAMPLE_POS:
            case WM_ASK_REFERENCE:
            case WM_ASK_SAMPLE:
            case WM_ASK_WAVELENGTH:
            // Each prompt is answered at once with Resume, as if the user confirmed it.
            case WM_ASK_BLACK: exam.Resume(); break;
            case WM_ZEROING_DONE:
                // For a TypeID 11 zeroing the test stops here, so WM_ZEROING_DONE is the last id
                // returned.
                if (endAtZeroingDone) {
                    exam.Stop();
                    return ids;
                }
                exam.Resume();  // absorbed: the run goes on by itself
                break;
            case WM_EXAM_DONE:
            // Either id ends the run; a lost link returns without any WM_EXAM_DONE.
            case WM_EXAM_LINK_LOST: return ids;
            default: break;
        }
    }
}

class ServiceRunsSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        Emulator::process().reset();
        // Tables() holds the shared zero, baseline, dark and correction tables and the lamp flags.
        // They are reset on both sides so one test's tables never feed the next.
        Tables().reset();
    }
    void TearDown() override {
        Emulator::process().reset();
        Tables().reset();
    }
};

}  // namespace

TEST_F(ServiceRunsSimTest, LampSwitchAndStatus) {
    RecordingOwner owner;
    auto rec = MakeInstrument(40);
    TDLampOnOffExam exam(SimPort(40), rec, &owner);

    // With both flags 0 the run switches the lamp off. The ids are WM_D2_OFF then WM_EXAM_DONE,
    // and the emulator's deuterium lamp ends off.
    Tables().LampQuery = 0;
    Tables().LampSwitchOn = 0;
    ASSERT_TRUE(exam.Start());
    EXPECT_EQ(RunToEnd(exam, owner), (std::vector<uint32_t>{WM_D2_OFF, WM_EXAM_DONE}));
    EXPECT_FALSE(Emulator::process().state().deuteriumOn);
    EXPECT_EQ(rec->status(), isReady);

    // The dialog reuses the run with Restart: status, then switch on.
    Tables().LampQuery = 1;
    ASSERT_TRUE(exam.Restart());
    auto ids = RunToEnd(exam, owner);
    EXPECT_EQ(ids, (std::vector<uint32_t>{WM_LAMP_STATUS, WM_EXAM_DONE}));
    // RunToEnd already saw this message; waitFor with a zero wait fetches it so its wParam can be
    // read. The 0 matches the lamp switched off above.
    auto status = owner.waitFor(WM_LAMP_STATUS, 0s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->wParam, 0);

    Tables().LampQuery = 0;
    // With the switch-on flag set and the query flag clear, the run switches the lamp on, which
    // the emulator state confirms.
    Tables().LampSwitchOn = 1;
    ASSERT_TRUE(exam.Restart());
    EXPECT_EQ(RunToEnd(exam, owner), (std::vector<uint32_t>{WM_D2_ON, WM_EXAM_DONE}));
    EXPECT_TRUE(Emulator::process().state().deuteriumOn);
}

TEST_F(ServiceRunsSimTest, GotoAndChangeover) {
    RecordingOwner owner;
    auto rec = MakeInstrument(40);
    TGotoLambdaExam go(SimPort(40), rec, &owner);
    // The value reaches the emulator's wavelengthTenths unchanged: 5462 in, 5462 read back.
    go.WaveLength = 5462;
    ASSERT_TRUE(go.Start());
    EXPECT_EQ(RunToEnd(go, owner), (std::vector<uint32_t>{WM_EXAM_DONE}));
    EXPECT_EQ(Emulator::process().state().wavelengthTenths, 5462);
    EXPECT_EQ(rec->status(), isConnected);  // this run does not leave the instrument ready

    go.WaveLength = 6000;
    ASSERT_TRUE(go.Restart());
    RunToEnd(go, owner);
    EXPECT_EQ(Emulator::process().state().wavelengthTenths, 6000);

    TLampChangeoverWLExam change(SimPort(40), rec, &owner);
    // 3600 ends up as the emulator's changeover and is announced with WM_SWITCHPOS_SET.
    change.ChangeoverWave = 3600;
    ASSERT_TRUE(change.Start());
    EXPECT_EQ(RunToEnd(change, owner), (std::vector<uint32_t>{WM_SWITCHPOS_SET, WM_EXAM_DONE}));
    EXPECT_EQ(Emulator::process().state().changeoverTenths, 3600);
}

// What the program knows of the instrument's wavelength, lamps and
// change-over follows the answers of whatever run read them, and a lost link
// forgets what may have changed since.
TEST_F(ServiceRunsSimTest, KnownStateFollowsTheAnswers) {
    RecordingOwner owner;
    auto rec = MakeInstrument(40);
    // A reference, so every check below sees what the runs write into the record. It starts with
    // Wave 0 and D2Lamp lsUnknown.
    const TInstrumentKnownState& known = rec->Known;
    EXPECT_EQ(known.Wave, 0);
    EXPECT_EQ(known.D2Lamp, lsUnknown);

    TGotoLambdaExam go(SimPort(40), rec, &owner);
    go.WaveLength = 5462;
    ASSERT_TRUE(go.Start());
    RunToEnd(go, owner);
    EXPECT_EQ(known.Wave, 5462);

    TLampChangeoverWLExam change(SimPort(40), rec, &owner);
    change.ChangeoverWave = 3600;
    ASSERT_TRUE(change.Start());
    RunToEnd(change, owner);
    EXPECT_EQ(known.Changeover, 3600);

    TDLampOnOffExam lamp(SimPort(40), rec, &owner);
    // Each step sets the query and switch flags and gives the known lamp state expected
    // afterwards. Switching on gives lsWarmingUp, and a query after that gives lsOn.
    const struct {
        uint8_t query, on;
        int8_t known;
    } steps[] = {{0, 0, lsOff}, {1, 0, lsOff}, {0, 1, lsWarmingUp}, {1, 0, lsOn}};
    bool started = false;
    for (const auto& step : steps) {
        Tables().LampQuery = step.query;
        Tables().LampSwitchOn = step.on;
        // The first step starts the run; the later ones reuse it with Restart.
        ASSERT_TRUE(started ? lamp.Restart() : lamp.Start());
        started = true;
        RunToEnd(lamp, owner);
        EXPECT_EQ(known.D2Lamp, step.known) << int(step.query) << int(step.on);
    }

    // Moved by someone else: only asking tells. The query leaves a ready
    // instrument ready.
    auto other = MakeInstrument(40);
    // This run updates another record, so rec's known wave stays 5462 even though the shared
    // emulator now stands at 6328.
    TGotoLambdaExam elsewhere(SimPort(40), other, &owner);
    elsewhere.WaveLength = 6328;
    ASSERT_TRUE(elsewhere.Start());
    RunToEnd(elsewhere, owner);
    EXPECT_EQ(known.Wave, 5462);
    // Set ready before the query, so the status check after it shows that the query leaves it
    // ready.
    rec->setStatus(isReady);
    TStatusQueryExam query(SimPort(40), rec, &owner);
    ASSERT_TRUE(query.Start());
    EXPECT_EQ(RunToEnd(query, owner), (std::vector<uint32_t>{WM_LAMP_STATUS, WM_EXAM_DONE}));
    // The status answer brings the emulator's actual wavelength and lamp state into rec's known
    // state.
    EXPECT_EQ(known.Wave, 6328);
    EXPECT_EQ(known.D2Lamp, lsOn);
    EXPECT_EQ(rec->status(), isReady);

    // A lost link forgets the drive and the lamps; the change-over is a
    // stored setting of the instrument.
    TGotoLambdaExam lost(std::shared_ptr<SerialPort>(CreateSerialPort("sim:model=40,hangup=1")), rec, &owner);
    lost.WaveLength = 7000;
    ASSERT_TRUE(lost.Start());
    EXPECT_EQ(RunToEnd(lost, owner), (std::vector<uint32_t>{WM_EXAM_LINK_LOST}));
    // Wave falls back to 0 and D2Lamp to lsUnknown, while Changeover keeps 3600.
    EXPECT_EQ(known.Wave, 0);
    EXPECT_EQ(known.D2Lamp, lsUnknown);
    EXPECT_EQ(known.Changeover, 3600);
}

// The self test's first two items are the tungsten and the deuterium lamp.
TEST_F(ServiceRunsSimTest, SelfTestTellsTheLamps) {
    RecordingOwner owner;
    auto rec = MakeInstrument(40);
    // Started as connected rather than ready.
    rec->setStatus(isConnected);
    // With fail=0 the test expects the first item, the tungsten lamp, to be reported as a fault
    // and the deuterium lamp as on.
    TSelfTestExam exam(std::shared_ptr<SerialPort>(CreateSerialPort("sim:model=40,fail=0")), rec, &owner);
    ASSERT_TRUE(exam.Start());
    RunToEnd(exam, owner);
    EXPECT_EQ(rec->Known.WLamp, lsFault);
    EXPECT_EQ(rec->Known.D2Lamp, lsOn);
}

TEST_F(ServiceRunsSimTest, DarkCurrentFillsTheTableAndPostsFloatPatterns) {
    RecordingOwner owner;
    auto rec = MakeInstrument(40);
    TDarkcurrentExam exam(SimPort(40), rec, &owner);
    exam.DarkWave = 5000;
    ASSERT_TRUE(exam.Start());
    const auto ids = RunToEnd(exam, owner);
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), WM_ASK_BLACK);
    EXPECT_EQ(ids.back(), WM_EXAM_DONE);
    EXPECT_EQ(rec->status(), isReady);

    std::vector<ExamMessage> points;
    for (const auto& m : owner.messages())
        if (m.id == WM_EXAM_POINT) points.push_back(m);
    // The table lock is held while the shared dark table is read.
    auto l = Tables().lock();
    const auto& dark = Tables().DarkTable;
    // There is one table entry and one WM_EXAM_POINT per gain, 0 to 7. Each point carries wParam 0
    // and its entry's Reference as raw float bits in lParam.
    ASSERT_EQ(dark.size(), 8u);
    ASSERT_EQ(points.size(), 8u);
    for (size_t g = 0; g < 8; ++g) {
        EXPECT_EQ(dark[g].GainA, g);
        EXPECT_EQ(points[g].wParam, 0);
        EXPECT_EQ(points[g].lParam, FloatBits(dark[g].Reference));
    }
    EXPECT_EQ(Emulator::process().state().wavelengthTenths, 5000);
}

TEST_F(ServiceRunsSimTest, DarkCurrentSendsEachGainInBothBytes) {
    std::atomic<int> next{0};
    // Frames with 0x41 at byte 3 are answered by echoing bytes 4 and 5 with the float 1.5 times a
    // counter, so the k-th answer is 1.5*k. Other frames get the default answer.
    ScriptedInstrument inst([&](const Bytes& f) {
        if (f[3] == 0x41) return AnswerFrame(0x41, f[4], f[5], FloatBytes(1.5f * static_cast<float>(next++)));
        return ScriptedInstrument::DefaultAnswer(f);
    });
    RecordingOwner owner;
    TDarkcurrentExam exam(inst.port(), MakeInstrument(40), &owner);
    exam.DarkWave = 5460;
    ASSERT_TRUE(exam.Start());
    RunToEnd(exam, owner);

    std::vector<Bytes> singles;
    for (const auto& f : inst.received())
        if (f[3] == 0x41) singles.push_back(f);
    // Eight such frames, the k-th carrying gain k in both byte 4 and byte 5.
    ASSERT_EQ(singles.size(), 8u);
    for (size_t g = 0; g < 8; ++g) {
        EXPECT_EQ(singles[g][4], g);
        EXPECT_EQ(singles[g][5], g);
    }
    // The first frame sent is compared byte for byte.
    EXPECT_EQ(inst.received()[0], (Bytes{0x5A, 0x02, 0x01, 0x80, 0x00, 0x00, 0x15, 0x54, 0x14}));
    int i = 0;
    for (const auto& m : owner.messages()) {
        if (m.id == WM_EXAM_POINT) {
            // The posted floats come back in order: 0, 1.5, 3, and so on up to 10.5 for the
            // eighth.
            EXPECT_FLOAT_EQ(FloatFromBits(m.lParam), 1.5f * static_cast<float>(i));
            ++i;
        }
    }
    EXPECT_EQ(i, 8);
}

TEST_F(ServiceRunsSimTest, EmptyZeroingEndsAtOnceWithoutTraffic) {
    struct Case {
        const char* what;
        std::vector<int> cells, waves;
    } cases[] = {{"no cells", {}, {5000}}, {"no wavelengths", {1, 2}, {}}};
    // An empty cell list or an empty wavelength list leaves nothing to measure. The run posts only
    // WM_EXAM_DONE and the instrument receives no frame.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedInstrument inst(ScriptedInstrument::DefaultAnswer);
        RecordingOwner owner;
        TAutoZeroExam exam(inst.port(), MakeInstrument(40), &owner);
        {
            // The zero tables are shared, so they are written only under Tables()'s lock.
            auto l = Tables().lock();
            Tables().PhotoZeroCells = c.cells;
            Tables().PhotoZeroWaves = c.waves;
        }
        ASSERT_TRUE(exam.Start());
        EXPECT_EQ(RunToEnd(exam, owner), (std::vector<uint32_t>{WM_EXAM_DONE}));
        EXPECT_TRUE(inst.received().empty());
    }
}

TEST_F(ServiceRunsSimTest, PhotometricZeroingFillsTheModeTables) {
    RecordingOwner owner;
    auto rec = MakeInstrument(40);
    TAutoZeroExam exam(SimPort(40), rec, &owner);
    {
        auto l = Tables().lock();
        Tables().PhotoZeroCells = {1, 2};
        Tables().PhotoZeroWaves = {4000, 5000};
        // Seeded so the check below can show that a photometric zeroing empties the kinetics
        // table.
        Tables().KinZeroTable.resize(3);  // left from an earlier kinetics zeroing
    }
    ASSERT_TRUE(exam.Start());
    const auto ids = RunToEnd(exam, owner);
    EXPECT_EQ(ids.front(), WM_ASK_REFERENCE);
    // Cells {1, 2} at waves {4000, 5000} give 4 reference points, taken cell by cell: 4000, 5000,
    // 4000, 5000.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), WM_REFERENCE_POINT), 4);
    EXPECT_EQ(ids[ids.size() - 2], WM_ZEROING_DONE);
    EXPECT_EQ(ids.back(), WM_EXAM_DONE);

    auto l = Tables().lock();
    EXPECT_TRUE(Tables().KinZeroTable.empty());
    // The same four points are written into the photometric, quant and DNA tables alike.
    for (const TExamPointList* t : {&Tables().PhotoZeroTable, &Tables().QuantZeroTable, &Tables().DnaZeroTable}) {
        ASSERT_EQ(t->size(), 4u);
        const int waves[] = {4000, 5000, 4000, 5000};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ((*t)[i].X, waves[i]);
            EXPECT_GT((*t)[i].Reference, 0.0f);
        }
    }
    // The emulator is left at the last cell zeroed, cell 2.
    EXPECT_EQ(Emulator::process().state().currentCell, 2);
}

TEST_F(ServiceRunsSimTest, KineticsZeroingUpdatesTheTimePointsOnly) {
    // Distinct reference answers: the last one must be in every time point.
    std::atomic<int> refs{0};
    // The n-th answer to a 0x40 frame carries gains n and n+1 and the float 100n. With two cells
    // the last answer is gains 2 and 3 with 200.
    ScriptedInstrument inst([&](const Bytes& f) {
        if (f[3] != 0x40) return ScriptedInstrument::DefaultAnswer(f);
        const int n = ++refs;
        Bytes p{static_cast<uint8_t>(n), static_cast<uint8_t>(n + 1)};
        const Bytes v = FloatBytes(100.0f * static_cast<float>(n));
        p.insert(p.end(), v.begin(), v.end());
        return AnswerFrame(0x40, 0, 0, p);
    });
    RecordingOwner owner;
    TAutoZeroExam exam(inst.port(), MakeInstrument(40), &owner);
    {
        auto l = Tables().lock();
        Tables().KinZeroCells = {1, 2};
        Tables().KinZeroWave = 3400;
        Tables().KinZeroStep = 5;
        Tables().KinZeroTime = 20;
    }
    ASSERT_TRUE(exam.Start3());
    RunToEnd(exam, owner);
    EXPECT_EQ(refs.load(), 2);

    // The cells were moved as reference cells at the one wavelength.
    std::vector<uint8_t> codes;
    for (const auto& f : inst.received()) codes.push_back(f[3]);
    // The whole sequence of frame codes at byte 3 is checked; 0x40 appears twice, once per cell.
    EXPECT_EQ(codes, (std::vector<uint8_t>{0x30, 0x50, 0x51, 0x80, 0x81, 0x40, 0x50, 0x51, 0x80, 0x81, 0x40}));

    auto l = Tables().lock();
    const auto& kin = Tables().KinZeroTable;
    // A time of 20 in steps of 5 gives 0, 5, 10, 15, 20, five entries per cell, and 5 * (i % 5) is
    // entry i's time. Every entry carries the last answer: gains 2 and 3, reference 200.
    ASSERT_EQ(kin.size(), 10u);  // two cells x t = 0, 5, 10, 15, 20
    for (size_t i = 0; i < kin.size(); ++i) {
        EXPECT_EQ(kin[i].Time, static_cast<int32_t>(5 * (i % 5)));
        EXPECT_EQ(kin[i].GainA, 2);
        EXPECT_EQ(kin[i].GainB, 3);
        EXPECT_FLOAT_EQ(kin[i].Reference, 200.0f);
    }
    // Kinetics zeroing leaves the other mode tables alone, which here are still empty after the
    // reset.
    EXPECT_TRUE(Tables().PhotoZeroTable.empty());
    EXPECT_TRUE(Tables().QuantZeroTable.empty());
    EXPECT_TRUE(Tables().DnaZeroTable.empty());
}

TEST_F(ServiceRunsSimTest, ModelElevenZeroingWaitsForItsOwnerAtTheEnd) {
    RecordingOwner owner;
    auto rec = MakeInstrument(11, 8, false);  // cells are set by hand
    TAutoZeroExam exam(SimPort(11), rec, &owner);
    {
        auto l = Tables().lock();
        Tables().DnaZeroCells = {1, 2};
        Tables().DnaZeroWaves = {2600, 2800};
    }
    ASSERT_TRUE(exam.Start4());
    // true stops the run at WM_ZEROING_DONE, where a TypeID 11 zeroing waits for its window.
    const auto ids = RunToEnd(exam, owner, true);
    // With cells placed by hand there is one WM_ASK_SAMPLE_POS per cell, each followed by a
    // reference point for each of its two wavelengths.
    EXPECT_EQ(ids, (std::vector<uint32_t>{WM_ASK_REFERENCE, WM_ASK_SAMPLE_POS, WM_REFERENCE_POINT, WM_REFERENCE_POINT,
                                          WM_ASK_SAMPLE_POS, WM_REFERENCE_POINT, WM_REFERENCE_POINT, WM_ZEROING_DONE}));
    EXPECT_EQ(rec->status(), isReady);
    auto l = Tables().lock();
    EXPECT_EQ(Tables().DnaZeroTable.size(), 4u);
}

TEST_F(ServiceRunsSimTest, ReflectBaselineOverTheRange) {
    RecordingOwner owner;
    TBaseLineExam exam(SimPort(40), MakeInstrument(40), &owner);
    exam.SetDataMode(dmReflect);
    // The display range's upper value, 10, is the one ReflectGainFor is checked with below.
    exam.SetDisplayRange(0, 10);
    {
        auto l = Tables().lock();
        Tables().SpecBaseCells = {1};
        Tables().SpecBaseStart = 5000;
        Tables().SpecBaseEnd = 5100;
        Tables().SpecBaseStep = 50;
        // Seeded with 2 entries to show the run replaces them; 5000 to 5100 by 50 gives 3 new
        // ones.
        Tables().SpecBaseline.resize(2);  // an older baseline is replaced
    }
    ASSERT_TRUE(exam.Start());
    const auto ids = RunToEnd(exam, owner);
    EXPECT_EQ(ids[0], WM_ASK_REFERENCE);
    EXPECT_EQ(ids[1], WM_ZEROING_START);

    auto l = Tables().lock();
    const auto& base = Tables().SpecBaseline;
    ASSERT_EQ(base.size(), 3u);
    for (size_t i = 0; i < base.size(); ++i) {
        EXPECT_EQ(base[i].X, 5000 + 50 * static_cast<int>(i));
        // ReflectGainFor derives the expected GainA and Factor from each point's GainB and the
        // display range 10.
        const auto r = TBaselineExamData::ReflectGainFor(base[i].GainB, 10);  // the emulator reports A = B
        EXPECT_EQ(base[i].GainA, r.gainA);
        EXPECT_FLOAT_EQ(base[i].Factor, r.factor);
    }
}

TEST_F(ServiceRunsSimTest, CellCorrectionOnModelForty) {
    RecordingOwner owner;
    auto rec = MakeInstrument(40, 8);
    TCellEmendationExam exam(SimPort(40, 8), rec, &owner);
    // For model 40 with 3 cells, the table holds the reference place 8 followed by cells 1, 2 and
    // 3. At two wavelengths that is 8 entries and 8 reference points.
    exam.Param.Cells = TCellEmendationExam::CellListFromCount(40, 8, 3);
    exam.Param.Waves = {5500, 6500};
    {
        auto l = Tables().lock();
        Tables().CellCorrTable.resize(5);  // an older correction is replaced
    }
    ASSERT_TRUE(exam.Start());
    const auto ids = RunToEnd(exam, owner);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), WM_REFERENCE_POINT), 8);

    auto l = Tables().lock();
    const auto& table = Tables().CellCorrTable;
    ASSERT_EQ(table.size(), 8u);  // the reference place 8, then cells 1, 2, 3
    // The entries alternate 5500 and 6500, one pair per place.
    for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].X, i % 2 == 0 ? 5500 : 6500);
    // The emulator ends at the last cell measured, cell 3.
    EXPECT_EQ(Emulator::process().state().currentCell, 3);
}

TEST_F(ServiceRunsSimTest, CellCorrectionOnModelElevenPromptsForTheSample) {
    RecordingOwner owner;
    TCellEmendationExam exam(SimPort(11, 8), MakeInstrument(11, 8), &owner);
    exam.Param.Cells = TCellEmendationExam::CellListFromCount(11, 8, 3);
    exam.Param.Waves = {5500, 6500};
    ASSERT_TRUE(exam.Start());
    const auto ids = RunToEnd(exam, owner);
    // Model 11 asks for the reference, takes two points, asks for the sample, then takes four
    // more. That makes six reference points and six table entries.
    const std::vector<uint32_t> expected{WM_ASK_REFERENCE,   WM_REFERENCE_POINT, WM_REFERENCE_POINT,
                                         WM_ASK_SAMPLE,      WM_REFERENCE_POINT, WM_REFERENCE_POINT,
                                         WM_REFERENCE_POINT, WM_REFERENCE_POINT, WM_EXAM_DONE};
    EXPECT_EQ(ids, expected);
    auto l = Tables().lock();
    EXPECT_EQ(Tables().CellCorrTable.size(), 6u);
}
