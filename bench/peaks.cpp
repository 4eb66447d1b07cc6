// Peak detection through the KORVEL library (loaded with dlopen as the program
// does) on curves of 10,000 and 1,000,000 points, each against a plain
// baseline measured in the same run: one pass over the same array computing a
// 5-point moving sum. Prints detection time / baseline time per size.

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "korvel/korvel_api.h"

namespace {

struct Korvel {
    korvel_api::AddDoubleDataFn add = nullptr;
    korvel_api::DetectPeaksFn detect = nullptr;
    bool ok() const { return add && detect; }
};

const Korvel& Library() {
    static const Korvel k = [] {
        Korvel r;
        void* h = dlopen(ABSORBIX_LIB_DIR "/libKORVEL.so", RTLD_NOW | RTLD_LOCAL);
        if (h == nullptr) h = dlopen("libKORVEL.so", RTLD_NOW | RTLD_LOCAL);
        if (h == nullptr) return r;
        r.add = reinterpret_cast<korvel_api::AddDoubleDataFn>(dlsym(h, "CAddDoubleData"));
        r.detect = reinterpret_cast<korvel_api::DetectPeaksFn>(dlsym(h, "CDetectPeaks"));
        return r;
    }();
    return k;
}

// A spectrum-like curve: bands every ~200 points on a sloping base with a
// little deterministic noise.
std::vector<double> Curve(std::size_t n) {
    std::vector<double> y(n);
    uint32_t seed = 12345;
    for (std::size_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double noise = (static_cast<double>(seed >> 8) / 16777216.0 - 0.5) * 0.002;
        const double x = static_cast<double>(i);
        y[i] = 0.2 + 1e-6 * x + 0.5 * std::pow(std::sin(x * 3.14159265 / 200), 8) + noise;
    }
    return y;
}

void BM_MovingSum5(benchmark::State& state) {
    const auto y = Curve(static_cast<std::size_t>(state.range(0)));
    std::vector<double> out(y.size());
    for (auto _ : state) {
        double s = y[0] + y[1] + y[2] + y[3] + y[4];
        out[2] = s;
        for (std::size_t i = 5; i < y.size(); ++i) {
            s += y[i] - y[i - 5];
            out[i - 2] = s;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void BM_DetectPeaks(benchmark::State& state) {
    const Korvel& k = Library();
    if (!k.ok()) {
        state.SkipWithError("libKORVEL.so not found; build the KORVEL target");
        return;
    }
    const auto y = Curve(static_cast<std::size_t>(state.range(0)));
    k.add(y.data(), static_cast<int32_t>(y.size()));
    const auto width = static_cast<int32_t>(state.range(1));
    int32_t found = 0;
    for (auto _ : state) {
        found = k.detect(0, 0.5, width);
        benchmark::DoNotOptimize(found);
    }
    state.counters["peaks"] = found;
}

BENCHMARK(BM_MovingSum5)->Arg(10'000)->Arg(1'000'000);
BENCHMARK(BM_DetectPeaks)->Args({10'000, 10})->Args({1'000'000, 10})->Args({1'000'000, 200});

// Console output as usual, and the time per iteration of every run kept for
// the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    struct Pair {
        const char* detect;
        const char* baseline;
    };
    const Pair pairs[] = {{"BM_DetectPeaks/10000/10", "BM_MovingSum5/10000"},
                          {"BM_DetectPeaks/1000000/10", "BM_MovingSum5/1000000"},
                          {"BM_DetectPeaks/1000000/200", "BM_MovingSum5/1000000"}};
    std::printf("\nPeak detection time / 5-point moving sum time (same run):\n");
    for (const Pair& p : pairs) {
        const auto d = reporter.times.find(p.detect);
        const auto b = reporter.times.find(p.baseline);
        if (d == reporter.times.end() || b == reporter.times.end() || b->second <= 0) continue;
        std::printf("  %-28s %8.1f\n", p.detect, d->second / b->second);
    }
    return 0;
}
