// Saving and loading a 10,000-point data file through TExamFile, each timed
// against a plain fwrite/fread of the same number of bytes measured in the
// same iteration. The "ratio" counter is data-file time / baseline time.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <vector>

#include "records/exam_data.h"
#include "records/exam_file.h"

using namespace absorbix;

namespace {

// Every file in both benchmarks holds this many points, and the load benchmark checks the count it
// reads back against it.
constexpr int kPoints = 10000;

// These defaults are the parameter values written by every save. The fields follow the order in
// which WriteParamBlock emits them.
struct BenchParam {
    uint8_t ResultType = 0;
    int32_t WaveMin = 1900;
    int32_t WaveMax = 11000;
    float ResultMin = -0.01f;
    uint16_t Stepping = 10;
    QString Title = QStringLiteral("bench");
};

// A plain-mode file with a small parameter block, shaped like the spectrum
// file's.
class BenchFile : public TExamFileOf<BenchParam> {
public:
    using TExamFileOf::TExamFileOf;
    // This is the parameter block size reported to the base class. It is a constant 64 whatever
    // the Title's length.
    uint32_t GetParamSize() const override { return 64; }

protected:
    // Fields go out in a fixed order and width, and ReadParamBlock must read them back in the same
    // order and widths. Otherwise every later field and the point data would be read from the
    // wrong offsets. ResultType is widened to 2 bytes, and WaveMin and WaveMax pass their
    // two's-complement bits through uint32.
    void WriteParamBlock(const BenchParam& p) override {
        WriteInt(p.ResultType, 2);
        WriteInt(static_cast<uint32_t>(p.WaveMin), 4);
        WriteInt(static_cast<uint32_t>(p.WaveMax), 4);
        WriteSingle(p.ResultMin);
        WriteInt(p.Stepping, 2);
        WriteString(p.Title);
    }
    // This mirrors WriteParamBlock. The narrowing casts keep the low 8 bits of ResultType, and the
    // int32 casts bring back negative wavelengths.
    void ReadParamBlock(BenchParam& p) override {
        p.ResultType = static_cast<uint8_t>(ReadInt(2));
        p.WaveMin = static_cast<int32_t>(ReadInt(4));
        p.WaveMax = static_cast<int32_t>(ReadInt(4));
        p.ResultMin = ReadSingle();
        p.Stepping = static_cast<uint16_t>(ReadInt(2));
        p.Title = ReadString();
    }
};

// The points are deterministic and identical in every call. For example, i = 9999 gives X = 11899,
// Reference = 1.9999 and Sample = 0.59999, so Ratio is about 0.3. X stays well inside int16.
TExamPointList MakePoints() {
    TExamPointList points(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        TExamPoint& p = points[static_cast<size_t>(i)];
        p.X = static_cast<int16_t>(1900 + i);
        p.GainA = 3;
        p.GainB = 4;
        p.Reference = 1.0f + i * 1e-4f;
        p.Sample = 0.5f + i * 1e-5f;
        p.Ratio = p.Sample / p.Reference;
    }
    return points;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// This times the open, write and close of the baseline bytes. It returns 0 when the file cannot be
// opened, which adds nothing to the baseline sum.
double FwriteSeconds(const std::string& path, const std::vector<char>& bytes) {
    const auto t0 = std::chrono::steady_clock::now();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return Seconds(t0, std::chrono::steady_clock::now());
}

// This reads into the caller's buffer, which is sized to the saved file. DoNotOptimize keeps the
// byte count alive so the read is not dropped.
double FreadSeconds(const std::string& path, std::vector<char>& bytes) {
    const auto t0 = std::chrono::steady_clock::now();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    const size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    benchmark::DoNotOptimize(n);
    return Seconds(t0, std::chrono::steady_clock::now());
}

// baseline_us is the mean baseline per iteration in microseconds. ratio compares the summed times:
// for example, 120 µs of file time against 40 µs of baseline gives 3. A zero baseline gives a
// ratio of 0 instead of a division by zero.
void Report(benchmark::State& state, double fileSeconds, double baseSeconds) {
    state.counters["baseline_us"] = benchmark::Counter(baseSeconds * 1e6 / state.iterations());
    state.counters["ratio"] = baseSeconds > 0 ? fileSeconds / baseSeconds : 0;
}

// A first save fixes the file's size, so the fwrite baseline writes exactly that many filler
// bytes. It writes them to its own base.bin. Only the save time goes to SetIterationTime, so the
// reported time excludes the baseline.
void BM_SaveVsFwrite(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.std"));
    const std::string basePath = QDir(dir.path()).filePath(QStringLiteral("base.bin")).toStdString();
    auto data = std::make_unique<TExamData>(0);
    BenchFile file(&data);
    file.SetParams(BenchParam{});
    const TExamPointList points = MakePoints();
    file.SaveToFile(path, points);
    const std::vector<char> bytes(static_cast<size_t>(QFileInfo(path).size()), 'x');

    double fileSeconds = 0, baseSeconds = 0;
    for (auto _ : state) {
        baseSeconds += FwriteSeconds(basePath, bytes);
        const auto t0 = std::chrono::steady_clock::now();
        file.SaveToFile(path, points);
        const double s = Seconds(t0, std::chrono::steady_clock::now());
        fileSeconds += s;
        state.SetIterationTime(s);
    }
    Report(state, fileSeconds, baseSeconds);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_LoadVsFread(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.std"));
    auto data = std::make_unique<TExamData>(0);
    BenchFile file(&data);
    file.SetParams(BenchParam{});
    file.SaveToFile(path, MakePoints());
    std::vector<char> bytes(static_cast<size_t>(QFileInfo(path).size()));
    // The baseline reads the very file the loader reads, so both read the same bytes from the same
    // file.
    const std::string basePath = path.toStdString();

    double fileSeconds = 0, baseSeconds = 0;
    for (auto _ : state) {
        baseSeconds += FreadSeconds(basePath, bytes);
        // The data is cleared before each load so that earlier iterations' points cannot add up.
        // The count check after the loop relies on this.
        data->Clear();
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = file.LoadFromFile(path);
        const double s = Seconds(t0, std::chrono::steady_clock::now());
        benchmark::DoNotOptimize(ok);
        fileSeconds += s;
        state.SetIterationTime(s);
    }
    // A failed or appending load leaves a count other than kPoints, and that marks the run as an
    // error.
    if (data->Points.size() != static_cast<size_t>(kPoints)) state.SkipWithError("wrong number of points loaded");
    Report(state, fileSeconds, baseSeconds);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// With manual time, the reported time is only the TExamFile save or load.
BENCHMARK(BM_SaveVsFwrite)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadVsFread)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
