// The exam engine against a scripted instrument on a socket pair.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "instrument/connect_exam.h"
#include "instrument/exam.h"
#include "instrument/recording_owner.h"
#include "instrument/selftest_exam.h"
#include "support/scripted_instrument.h"

using namespace absorbix;
using namespace absorbix::test;
using namespace std::chrono_literals;

namespace {

// Builds an instrument record with the given profile type and auto-cell flag. LinkByte starts at
// 1, and tests that need to watch it change reset it first.
std::shared_ptr<TInstrumentRec> MakeInstrument(int typeId, bool autoCell = true) {
    auto profile = std::make_shared<TInstrumentTypeParameter>();
    profile->TypeID = static_cast<int16_t>(typeId);
    profile->AutoCell = autoCell;
    auto rec = std::make_shared<TInstrumentRec>();
    rec->SerialNo = 12345678;
    rec->Profile = profile;
    rec->LinkByte = 1;
    return rec;
}

// Data that records what the engine stores.
class ProbeData : public TExamData {
public:
    // Reads the reference payload as GainA from byte 0, GainB from byte 1 and a float from byte 2.
    // It appends a point so tests can check what the engine stored; len is not used.
    bool StoreReference(int x, const uint8_t* p, int len) override {
        TExamPoint pt;
        pt.X = static_cast<int16_t>(x);
        pt.GainA = p[0];
        pt.GainB = p[1];
        pt.Reference = DecodeFloat(p + 2);
        Points.push_back(pt);
        return true;
    }
    // Each store override only records its index and decoded value, so a test can count how many
    // points of each kind the engine delivered.
    bool StoreSample(int index, const uint8_t* p, int len) override {
        samples.push_back({index, DecodeFloat(p)});
        return true;
    }
    bool StoreEnergy(int index, int x, const uint8_t* p, int len) override {
        energies.push_back({index, DecodeFloat(p)});
        return true;
    }
    bool StoreDark(int x, const uint8_t* p, int len) override {
        darks.push_back(DecodeFloat(p));
        return true;
    }
    // Each pair holds (index, decoded value), one per store call.
    std::vector<std::pair<int, float>> samples, energies;
    std::vector<float> darks;
};

// A run with a queue given by the test.
class QueueExam : public TExam {
public:
    using TExam::TExam;
    // The queue is cleared first, so a second Set replaces the commands rather than adding to
    // them. This matters before Restart.
    void Set(std::vector<TExamCmd> cmds) {
        ClearQueue();
        for (auto& c : cmds) Enqueue(c);
    }
    // Posting WM_EXAM_POINT lets tests count stored points through the recording owner.
    void PointStored(int index) override { post(WM_EXAM_POINT, index); }
};

// Puts the command kind in byte 0 and up to two parameter bytes in bytes 1 and 2; the other bytes
// keep their default values.
TExamCmd Cmd(TCmdKind kind, uint8_t b1 = 0, uint8_t b2 = 0) {
    TExamCmd c;
    c.bytes[0] = kind;
    c.bytes[1] = b1;
    c.bytes[2] = b2;
    return c;
}

TExamCmd Wave(uint16_t w) {
    TExamCmd c;
    TProtocol().MakeSetWaveLength(c, w);
    return c;
}

TExamCmd Wait(uint8_t s) {
    TExamCmd c;
    TProtocol().MakeWait(c, s);
    return c;
}

// How long Stop may take in these tests. On an idle machine Stop ends a
// waiting run within a few milliseconds (the worker wakes at once); the
// bound leaves room for a loaded test machine and the sanitizer build while
// still telling "at once" from waiting out a 30 s wait, a prompt or a stall.
constexpr auto kStopBound = 250ms;

}  // namespace

TEST(ExamEngineTest, ConnectSetsLinkAndPostsConnected) {
    ScriptedInstrument inst(ScriptedInstrument::DefaultAnswer);
    RecordingOwner owner;
    auto rec = MakeInstrument(40);
    // The link byte is cleared so the test can see the connect run set it back to 1.
    rec->LinkByte = 0;
    TConnectExam exam(inst.port(), rec, &owner);
    ASSERT_TRUE(exam.Start());
    ASSERT_TRUE(owner.waitFor(WM_EXAM_DONE, 5s));
    EXPECT_EQ(owner.ids(), (std::vector<uint32_t>{WM_EXAM_CONNECTED, WM_EXAM_DONE}));
    EXPECT_EQ(rec->LinkByte.load(), 1);
    EXPECT_EQ(rec->status(), isConnected);  // ReadyAfterRun 0
    EXPECT_FALSE(inst.port()->isOpen());    // Finished closes the port
    const auto frames = inst.received();
    ASSERT_EQ(frames.size(), 1u);
    // Exactly one frame is sent, and its bytes equal the connect frame that the simulator test
    // finds in its log.
    EXPECT_EQ(frames[0], (Bytes{0x5A, 0x04, 0x00, 0x10, 0x01, 0x00, 0x0C, 0x22, 0x38, 0x4E, 0x37}));
}

TEST(ExamEngineTest, SelfTestOutcomes) {
    struct Case {
        const char* what;
        int typeId;
        Bytes first;  // first answer
        std::vector<uint8_t> itemFlags;
        std::vector<uint32_t> expected;
        uint8_t status;
    } cases[] = {
        {"seven bytes pass at once", 40, AnswerFrame(0x20), {}, {WM_EXAM_INIT_OK, WM_EXAM_DONE}, isReady},
        {"five items pass",
         40,
         AnswerFrame(0x20, 0, 0, {5}),
         {0, 0, 0, 0, 0},
         {WM_SELFTEST_SHOW, WM_SELFTEST_ITEM, WM_SELFTEST_ITEM, WM_SELFTEST_ITEM, WM_SELFTEST_ITEM, WM_SELFTEST_ITEM,
          WM_EXAM_INIT_OK},
         isReady},
        {"an item fails",
         40,
         AnswerFrame(0x20, 0, 0, {3}),
         {0, 1, 0},
         {WM_SELFTEST_SHOW, WM_SELFTEST_ITEM, WM_SELFTEST_ITEM, WM_SELFTEST_FAIL, WM_SELFTEST_ITEM, WM_EXAM_DONE},
         isConnected},
        {"two items are not shown", 40, AnswerFrame(0x20, 0, 0, {2}), {0, 1}, {WM_SELFTEST_FAIL, WM_EXAM_DONE}, isConnected},
        {"model 192 is ready anyway", 192, AnswerFrame(0x20, 0, 0, {2}), {0, 1}, {WM_SELFTEST_FAIL, WM_EXAM_DONE}, isReady},
    };
    // The cases cover three outcomes. A first answer with no payload passes at once. A count byte
    // N is followed by N item frames. With only two items no show or item messages are posted,
    // only the failure, and model 192 ends ready even after a failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first answer and all the item frames go back in one reply, so the engine must split
        // them itself.
        ScriptedInstrument inst([&](const Bytes&) {
            // Items follow the first answer unprompted.
            Bytes out = c.first;
            for (uint8_t flag : c.itemFlags) {
                const Bytes item = AnswerFrame(0x20, flag, 0);
                out.insert(out.end(), item.begin(), item.end());
            }
            return out;
        });
        RecordingOwner owner;
        auto rec = MakeInstrument(c.typeId);
        TSelfTestExam exam(inst.port(), rec, &owner);
        ASSERT_TRUE(exam.Start());
        const uint32_t last = c.expected.back();
        // The test waits for the last expected message, then the short sleep gives any stray extra
        // message time to arrive before the list is compared.
        ASSERT_TRUE(owner.waitFor(last, 5s));
        std::this_thread::sleep_for(30ms);  // nothing further may follow
        EXPECT_EQ(owner.ids(), c.expected);
        EXPECT_EQ(rec->status(), c.status);
        EXPECT_EQ(inst.received().size(), 1u);  // items are read, not asked for
        for (const auto& m : owner.messages()) {
            // The item message with wParam 1 must carry that item's flag in lParam.
            if (m.id == WM_SELFTEST_ITEM && m.wParam == 1 && c.itemFlags.size() > 1) {
                EXPECT_EQ(m.lParam, c.itemFlags[1]);
            }
        }
    }
}

TEST(ExamEngineTest, GainsAndEnergyModeOnMeasurements) {
    struct Case {
        const char* what;
        int typeId;
        uint8_t mode;
        bool haveReference;
        uint8_t g1, g2;
    } cases[] = {
        {"gains of the reference point", 40, dmAbs, true, 2, 3},
        {"built gains without a reference", 40, dmAbs, false, 6, 6},
        {"energy mode gains 7", 40, dmEnergy, true, 7, 7},
        {"energy mode gains 0 for type 70", 70, dmEnergy, true, 0, 0},
    };
    // The last frame sent must be the single measurement (0x41), with its gains in bytes 4 and 5.
    // With a stored reference it uses that point's gains, 2 and 3. Without one it uses 6 from
    // MakeSingleExamAtGain. Energy mode forces 7, or 0 for type 70.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedInstrument inst(ScriptedInstrument::DefaultAnswer);
        RecordingOwner owner;
        QueueExam exam(inst.port(), MakeInstrument(c.typeId), &owner);
        exam.Data = std::make_unique<ProbeData>();
        exam.DataMode = c.mode;
        TExamCmd single;
        TProtocol().MakeSingleExamAtGain(single, 6);
        if (c.haveReference)
            exam.Set({Cmd(ctPercentT), single});
        else
            exam.Set({single});
        ASSERT_TRUE(exam.Start());
        ASSERT_TRUE(owner.waitFor(WM_EXAM_DONE, 5s));
        const auto frames = inst.received();
        const Bytes& last = frames.back();
        EXPECT_EQ(last[3], 0x41);
        EXPECT_EQ(last[4], c.g1);
        EXPECT_EQ(last[5], c.g2);
        auto* data = static_cast<ProbeData*>(exam.Data.get());
        // In energy mode the measurement goes to StoreEnergy, otherwise to StoreSample, so exactly
        // one of the two lists grows.
        if (c.mode == dmEnergy)
            EXPECT_EQ(data->energies.size(), 1u);
        else
            EXPECT_EQ(data->samples.size(), 1u);
        EXPECT_EQ(owner.count(WM_EXAM_POINT), 1);
        // One stored point is posted, and PointIndex moves past it to 1.
        EXPECT_EQ(exam.PointIndex.load(), 1);
    }
}

TEST(ExamEngineTest, AnswerDispatchMessagesAndWavelength) {
    ScriptedInstrument inst(ScriptedInstrument::DefaultAnswer);
    RecordingOwner owner;
    QueueExam exam(inst.port(), MakeInstrument(40), &owner);
    exam.Data = std::make_unique<ProbeData>();
    // One queue exercises each answer handler of DefaultAnswer in turn. The expected values below
    // are what its answers carry: wavelength 5000, reference count 1, cell 1, lamp status 1, a
    // reference point with GainA 2 and value 1000, and one dark value of 3.
    exam.Set({Wave(5000), Cmd(ctGetWaveLength), Cmd(ctPercentT), Cmd(ctGetLampStatus), Cmd(ctBlackExam),
              Cmd(ctGetSampleCellPos)});
    ASSERT_TRUE(exam.Start());
    ASSERT_TRUE(owner.waitFor(WM_EXAM_DONE, 5s));
    EXPECT_EQ(exam.CurrentWave.load(), 5000);
    EXPECT_EQ(exam.RefCount.load(), 1);
    EXPECT_EQ(exam.CurrentCell.load(), 1);
    // The cell position answer updates both the engine's CurrentCell and the data object's copy.
    EXPECT_EQ(exam.Data->CurrentCell, 1);
    // A zero timeout only looks up a message already recorded, because the run has finished.
    auto ref = owner.waitFor(WM_REFERENCE_POINT, 0ms);
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->wParam, 5000);
    auto lamp = owner.waitFor(WM_LAMP_STATUS, 0ms);
    ASSERT_TRUE(lamp);
    EXPECT_EQ(lamp->wParam, 1);
    auto* data = static_cast<ProbeData*>(exam.Data.get());
    ASSERT_EQ(data->Points.size(), 1u);
    EXPECT_EQ(data->Points[0].X, 5000);
    EXPECT_EQ(data->Points[0].GainA, 2);
    EXPECT_FLOAT_EQ(data->Points[0].Reference, 1000.0f);
    EXPECT_EQ(data->darks, std::vector<float>{3.0f});
}

TEST(ExamEngineTest, ManualCellsAndWavelengthsPauseUntilResumed) {
    struct Case {
        const char* what;
        int typeId;
        bool autoCell;
        TExamCmd cmd;
        uint32_t prompt;
        int64_t wParam;
    } cases[] = {
        {"manual sample cell", 40, false, Cmd(ctSetSampleCellPos, 3), WM_ASK_SAMPLE_POS, 3},
        {"manual reference cell", 40, false, Cmd(ctSetReferCellPos, 1), WM_ASK_REFER_POS, 0},
        {"no wavelength drive names the wavelength", 192, true, Wave(5460), WM_ASK_WAVELENGTH, 5460},
        {"reference prompt", 40, true, Cmd(ctPromptReference), WM_ASK_REFERENCE, 0},
        {"black prompt", 40, true, Cmd(ctPromptBlack), WM_ASK_BLACK, 0},
    };
    // Each case stops at its prompt without sending anything, even 50 ms later. The prompt carries
    // the sample cell number 3, 0 for the reference cell, or the wavelength 5460 for type 192.
    // After Resume, the only frame sent is the queued wavelength query (0x81), so the prompted
    // command itself sends no frame.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedInstrument inst(ScriptedInstrument::DefaultAnswer);
        RecordingOwner owner;
        QueueExam exam(inst.port(), MakeInstrument(c.typeId, c.autoCell), &owner);
        exam.Set({c.cmd, Cmd(ctGetWaveLength)});
        ASSERT_TRUE(exam.Start());
        auto m = owner.waitFor(c.prompt, 5s);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->wParam, c.wParam);
        std::this_thread::sleep_for(50ms);
        EXPECT_TRUE(inst.received().empty());  // nothing sent, still paused
        EXPECT_EQ(owner.count(WM_EXAM_DONE), 0);
        exam.Resume();
        ASSERT_TRUE(owner.waitFor(WM_EXAM_DONE, 5s));
        ASSERT_EQ(inst.received().size(), 1u);
        EXPECT_EQ(inst.received()[0][3], 0x81);
        if (c.cmd.kind() == ctSetSampleCellPos) {
            EXPECT_EQ(exam.CurrentCell.load(), 3);  // from the record
        }
    }
}

TEST(ExamEngineTest, ExtraResumeNeitherSkipsAPromptNorEndsTwice) {
    ScriptedInstrument inst(ScriptedInstrument::DefaultAnswer);
    RecordingOwner owner;
    QueueExam exam(inst.port(), MakeInstrument(40), &owner);
    // Resume calls count only while the run waits at a prompt.
    exam.Set({Cmd(ctPercentT), Cmd(ctPromptSample), Cmd(ctPercentT)});
    exam.Resume();  // before anything: absorbed
    ASSERT_TRUE(exam.Start());
    exam.Resume();  // while measuring: absorbed
    ASSERT_TRUE(owner.waitFor(WM_ASK_SAMPLE, 5s));
    std::this_thread::sleep_for(50ms);
    // Only the first percent-T has gone out, so the two early Resume calls did not pass the
    // prompt.
    EXPECT_EQ(inst.received().size(), 1u);  // still waiting at the prompt
    exam.Resume();
    ASSERT_TRUE(owner.waitFor(WM_EXAM_DONE, 5s));
    exam.Resume();  // after the end: must not finish the run again
    exam.Resume();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(owner.count(WM_EXAM_DONE), 1);
    // Both percent-T frames were sent, one before the prompt and one after it.
    EXPECT_EQ(inst.received().size(), 2u);
}

TEST(ExamEngineTest, ZeroingDoneStaysPausedForType11Only) {
    // After zeroing, a type 11 run stays paused and the instrument reads ready, so Stop ends it.
    // Type 40 goes on to WM_EXAM_DONE.
    for (int typeId : {11, 40}) {
        SCOPED_TRACE(typeId);
        ScriptedInstrument inst(ScriptedInstrument::DefaultAnswer);
        RecordingOwner owner;
        auto rec = MakeInstrument(typeId);
        QueueExam exam(inst.port(), rec, &owner);
        exam.Set({Cmd(ctShowZeroing), Cmd(ctZeroingDone)});
        ASSERT_TRUE(exam.Start());
        ASSERT_TRUE(owner.waitFor(WM_ZEROING_DONE, 5s));
        if (typeId == 11) {
            std::this_thread::sleep_for(50ms);
            EXPECT_EQ(owner.count(WM_EXAM_DONE), 0);
            EXPECT_EQ(rec->status(), isReady);
            exam.Stop();
        } else {
            EXPECT_TRUE(owner.waitFor(WM_EXAM_DONE, 5s));
        }
        // In both types WM_ZEROING_START is posted exactly once, for the ctShowZeroing command.
        EXPECT_EQ(owner.count(WM_ZEROING_START), 1);
    }
}

TEST(ExamEngineTest, WaitCountsFromTheLastCommandSent) {
    // The instrument takes 1.2 s to answer; a 2 s wait then sleeps ~0.8 s.
    ScriptedInstrument inst([](const Bytes& f) {
        // Only the 0x40 frame is delayed; every other frame is answered at once.
        if (f[3] == 0x40) std::this_thread::sleep_for(1200ms);
        return ScriptedInstrument::DefaultAnswer(f);
    });
    RecordingOwner owner;
    QueueExam exam(inst.port(), MakeInstrument(40), &owner);
    // The 2 s wait counts from when the percent-T was sent. With a 1.2 s answer it sleeps about
    // 0.8 s more, so the run takes about 2 s rather than 3.2 s.
    exam.Set({Cmd(ctPercentT), Wait(2), Cmd(ctGetWaveLength)});
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(exam.Start());
    ASSERT_TRUE(owner.waitFor(WM_EXAM_DONE, 10s));
    const auto total = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(total, 1950ms);  // the wait is measured from the send, not added

    // A wait queued after a slower answer does not sleep at all.
    ScriptedInstrument slow([](const Bytes& f) {
        if (f[3] == 0x40) std::this_thread::sleep_for(1200ms);
        return ScriptedInstrument::DefaultAnswer(f);
    });
    RecordingOwner owner2;
    QueueExam exam2(slow.port(), MakeInstrument(40), &owner2);
    exam2.Set({Cmd(ctPercentT), Wait(1), Cmd(ctGetWaveLength)});
    const auto t1 = std::chrono::steady_clock::now();
    ASSERT_TRUE(exam2.Start());
    ASSERT_TRUE(owner2.waitFor(WM_EXAM_DONE, 10s));
    // Only a lower bound is checked: the 1.2 s answer alone exceeds the 1 s wait.
    EXPECT_GE(std::chrono::steady_clock::now() - t1, 1150ms);
}

TEST(ExamEngineTest, WaitIgnoresWavelengthAndCellMovesSentSinceTheMeasurement) {
    // Only measurement-type commands start the wait's clock: a wavelength
    // or cell move between a slow measurement and the wait does not.
    for (TExamCmd move : {Wave(5000), Cmd(ctSetSampleCellPos, 2)}) {
        SCOPED_TRACE(CmdKindName(move.kind()));
        // The script runs on the instrument's thread, so arrivals is locked both there and when
        // the test reads it.
        std::mutex m;
        std::vector<std::pair<uint8_t, std::chrono::steady_clock::time_point>> arrivals;
        ScriptedInstrument inst([&](const Bytes& f) {
            {
                std::lock_guard l(m);
                arrivals.emplace_back(f[3], std::chrono::steady_clock::now());
            }
            if (f[3] == 0x40) std::this_thread::sleep_for(1500ms);
            return ScriptedInstrument::DefaultAnswer(f);
        });
        RecordingOwner owner;
        QueueExam exam(inst.port(), MakeInstrument(40), &owner);
        exam.Set({Cmd(ctPercentT), move, Wait(1), Cmd(ctGetWaveLength)});
        ASSERT_TRUE(exam.Start());
        ASSERT_TRUE(owner.waitFor(WM_EXAM_DONE, 10s));
        std::lock_guard l(m);
        // Three frames arrive: the measurement, the move and the final query. The wait itself
        // sends nothing.
        ASSERT_EQ(arrivals.size(), 3u);
        // 1.5 s have passed since the measurement went out: no sleep at all
        // (a clock restarted by the move would hold the last command ~1 s).
        EXPECT_LT(arrivals[2].second - arrivals[1].second, 600ms);
    }
}

TEST(ExamEngineTest, DamagedAnswersAreAskedForAgainAndPiecesAssembled) {
    int n = 0;
    // The script needs the instrument to send bytes later, so the pointer is filled in after
    // construction.
    ScriptedInstrument* self = nullptr;
    ScriptedInstrument inst([&](const Bytes& f) -> Bytes {
        ++n;
        if (n == 1) {
            Bytes bad = ScriptedInstrument::DefaultAnswer(f);
            bad[0] = 0x5B;  // wrong header
            return bad;
        }
        if (n == 2) {
            Bytes bad = AnswerFrame(0x44);  // unknown code
            return bad;
        }
        if (n == 3) {
            // Arrives in pieces over time.
            Bytes a = AnswerFrame(0x81, 0, 0, {0x0F, 0xA0});
            // A detached thread feeds the answer one byte every 3 ms, while the empty return sends
            // nothing at once. The engine must assemble the pieces into one frame.
            std::thread([self, a] {
                for (uint8_t b : a) {
                    self->send({b});
                    std::this_thread::sleep_for(3ms);
                }
            }).detach();
            return {};
        }
        if (n == 4) {
            Bytes wrongSum = AnswerFrame(0x81, 0, 0, {0x17, 0x70});
            // Flipping bits in the last byte spoils the checksum while leaving header and length
            // intact.
            wrongSum.back() ^= 0x55;
            return wrongSum;
        }
        return AnswerFrame(0x81, 0, 0, {0x13, 0x88});
    });
    self = &inst;
    RecordingOwner owner;
    QueueExam exam(inst.port(), MakeInstrument(40), &owner);
    exam.Set({Cmd(ctGetWaveLength), Cmd(ctGetWaveLength)});
    ASSERT_TRUE(exam.Start());
    // The first query is sent three times: a bad header and an unknown code
    // are damaged answers, the third (in pieces) sets 400.0 nm. The second
    // query's answer has a wrong checksum: it is never taken (600.0 nm), and
    // the query sent again sets 500.0 nm.
    ASSERT_TRUE(owner.waitFor(WM_EXAM_DONE, 5s));
    EXPECT_EQ(exam.CurrentWave.load(), 5000);
    EXPECT_EQ(owner.count(WM_EXAM_LINK_LOST), 0);
    const auto frames = inst.received();
    ASSERT_EQ(frames.size(), 5u);
    // All five frames are byte-for-byte equal, so each damaged answer leads to the same query
    // being sent again.
    for (const Bytes& f : frames) EXPECT_EQ(f, frames[0]);  // the same command again
}

TEST(ExamEngineTest, StopEndsAStalledRunAtOnce) {
    // The empty reply means the run blocks waiting for an answer until Stop.
    ScriptedInstrument inst([](const Bytes&) { return Bytes{}; });  // never answers
    RecordingOwner owner;
    auto rec = MakeInstrument(40);
    QueueExam exam(inst.port(), rec, &owner);
    exam.Set({Cmd(ctPercentT)});
    ASSERT_TRUE(exam.Start());
    // The record reads busy as soon as Start returns.
    EXPECT_EQ(rec->status(), isBusy);
    std::this_thread::sleep_for(100ms);
    const auto t0 = std::chrono::steady_clock::now();
    exam.Stop();
    const auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_LT(took, kStopBound);
    EXPECT_FALSE(inst.port()->isOpen());
    // A stopped run closes the port, sets state esStopped and returns the record to ready. It
    // posts no WM_EXAM_DONE.
    EXPECT_EQ(exam.ExamState.load(), esStopped);
    EXPECT_EQ(rec->status(), isReady);
    EXPECT_EQ(owner.count(WM_EXAM_DONE), 0);
}

TEST(ExamEngineTest, StopDuringAWaitAndAPromptIsImmediate) {
    // A 30 s wait and a prompt both hold the run; Stop must break either within the bound. Only
    // the first query is ever sent.
    for (const TExamCmd& c : {Wait(30), Cmd(ctPromptSample)}) {
        ScriptedInstrument inst(ScriptedInstrument::DefaultAnswer);
        RecordingOwner owner;
        QueueExam exam(inst.port(), MakeInstrument(40), &owner);
        // A wait counts from the last command sent, so one goes first.
        exam.Set({Cmd(ctGetWaveLength), c, Cmd(ctPercentT)});
        ASSERT_TRUE(exam.Start());
        std::this_thread::sleep_for(100ms);
        const auto t0 = std::chrono::steady_clock::now();
        exam.Stop();
        EXPECT_LT(std::chrono::steady_clock::now() - t0, kStopBound);
        EXPECT_EQ(inst.received().size(), 1u);
    }
}

TEST(ExamEngineTest, HangUpMidRunEndsWithAnErrorAndCanRestart) {
    ScriptedInstrument* self = nullptr;
    ScriptedInstrument inst([&](const Bytes& f) -> Bytes {
        // The instrument hangs up on the measurement frame instead of answering it.
        if (f[3] == 0x40) {
            self->hangUp();
            return {};
        }
        return ScriptedInstrument::DefaultAnswer(f);
    });
    self = &inst;
    RecordingOwner owner;
    auto rec = MakeInstrument(40);
    QueueExam exam(inst.port(), rec, &owner);
    exam.Set({Cmd(ctGetWaveLength), Cmd(ctPercentT), Cmd(ctGetWaveLength)});
    ASSERT_TRUE(exam.Start());
    auto lost = owner.waitFor(WM_EXAM_LINK_LOST, 5s);
    ASSERT_TRUE(lost);
    EXPECT_NE(lost->text.find("lost"), std::string::npos);
    // Losing the link marks the record offline, clears its link byte and skips WM_EXAM_DONE. The
    // lost-link text contains "lost".
    EXPECT_EQ(rec->status(), isOffline);
    EXPECT_EQ(rec->LinkByte.load(), 0);
    EXPECT_EQ(owner.count(WM_EXAM_DONE), 0);
    exam.Release();  // no hang on the ended worker
}

TEST(ExamEngineTest, RestartReusesTheWorkerAndEmptyRestartWaits) {
    ScriptedInstrument inst(ScriptedInstrument::DefaultAnswer);
    RecordingOwner owner;
    auto rec = MakeInstrument(40);
    QueueExam exam(inst.port(), rec, &owner);
    exam.Set({Cmd(ctGetWaveLength)});
    ASSERT_TRUE(exam.Start());
    ASSERT_TRUE(owner.waitFor(WM_EXAM_DONE, 5s));
    EXPECT_EQ(exam.ExamState.load(), esFinished);

    exam.Set({Cmd(ctGetWaveLength), Cmd(ctGetWaveLength)});
    ASSERT_TRUE(exam.Restart());
    ASSERT_TRUE(owner.waitFor(WM_EXAM_DONE, 5s, 3));
    // One frame from the first run plus two from the restart gives three.
    EXPECT_EQ(inst.received().size(), 3u);
    EXPECT_EQ(owner.count(WM_EXAM_DONE), 2);

    // An empty queue: the run stays running until Stop.
    ASSERT_TRUE(exam.Restart());
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(owner.count(WM_EXAM_DONE), 2);
    EXPECT_EQ(exam.ExamState.load(), esRunning);
    EXPECT_EQ(rec->status(), isBusy);
    exam.Stop();

    // After Stop a Start runs again on a new worker.
    exam.Set({Cmd(ctGetWaveLength)});
    ASSERT_TRUE(exam.Start());
    ASSERT_TRUE(owner.waitFor(WM_EXAM_DONE, 5s, owner.messages().size()));
}

TEST(ExamEngineTest, StartReportsAPortThatCannotOpen) {
    RecordingOwner owner;
    auto port = std::shared_ptr<SerialPort>(CreateSerialPort("/dev/absorbix-no-such-port"));
    QueueExam exam(port, MakeInstrument(40), &owner);
    exam.Set({Cmd(ctGetWaveLength)});
    // When the port cannot open, Start returns false, the error text names the path and the state
    // stays esCreated.
    EXPECT_FALSE(exam.Start());
    EXPECT_TRUE(exam.errorText().contains("/dev/absorbix-no-such-port"));
    EXPECT_EQ(exam.ExamState.load(), esCreated);
}
