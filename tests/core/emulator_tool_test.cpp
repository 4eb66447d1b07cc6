// The absorbix-sim tool: a pseudo-terminal that a program opens like a
// serial device, with the instrument still there after close and reopen.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "instrument/protocol.h"
#include "instrument/termios_port.h"
#include "support/frame_client.h"
#include "support/sim_process.h"

namespace absorbix {
namespace {

using test::Decode;
using test::Exchange;
using test::ReceiveFrame;
using test::SendCommand;

TEST(EmulatorToolTest, ServesFramesOnItsPtyAcrossReopensAndLogsThem) {
    // The process id in the name keeps parallel test processes from sharing one frame log. The
    // file is removed when the test ends.
    const std::filesystem::path log =
        std::filesystem::temp_directory_path() / ("absorbix-sim-frames-" + std::to_string(::getpid()) + ".log");
    {
        // The simulator is started as model 40, with self-test item 1 set to fail and frames
        // logged to the temporary file. It sits in an inner block that ends before the log is
        // read, so the simulator object is destroyed first.
        test::SimProcess sim({"--model", "40", "--fail-item", "1", "--seed", "3", "--frame-log", log.string()});
        ASSERT_TRUE(sim.ok());
        // rfind with start position 0 is a prefix test: it passes only when the pty path begins
        // with /dev/.
        EXPECT_EQ(sim.ptyPath().rfind("/dev/", 0), 0u) << sim.ptyPath();

        {
            // This first port closes when its block ends. The reopen below then checks that the
            // connection and wavelength set here outlived the close.
            TermiosPort port(sim.ptyPath());
            ASSERT_TRUE(port.open()) << port.errorText();
            TExamCmd c;
            TProtocol().MakeConnect(c, 40, 1, 12345678);
            const auto connected = Exchange(port, c, 0);
            ASSERT_EQ(connected.size(), 8u);
            EXPECT_EQ(connected[2], 1);
            TProtocol().MakeSetWaveLength(c, 6561);
            // The set-wavelength answer is shorter than the connect answer: it is 7 bytes against
            // 8.
            EXPECT_EQ(Exchange(port, c, 1).size(), 7u);
        }
        // Reopened: same instrument, same wavelength, still connected.
        TermiosPort port(sim.ptyPath());
        ASSERT_TRUE(port.open()) << port.errorText();
        const auto wave = Exchange(port, TProtocol::Simple(ctGetWaveLength), 1);
        ASSERT_EQ(wave.size(), 9u);
        EXPECT_EQ(wave[2], 1);
        // The wavelength is decoded from the 9-byte answer starting at byte 6. It must equal the
        // 6561 sent before the reopen.
        EXPECT_EQ(DecodeWave(wave.data() + 6), 6561);

        // Model 40: six self-test items follow on their own; item 1 fails.
        ASSERT_TRUE(SendCommand(port, TProtocol::Simple(ctSelfTest), 1));
        const auto first = ReceiveFrame(port);
        ASSERT_EQ(first.size(), 8u);
        // Byte 6 of the first self-test answer holds the item count. It matches the six item
        // frames the loop then reads without sending anything.
        EXPECT_EQ(first[6], 6);
        for (int i = 0; i < 6; ++i) {
            const auto item = Decode(ReceiveFrame(port));
            ASSERT_TRUE(item) << i;
            EXPECT_EQ(item->kind(), ctSelfTest);
            // Only item index 1 reports param1 of 1, which matches --fail-item 1; every other item
            // reports 0.
            EXPECT_EQ(item->param1(), i == 1 ? 1 : 0) << i;
        }
    }
    // The whole log is read into one string so that each expected frame can be searched as a
    // complete line.
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const std::string frames = text.str();
    // Each frame must appear as a whole line, with its direction prefix, space-separated hex bytes
    // and a trailing newline. This Recv frame is the same connect frame that ExamEngineTest
    // expects the engine to send.
    EXPECT_NE(frames.find("Recv: 5A 04 00 10 01 00 0C 22 38 4E 37\n"), std::string::npos) << frames;
    EXPECT_NE(frames.find("Send: 5A 01 01 10 01 00 01 EC\n"), std::string::npos) << frames;
    EXPECT_NE(frames.find("Recv: 5A 00 01 81 00 00 7E\n"), std::string::npos) << frames;
    std::filesystem::remove(log);
}

}  // namespace
}  // namespace absorbix
