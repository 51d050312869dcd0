// Cost of one logger line's worth of chart work on the Cone page: a point on each bound series,
// paging of the depth axes, a new speed and inclination, and what the page then paints on the
// screen (charts over the bottom panel with the speed gauge and the inclination target, 1600 x
// 900): the line's 50 ms pass on the program's clock, the charts' coalesced repaints fall due,
// and the window paints into its backing store whatever its widgets asked to repaint. At short
// and long soundings; the figure must not grow with the number of points already drawn.
#include "QtBenchMain.h"
#include "platform/rtl/Clock.h"
#include "record/CPTclass.h"
#include "views/AnalogMeter.h"
#include "views/CompassUnit.h"
#include "views/DepthCharts.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr QSize PageSize(1600, 900);
constexpr int BottomHeight = 150;
// A logger line's time at 20 lines a second.
constexpr int LineMs = 50;

// Counts the paint events of the widgets it watches: the figure includes their painting.
class PaintCount : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        paints += Event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

struct ConeWindow
{
    // The Cone tab as the sounding window lays it out: the charts over a bottom panel whose
    // right end holds the speed gauge and the inclination target.
    QWidget page;
    TConePage *cone = new TConePage(&page);
    QWidget *bottom = new QWidget(&page);
    TAnalogMeter *speed = new TAnalogMeter(bottom);
    TCompassChart *target = new TCompassChart(bottom);
    TMagnetometerPage mag;
    TDepthCharts charts {cone, &mag};
    TCpt sounding;
    std::vector<TSignal *> bound;

    explicit ConeWindow(int Points)
    {
        // Time passes only when a line says so.
        rtl::Clock::SetManual(45000.0);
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

        auto *layout = new QVBoxLayout(&page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(cone, 1);
        layout->addWidget(bottom);
        bottom->setFixedHeight(BottomHeight);
        makeSpeedGauge(*speed);
        makeInclinationTarget(*target);
        const int w = PageSize.width();
        target->setGeometry(w - BottomHeight - 2, 0, BottomHeight, BottomHeight);
        const int meterWidth = int(std::lround(1.09 * BottomHeight));
        speed->setGeometry(w - meterWidth - BottomHeight - 5, 0, meterWidth, BottomHeight);
        page.resize(PageSize);
        page.show();
        QApplication::processEvents();

        for (int i = 0; i < Points; ++i)
            addLine(i);
        paintDue();
    }

    ~ConeWindow() { rtl::Clock::SetAutomatic(); }

    // One logger line, seen through to the screen.
    __attribute__((noinline)) void line(int cm)
    {
        addLine(cm);
        paintDue();
    }

    // A line's time passes and the screen shows what it asked for.
    void paintDue()
    {
        rtl::Clock::Advance(LineMs);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }

    // The chart part of one depth step at cm centimetres.
    void addLine(int cm)
    {
        const double length = cm / 100.0;
        for (std::size_t k = 0; k < bound.size(); ++k)
            bound[k]->ChartValueAdd(length, 1 + std::sin(cm * 0.01 + double(k)));
        charts.SetChartDepth(length);
        speed->SetValue(float(2 + 0.6 * std::sin(cm * 0.1)));
        target->SetPosition(2 * std::sin(cm * 0.01), 2 * std::cos(cm * 0.01));
    }

    bool laidOut() const
    {
        return cone->qcChart->width() > 300 && cone->qcChart->height() > 500 &&
            cone->IResChart->isVisible() && speed->width() > 100;
    }
};

void BM_ChartLine(benchmark::State &State)
{
    const int points = int(State.range(0));
    ConeWindow window(points);
    if (!window.laidOut()) {
        State.SkipWithError("the Cone page was not laid out at its full size");
        return;
    }
    PaintCount charts;
    for (chart::TChart *c : window.cone->Charts())
        c->installEventFilter(&charts);
    int cm = points;
    for (auto _ : State)
        window.line(cm++);
    State.counters["points_per_series"] = points;
    State.counters["chart_paints_per_line"] =
        benchmark::Counter(charts.paints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ChartLine)->Arg(100)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksInQtApplication<QApplication>(argc, argv);
}
