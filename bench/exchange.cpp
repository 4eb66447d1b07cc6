// Frame exchanges through the exam engine against the emulator.
//
// wire: 1000 %T exchanges with the emulator pacing every byte at 57600 baud;
//       prints measured time / pure wire time (goal: at most 1.05).
// fast: the same exchanges with answers at once; prints the engine's own
//       overhead per exchange.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "emulator/sim_port.h"
#include "instrument/exam.h"
#include "instrument/recording_owner.h"
#include "instrument/serial_port.h"

using namespace absorbix;

namespace {

class PercentTRun : public TExam {
public:
    using TExam::TExam;
    void Fill(int n) {
        ClearQueue();
        TExamCmd c;
        Protocol.MakePercentT(c);
        for (int i = 0; i < n; ++i) Enqueue(c);
    }
};

std::shared_ptr<TInstrumentRec> Instrument() {
    auto profile = std::make_shared<TInstrumentTypeParameter>();
    profile->TypeID = 40;
    profile->AutoCell = true;
    auto rec = std::make_shared<TInstrumentRec>();
    rec->Profile = profile;
    rec->LinkByte = 1;
    return rec;
}

double RunExchanges(const char* port, int n) {
    RecordingOwner owner;
    PercentTRun run(std::shared_ptr<SerialPort>(CreateSerialPort(port)), Instrument(), &owner);
    run.Fill(n);
    const auto t0 = std::chrono::steady_clock::now();
    if (!run.Start()) return -1;
    if (!owner.waitFor(WM_EXAM_DONE, std::chrono::minutes(2))) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

constexpr int kExchanges = 1000;
// A %T command is 7 bytes, its answer 13; 10 bits a byte at 57600 baud.
constexpr double kWireSecondsPerExchange = (7 + 13) * 10.0 / 57600.0;

void BM_PercentTWire(benchmark::State& state) {
    for (auto _ : state) {
        const double s = RunExchanges("sim:model=40,timing=wire,noise=0", kExchanges);
        state.SetIterationTime(s);
        const double ratio = s / (kExchanges * kWireSecondsPerExchange);
        state.counters["ratio_to_wire"] = ratio;
        std::printf("wire timing: %d exchanges in %.3f s, pure wire time %.3f s, ratio %.3f (goal <= 1.05)\n",
                    kExchanges, s, kExchanges * kWireSecondsPerExchange, ratio);
    }
}
BENCHMARK(BM_PercentTWire)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PercentTFast(benchmark::State& state) {
    for (auto _ : state) {
        const double s = RunExchanges("sim:model=40,timing=fast,noise=0", kExchanges);
        state.SetIterationTime(s);
        state.counters["us_per_exchange"] = s / kExchanges * 1e6;
        std::printf("fast timing: %.1f us per exchange (engine + emulator, no wire)\n", s / kExchanges * 1e6);
    }
}
BENCHMARK(BM_PercentTFast)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    absorbix::sim::RegisterSimulatedPort();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
