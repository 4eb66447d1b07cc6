// Queues of the service runs command by command, the data rules of the
// zeroing, baseline and dark-current results, and the cell correction.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "instrument/auto_zero_exam.h"
#include "instrument/auto_zero_exam_data.h"
#include "instrument/baseline_exam.h"
#include "instrument/baseline_exam_data.h"
#include "instrument/cell_correction.h"
#include "instrument/cell_emendation_exam.h"
#include "instrument/darkcurrent_exam.h"
#include "instrument/darkcurrent_exam_data.h"
#include "instrument/dlamp_onoff_exam.h"
#include "instrument/goto_lambda_exam.h"
#include "instrument/instrument_tables.h"
#include "instrument/lamp_changeover_exam.h"

using namespace absorbix;

namespace {

// Builds a minimal record for one instrument; the queue builders branch on the profile's TypeID,
// so the cases pass 40, 11, 70 or 192 to reach each branch, and CellCount (default 8) caps the
// cell lists built from a count.
std::shared_ptr<TInstrumentRec> MakeInstrument(int typeId, int cellCount = 8) {
    auto profile = std::make_shared<TInstrumentTypeParameter>();
    profile->TypeID = static_cast<int16_t>(typeId);
    profile->CellCount = static_cast<int16_t>(cellCount);
    profile->AutoCell = true;
    auto rec = std::make_shared<TInstrumentRec>();
    rec->Profile = profile;
    rec->LinkByte = 1;
    return rec;
}

// One queue entry as text: the kind without "ct", then what it carries.
std::string Describe(const TExamCmd& c) {
    std::string s = CmdKindName(c.kind()).substr(2);
    switch (c.kind()) {
        case ctSetWaveLength:
        // Wavelength payloads go through DecodeWave, so the printed number is in the same tenths
        // of a nanometre the cases use, e.g. 5460 for 546.0 nm.
        case ctSetSwitchLampPos: return s + " " + std::to_string(DecodeWave(c.payload()));
        case ctSetSpeed:
        case ctSetReferCellPos:
        case ctSetSampleCellPos:
        case ctSwitchDeu: return s + " " + std::to_string(c.param1());
        // Both parameters are printed, so a dark-current step at gain 3 reads "SingleExam 3/3".
        case ctSingleExam: return s + " " + std::to_string(c.param1()) + "/" + std::to_string(c.param2());
        default: return s;
    }
}

std::vector<std::string> Describe(const std::vector<TExamCmd>& q) {
    std::vector<std::string> out;
    for (const auto& c : q) out.push_back(Describe(c));
    return out;
}

using Lines = std::vector<std::string>;

// The three entries that read the reference at one wavelength.
Lines At(int wave) {
    return {"SetWaveLength " + std::to_string(wave), "GetWaveLength", "PercentT"};
}

// The left side is taken by value and extended, so chains like Lines{...} + At(4000) + At(5000)
// build an expected queue in order.
Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class ServiceRunsTest : public ::testing::Test {
protected:
    // Tables() is shared state that the runs and data objects write into. Resetting it before and
    // after each test keeps readings, zero tables and lamp flags from one test out of the next.
    void SetUp() override { Tables().reset(); }
    void TearDown() override { Tables().reset(); }
};

}  // namespace

TEST_F(ServiceRunsTest, QueuesCommandByCommand) {
    struct Case {
        const char* what;
        int typeId;
        // Each build casts the TExam to the concrete type that the same case's make creates, so
        // build and make must stay paired.
        std::function<void(TExam&)> build;  // builds the queue on a run made by make
        std::function<std::unique_ptr<TExam>(std::shared_ptr<TInstrumentRec>)> make;
        Lines expected;
    };
    // Runs get null first and third arguments; only the instrument record is supplied, and
    // building a queue needs nothing more.
    auto zero = [](auto rec) { return std::make_unique<TAutoZeroExam>(nullptr, rec, nullptr); };
    auto asZero = [](TExam& e) -> TAutoZeroExam& { return static_cast<TAutoZeroExam&>(e); };
    auto baseline = [](auto rec) { return std::make_unique<TBaseLineExam>(nullptr, rec, nullptr); };
    auto cellCorr = [](auto rec) { return std::make_unique<TCellEmendationExam>(nullptr, rec, nullptr); };
    // Returns a builder that keeps its own copies of the cell and wavelength lists and sets them
    // on Param before BuildQueue, which reads them from there.
    auto withCells = [](std::vector<int32_t> cells, std::vector<int32_t> waves) {
        return [=](TExam& e) {
            auto& x = static_cast<TCellEmendationExam&>(e);
            x.Param.Cells = cells;
            x.Param.Waves = waves;
            x.BuildQueue();
        };
    };

    const Case cases[] = {
        {"zeroing, two cells at two wavelengths", 40,
         [&](TExam& e) {
             // Count: SetSpeed and PromptReference, then for each cell two positioning entries
             // plus three per wavelength (2 + 2×3 = 8), then ZeroingDone: 2 + 2×8 + 1 = 19.
             asZero(e).BuildZeroQueue({1, 2}, {4000, 5000}, 0);
         },
         zero,
         Lines{"SetSpeed 1", "PromptReference", "SetSampleCellPos 1", "GetSampleCellPos"} + At(4000) + At(5000) +
             Lines{"SetSampleCellPos 2", "GetSampleCellPos"} + At(4000) + At(5000) + Lines{"ZeroingDone"}},
        {"zeroing at a single wavelength moves reference cells", 40,
         [&](TExam& e) {
             // With a non-zero third argument the wavelength list is ignored. Each cell is read
             // once at 5460, positioned with SetReferCellPos but still confirmed with
             // GetSampleCellPos.
             asZero(e).BuildZeroQueue({1, 2}, {4000, 5000}, 5460);
         },
         zero,
         Lines{"SetSpeed 1", "PromptReference", "SetReferCellPos 1", "GetSampleCellPos"} + At(5460) +
             Lines{"SetReferCellPos 2", "GetSampleCellPos"} + At(5460) + Lines{"ZeroingDone"}},
        {"zeroing without cells", 40, [&](TExam& e) { asZero(e).BuildZeroQueue({}, {4000}, 0); }, zero, {}},
        {"zeroing without wavelengths", 40, [&](TExam& e) { asZero(e).BuildZeroQueue({1}, {}, 0); }, zero, {}},
        {"scan zeroing, single flag: first wavelength only", 40,
         [&](TExam& e) {
             // With the single flag set, only the first wavelength, 4000, is read. With no
             // wavelength the queue stays empty and has no header.
             asZero(e).BuildScanZeroQueue({3}, {4000, 5000}, true);
         },
         zero,
         Lines{"SetSpeed 1", "PromptReference", "SetSampleCellPos 3", "GetSampleCellPos"} + At(4000) +
             Lines{"ZeroingDone"}},
        {"scan zeroing, single flag and no wavelength",
         40,
         [&](TExam& e) { asZero(e).BuildScanZeroQueue({3}, {}, true); },
         zero,
         {}},
        {"baseline, two cells over three wavelengths", 11,
         [](TExam& e) {
             // The wavelengths run from the start to the end inclusive, 5000, 5010, 5020, and each
             // cell adds ShowZeroing after its position is confirmed. With an end of 5025 the last
             // reading is still 5020, and a zero step gives an empty queue.
             static_cast<TBaseLineExam&>(e).BuildBaselineQueue({1, 2}, 5000, 5020, 10);
         },
         baseline,
         Lines{"SetSpeed 1", "PromptReference", "SetSampleCellPos 1", "GetSampleCellPos", "ShowZeroing"} + At(5000) +
             At(5010) + At(5020) + Lines{"SetSampleCellPos 2", "GetSampleCellPos", "ShowZeroing"} + At(5000) +
             At(5010) + At(5020) + Lines{"ZeroingDone"}},
        {"baseline, a step that does not reach the end", 11,
         [](TExam& e) { static_cast<TBaseLineExam&>(e).BuildBaselineQueue({1}, 5000, 5025, 10); }, baseline,
         Lines{"SetSpeed 1", "PromptReference", "SetSampleCellPos 1", "GetSampleCellPos", "ShowZeroing"} + At(5000) +
             At(5010) + At(5020) + Lines{"ZeroingDone"}},
        {"baseline without cells",
         11,
         [](TExam& e) { static_cast<TBaseLineExam&>(e).BuildBaselineQueue({}, 5000, 5020, 10); },
         baseline,
         {}},
        {"baseline with a zero step",
         11,
         [](TExam& e) { static_cast<TBaseLineExam&>(e).BuildBaselineQueue({1}, 5000, 5020, 0); },
         baseline,
         {}},
        {"cell correction, TypeID 70", 70, withCells({0, 1}, {5500, 6500}), cellCorr,
         Lines{"SetSpeed 1", "SetSampleCellPos 0"} + At(5500) + At(6500) + Lines{"SetSampleCellPos 1"} + At(5500) +
             At(6500)},
        {"cell correction, TypeID 40", 40, withCells({8, 1}, {5500}), cellCorr,
         Lines{"SetSpeed 1", "SetSampleCellPos 8", "GetSampleCellPos"} + At(5500) +
             Lines{"SetSampleCellPos 1", "GetSampleCellPos"} + At(5500)},
        {"cell correction, TypeID 11", 11, withCells({1, 2, 3}, {5500}), cellCorr,
         Lines{"SetSpeed 1", "PromptReference", "SetSampleCellPos 1", "GetSampleCellPos"} + At(5500) +
             Lines{"PromptSample", "SetSampleCellPos 2", "GetSampleCellPos"} + At(5500) +
             Lines{"SetSampleCellPos 3", "GetSampleCellPos"} + At(5500)},
        {"cell correction, other model", 192, withCells({1, 2}, {5500}), cellCorr, {}},
        {"cell correction without wavelengths", 40, withCells({8, 1}, {}), cellCorr, {}},
        {"dark current at 546.0 nm, gains 0 to 7",
         40,
         [](TExam& e) {
             // The expected queue has PromptBlack, one move to DarkWave, then one SingleExam for
             // each gain from 0 to 7, with both parameters equal.
             static_cast<TDarkcurrentExam&>(e).DarkWave = 5460;
             e.BuildQueue();
         },
         [](auto rec) { return std::make_unique<TDarkcurrentExam>(nullptr, rec, nullptr); },
         {"PromptBlack", "SetWaveLength 5460", "GetWaveLength", "SingleExam 0/0", "SingleExam 1/1", "SingleExam 2/2",
          "SingleExam 3/3", "SingleExam 4/4", "SingleExam 5/5", "SingleExam 6/6", "SingleExam 7/7"}},
        {"go to 546.2 nm",
         40,
         [](TExam& e) {
             static_cast<TGotoLambdaExam&>(e).WaveLength = 5462;
             e.BuildQueue();
         },
         [](auto rec) { return std::make_unique<TGotoLambdaExam>(nullptr, rec, nullptr); },
         {"SetWaveLength 5462"}},
        {"lamp change-over at 360 nm",
         40,
         [](TExam& e) {
             static_cast<TLampChangeoverWLExam&>(e).ChangeoverWave = 3600;
             e.BuildQueue();
         },
         [](auto rec) { return std::make_unique<TLampChangeoverWLExam>(nullptr, rec, nullptr); },
         {"SetSwitchLampPos 3600"}},
        {"lamp status",
         40,
         [](TExam& e) {
             // The lamp run reads LampQuery from the shared tables when it builds. A value of 1
             // queues only a status query.
             Tables().LampQuery = 1;
             e.BuildQueue();
         },
         [](auto rec) { return std::make_unique<TDLampOnOffExam>(nullptr, rec, nullptr); },
         {"GetLampStatus"}},
        {"lamp off",
         40,
         [](TExam& e) {
             // With the query flag cleared, the switch state is sent as SwitchDeu's parameter,
             // here 0.
             Tables().LampQuery = 0;
             Tables().LampSwitchOn = 0;
             e.BuildQueue();
         },
         [](auto rec) { return std::make_unique<TDLampOnOffExam>(nullptr, rec, nullptr); },
         {"SwitchDeu 0"}},
    };
    // Each case gets a fresh instrument and run, and SCOPED_TRACE names the case in any failure
    // message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto exam = c.make(MakeInstrument(c.typeId));
        c.build(*exam);
        EXPECT_EQ(Describe(exam->QueueSnapshot()), c.expected);
    }
}

TEST_F(ServiceRunsTest, ZeroingQueueHasNineteenRecordsForTwoCellsAndTwoWavelengths) {
    TAutoZeroExam exam(nullptr, MakeInstrument(40), nullptr);
    exam.BuildZeroQueue({1, 2}, {4000, 5000}, 0);
    // Nineteen matches the count worked out for the same call in the queue cases. The run also
    // keeps the cell and wavelength lists it was given.
    EXPECT_EQ(exam.QueueSize(), 19u);
    EXPECT_EQ(exam.Cells, (std::vector<int>{1, 2}));
    EXPECT_EQ(exam.Waves, (std::vector<int>{4000, 5000}));
}

TEST_F(ServiceRunsTest, RunsCarryTheirKindAndReadiness) {
    auto rec = MakeInstrument(40);
    struct Case {
        const char* what;
        std::unique_ptr<TExam> exam;
        uint8_t kind, readyAfterRun;
        bool hasData;
    };
    Case cases[] = {
        {"lamp", std::make_unique<TDLampOnOffExam>(nullptr, rec, nullptr), 8, 1, false},
        {"go to", std::make_unique<TGotoLambdaExam>(nullptr, rec, nullptr), 9, 0, false},
        {"dark", std::make_unique<TDarkcurrentExam>(nullptr, rec, nullptr), 9, 1, true},
        {"change-over", std::make_unique<TLampChangeoverWLExam>(nullptr, rec, nullptr), 9, 0, false},
        {"zeroing", std::make_unique<TAutoZeroExam>(nullptr, rec, nullptr), 0, 0, true},
        {"baseline", std::make_unique<TBaseLineExam>(nullptr, rec, nullptr), 0, 0, true},
        {"cell correction", std::make_unique<TCellEmendationExam>(nullptr, rec, nullptr), 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The expectations fix the kinds: 8 for the lamp run, 9 for go-to, dark and change-over, 0
        // for the three correction runs. Only the lamp and dark runs start with ReadyAfterRun at
        // 1, and go-to, change-over and the lamp run carry no Data object.
        EXPECT_EQ(c.exam->ExamKind, c.kind);
        EXPECT_EQ(c.exam->ReadyAfterRun.load(), c.readyAfterRun);
        EXPECT_EQ(c.exam->Data != nullptr, c.hasData);
    }
}

// ------------------------------------------------------------ data rules

namespace {
// Six bytes: gain A, gain B, then the float written by EncodeFloat at offset 2. This is the length
// every StoreReference call here passes.
std::vector<uint8_t> RefPayload(uint8_t gainA, uint8_t gainB, float v) {
    std::vector<uint8_t> p{gainA, gainB, 0, 0, 0, 0};
    EncodeFloat(v, p.data() + 2);
    return p;
}
}  // namespace

// The rows pin down the rule: L is log2(2^g × 100 / DisplayMax). When L is above 0, gain A is L
// rounded to the nearest whole number (8.32 to 8, 2.58 to 3) and factor is 2^(g − gain A). When L
// is not above 0, or DisplayMax is 0, gain A is 0 and factor 1.
TEST_F(ServiceRunsTest, ReflectModeGainRule) {
    struct Case {
        uint8_t g;
        double displayMax;
        uint8_t gainA;
        float factor;
    } cases[] = {
        {5, 100, 5, 1.0f},          // L = 5
        {5, 10, 8, 0.125f},         // L = log2(320) = 8.32 -> 8, 2^(5 - 8)
        {0, 200, 0, 1.0f},          // L = -1
        {0, 100, 0, 1.0f},          // L = 0 is not above 0
        {3, 320, 1, 4.0f},          // L = log2(2.5) = 1.32 -> 1, 2^(3 - 1)
        {2, 100.0 / 1.5, 3, 0.5f},  // L = log2(6) = 2.58 -> 3, 2^(2 - 3)
        {4, 0, 0, 1.0f},            // no usable display range
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "g=" << int(c.g) << " DisplayMax=" << c.displayMax);
        const auto r = TBaselineExamData::ReflectGainFor(c.g, c.displayMax);
        EXPECT_EQ(r.gainA, c.gainA);
        EXPECT_FLOAT_EQ(r.factor, c.factor);
    }
}

// In the default mode the point keeps the gains and reference as received, with factor 1. In
// reflect mode with DisplayMax 10, gain byte 5 becomes gain A 8 and factor 0.125 (per the rule
// above), and the reference 2.0 is scaled to 0.25. Gain B stays 6.
TEST_F(ServiceRunsTest, BaselineStoresByDataMode) {
    TBaselineExamData abs;
    abs.SetDisplayRange(0, 10);
    auto p = RefPayload(5, 6, 2.0f);
    ASSERT_TRUE(abs.StoreReference(5000, p.data(), 6));

    TBaselineExamData reflect;
    reflect.SetDataMode(dmReflect);
    reflect.SetDisplayRange(0, 10);
    ASSERT_TRUE(reflect.StoreReference(5010, p.data(), 6));

    // The guard returned by lock() is held while SpecBaseline is read. Both stores appended to
    // this one shared list, in call order.
    auto l = Tables().lock();
    ASSERT_EQ(Tables().SpecBaseline.size(), 2u);
    const TExamPoint& a = Tables().SpecBaseline[0];
    EXPECT_EQ(a.X, 5000);
    EXPECT_EQ(a.GainA, 5);
    EXPECT_EQ(a.GainB, 6);
    EXPECT_FLOAT_EQ(a.Reference, 2.0f);
    EXPECT_FLOAT_EQ(a.Factor, 1.0f);
    const TExamPoint& r = Tables().SpecBaseline[1];
    EXPECT_EQ(r.X, 5010);
    EXPECT_EQ(r.GainA, 8);
    EXPECT_EQ(r.GainB, 6);
    EXPECT_FLOAT_EQ(r.Factor, 0.125f);
    EXPECT_FLOAT_EQ(r.Reference, 0.25f);
    EXPECT_FLOAT_EQ(r.Dark, 0.0f);
}

TEST_F(ServiceRunsTest, ZeroAnswerGoesToTheModeTablesOrToEveryTimePoint) {
    TAutoZeroExamData data;
    auto first = RefPayload(2, 3, 100.0f);
    // Before any time points are prepared, one answer is copied into the photometric, quantitative
    // and DNA zero tables alike.
    ASSERT_TRUE(data.StoreReference(5000, first.data(), 6));
    {
        auto l = Tables().lock();
        for (const TExamPointList* t : {&Tables().PhotoZeroTable, &Tables().QuantZeroTable, &Tables().DnaZeroTable}) {
            ASSERT_EQ(t->size(), 1u);
            EXPECT_EQ((*t)[0].X, 5000);
            EXPECT_EQ((*t)[0].GainA, 2);
            EXPECT_EQ((*t)[0].GainB, 3);
            EXPECT_FLOAT_EQ((*t)[0].Reference, 100.0f);
        }
    }

    // Two cells, time axis 0, 10, 20, 30.
    ASSERT_TRUE(data.PrepareZeroPoints(10, 30, 2));
    auto second = RefPayload(4, 5, 80.0f);
    ASSERT_TRUE(data.StoreReference(6000, second.data(), 6));
    auto l = Tables().lock();
    const auto& kin = Tables().KinZeroTable;
    ASSERT_EQ(kin.size(), 8u);
    for (size_t i = 0; i < kin.size(); ++i) {
        EXPECT_EQ(kin[i].Time, static_cast<int32_t>(10 * (i % 4)));
        EXPECT_EQ(kin[i].GainA, 4);
        EXPECT_EQ(kin[i].GainB, 5);
        EXPECT_FLOAT_EQ(kin[i].Reference, 80.0f);
    }
    EXPECT_EQ(Tables().PhotoZeroTable.size(), 1u);
    EXPECT_EQ(Tables().QuantZeroTable.size(), 1u);
    EXPECT_EQ(Tables().DnaZeroTable.size(), 1u);
}

// With a zero step, each of the three cells gets a single time point instead of a stepped axis.
TEST_F(ServiceRunsTest, ZeroTimeAxisWithoutStepEnds) {
    TAutoZeroExamData data;
    ASSERT_TRUE(data.PrepareZeroPoints(0, 30, 3));
    auto l = Tables().lock();
    EXPECT_EQ(Tables().KinZeroTable.size(), 3u);
}

TEST_F(ServiceRunsTest, DnaZeroingIsNotCapturedByOldKineticsPoints) {
    {
        auto l = Tables().lock();
        // Leftover kinetics points and a DNA cell and wavelength list are placed in the shared
        // tables before the run starts.
        Tables().KinZeroTable.resize(4);
        Tables().DnaZeroCells = {1};
        Tables().DnaZeroWaves = {2600};
    }
    // Start4 fails on the missing port but has prepared the tables first.
    TAutoZeroExam exam(nullptr, MakeInstrument(40), nullptr);
    // Start4 returns false here, but the run has already cleared the old kinetics points. The
    // reference stored afterwards therefore lands in the DNA zero table at X 2600 instead of being
    // spread over stale time points.
    EXPECT_FALSE(exam.Start4());
    auto p = RefPayload(1, 1, 9.0f);
    exam.Data->StoreReference(2600, p.data(), 6);
    auto l = Tables().lock();
    EXPECT_TRUE(Tables().KinZeroTable.empty());
    ASSERT_EQ(Tables().DnaZeroTable.size(), 1u);
    EXPECT_EQ(Tables().DnaZeroTable[0].X, 2600);
}

TEST_F(ServiceRunsTest, DarkEntriesTakeTheirGainFromTheTableLength) {
    TDarkcurrentExamData data;
    for (int g = 0; g < 8; ++g) {
        uint8_t v[4];
        EncodeFloat(10.0f + g, v);
        // Each sample carries only a 4-byte float. The stored entry gets gains equal to its
        // position in DarkTable, 0 to 7, and X is 5000 although no wavelength was set in this
        // test.
        ASSERT_TRUE(data.StoreSample(g, v, 4));
    }
    EXPECT_TRUE(data.Points.empty());  // measurements keep the gains they were built with
    auto l = Tables().lock();
    ASSERT_EQ(Tables().DarkTable.size(), 8u);
    for (int g = 0; g < 8; ++g) {
        const TExamPoint& p = Tables().DarkTable[static_cast<size_t>(g)];
        EXPECT_EQ(p.X, 5000);
        EXPECT_EQ(p.GainA, g);
        EXPECT_EQ(p.GainB, g);
        EXPECT_FLOAT_EQ(p.Reference, 10.0f + g);
        EXPECT_FLOAT_EQ(p.Dark, 0.0f);
    }
}

// ------------------------------------------------------------ cells

TEST_F(ServiceRunsTest, CellCorrectionStartedAgainFollowsTheNewParameters) {
    // The first start cannot open a port; the dialog then retries the same
    // run object with Restart after the user changed the wavelengths.
    TCellEmendationExam exam(nullptr, MakeInstrument(40), nullptr);
    exam.Param.Cells = {8, 1};
    exam.Param.Waves = {5500};
    // Type 40 with cells {8, 1}. Start fails at this point, yet the run object stays usable for
    // Restart.
    EXPECT_FALSE(exam.Start());
    {
        auto l = Tables().lock();
        Tables().CellCorrTable.resize(2);  // readings left by an earlier correction
    }
    exam.Param.Waves = {6500, 7500};
    // Restart rebuilds the queue from the changed Param and empties CellCorrTable. The expected
    // queue is 1 + 2 × (2 + 2×3) = 17 entries.
    EXPECT_FALSE(exam.Restart());
    const Lines expected = Lines{"SetSpeed 1", "SetSampleCellPos 8", "GetSampleCellPos"} + At(6500) + At(7500) +
                           Lines{"SetSampleCellPos 1", "GetSampleCellPos"} + At(6500) + At(7500);
    EXPECT_EQ(Describe(exam.QueueSnapshot()), expected);
    auto l = Tables().lock();
    EXPECT_TRUE(Tables().CellCorrTable.empty());
}

// From the rows: type 40 puts cell 8 first, then 1..n, capped at 7 for a count of 12. Type 11
// gives 1..n, capped at CellCount (9 becomes 4). Type 70 starts at cell 0, so n = 2 yields three
// cells. Type 192 gives none.
TEST_F(ServiceRunsTest, CellListFromCount) {
    struct Case {
        int typeId, cellCount, n;
        std::vector<int32_t> cells;
    } cases[] = {
        {40, 8, 3, {8, 1, 2, 3}}, {40, 8, 12, {8, 1, 2, 3, 4, 5, 6, 7}},
        {11, 8, 3, {1, 2, 3}},    {11, 4, 9, {1, 2, 3, 4}},
        {70, 6, 2, {0, 1, 2}},    {192, 8, 3, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "TypeID " << c.typeId << " count " << c.n);
        EXPECT_EQ(TCellEmendationExam::CellListFromCount(c.typeId, c.cellCount, c.n), c.cells);
    }
}

// The table is cell-major: cell c at wavelength index w is entry c × 2 + w. The corrected value is
// raw × entry w / entry (c × 2 + w). A wavelength not in the list uses index 0, and an entry index
// outside the table leaves the value raw and marks it Skipped.
TEST_F(ServiceRunsTest, CellCorrectionFactorsAndShortTables) {
    // Cells 0, 1, 2 at 550.0 and 650.0 nm: references 100, 200 | 50, 100 | 25, 40.
    TExamPointList table;
    for (float ref : {100.0f, 200.0f, 50.0f, 100.0f, 25.0f, 40.0f}) {
        TExamPoint p;
        p.Reference = ref;
        table.push_back(p);
    }
    const std::vector<int> waves{5500, 6500};
    struct Case {
        const char* what;
        int wave, cell;
        CellCorrectionResult::Outcome outcome;
        float value;  // of a raw 10
    } cases[] = {
        {"6500 in cell 2: entry 1 / entry 5", 6500, 2, CellCorrectionResult::Applied, 10.0f * 200 / 40},
        {"5500 in cell 1: entry 0 / entry 2", 5500, 1, CellCorrectionResult::Applied, 10.0f * 100 / 50},
        {"first cell is its own reference", 6500, 0, CellCorrectionResult::Applied, 10.0f},
        {"unknown wavelength uses position 0", 4000, 1, CellCorrectionResult::Applied, 10.0f * 100 / 50},
        {"cell beyond the table is not read", 6500, 3, CellCorrectionResult::Skipped, 10.0f},
        {"index one past the last entry", 5500, 3, CellCorrectionResult::Skipped, 10.0f},
        {"negative cell", 5500, -1, CellCorrectionResult::Skipped, 10.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = ApplyCellCorrection(10.0f, c.wave, c.cell, table, waves);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_FLOAT_EQ(r.value, c.value);
    }

    // A correction that measured nothing, and a zero divisor.
    EXPECT_TRUE(ApplyCellCorrection(10.0f, 5500, 0, {}, waves).skipped());
    // An empty table or an empty wavelength list is skipped. A zero divisor is skipped too, here
    // cell 1 at 6500 (entry 3).
    EXPECT_TRUE(ApplyCellCorrection(10.0f, 5500, 0, table, {}).skipped());
    table[3].Reference = 0;
    EXPECT_TRUE(ApplyCellCorrection(10.0f, 6500, 1, table, waves).skipped());
}

TEST_F(ServiceRunsTest, CellCorrectionFollowsTheSwitch) {
    {
        auto l = Tables().lock();
        Tables().CellCorrWaves = {5500};
        TExamPoint a, b;
        a.Reference = 100;
        b.Reference = 50;
        Tables().CellCorrTable = {a, b};
    }
    // Without table arguments the shared CellCorrTable and CellCorrWaves are used, gated by
    // CellCorrOn. That flag is off after reset, so the result is Off with the raw 3.0 unchanged.
    auto r = ApplyCellCorrection(3.0f, 5500, 1);
    EXPECT_EQ(r.outcome, CellCorrectionResult::Off);
    EXPECT_FLOAT_EQ(r.value, 3.0f);
    {
        auto l = Tables().lock();
        Tables().CellCorrOn = true;
    }
    // With the switch on: 3 × 100 / 50 = 6.
    r = ApplyCellCorrection(3.0f, 5500, 1);
    EXPECT_EQ(r.outcome, CellCorrectionResult::Applied);
    EXPECT_FLOAT_EQ(r.value, 6.0f);
}
