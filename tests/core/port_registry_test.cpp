// The port registry: names of a registered kind go to its creator with the
// current instrument; a kind nobody registered fails to open, saying why.

#include <gtest/gtest.h>

#include "emulator/sim_port.h"
#include "instrument/instrument_profile.h"
#include "instrument/port_registry.h"
#include "instrument/serial_port.h"

using namespace absorbix;

namespace {

// The test main registers "sim"; each test leaves it registered.
class PortRegistryTest : public ::testing::Test {
protected:
    void TearDown() override { sim::RegisterSimulatedPort(); }
};

TEST_F(PortRegistryTest, UnregisteredSimFailsWithClearError) {
    UnregisterPortKind("sim");
    for (const char* name : {"sim", "sim:model=40"}) {
        auto port = CreateSerialPort(name);
        ASSERT_NE(port, nullptr) << name;
        EXPECT_FALSE(port->open()) << name;
        EXPECT_FALSE(port->isOpen());
        EXPECT_NE(port->errorText().find("no port of kind \"sim\""), std::string::npos) << port->errorText();
        EXPECT_NE(port->errorText().find(name), std::string::npos) << port->errorText();
    }
    const auto kinds = RegisteredPortKinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "sim"), 0);
}

TEST_F(PortRegistryTest, RegisteredSimOpensAndDevicePathsStayTermios) {
    const auto kinds = RegisteredPortKinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "sim"), 1);
    auto port = CreateSerialPort("sim");
    ASSERT_TRUE(port->open()) << port->errorText();
    EXPECT_TRUE(port->isOpen());
    EXPECT_GE(port->pollFd(), 0);
    port->close();

    // A device path never reaches a creator, even one whose kind matches.
    auto device = CreateSerialPort("/dev/absorbix-no-such-port");
    EXPECT_FALSE(device->open());
    EXPECT_EQ(device->errorText().find("no port of kind"), std::string::npos) << device->errorText();
}

TEST_F(PortRegistryTest, CreatorGetsNameAndCurrentProfile) {
    TPortRequest seen;
    int calls = 0;
    RegisterPortKind("probe", [&](const TPortRequest& r) {
        seen = r;
        ++calls;
        return CreateSerialPort("/dev/absorbix-no-such-port");
    });
    TInstrumentTypeParameter profile;
    profile.TypeID = 70;
    auto port = CreateSerialPort(TPortRequest{"probe:x=1", &profile, 4711});
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen.name, "probe:x=1");
    EXPECT_EQ(seen.profile, &profile);
    EXPECT_EQ(seen.serialNo, 4711);
    CreateSerialPort("probe");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seen.profile, nullptr);
    UnregisterPortKind("probe");
}

}  // namespace
