// Kinetics window cost over long runs, as ratios against a bare plot fed
// the same points in the same run (offscreen). A run of one hour at 1 s
// intervals brings 3,601 points; 4 hours 14,401:
//   point_ratio   one WM_EXAM_POINT handled by the window (record, plot
//                 point, growing time axis, table row, status line) over
//                 appending it to a bare QCustomPlot graph with a queued
//                 replot, the event loop turning after every point as it
//                 does between readings
//   memory_ratio  heap held per point by the window over that of the bare
//                 plot (the window keeps the measured point, the plot point
//                 and a table row; a leak per point or per replot shows here)
//   growth        per-point cost of the long run over that of the hour: near
//                 1 when handling a point does not grow with the page
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cmath>
#include <cstdlib>
#include <map>
#include <qcustomplot.h>

#include "kit/message_box.h"
#include "modes/kinetics/window/form_kinetics_scan.h"
#include "records/exam_data.h"

using namespace absorbix;

namespace {

struct Cost {
    double seconds = 0;  // per point
    double bytes = 0;    // heap per point
};
std::map<std::string, Cost> g_cost;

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

// NADH at 340 nm: an absorbance falling slowly with a little ripple.
double Value(int i) { return 1.2 - 0.0002 * i + 0.001 * std::sin(i * 0.1); }

double HeapInUse() { return static_cast<double>(mallinfo2().uordblks); }

ExamMessage Point(int i) {
    ExamMessage m;
    m.id = WM_EXAM_POINT;
    m.wParam = i;  // seconds
    m.lParam = static_cast<int64_t>(Value(i) * 100000.0);
    m.value = Value(i);
    m.index = i;
    return m;
}

void Record(benchmark::State& state, const std::string& name, double seconds, double bytes, int points) {
    const double n = static_cast<double>(state.iterations()) * points;
    g_cost[name] = {seconds / n, bytes / n};
}

void BM_WindowPoints(benchmark::State& state) {
    const int points = static_cast<int>(state.range(0));
    double total = 0, bytes = 0;
    for (auto _ : state) {
        TFormKineticsScan w(Context());
        w.resize(1000, 700);
        w.show();
        TKineticsExamParam p = w.Exam().GetParam();
        p.TimeInternal = 1;
        p.TimeCount = 3600;  // the axis grows past an hour for the longer run
        p.WaveLength = 3400;
        w.ApplyParam(p);
        {
            TExamData& data = *w.Exam().Data;
            auto l = data.lock();
            data.Points.resize(static_cast<size_t>(points));
            for (int i = 0; i < points; ++i) {
                data.Points[size_t(i)].Time = static_cast<float>(i);
                data.Points[size_t(i)].Ratio = static_cast<float>(std::pow(10.0, -Value(i)));
            }
        }
        QApplication::processEvents();
        const double heap = HeapInUse();
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < points; ++i) {
            w.DeliverMessage(Point(i));
            QApplication::processEvents();
        }
        total += t.nsecsElapsed() / 1e9;
        bytes += HeapInUse() - heap;
    }
    Record(state, "window_" + std::to_string(points), total, bytes, points);
}

void BM_BarePlotPoints(benchmark::State& state) {
    const int points = static_cast<int>(state.range(0));
    double total = 0, bytes = 0;
    for (auto _ : state) {
        QCustomPlot plot;
        plot.resize(1000, 420);
        plot.show();
        QCPGraph* g = plot.addGraph();
        g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, Qt::blue, 3));
        plot.xAxis->setRange(0, 3600);
        plot.yAxis->setRange(0, 2);
        QApplication::processEvents();
        const double heap = HeapInUse();
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < points; ++i) {
            const ExamMessage m = Point(i);
            g->addData(m.wParam, m.value);
            plot.replot(QCustomPlot::rpQueuedReplot);
            QApplication::processEvents();
        }
        total += t.nsecsElapsed() / 1e9;
        bytes += HeapInUse() - heap;
    }
    Record(state, "bare_" + std::to_string(points), total, bytes, points);
}

BENCHMARK(BM_WindowPoints)->Arg(3601)->Arg(14401)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BarePlotPoints)->Arg(3601)->Arg(14401)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    SetMessageBoxRecording(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* n : {"3601", "14401"}) {
        const Cost w = g_cost["window_" + std::string(n)];
        const Cost b = g_cost["bare_" + std::string(n)];
        std::printf("%s points: point_ratio %.2f (window %.1f us/point, bare plot %.1f us/point)  "
                    "memory_ratio %.2f (window %.0f B/point, bare plot %.0f B/point)\n",
                    n, b.seconds > 0 ? w.seconds / b.seconds : NAN, w.seconds * 1e6, b.seconds * 1e6,
                    b.bytes > 0 ? w.bytes / b.bytes : NAN, w.bytes, b.bytes);
    }
    const Cost hour = g_cost["window_3601"];
    const Cost four = g_cost["window_14401"];
    std::printf("growth %.2f (per-point cost of 4 hours over that of 1 hour)\n",
                hour.seconds > 0 ? four.seconds / hour.seconds : NAN);
    return 0;
}
