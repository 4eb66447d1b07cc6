// What the run journal costs a scan, as a ratio against the same scan
// without a journal, measured in the same run:
//   journal_ratio    a 450-550 nm scan at 1 nm on the emulator with wire
//                    timing, with its journal in a Temp folder, over the same
//                    scan without one just before or after it: the median of
//                    seven such pairs; goal <= 1.01
//   bytes_per_point  the journal's size at the scan's last point over its
//                    points (the header included)
#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <algorithm>
#include <vector>

#include "emulator/sim_port.h"
#include "instrument/recording_owner.h"
#include "modes/spectrum/spectrum_exam.h"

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

constexpr int kPoints = 101;
constexpr int kPairs = 7;

// Seconds of one scan; with a journal folder, `bytes` gets the journal's
// size at the last point.
double Scan(const QString& journalFolder, qint64* bytes) {
    RecordingOwner owner;
    std::shared_ptr<SerialPort> port(CreateSerialPort("sim:model=70,timing=wire,cells=holmium"));
    TSpectrumExam exam(port, Instrument(), &owner);
    exam.SetJournalFolder(journalFolder);
    std::atomic<int> points{0};
    owner.setListener([&](const ExamMessage& m) {
        if (m.id == WM_EXAM_POINT && ++points == kPoints && bytes) *bytes = QFileInfo(exam.JournalPath()).size();
    });
    TSpectrumExamParam p = exam.GetParam();
    p.WaveMin = 4500;
    p.WaveMax = 5500;
    p.Stepping = 10;
    p.ReferCellNo = 0;
    p.SampleCell = 1;
    exam.SetParam(p);
    exam.SetRunOption(1);
    const auto t0 = std::chrono::steady_clock::now();
    if (!exam.Start() || !owner.waitFor(WM_EXAM_DONE, std::chrono::minutes(2))) return -1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    exam.Release();
    return points == kPoints ? seconds : -1;
}

void BM_JournalCost(benchmark::State& state) {
    QTemporaryDir home;
    const QString temp = home.filePath("Temp");
    for (auto _ : state) {
        std::vector<double> ratios;
        double with = 0;
        qint64 bytes = 0;
        // Pairs of neighbouring scans share whatever else the machine does;
        // the order alternates, so neither kind always goes first.
        for (int i = 0; i < kPairs; ++i) {
            const bool journalFirst = i % 2 == 1;
            const double b0 = journalFirst ? Scan(temp, &bytes) : 0;
            const double a = Scan(QString(), nullptr);
            const double b = journalFirst ? b0 : Scan(temp, &bytes);
            if (a < 0 || b < 0) {
                state.SkipWithError("a scan did not finish");
                return;
            }
            ratios.push_back(b / a);
            with += b;
        }
        std::sort(ratios.begin(), ratios.end());
        state.SetIterationTime(with / kPairs);
        state.counters["journal_ratio"] = ratios[ratios.size() / 2];
        state.counters["bytes_per_point"] = double(bytes) / kPoints;
    }
}
BENCHMARK(BM_JournalCost)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    absorbix::sim::RegisterSimulatedPort();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
