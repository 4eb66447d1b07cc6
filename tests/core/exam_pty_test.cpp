// The engine over a real pseudo-terminal to the emulator tool: the same
// termios path a hardware instrument takes.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "instrument/connect_exam.h"
#include "instrument/recording_owner.h"
#include "instrument/selftest_exam.h"
#include "instrument/serial_port.h"
#include "support/sim_process.h"

using namespace absorbix;
using namespace absorbix::test;
using namespace std::chrono_literals;

namespace {

std::shared_ptr<TInstrumentRec> MakeInstrument(int typeId) {
    auto profile = std::make_shared<TInstrumentTypeParameter>();
    profile->TypeID = static_cast<int16_t>(typeId);
    profile->AutoCell = true;
    auto rec = std::make_shared<TInstrumentRec>();
    rec->SerialNo = 20261212;
    rec->Profile = profile;
    return rec;
}

// A run with a queue given by the test.
class QueueExam : public TExam {
public:
    using TExam::TExam;
    void Add(const TExamCmd& c) { Enqueue(c); }
};

}  // namespace

TEST(ExamOverPtyTest, ConnectAndSelfTestPerModel) {
    struct Case {
        int typeId;
        std::vector<std::string> extra;
        bool passes;
        int items;  // 0x716 messages expected
    } cases[] = {
        {11, {}, true, 6},
        {40, {"--fail-item", "1"}, false, 6},
        {70, {}, true, 5},
        {192, {}, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeId);
        std::vector<std::string> args{"--model", std::to_string(c.typeId)};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        SimProcess sim(args);
        ASSERT_TRUE(sim.ok());
        auto port = std::shared_ptr<SerialPort>(CreateSerialPort(sim.ptyPath()));
        auto rec = MakeInstrument(c.typeId);

        RecordingOwner owner;
        TConnectExam connect(port, rec, &owner);
        ASSERT_TRUE(connect.Start()) << connect.errorText().toStdString();
        ASSERT_TRUE(owner.waitFor(WM_EXAM_DONE, 5s));
        EXPECT_EQ(owner.count(WM_EXAM_CONNECTED), 1);
        EXPECT_EQ(rec->LinkByte.load(), 1);
        connect.Release();

        RecordingOwner initOwner;
        TSelfTestExam init(port, rec, &initOwner);
        ASSERT_TRUE(init.Start());
        const uint32_t end = c.passes ? WM_EXAM_INIT_OK : WM_EXAM_DONE;
        ASSERT_TRUE(initOwner.waitFor(end, 10s));
        // A pass without items is reported from the answer itself; the run
        // then still finishes its queue.
        for (int i = 0; i < 200 && init.ExamState.load() == esRunning; ++i) std::this_thread::sleep_for(5ms);
        EXPECT_EQ(initOwner.count(WM_SELFTEST_ITEM), c.items);
        EXPECT_EQ(initOwner.count(WM_SELFTEST_FAIL), c.passes ? 0 : 1);
        EXPECT_EQ(rec->status(), c.passes ? isReady : isConnected);
    }
}

TEST(ExamOverPtyTest, StopReturnsAtOnceAndHangUpIsReported) {
    SimProcess sim({"--model", "40", "--fault", "stall"});
    ASSERT_TRUE(sim.ok());
    auto port = std::shared_ptr<SerialPort>(CreateSerialPort(sim.ptyPath()));
    auto rec = MakeInstrument(40);
    RecordingOwner owner;
    QueueExam exam(port, rec, &owner);
    TExamCmd t;
    TProtocol().MakePercentT(t);
    exam.Add(t);
    ASSERT_TRUE(exam.Start());
    std::this_thread::sleep_for(100ms);
    const auto t0 = std::chrono::steady_clock::now();
    exam.Stop();
    // At once (a few ms on an idle machine); the bound leaves room for a
    // loaded test machine while telling it from waiting out the stall.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 250ms);
    EXPECT_FALSE(port->isOpen());

    // The tool goes away in the middle of a run: the run ends with an error.
    auto sim2 = std::make_unique<SimProcess>(std::vector<std::string>{"--model", "40", "--fault", "stall"});
    ASSERT_TRUE(sim2->ok());
    auto port2 = std::shared_ptr<SerialPort>(CreateSerialPort(sim2->ptyPath()));
    RecordingOwner owner2;
    QueueExam exam2(port2, MakeInstrument(40), &owner2);
    exam2.Add(t);
    ASSERT_TRUE(exam2.Start());
    std::this_thread::sleep_for(100ms);
    sim2.reset();  // SIGTERM: the pty master closes
    auto lost = owner2.waitFor(WM_EXAM_LINK_LOST, 5s);
    ASSERT_TRUE(lost);
    EXPECT_FALSE(lost->text.empty());
    exam2.Release();
}
