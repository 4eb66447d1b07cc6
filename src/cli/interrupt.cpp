/*
 * Records SIGINT or SIGTERM in a flag that Interrupted reads.
 */
#include "cli/interrupt.h"

#include <csignal>

namespace absorbix::cli {
namespace {
volatile std::sig_atomic_t g_interrupted = 0;
extern "C" void OnSignal(int) { g_interrupted = 1; }
}  // namespace

void InstallInterruptHandler() {
    // The flags stay zero, so without SA_RESTART a blocking read or poll returns EINTR.
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

bool Interrupted() { return g_interrupted != 0; }

}  // namespace absorbix::cli
