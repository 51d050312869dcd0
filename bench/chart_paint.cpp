// Cost of one logger line's worth of chart work on the Cone page: a point on each bound series,
// paging of the depth axes, and a repaint of the whole page at 1600 x 900, at short and long
// soundings. The figure must not grow with the number of points already drawn.
#include "record/CPTclass.h"
#include "views/DepthCharts.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

struct ConeWindow
{
    TConePage cone;
    TMagnetometerPage mag;
    TDepthCharts charts {&cone, &mag};
    TCpt sounding;
    std::vector<TSignal *> bound;

    explicit ConeWindow(int Points)
    {
        charts.ASounding = &sounding;
        for (TSignalIdent ident : {TSignalIdent::qc, TSignalIdent::fs, TSignalIdent::u2,
                 TSignalIdent::Rf, TSignalIdent::i_res}) {
            auto s = std::make_shared<TSignal>();
            s->FSignalIdent = ident;
            sounding.FSignalList.push_back(s);
            bound.push_back(s.get());
        }
        charts.ConnectSignalsToChart(false, false);
        charts.Set5mInterval();
        cone.resize(1600, 900);
        for (int i = 0; i < Points; ++i)
            addLine(i);
    }

    // The chart part of one depth step at cm centimetres.
    void addLine(int cm)
    {
        const double length = cm / 100.0;
        for (std::size_t k = 0; k < bound.size(); ++k)
            bound[k]->ChartValueAdd(length, 1 + std::sin(cm * 0.01 + double(k)));
        charts.SetChartDepth(length);
    }
};

void BM_ChartLine(benchmark::State &State)
{
    const int points = int(State.range(0));
    ConeWindow window(points);
    QImage image(QSize(1600, 900), QImage::Format_ARGB32_Premultiplied);
    int cm = points;
    for (auto _ : State) {
        window.addLine(cm++);
        QPainter painter(&image);
        window.cone.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    State.counters["points_per_series"] = points;
}
BENCHMARK(BM_ChartLine)->Arg(100)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
