// The process emulator behind the "sim" port: connections, state across
// opens, options in the port name, faults on a live line, wire pacing.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "emulator/emulator.h"
#include "emulator/instrument_model.h"
#include "emulator/sim_port.h"
#include "instrument/protocol.h"
#include "instrument/serial_port.h"
#include "support/frame_client.h"

namespace absorbix::sim {
namespace {

using test::Decode;
using test::Exchange;
using test::ReadFor;
using test::ReceiveFrame;
using test::SendCommand;

TExamCmd Cmd(TCmdKind kind) { return TProtocol::Simple(kind); }

TExamCmd SetWave(int tenths) {
    TExamCmd c;
    TProtocol().MakeSetWaveLength(c, uint16_t(tenths));
    return c;
}

// Emulator::process() is one emulator shared by every port in the process. It is reset before and
// after each test so that wavelength, options and faults cannot leak from one test to the next.
class SimPortTest : public ::testing::Test {
protected:
    void SetUp() override { Emulator::process().reset(); }
    void TearDown() override { Emulator::process().reset(); }

    // Here the names are sim, optionally followed by a colon and option text, as in sim:model=70.
    std::unique_ptr<SerialPort> openPort(const std::string& name = "sim") {
        auto port = CreateSerialPort(name);
        EXPECT_TRUE(port);
        if (port) {
            EXPECT_TRUE(port->open()) << port->errorText();
        }
        return port;
    }
    // Returns -1 when no answer decodes.
    static int waveOf(SerialPort& port) {
        const auto answer = Decode(Exchange(port, Cmd(ctGetWaveLength), 1));
        return answer ? DecodeWave(answer->payload()) : -1;
    }
};

TEST_F(SimPortTest, AnswersThroughThePortLikeTheModel) {
    auto port = openPort();
    TExamCmd connect;
    TProtocol().MakeConnect(connect, 10, 1, 0);
    // The connect goes out with 0 as Exchange's third argument and later commands with 1, matching
    // the model's link byte rule.
    const auto answer = Exchange(*port, connect, 0);
    ASSERT_EQ(answer.size(), 8u);
    EXPECT_EQ(answer[2], 1);  // link byte once connected
    EXPECT_EQ(Exchange(*port, SetWave(6561), 1).size(), 7u);
    EXPECT_EQ(waveOf(*port), 6561);
    EXPECT_EQ(Exchange(*port, Cmd(ctPercentT), 1).size(), 13u);
}

// Everything set in this block must survive closing the port, because the state belongs to the
// process emulator and not to the port.
TEST_F(SimPortTest, InstrumentKeepsItsStateAcrossCloseAndReopen) {
    {
        auto port = openPort();
        TExamCmd c;
        TProtocol().MakeConnect(c, 10, 1, 0);
        Exchange(*port, c, 0);
        Exchange(*port, SetWave(4861), 1);
        TProtocol().MakeSwitchDeu(c, 0);
        Exchange(*port, c, 1);
        TProtocol().MakeSetSampleCellPos(c, 3);
        Exchange(*port, c, 1);
        TProtocol().MakeSetSwitchLampPos(c, 3600);
        Exchange(*port, c, 1);
        port->close();
        EXPECT_FALSE(port->isOpen());
    }
    auto port = openPort();
    EXPECT_EQ(waveOf(*port), 4861);
    const auto lamp = Exchange(*port, Cmd(ctGetLampStatus), 1);
    ASSERT_EQ(lamp.size(), 9u);
    EXPECT_EQ(lamp[2], 1);  // still connected
    EXPECT_EQ(lamp[6], 0);  // deuterium lamp still off
    const auto cell = Decode(Exchange(*port, Cmd(ctGetSampleCellPos), 1));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->payload()[0], 3);
    // The change-over has no query command, so it is read from the emulator's state directly.
    EXPECT_EQ(Emulator::process().state().changeoverTenths, 3600);
}

TEST_F(SimPortTest, PortNameOptionsApplyAtOpenAndWinOverTheProfile) {
    auto port = openPort("sim:model=70,cellcount=3,seed=7,fail=0");
    EXPECT_EQ(Emulator::process().options().typeId, 70);
    // The program configures the model from a profile of type 40 with 8
    // cells: the type given in the port name stays, the rest follows.
    Emulator::process().configureModel(40, 8, 200, 900, false, 1234);
    const EmulatorOptions o = Emulator::process().options();
    EXPECT_EQ(o.typeId, 70);
    EXPECT_EQ(o.cellCount, 3);
    EXPECT_EQ(o.waveMaxNm, 900);
    EXPECT_FALSE(o.autoCell);
    EXPECT_EQ(o.serialNo, 1234);

    // Model 70 sends five self-test items; item 0 fails.
    SendCommand(*port, Cmd(ctSelfTest), 1);
    const auto first = ReceiveFrame(*port);
    ASSERT_EQ(first.size(), 8u);
    EXPECT_EQ(first[6], 5);
    for (int i = 0; i < 5; ++i) {
        const auto item = ReceiveFrame(*port);  // sent without being asked
        ASSERT_EQ(item.size(), 7u);
        EXPECT_EQ(item[4], i == 0 ? 1 : 0);
    }
}

TEST_F(SimPortTest, ProfileSetsEverythingWhenThePortNameIsPlain) {
    auto port = openPort("sim");
    // With no options in the name, every profile value is applied, including the type.
    Emulator::process().configureModel(11, 8, 190, 1100, true, 42);
    const EmulatorOptions o = Emulator::process().options();
    EXPECT_EQ(o.typeId, 11);
    EXPECT_EQ(o.cellCount, 8);
    EXPECT_EQ(o.serialNo, 42);
}

TEST_F(SimPortTest, BadOptionsInThePortNameFailTheOpen) {
    auto port = CreateSerialPort("sim:model=40,timing=sometimes");
    ASSERT_TRUE(port);
    EXPECT_FALSE(port->open());
    // The error text names the option that failed, so a user can find it in a long port name.
    EXPECT_NE(port->errorText().find("timing=sometimes"), std::string::npos);
    EXPECT_FALSE(port->isOpen());
}

TEST_F(SimPortTest, DropStallAndGarbageOnALiveLine) {
    auto port = openPort();
    Emulator& emu = Emulator::process();

    emu.dropAnswers(1);
    // 150 ms is the wait after which a missing answer counts as dropped.
    EXPECT_TRUE(Exchange(*port, Cmd(ctGetWaveLength), 1, 150).empty());
    EXPECT_EQ(Exchange(*port, Cmd(ctGetWaveLength), 1).size(), 9u);

    emu.setStalled(true);
    EXPECT_TRUE(Exchange(*port, Cmd(ctGetWaveLength), 1, 150).empty());
    emu.setStalled(false);
    EXPECT_EQ(Exchange(*port, Cmd(ctGetWaveLength), 1).size(), 9u);

    emu.sendGarbage(1);
    SendCommand(*port, Cmd(ctGetWaveLength), 1);
    const auto bytes = ReadFor(*port, 150);
    const auto& garbage = InstrumentModel::GarbageBytes();
    // The garbage bytes arrive first, followed by the complete 9-byte answer starting at its 0x5A
    // header.
    ASSERT_EQ(bytes.size(), garbage.size() + 9);
    EXPECT_TRUE(std::equal(garbage.begin(), garbage.end(), bytes.begin()));
    EXPECT_EQ(bytes[garbage.size()], 0x5A);

    emu.sendWrongHeader(1);
    const auto wrong = Exchange(*port, Cmd(ctGetWaveLength), 1);
    ASSERT_EQ(wrong.size(), 9u);
    EXPECT_FALSE(Decode(wrong));

    emu.corruptAnswers(1);
    const auto corrupt = Decode(Exchange(*port, Cmd(ctGetWaveLength), 1));
    ASSERT_TRUE(corrupt);
    EXPECT_NE(DecodeWave(corrupt->payload()), 5000);
    // Each live-line fault is a one-shot count, and all of them are used up by the end.
    EXPECT_FALSE(emu.faults().any());
}

TEST_F(SimPortTest, HangUpEndsTheConnectionButNotTheInstrument) {
    auto port = openPort();
    Exchange(*port, SetWave(3000), 1);

    // Hang-up now: the program's end sees the line go away.
    Emulator::process().hangUp();
    // After the hang-up, the port becomes readable because the line has ended. A write then fails,
    // and bytesWaiting reports a negative value.
    ASSERT_TRUE(test::WaitReadable(*port, 1000));
    EXPECT_FALSE(port->write(reinterpret_cast<const uint8_t*>("x"), 1));  // and no SIGPIPE
    EXPECT_LT(port->bytesWaiting(), 0);
    port->close();

    // Hang-up at the next command: the command gets no answer.
    port = openPort();
    Emulator::process().hangUpAtNextCommand();
    // The command is swallowed and the line ends without an answer.
    EXPECT_TRUE(Exchange(*port, Cmd(ctGetWaveLength), 1, 1000).empty());
    EXPECT_LT(port->bytesWaiting(), 0);
    port->close();

    port = openPort();
    // Reopening after both hang-ups finds the 300 nm wavelength still set.
    EXPECT_EQ(waveOf(*port), 3000);
}

TEST_F(SimPortTest, FaultsInThePortNameTakeEffectAtOpen) {
    // drop=1 in the port name takes effect at open, so the first command goes unanswered.
    auto port = openPort("sim:drop=1");
    EXPECT_TRUE(Exchange(*port, Cmd(ctGetWaveLength), 1, 150).empty());
    EXPECT_EQ(Exchange(*port, Cmd(ctGetWaveLength), 1).size(), 9u);
}

TEST_F(SimPortTest, WireTimingNeverAnswersBeforeTheBytesCouldHaveCrossed) {
    auto port = openPort("sim:timing=wire");
    // Command 7 bytes + answer 13 bytes at 57600 baud, 10 bits a byte.
    const auto lowerBound = std::chrono::nanoseconds(20 * 173611);
    for (int i = 0; i < 3; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        const auto answer = Exchange(*port, Cmd(ctPercentT), 1);
        const auto elapsed = std::chrono::steady_clock::now() - t0;
        ASSERT_EQ(answer.size(), 13u);
        EXPECT_GE(elapsed, lowerBound);
    }
}

}  // namespace
}  // namespace absorbix::sim
