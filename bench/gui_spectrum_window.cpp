// Spectrum window speed, as ratios against a baseline measured in the same
// run (offscreen):
//   point_ratio  one WM_EXAM_POINT handled by the window (plot, table row,
//                status line) over appending the same point to a bare
//                QCustomPlot graph with a queued replot; 10,000 points, the
//                event loop turning every 100 points in both
//   load_ratio   loading a 10,000-point .std into a new window and drawing it
//                over reading the same file's bytes
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <map>
#include <qcustomplot.h>

#include "modes/spectrum/window/form_spectrum_scan.h"
#include "modes/spectrum/spectrum_record_file.h"
#include "records/exam_data.h"
#include "kit/measurement_plot.h"
#include "kit/message_box.h"

using namespace absorbix;

namespace {

constexpr int kPoints = 10000;
// Record fills this and main reads it after all benchmarks have run. A benchmark filtered out by
// the command line leaves no entry, so its ratio prints as NAN.
std::map<std::string, double> g_seconds;  // per iteration, by benchmark

// The instrument is built once and shared by every window. It is ready, with a 190–1100 nm range.
ModeWindowContext Context() {
    static auto instrument = [] {
        auto profile = std::make_shared<TInstrumentTypeParameter>();
        profile->TypeID = 70;
        profile->WaveMin = 190;
        profile->WaveMax = 1100;
        auto rec = std::make_shared<TInstrumentRec>();
        rec->Profile = profile;
        rec->setStatus(isReady);
        return rec;
    }();
    ModeWindowContext ctx;
    ctx.instrument = instrument;
    return ctx;
}

// The values stay between 0.5 and 2.5, inside the bare plot's 0–4 y range.
double Value(int i) { return std::sin(i * 0.01) + 1.5; }

ExamMessage Point(int i) {
    ExamMessage m;
    m.id = WM_EXAM_POINT;
    // The wavelength is in tenths of a nm, so i = 9999 gives 11899, which is 1189.9 nm. lParam is
    // the value times 1e5, so i = 0 gives 150000.
    m.wParam = 1900 + i;  // 190.0 nm on, 0.1 nm apart
    m.lParam = static_cast<int64_t>(Value(i) * 100000.0);
    m.value = Value(i);
    m.index = i;
    return m;
}

// The run's data as a scan leaves it: the window takes each point from there.
void FillRunPoints(TFormSpectrumScan& w) {
    // The data's lock is held for the whole resize and fill. Ratio is 10^-Value, the transmittance
    // whose absorbance is Value.
    TExamData& data = *w.Exam().Data;
    auto l = data.lock();
    data.Points.resize(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        data.Points[size_t(i)].X = static_cast<int16_t>(1900 + i);
        data.Points[size_t(i)].Ratio = static_cast<float>(std::pow(10.0, -Value(i)));
    }
}

// This stores the mean seconds per iteration under the benchmark's name.
void Record(benchmark::State& state, const char* name, double seconds) {
    g_seconds[name] = seconds / static_cast<double>(state.iterations());
}

// OpenPage comes before the run data is filled. FlushRows and the last processEvents fall inside
// the timed part, so buffered table rows and pending repaints count toward the window's time.
void BM_WindowPoints(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        TFormSpectrumScan w(Context());
        w.resize(1000, 700);
        w.show();
        w.OpenPage();
        FillRunPoints(w);
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kPoints; ++i) {
            w.DeliverMessage(Point(i));
            if (i % 100 == 99) QApplication::processEvents();
        }
        w.Current()->FlushRows();
        QApplication::processEvents();
        total += t.nsecsElapsed() / 1e9;
    }
    Record(state, "window_points", total);
}

// The x value is divided by 10 to turn tenths of a nm into nm. The axes are set once, and queued
// replots only draw when the event loop turns.
void BM_BarePlotPoints(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        QCustomPlot plot;
        plot.resize(1000, 420);
        plot.show();
        QCPGraph* g = plot.addGraph();
        g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, Qt::blue, 3));
        plot.xAxis->setRange(190, 1100);
        plot.yAxis->setRange(0, 4);
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kPoints; ++i) {
            const ExamMessage m = Point(i);
            g->addData(m.wParam / 10.0, m.value);
            plot.replot(QCustomPlot::rpQueuedReplot);
            if (i % 100 == 99) QApplication::processEvents();
        }
        QApplication::processEvents();
        total += t.nsecsElapsed() / 1e9;
    }
    Record(state, "bare_points", total);
}

// The static directory and name mean the file is written once, on the first call, and then shared
// by the load and read benchmarks. The directory lives until the program exits. WaveMax = 1900 +
// 9999 with Stepping 1 spans exactly kPoints points.
QString StdFile() {
    static QTemporaryDir dir;
    static QString name;
    if (!name.isEmpty()) return name;
    name = dir.filePath("bench.std");
    TSpectrumRecord record;
    TSpectrumExamParam& p = record.Param;
    p.WaveMin = 1900;
    p.WaveMax = 1900 + kPoints - 1;
    p.Stepping = 1;
    record.Points.resize(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        TExamPoint& point = record.Points[size_t(i)];
        point.X = static_cast<int16_t>(1900 + i);
        point.Reference = 1000;
        point.Sample = 500;
        point.Ratio = static_cast<float>(std::pow(10.0, -Value(i)));
    }
    SaveSpectrumRecord(name, record);
    return name;
}

// After LoadFile, the loop turns the event loop until the window has a current page holding every
// row. The final immediate replot forces the draw inside the timed part.
void BM_WindowLoad(benchmark::State& state) {
    const QString file = StdFile();
    double total = 0;
    for (auto _ : state) {
        TFormSpectrumScan w(Context());
        w.resize(1000, 700);
        w.show();
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        w.LoadFile(file);
        while (!w.Current() || w.Current()->RowCount() < kPoints) QApplication::processEvents();
        w.Current()->FlushRows();
        w.Current()->Plot->replot(QCustomPlot::rpImmediateRefresh);
        total += t.nsecsElapsed() / 1e9;
    }
    Record(state, "window_load", total);
}

// This opens and reads the same file whole; DoNotOptimize keeps the read result alive. It runs 50
// iterations against the others' 3 because each pass is far shorter.
void BM_ReadBytes(benchmark::State& state) {
    const QString file = StdFile();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll());
        total += t.nsecsElapsed() / 1e9;
    }
    Record(state, "read_bytes", total);
}

BENCHMARK(BM_WindowPoints)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BarePlotPoints)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WindowLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform is used unless the caller has already set one.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    SetMessageBoxRecording(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The lambda gives NAN when either entry is missing or the baseline is 0. count is checked
    // before operator[] so the check does not insert entries.
    const auto ratio = [](const char* a, const char* b) {
        return g_seconds.count(a) && g_seconds.count(b) && g_seconds[b] > 0 ? g_seconds[a] / g_seconds[b] : NAN;
    };
    // Per-point microseconds are per-iteration seconds / 10000 × 1e6.
    std::printf("point_ratio %.2f  (window %.2f us/point, bare plot %.2f us/point)\n",
                ratio("window_points", "bare_points"), g_seconds["window_points"] / kPoints * 1e6,
                g_seconds["bare_points"] / kPoints * 1e6);
    std::printf("load_ratio %.1f  (load and draw %.1f ms, read bytes %.3f ms)\n", ratio("window_load", "read_bytes"),
                g_seconds["window_load"] * 1e3, g_seconds["read_bytes"] * 1e3);
    return 0;
}
