// The core tests' main: the programs register the simulated instrument as a
// port kind, and so do the tests, before any of them creates a port.

#include <gtest/gtest.h>

#include "emulator/sim_port.h"

int main(int argc, char** argv) {
    absorbix::sim::RegisterSimulatedPort();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
