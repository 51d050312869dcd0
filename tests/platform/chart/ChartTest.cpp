#include "platform/chart/Chart.h"

#include <QApplication>
#include <QBackingStore>
#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

using chart::TChart;
using chart::THorizLineSeries;
using chart::TLineSeries;

const QColor Blue(0, 0, 255);

// A depth chart as the sounding window makes one: value across the top, length downwards.
struct DepthChart : ::testing::Test
{
    TChart chart;
    THorizLineSeries *series = new THorizLineSeries(&chart);

    DepthChart()
    {
        chart.TopAxis().SetVisible(true);
        chart.TopAxis().SetMinMax(0, 10);
        chart.LeftAxis().SetInverted(true);
        chart.LeftAxis().SetMinMax(0, 5);
        chart.LeftAxis().SetTitle(QStringLiteral("Length [m]"));
        series->SetColor(Blue);
        series->SetLineWidth(2);
    }

    static bool isBlue(QRgb Pixel) { return qBlue(Pixel) > 200 && qRed(Pixel) < 100; }
    // Whether any pixel of the row within two pixels of column x is the series colour.
    static bool blueNear(const QImage &Image, double X, double Y)
    {
        for (int dx = -2; dx <= 2; ++dx)
            if (isBlue(Image.pixel(int(std::lround(X)) + dx, int(std::lround(Y)))))
                return true;
        return false;
    }
};

TEST_F(DepthChart, AxesMapValuesAcrossAndLengthDownwards)
{
    const QRectF plot = chart.PlotRect(QSize(200, 400));
    const auto &left = chart.LeftAxis();
    const auto &top = chart.TopAxis();
    EXPECT_DOUBLE_EQ(left.ToPixel(0, plot.top(), plot.bottom()), plot.top());
    EXPECT_DOUBLE_EQ(left.ToPixel(5, plot.top(), plot.bottom()), plot.bottom());
    EXPECT_DOUBLE_EQ(top.ToPixel(2.5, plot.left(), plot.right()), plot.left() + plot.width() / 4);
    chart.TopAxis().SetInverted(true);
    EXPECT_DOUBLE_EQ(top.ToPixel(0, plot.left(), plot.right()), plot.right());
    EXPECT_NEAR(left.FromPixel(left.ToPixel(3.3, 10, 110), 10, 110), 3.3, 1e-12);
}

TEST_F(DepthChart, PointsStaySortedByLengthAndReadable)
{
    series->AddXY(1, 0.01);
    series->AddXY(2, 0.02);
    series->AddXY(9, 0.015); // arrives late: goes between the two
    series->AddXY(3, 0.02);
    ASSERT_EQ(series->Count(), 4);
    const double ys[] = {0.01, 0.015, 0.02, 0.02};
    const double xs[] = {1, 9, 2, 3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(series->YValue(i), ys[i]) << i;
        EXPECT_DOUBLE_EQ(series->XValue(i), xs[i]) << i;
    }
    series->Clear();
    EXPECT_EQ(series->Count(), 0);
}

TEST_F(DepthChart, VisibleRangeIsTheDepthWindowPlusOnePointEachSide)
{
    for (int i = 0; i < 3000; ++i)
        series->AddXY(i % 10, i * 0.01);
    chart.LeftAxis().SetMinMax(2, 3);
    // 2.00 is point 200 and 3.00 point 300: one more on either side keeps the line to the edge.
    EXPECT_EQ(series->VisibleRange(), std::make_pair(199, 302));
    chart.LeftAxis().SetMinMax(-5, -1);
    EXPECT_EQ(series->VisibleRange(), std::make_pair(0, 1));
    chart.LeftAxis().SetMinMax(100, 105);
    EXPECT_EQ(series->VisibleRange(), std::make_pair(2999, 3000));
}

TEST_F(DepthChart, ManyPointsGiveOneCoalescedRepaint)
{
    chart.RepaintTimer().Fire();
    const int before = chart.RepaintCount();
    EXPECT_FALSE(chart.RepaintPending());
    for (int i = 0; i < 100; ++i)
        series->AddXY(i, i * 0.01);
    chart.LeftAxis().SetMinMax(1, 6);
    EXPECT_TRUE(chart.RepaintPending());
    EXPECT_EQ(chart.RepaintTimer().Interval(), 40);
    chart.RepaintTimer().Fire();
    EXPECT_EQ(chart.RepaintCount(), before + 1);
    EXPECT_FALSE(chart.RepaintPending());
}

TEST_F(DepthChart, RenderedLineLandsOnItsValueColumn)
{
    series->AddXY(2, 0);
    series->AddXY(2, 5);
    const QSize size(200, 400);
    const QImage image = chart.render(size);
    const QRectF plot = chart.PlotRect(size);
    const double y = plot.center().y();
    EXPECT_TRUE(blueNear(image, plot.left() + 0.2 * plot.width(), y));
    EXPECT_FALSE(blueNear(image, plot.left() + 0.6 * plot.width(), y));
}

TEST_F(DepthChart, RenderedPointLandsOnItsDepthRow)
{
    // A kink at 3 m: value 8 at that depth only.
    series->AddXY(1, 0);
    series->AddXY(1, 2.9);
    series->AddXY(8, 3);
    series->AddXY(1, 3.1);
    series->AddXY(1, 5);
    const QSize size(200, 400);
    const QImage image = chart.render(size);
    const QRectF plot = chart.PlotRect(size);
    const double x8 = plot.left() + 0.8 * plot.width();
    EXPECT_TRUE(blueNear(image, x8, plot.top() + 0.6 * plot.height()));
    EXPECT_FALSE(blueNear(image, x8, plot.top() + 0.5 * plot.height()));
    EXPECT_FALSE(blueNear(image, x8, plot.top() + 0.7 * plot.height()));
}

TEST_F(DepthChart, SpikeFarOffTheAxisRunsOffThePlotEdge)
{
    // A value the axis cannot hold (a friction ratio over a cone resistance of almost nothing)
    // leaves the plot at its edge and paints nothing beside it.
    for (double spike : {1e12, 1e30, -1e30}) {
        SCOPED_TRACE(spike);
        series->Clear();
        for (int i = 0; i <= 500; ++i)
            series->AddXY(i == 250 ? spike : 2, i * 0.01);
        const QSize size(200, 400);
        const QImage image = chart.render(size);
        const QRectF plot = chart.PlotRect(size);
        const double y = plot.top() + 0.5 * plot.height();
        const double edge = spike > 0 ? plot.right() - 3 : plot.left() + 3;
        EXPECT_TRUE(blueNear(image, edge, y));
        for (int row = 0; row < size.height(); ++row)
            for (int x = 0; x < int(plot.left()) - 1; ++x)
                ASSERT_FALSE(isBlue(image.pixel(x, row))) << x << ", " << row;
        EXPECT_TRUE(blueNear(image, plot.left() + 0.2 * plot.width(), plot.top() + 10));
    }
}

TEST_F(DepthChart, ThinnedWindowKeepsEachRowsExtremes)
{
    // Far more points than pixel rows, swinging between 2 and 8: every row must still span both.
    for (int i = 0; i < 200000; ++i)
        series->AddXY(i % 2 ? 8 : 2, i * 0.000025);
    const QSize size(200, 200);
    const QImage image = chart.render(size);
    const QRectF plot = chart.PlotRect(size);
    for (double depth : {0.5, 2.5, 4.5}) {
        const double y = plot.top() + depth / 5 * plot.height();
        for (double v : {2.0, 5.0, 8.0})
            EXPECT_TRUE(blueNear(image, plot.left() + v / 10 * plot.width(), y))
                << depth << " " << v;
        EXPECT_FALSE(blueNear(image, plot.left() + 0.95 * plot.width(), y));
    }
}

// A chart on the screen that gets its points a few at a time, as a sounding gives them: after
// each repaint the screen must show what a whole drawing of the same points shows.
struct ChartOnScreen : DepthChart
{
    ChartOnScreen()
    {
        chart.resize(220, 320);
        chart.show();
        QApplication::processEvents();
    }

    QImage screen() const
    {
        const QPaintDevice *store = chart.backingStore()->paintDevice();
        if (store->devType() != QInternal::Image)
            return {};
        return static_cast<const QImage *>(store)->copy(chart.rect());
    }

    // Adds Steps steps of points, repaints after each as the repaint timer would, and checks
    // the screen. Returns false at the first step where it differs.
    bool feedAndCompare(int Steps, const std::function<void(int)> &AddStep)
    {
        for (int step = 0; step < Steps; ++step) {
            AddStep(step);
            chart.RepaintTimer().Fire();
            QApplication::processEvents();
            const QImage shown = screen();
            const QImage whole = chart.render(chart.size()).convertToFormat(shown.format());
            if (shown != whole) {
                ADD_FAILURE() << "step " << step << " shows other pixels than a whole drawing";
                return false;
            }
        }
        return true;
    }
};

TEST_F(ChartOnScreen, RepaintedStripsShowWhatAWholeDrawingShows)
{
    const struct
    {
        const char *name;
        double windowMetres;
        int steps;
        std::function<void(THorizLineSeries &, int)> addStep;
    } cases[] = {
        // Points far apart: a step's line crosses many rows and joins the last one.
        {"zigzag every 25 cm", 5, 20,
            [](THorizLineSeries &S, int Step) { S.AddXY(Step % 2 ? 9 : 1, Step * 0.25); }},
        // More points than rows (the first step lays 600 on the top 60 cm), then rows seven
        // pixels apart, each step adding an extreme to the last row: the joint from the row
        // before, wider apart than a line's reach, moves with it.
        {"thinned rows far apart", 2, 30,
            [](THorizLineSeries &S, int Step) {
                if (Step == 0) {
                    for (int i = 0; i < 600; ++i)
                        S.AddXY(i % 2 ? 3 : 6, i * 0.001);
                    return;
                }
                const double row = 0.6 + Step * 0.05;
                S.AddXY(Step % 2 ? 9.5 : 0.5, row - 0.05 + 0.001);
                S.AddXY(5, row);
            }},
        // A value the axis cannot hold runs off the plot's edge and back.
        {"spikes off the axis", 5, 30,
            [](THorizLineSeries &S, int Step) {
                S.AddXY(Step % 7 == 3 ? 1e9 : 2 + Step % 3, Step * 0.02);
            }},
        // Points beyond the depth window: the line leaves the plot at its bottom.
        {"beyond the window", 1, 12,
            [](THorizLineSeries &S, int Step) { S.AddXY(5 + Step % 2, 0.8 + Step * 0.05); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        series->Clear();
        chart.LeftAxis().SetMinMax(0, c.windowMetres);
        feedAndCompare(c.steps, [&](int Step) { c.addStep(*series, Step); });
    }
}

TEST_F(ChartOnScreen, AnyRepaintedStripShowsWhatAWholeDrawingShows)
{
    // Rows twelve pixels apart with thirty points each, more than the plot has rows, so drawn
    // thinned: a strip that the window asks to repaint (uncovered, say) may start within a
    // row's points.
    chart.LeftAxis().SetMinMax(0, 1);
    for (int i = 0; i < 3000; ++i)
        series->AddXY(1 + (i * 7 % 10), (i / 30) * 0.04 + (i % 30) * 0.0001);
    ASSERT_GT(series->VisibleRange().second - series->VisibleRange().first,
        chart.PlotRect(chart.size()).height());
    chart.RepaintTimer().Fire();
    QApplication::processEvents();
    for (int top = 0; top < chart.height(); ++top) {
        chart.update(QRect(0, top, chart.width(), 3));
        QApplication::processEvents();
        if (screen() != chart.render(chart.size()).convertToFormat(screen().format())) {
            ADD_FAILURE() << "the strip from row " << top << " differs from a whole drawing";
            return;
        }
    }
}

TEST_F(ChartOnScreen, RepaintedTimeStripsShowWhatAWholeDrawingShows)
{
    // The dissipation chart's kind: time along a logarithmic bottom axis, where time 0 has no
    // place.
    chart.TopAxis().SetVisible(false);
    chart.BottomAxis().SetVisible(true);
    chart.BottomAxis().SetLogarithmic(true);
    chart.BottomAxis().SetMinorGridVisible(true);
    chart.BottomAxis().SetMinMax(1, 1000);
    chart.LeftAxis().SetInverted(false);
    chart.LeftAxis().SetMinMax(0, 2);
    auto *u = new TLineSeries(&chart);
    u->SetColor(Blue);
    u->SetLineWidth(2);
    feedAndCompare(40, [&](int Step) {
        const double t = Step * Step * 0.6;
        u->AddXY(t, 1.5 * std::exp(-t / 300) + 0.1 * (Step % 2));
    });
}

TEST(TimeChart, LogarithmicBottomAxisPlacesDecadesEvenly)
{
    TChart chart;
    chart.BottomAxis().SetLogarithmic(true);
    chart.BottomAxis().SetMinMax(1, 100);
    chart.LeftAxis().SetMinMax(-0.5, 2.0);
    chart.RightAxis().SetVisible(true);
    chart.RightAxis().SetMinMax(0, 10);
    auto *u = new TLineSeries(&chart);
    auto *qc = new TLineSeries(&chart);
    qc->SetVertAxisRight(true);
    EXPECT_EQ(&qc->VertAxis(), &chart.RightAxis());
    EXPECT_EQ(&u->HorizAxis(), &chart.BottomAxis());

    const auto &bottom = chart.BottomAxis();
    EXPECT_DOUBLE_EQ(bottom.ToPixel(10, 0, 200), 100);
    EXPECT_TRUE(std::isnan(bottom.ToPixel(0, 0, 200))); // time 0 has no place on a log axis
    EXPECT_EQ(bottom.TickValues(200), (std::vector<double> {1, 10, 100}));

    u->SetColor(Blue);
    u->SetLineWidth(2);
    u->AddXY(0, 1.0); // not drawable, must not break the line
    u->AddXY(10, 1.0);
    u->AddXY(100, 1.0);
    const QSize size(300, 200);
    const QImage image = chart.render(size);
    const QRectF plot = chart.PlotRect(size);
    const double y = chart.LeftAxis().ToPixel(1.0, plot.top(), plot.bottom());
    EXPECT_TRUE(DepthChart::blueNear(image, plot.left() + 0.75 * plot.width(), y));
    EXPECT_FALSE(DepthChart::blueNear(image, plot.left() + 0.25 * plot.width(), y));
}

TEST(TimeChart, TurnedLabelsGetRoomBelowThePlot)
{
    TChart chart;
    chart.BottomAxis().SetLogarithmic(true);
    chart.BottomAxis().SetMinMax(1, 1000000);
    const QSize size(400, 300);
    const double level = chart.PlotRect(size).bottom();
    chart.BottomAxis().SetLabelsAngle(45);
    const double turned = chart.PlotRect(size).bottom();
    // "1000000" turned by 45 degrees reaches down by its width times sin 45.
    const double width = QFontMetricsF(chart.font()).horizontalAdvance(QStringLiteral("1000000"));
    EXPECT_LE(turned, size.height() - width * std::sin(std::numbers::pi / 4));
    EXPECT_LT(turned, level);
}

TEST(ChartAxis, LabelsFollowTheIncrementOrARoundStep)
{
    TChart chart;
    auto &left = chart.LeftAxis();
    left.SetMinMax(-0.5, 2.0);
    left.SetIncrement(0.5);
    EXPECT_EQ(left.TickValues(1000), (std::vector<double> {-0.5, 0, 0.5, 1.0, 1.5, 2.0}));
    EXPECT_EQ(left.LabelText(0.5, 0.5), QStringLiteral("0.5"));
    // An increment too fine for the length keeps its multiple that fits.
    left.SetIncrement(0.1);
    EXPECT_EQ(left.Step(100), 0.5); // 2.5 over 100 px: labels at least 20 px apart
    left.SetIncrement(0);
    left.SetMinMax(0, 5);
    EXPECT_EQ(left.Step(100), 1);
    chart.TopAxis().SetMinMax(0, 5);
    EXPECT_EQ(chart.TopAxis().Step(100), 2); // wider labels across
    EXPECT_EQ(left.LabelText(3, 1), QStringLiteral("3"));
}

TEST(ChartAxis, AnAxisFarFromZeroGetsTheTicksThatFit)
{
    // 1e17 over a step of 5 is a tick number where adding one changes no double.
    TChart chart;
    auto &left = chart.LeftAxis();
    left.SetMinMax(1e17, 1e17 + 64);
    const std::vector<double> ticks = left.TickValues(500);
    EXPECT_FALSE(ticks.empty());
    EXPECT_LE(ticks.size(), 500 / 20 + 1); // labels at least 20 px apart
    for (double tick : ticks) {
        EXPECT_GE(tick, 1e17);
        EXPECT_LE(tick, 1e17 + 64);
    }
}

TEST(ChartOwnership, SeriesDeletedBeforeTheChartLeavesIt)
{
    TChart chart;
    auto *a = new THorizLineSeries(&chart);
    auto *b = new THorizLineSeries(&chart);
    EXPECT_EQ(chart.SeriesCount(), 2);
    delete a;
    ASSERT_EQ(chart.SeriesCount(), 1);
    EXPECT_EQ(&chart.Series(0), b);
}

} // namespace
