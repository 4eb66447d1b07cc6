// Spectrum scan and processing speed, as ratios against a baseline measured
// in the same run:
//   wire_ratio   a 190-1100 nm scan at 1 nm on the emulator with wire timing,
//                over the pure wire time of every frame exchanged (10 bits per
//                byte at 57600 baud); goal <= 1.05
//   *_ratio      peak picking and each conversion of a 10,000-point spectrum,
//                over one pass that copies the values
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "emulator/sim_port.h"
#include "instrument/recording_owner.h"
#include "modes/spectrum/spectrum_exam.h"
#include "instrument/korvel_binding.h"

using namespace absorbix;

namespace {

std::shared_ptr<TInstrumentRec> Instrument() {
    auto profile = std::make_shared<TInstrumentTypeParameter>();
    profile->TypeID = 70;
    profile->AutoCell = true;
    profile->CellCount = 6;
    profile->WaveMin = 190;
    profile->WaveMax = 1100;
    auto rec = std::make_shared<TInstrumentRec>();
    rec->Profile = profile;
    rec->LinkByte = 1;
    rec->setStatus(isReady);
    return rec;
}

// Bytes of every frame the queue exchanges: each command frame and its answer.
long WireBytes(const std::vector<TExamCmd>& queue) {
    TProtocol protocol;
    long bytes = 0;
    for (const TExamCmd& c : queue) {
        const CmdKindInfo* info = FindCmdKind(c.kind());
        if (!info || info->wireCode < 0) continue;
        uint8_t frame[kMaxFrameLength]{};
        bytes += protocol.BuildFrame(c, 1, frame) + info->answerLength;
    }
    return bytes;
}

void BM_WireScan(benchmark::State& state) {
    for (auto _ : state) {
        RecordingOwner owner;
        std::shared_ptr<SerialPort> port(CreateSerialPort("sim:model=70,timing=wire,cells=holmium"));
        TSpectrumExam exam(port, Instrument(), &owner);
        TSpectrumExamParam p = exam.GetParam();
        p.WaveMin = 1900;
        p.WaveMax = 11000;
        p.Stepping = 10;
        p.ReferCellNo = 0;
        p.SampleCell = 1;
        exam.SetParam(p);
        exam.SetRunOption(1);
        exam.BuildQueue();
        const long bytes = WireBytes(exam.QueueSnapshot());
        exam.ClearQueue();
        const auto t0 = std::chrono::steady_clock::now();
        if (!exam.Start()) {
            state.SkipWithError("cannot open the emulator");
            return;
        }
        if (!owner.waitFor(WM_EXAM_DONE, std::chrono::minutes(2))) {
            state.SkipWithError("the scan did not finish");
            return;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double wire = bytes * 10.0 / 57600.0;
        state.SetIterationTime(seconds);
        state.counters["wire_s"] = wire;
        state.counters["wire_ratio"] = seconds / wire;
        exam.Release();
    }
}
BENCHMARK(BM_WireScan)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// A 10,000-point E-mode spectrum with bands on a slope.
struct Spectrum {
    TSpectrumExamParam param;
    TExamPointList points;
    Spectrum() {
        param.ResultType = dmEnergy;
        param.WaveMin = 2000;
        param.Stepping = 1;
        for (int i = 0; i < 10000; ++i) {
            TExamPoint p;
            p.X = static_cast<int16_t>(2000 + i);
            p.Ratio = float(1 + 0.0001 * i + std::sin(i * 0.01) + 0.5 * std::exp(-std::pow((i % 700 - 350) / 20.0, 2)));
            points.push_back(p);
        }
    }
};

template <class F>
double TimeOf(F&& f, int reps) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / reps;
}

void BM_Processing(benchmark::State& state) {
    setenv(KorvelBinding::kLibDirVariable, ABSORBIX_LIB_DIR, 0);
    Spectrum s;
    TSpectrumExam exam(nullptr, Instrument(), nullptr);
    const int reps = 20;
    for (auto _ : state) {
        TExamPointList target;
        // Baseline: one pass that copies the values.
        const double copy = TimeOf(
            [&] {
                target = s.points;
                benchmark::DoNotOptimize(target.data());
            },
            reps);
        auto ratio = [&](const char* name, auto&& op) {
            state.counters[name] = TimeOf(op, reps) / copy;
        };
        ratio("peaks_ratio", [&] { exam.PickPeaks(0, 2, 1.5, 5, s.param, s.points); });
        TSpectrumExamParam absParam = s.param;
        absParam.ResultType = dmAbs;  // E spectra have no Abs/T% counterpart
        ratio("abst_ratio", [&] { exam.ConvertAbsT(absParam, s.points, target); });
        ratio("log_ratio", [&] { exam.ConvertLog(s.param, s.points, target); });
        ratio("reciprocal_ratio", [&] { exam.ConvertReciprocal(s.param, s.points, target); });
        ratio("smooth_ratio", [&] { exam.SmoothSpectrum(s.param, s.points, target); });
        ratio("derivative4_ratio", [&] { exam.DeriveSpectrum(s.param, s.points, target, 0.1, 2, 4); });
    }
}
BENCHMARK(BM_Processing)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    absorbix::sim::RegisterSimulatedPort();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
