/*
 * Drives a TDepthCharts object over a real cone page and magnetometer page and checks what reaches
 * the axes and series of their charts. Signals are put into the sounding's FSignalList,
 * ConnectSignalsToChart points them at series and copies their limits to the value axes, and
 * points, depth windows, scrolling and wheel turns then act on the same charts. The top axis
 * carries the measured value and the left axis the depth, so most checks read one of the two back
 * as a minimum and maximum pair. Timers and mouse events are fired by hand, without an event loop.
 * Several tests write to the global MainSettings, which the fixture does not put back.
 */
#include "views/DepthCharts.h"

#include "record/CPTclass.h"
#include "record/MainAppFields.h"
#include "record/Signal.h"

#include <QAction>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

using chart::TChart;
using chart::TChartSeries;

// A series the binding must either replace or leave alone.
class Untouched : public TChartSeries
{
public:
    // The tests look at the address of this series, not at its points, so whatever is drawn into
    // it can be dropped.
    void AddXY(double, double) override { }
    void Clear() override { }
};

// The pages are declared before charts because charts is built from their addresses, and they are
// destroyed after it for the same reason.
struct DepthChartsTest : ::testing::Test
{
    TConePage cone;
    TMagnetometerPage mag;
    TDepthCharts charts {&cone, &mag};
    TCpt sounding;
    Untouched untouched;

    DepthChartsTest() { charts.ASounding = &sounding; }

    // The default limits of -3 to 33 match none of the ranges the value axes start with, so an
    // axis that took them can be told from one that did not. The reference stays valid while the
    // sounding's list holds the signal; clearing the list ends it.
    TSignal &addSignal(TSignalIdent Ident, float Min = -3, float Max = 33)
    {
        auto s = std::make_shared<TSignal>();
        s->FSignalIdent = Ident;
        s->FMinChart = Min;
        s->FMaxChart = Max;
        // Starting from a known non-null series separates two outcomes of binding: a null
        // afterwards was put there by the binder, and this address means the signal was passed
        // over.
        s->F_Pointseries = &untouched;
        s->FSignalList = &sounding.FSignalList;
        sounding.FSignalList.push_back(s);
        return *s;
    }

    // Both bounds come back as one pair so that a single comparison covers them. The comparison is
    // exact, without a tolerance.
    static std::pair<double, double> top(TChart *Chart)
    {
        return {Chart->TopAxis().Minimum(), Chart->TopAxis().Maximum()};
    }
    static std::pair<double, double> left(TChart *Chart)
    {
        return {Chart->LeftAxis().Minimum(), Chart->LeftAxis().Maximum()};
    }
};

TEST_F(DepthChartsTest, PagesStartWithTheirSeriesColoursAndAxes)
{
    struct Row
    {
        TChart *chart;
        std::pair<double, double> top, left;
        std::vector<std::pair<chart::THorizLineSeries *, QColor>> series;
    };
    const QColor blue(0, 0, 255), silver(192, 192, 192), red(255, 0, 0), teal(0, 128, 128),
        green(0, 128, 0), purple(128, 0, 128);
    // The depth axes all span 5, but the U and MagZ charts start at 1.65 instead of 0. The
    // scrolling test relies on that offset when it expects 3.65 to 8.65 after a shift by 2.
    const Row rows[] = {
        {cone.qcChart, {0, 10}, {0, 5}, {{cone.qc_Series, blue}, {cone.Series3, silver}}},
        {cone.fsChart, {0, 0.8}, {0, 5}, {{cone.fs_Series, red}}},
        {cone.RfChart, {0, 10}, {0, 5}, {{cone.Rf_Series, teal}}},
        {cone.UChart, {0, 2}, {1.65, 6.65}, {{cone.U_Series, green}}},
        {cone.IResChart, {0, 25}, {0, 5},
            {{cone.Ires_Series, purple}, {cone.DebugTestSerieIresSeries, silver}}},
        {mag.MagXChart, {1, 100}, {0, 5},
            {{mag.MagX_Series, green}, {mag.MagX2_Series, blue}, {mag.MagX_Dif_Series, red}}},
        {mag.MagYChart, {-100, 100}, {0, 5},
            {{mag.MagY_Series, green}, {mag.MagY2_Series, blue}, {mag.MagY_Dif_Series, red}}},
        {mag.MagZChart, {-100, 100}, {1.65, 6.65},
            {{mag.MagZ_Series, green}, {mag.MagZ2_Series, blue}, {mag.MagZ_Dif_Series, red}}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.chart->objectName().toStdString());
        EXPECT_EQ(top(r.chart), r.top);
        EXPECT_EQ(left(r.chart), r.left);
        // An inverted left axis puts the smallest depth at the top, so the sounding reads
        // downwards.
        EXPECT_TRUE(r.chart->LeftAxis().Inverted());
        EXPECT_TRUE(r.chart->TopAxis().Visible());
        for (const auto &[s, colour] : r.series) {
            EXPECT_EQ(s->ParentChart(), r.chart);
            EXPECT_EQ(s->Color(), colour);
            EXPECT_EQ(s->LineWidth(), 2);
        }
    }
    EXPECT_TRUE(cone.RfChart->TopAxis().Inverted());
    EXPECT_FALSE(cone.qcChart->TopAxis().Inverted());
    EXPECT_EQ(cone.qcChart->LeftAxis().Title(), QStringLiteral("Length [m]"));
    EXPECT_TRUE(cone.qcChart->LeftAxis().LabelsVisible());
    // The qc chart shows the depth labels for its neighbours, so fsChart has its own switched off.
    EXPECT_FALSE(cone.fsChart->LeftAxis().LabelsVisible());
    // The components keep their names for the tests and the translation walk.
    for (const char *name : {"qcChart", "QcStrPanel", "IresValuePanel", "QcGroupBox"})
        EXPECT_NE(cone.findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
    for (const char *name : {"MagZChart", "MAGYValuePanel", "MagXScrollUpButton"})
        EXPECT_NE(mag.findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
}

// Binds one signal at a time on new pages, so neither a series nor a limit left by an earlier row
// can make a later row pass. The fixture's own charts are never bound here and serve as the
// picture of the starting state.
TEST_F(DepthChartsTest, EveryIdentityIsBoundToItsSeriesAndChart)
{
    struct Row
    {
        TSignalIdent ident;
        TChartSeries *series; // &untouched: left as it was
        TChart *range;        // null: no chart takes the signal's limits
    };
    // Series and limits are separate outcomes. Most rows up to MagZ give both, i_x gives limits to
    // the IRes chart but loses its series, and Gamma_count draws into MagX_Series while that axis
    // keeps 1 to 100. Several identities may share a series, as u1, u2 and u3 do.
    const Row rows[] = {
        {TSignalIdent::qc, cone.qc_Series, cone.qcChart},
        {TSignalIdent::qc_a, cone.qc_Series, cone.qcChart},
        {TSignalIdent::fs, cone.fs_Series, cone.fsChart},
        {TSignalIdent::fs_SubCone, cone.fs_Series, cone.fsChart},
        {TSignalIdent::Qst, cone.fs_Series, cone.fsChart},
        {TSignalIdent::u1, cone.U_Series, cone.UChart},
        {TSignalIdent::u2, cone.U_Series, cone.UChart},
        {TSignalIdent::u3, cone.U_Series, cone.UChart},
        {TSignalIdent::Rf, cone.Rf_Series, cone.RfChart},
        {TSignalIdent::i_res, cone.Ires_Series, cone.IResChart},
        {TSignalIdent::i_x, nullptr, cone.IResChart},
        {TSignalIdent::MagX, mag.MagX_Series, mag.MagXChart},
        {TSignalIdent::MagY, mag.MagY_Series, mag.MagYChart},
        {TSignalIdent::MagZ, mag.MagZ_Series, mag.MagZChart},
        {TSignalIdent::Gamma_count, mag.MagX_Series, nullptr},
        {TSignalIdent::EC_MRV_EC, mag.MagX_Series, nullptr},
        {TSignalIdent::EC_MRV_T, mag.MagY_Series, nullptr},
        {TSignalIdent::MagX2, mag.MagX2_Series, nullptr},
        {TSignalIdent::MagY2, mag.MagY2_Series, nullptr},
        {TSignalIdent::MagZ2, mag.MagZ2_Series, nullptr},
        {TSignalIdent::MagX_dif, mag.MagX_Dif_Series, nullptr},
        {TSignalIdent::MagY_dif, mag.MagY_Dif_Series, nullptr},
        {TSignalIdent::MagZ_Dif, mag.MagZ_Dif_Series, nullptr},
        {TSignalIdent::Temperature, &untouched, nullptr},
        {TSignalIdent::i_y, &untouched, nullptr},
        {TSignalIdent::Qt, &untouched, nullptr},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(int(r.ident));
        TConePage freshCone;
        TMagnetometerPage freshMag;
        TDepthCharts fresh(&freshCone, &freshMag);
        TCpt record;
        fresh.ASounding = &record;
        auto s = std::make_shared<TSignal>();
        s->FSignalIdent = r.ident;
        s->FMinChart = -3;
        s->FMaxChart = 33;
        s->F_Pointseries = &untouched;
        record.FSignalList.push_back(s);
        int centred = 0;
        // Counts the request for centring in place of a real handler. It has to be set before the
        // binding call, which is where the request is made.
        fresh.DefaultMagnetoSignalCentering = [&] { ++centred; };
        fresh.ConnectSignalsToChart(false, false);

        // The expected pointers belong to the fixture's pages: map them onto the fresh ones.
        auto freshSeries = [&](TChartSeries *Expected) -> TChartSeries * {
            // Null and the untouched series mean the same on any page, so they need no mapping.
            // This test must also come before the cast below, because Untouched is not a
            // THorizLineSeries.
            if (Expected == nullptr || Expected == &untouched)
                return Expected;
            auto *h = static_cast<chart::THorizLineSeries *>(Expected);
            TChart *c = h->ParentChart();
            const auto all = charts.AllCharts();
            // A chart is recognised by its position, which works because AllCharts lists the
            // charts of both objects in the same order. The series is then matched by its index
            // within that chart.
            const auto index = std::find(all.begin(), all.end(), c) - all.begin();
            TChart *freshChart = fresh.AllCharts()[std::size_t(index)];
            for (int i = 0; i < c->SeriesCount(); ++i)
                if (&c->Series(i) == h)
                    return &freshChart->Series(i);
            return nullptr;
        };
        EXPECT_EQ(s->F_Pointseries, freshSeries(r.series));
        const auto all = charts.AllCharts();
        const auto freshAll = fresh.AllCharts();
        // Looks at the whole set of charts, so limits that land on a wrong chart fail as well as
        // limits that are missing. Charts not named by the row must still have their starting
        // range.
        for (std::size_t i = 0; i < all.size(); ++i) {
            const auto expected = all[i] == r.range ? std::make_pair(-3.0, 33.0) : top(all[i]);
            EXPECT_EQ(top(freshAll[i]), expected) << i;
        }
        // Of the identities in the table, MagX alone asks for centring, and it does so once.
        EXPECT_EQ(centred, r.ident == TSignalIdent::MagX ? 1 : 0);
    }
}

// The two limits are judged separately: fs has no minimum but a maximum of 2, so its axis becomes
// 0 to 2 rather than staying at 0 to 0.8.
TEST_F(DepthChartsTest, MarkersAndTheLastSignalDecideTheValueAxis)
{
    addSignal(TSignalIdent::qc, 0, 9999999999.0F);  // absent maximum: axis keeps 10
    addSignal(TSignalIdent::fs, -9999999999.0F, 2); // absent minimum: axis keeps 0
    addSignal(TSignalIdent::Rf, 0, 20);             // both present
    addSignal(TSignalIdent::i_res, 1, 30);
    addSignal(TSignalIdent::i_x, 2, 40); // last of the IRes chart wins
    charts.ConnectSignalsToChart(false, false);
    EXPECT_EQ(top(cone.qcChart), std::make_pair(0.0, 10.0));
    EXPECT_EQ(top(cone.fsChart), std::make_pair(0.0, 2.0));
    EXPECT_EQ(top(cone.RfChart), std::make_pair(0.0, 20.0));
    EXPECT_EQ(top(cone.IResChart), std::make_pair(2.0, 40.0));
    // A limit just off the marker is a real limit.
    sounding.FSignalList.clear();
    addSignal(TSignalIdent::qc, 0, 9999000000.0F);
    charts.ConnectSignalsToChart(false, false);
    // The expected value goes through float first, because the limit is stored as one: 9999000000
    // becomes 9998999552, and the axis receives that number as a double. Comparing with the
    // decimal literal itself would fail.
    EXPECT_EQ(top(cone.qcChart).second, double(9999000000.0F));
}

// Fs and Qst are bound to the same series, so their two points add up to a count of 2. The signal
// i_x has a null series after binding, and adding a value to it must neither crash nor reach
// Ires_Series.
TEST_F(DepthChartsTest, BoundSignalsDrawTheirPoints)
{
    TSignal &fs = addSignal(TSignalIdent::fs);
    TSignal &qst = addSignal(TSignalIdent::Qst);
    TSignal &ix = addSignal(TSignalIdent::i_x);
    charts.ConnectSignalsToChart(false, false);
    fs.ChartValueAdd(0.01, 0.12); // length, value
    qst.ChartValueAdd(0.01, 7.5);
    ix.ChartValueAdd(0.01, 1.0);
    ASSERT_EQ(cone.fs_Series->Count(), 2);
    // The series runs along the depth, so the arguments swap places: the value 0.12 becomes X and
    // the length 0.01 becomes Y.
    EXPECT_DOUBLE_EQ(cone.fs_Series->XValue(0), 0.12);
    EXPECT_DOUBLE_EQ(cone.fs_Series->YValue(0), 0.01);
    EXPECT_EQ(cone.Ires_Series->Count(), 0);
}

// With the second flag set, the first decides about u2: false removes its series and keeps the
// axis at 0 to 2, true binds it and passes on 0 to 5. With both flags false, as in the identity
// table, u2 is bound too.
TEST_F(DepthChartsTest, PorePressureOfAnImportWithoutUIsNotDrawn)
{
    TSignal &u2 = addSignal(TSignalIdent::u2, 0, 5);
    charts.ConnectSignalsToChart(false, true);
    EXPECT_EQ(u2.F_Pointseries, nullptr);
    EXPECT_EQ(top(cone.UChart), std::make_pair(0.0, 2.0));
    // Binds the same signal again after its series was set to null, so the binder has to choose
    // the series from the identity and not from what the signal held before.
    charts.ConnectSignalsToChart(true, true);
    EXPECT_EQ(u2.F_Pointseries, cone.U_Series);
    EXPECT_EQ(top(cone.UChart), std::make_pair(0.0, 5.0));
}

TEST_F(DepthChartsTest, BindingColoursTheConeChartsAndLaysOut)
{
    MainSettings->BackgroundColor = 0xE0FFFF; // blue, green, red
    MainSettings->GridColor = 0x204080;
    int resized = 0;
    charts.FormResize = [&] { ++resized; };
    charts.ConnectSignalsToChart(false, false);
    // The lowest byte is red: 0x204080 gives red 0x80 = 128, green 0x40 = 64 and blue 0x20 = 32,
    // and 0xE0FFFF gives 255, 255 and 224.
    const QColor background(255, 255, 224), grid(128, 64, 32);
    for (TChart *c : cone.Charts()) {
        SCOPED_TRACE(c->objectName().toStdString());
        EXPECT_EQ(c->Color(), background);
        EXPECT_EQ(c->LeftAxis().GridPenColor(), grid);
        EXPECT_EQ(c->TopAxis().GridPenColor(), grid);
        // Labels in the background colour cannot be seen. The qc chart is the exception, since its
        // depth labels have to stay readable.
        if (c != cone.qcChart) {
            EXPECT_EQ(c->LeftAxis().LabelFontColor(), background);
        }
    }
    EXPECT_NE(cone.qcChart->LeftAxis().LabelFontColor(), background);
    // The layout callback runs once for a binding, not once for a chart.
    EXPECT_EQ(resized, 1);

    // Without a record nothing happens.
    charts.ASounding = nullptr;
    charts.ConnectSignalsToChart(false, false);
    EXPECT_EQ(resized, 1);
}

// Runs the seven commands in turn and compares every menu item after each one, so a command that
// checks its own item but leaves the previous one checked is caught. The chosen value must reach
// both the charts object and MainSettings.
TEST_F(DepthChartsTest, IntervalCommandsSetTheWindowAndCheckOneItem)
{
    const std::pair<void (TDepthCharts::*)(), int> commands[] = {{&TDepthCharts::Set1mInterval, 1},
        {&TDepthCharts::Set5mInterval, 5}, {&TDepthCharts::Set10mInterval, 10},
        {&TDepthCharts::Set15mInterval, 15}, {&TDepthCharts::Set20mInterval, 20},
        {&TDepthCharts::Set25mInterval, 25}, {&TDepthCharts::Set50mInterval, 50}};
    const std::pair<QAction *, int> items[] = {{charts.Interval1mMenuItem, 1},
        {charts.Interval5mMenuItem, 5}, {charts.Interval10mMenuItem, 10},
        {charts.Interval15mMenuItem, 15}, {charts.Interval20mMenuItem, 20},
        {charts.Interval25mMenuItem, 25}, {charts.Interval50mMenuItem, 50}};
    // Fit starts checked so that the first command has something to clear.
    charts.FitMenuItem->setChecked(true);
    for (const auto &[command, metres] : commands) {
        (charts.*command)();
        EXPECT_EQ(charts.DepthInterval, metres);
        EXPECT_EQ(MainSettings->DepthInterval, metres);
        for (const auto &[item, itemMetres] : items)
            EXPECT_EQ(item->isChecked(), itemMetres == metres) << metres << " " << itemMetres;
        EXPECT_FALSE(charts.FitMenuItem->isChecked());
    }
}

TEST_F(DepthChartsTest, PopupItemSetsTheIntervalAndResetsTheDepthAxes)
{
    QStringList captions;
    for (QAction *a : charts.ChartPopupMenu->actions())
        if (a->isVisible())
            captions << a->text();
    EXPECT_EQ(captions, QStringList({"1 m", "10 m", "15 m", "20 m", "25 m", "50 m", "5 m"}));
    EXPECT_TRUE(charts.Interval5mMenuItem->isChecked());
    // Moves the axes away from zero first; otherwise a reset to the top of the sounding could not
    // be told from a mere change of span.
    for (TChart *c : charts.AllCharts())
        c->LeftAxis().SetMinMax(30, 35);
    charts.Interval10mMenuItem->trigger();
    EXPECT_EQ(charts.DepthInterval, 10);
    for (TChart *c : charts.AllCharts())
        EXPECT_EQ(left(c), std::make_pair(0.0, 10.0)) << c->objectName().toStdString();
}

// The length is in centimetres and the window in metres: 500 fits 5 m exactly, 501 needs 10, and
// 1234.5 is 12.345 m and becomes 15. An empty sounding gets the smallest window, 5 m.
TEST_F(DepthChartsTest, FitRoundsTheSoundingLengthUpToFiveMetres)
{
    TSignal &qc = addSignal(TSignalIdent::qc);
    const std::pair<float, int> cases[] = {{0, 5}, {500, 5}, {501, 10}, {1234.5F, 15}};
    MainSettings->DepthInterval = 1;
    for (const auto &[length_cm, metres] : cases) {
        // The signal is shared by the cases, so its values are reset each time: none for the zero
        // length, and one for the others to make the sounding count as filled.
        qc.FValueList.clear();
        if (length_cm > 0)
            qc.FValueList.resize(1);
        sounding.FDepthInterval_cm = length_cm;
        // No case expects 25, so a fit that did nothing would show up. The call also writes 25 to
        // MainSettings, over the 1 set above, which is the value that must survive the fit.
        charts.Set25mInterval();
        charts.SetFitInterval();
        EXPECT_EQ(charts.DepthInterval, metres) << length_cm;
        EXPECT_TRUE(charts.FitMenuItem->isChecked());
        EXPECT_FALSE(charts.Interval25mMenuItem->isChecked());
        EXPECT_EQ(MainSettings->DepthInterval, 25); // only the window changes
    }
}

// Within the first 5 m the window stays at the top. Deeper, the expected starts agree with half a
// window back, cut to whole metres: 6 - 2.5 = 3.5 gives 3, and 8.5 - 2.5 gives 6. The last row
// returns to 0, so the window must be able to move back up.
TEST_F(DepthChartsTest, DepthWindowSlidesWithTheDepth)
{
    charts.Set5mInterval();
    // A Tag of 1 excludes the chart; its axis must hold its range through all the cases while the
    // others slide.
    mag.MagZChart->Tag = 1; // a chart kept out of the depth window
    const auto kept = left(mag.MagZChart);
    const struct
    {
        double depth;
        std::pair<double, double> window;
    } cases[] = {{3.5, {0, 5}}, {6, {3, 8}}, {8.5, {6, 11}}, {0, {0, 5}}};
    for (const auto &c : cases) {
        charts.SetChartDepth(c.depth);
        for (TChart *chart : charts.AllCharts()) {
            if (chart != mag.MagZChart) {
                EXPECT_EQ(left(chart), c.window) << c.depth;
            }
        }
        EXPECT_EQ(left(mag.MagZChart), kept);
    }
    // Without a depth window the axes stay as they are.
    charts.DepthInterval = 0;
    const auto before = left(charts.AllCharts().front());
    charts.SetChartDepth(7);
    EXPECT_EQ(left(charts.AllCharts().front()), before);
}

// Scrolling adds the same distance to both bounds, so each cone chart keeps its span and its own
// offset. The positions build up from step to step, which makes the order of the calls part of the
// expected numbers.
TEST_F(DepthChartsTest, ScrollingMovesOnlyTheConeCharts)
{
    charts.ScrollVertical(2);
    for (TChart *c : {cone.qcChart, cone.fsChart, cone.RfChart, cone.IResChart})
        EXPECT_EQ(left(c), std::make_pair(2.0, 7.0));
    EXPECT_EQ(left(cone.UChart), std::make_pair(3.65, 8.65));
    EXPECT_EQ(left(mag.MagXChart), std::make_pair(0.0, 5.0));

    // One click moves by 1 m, and up means towards the surface: 2 to 7 becomes 1 to 6.
    cone.QcScrollUpButton->click();
    EXPECT_EQ(left(cone.qcChart), std::make_pair(1.0, 6.0));
    // The buttons on the magnetometer page also move the cone charts: two clicks take 1 to 6 down
    // to 3 to 8, and MagXChart stays where it was.
    mag.MagXScrollDownButton->click();
    mag.MagXScrollDownButton->click();
    EXPECT_EQ(left(cone.fsChart), std::make_pair(3.0, 8.0));
    EXPECT_EQ(left(mag.MagXChart), std::make_pair(0.0, 5.0));
    // Gestures: up scrolls down the sounding, down back up.
    charts.QcChartSwipe(false, true);
    EXPECT_EQ(left(cone.RfChart), std::make_pair(4.0, 9.0));
    charts.QcChartSwipe(false, false);
    EXPECT_EQ(left(cone.RfChart), std::make_pair(3.0, 8.0));
}

// A mouse move copies the depth range of the chart under it to the others on its page and starts
// ScrollTimer. While the timer is enabled further moves are ignored, which limits the repainting
// during a drag.
TEST_F(DepthChartsTest, MouseMovesCopyTheDepthRangeAtMostOncePer250ms)
{
    cone.fsChart->LeftAxis().SetMinMax(10, 15);
    cone.fsChart->OnMouseMove();
    for (TChart *c : cone.Charts())
        EXPECT_EQ(left(c), std::make_pair(10.0, 15.0)) << c->objectName().toStdString();
    EXPECT_EQ(left(mag.MagYChart), std::make_pair(0.0, 5.0));
    EXPECT_TRUE(charts.ScrollTimer.Enabled());
    EXPECT_EQ(charts.ScrollTimer.Interval(), 250);

    // A second move within the interval copies nothing.
    cone.UChart->LeftAxis().SetMinMax(20, 25);
    cone.UChart->OnMouseMove();
    EXPECT_EQ(left(cone.qcChart), std::make_pair(10.0, 15.0));

    // Firing by hand stands for the 250 ms having passed. It disables the timer and so opens the
    // way for the next copy.
    charts.ScrollTimer.Fire();
    EXPECT_FALSE(charts.ScrollTimer.Enabled());
    // The wheel without Ctrl synchronises too, and leaves the turn unhandled.
    EXPECT_FALSE(cone.UChart->OnMouseWheel(-120, Qt::NoModifier));
    // This is the range UChart was given before the timer fired: the ignored move lost nothing, as
    // the next event copies the current axis.
    EXPECT_EQ(left(cone.qcChart), std::make_pair(20.0, 25.0));

    // Fired again so that the copy made by the wheel cannot hold back the move on the magnetometer
    // page.
    charts.ScrollTimer.Fire();
    mag.MagYChart->LeftAxis().SetMinMax(7, 12);
    mag.MagYChart->OnMouseMove();
    EXPECT_EQ(left(mag.MagXChart), std::make_pair(7.0, 12.0));
    EXPECT_EQ(left(mag.MagZChart), std::make_pair(7.0, 12.0));
    EXPECT_EQ(left(cone.qcChart), std::make_pair(20.0, 25.0));
}

// A negative turn multiplies the maximum by 1.1 and a positive one divides by it; a delta of 0
// counts as widening. The qc and IRes axes are rounded to whole numbers, so 10 / 1.1 = 9.09 gives
// 9, while fs, Rf and U keep their fractions.
TEST_F(DepthChartsTest, CtrlWheelScalesTheConeValueAxes)
{
    const struct
    {
        TChart *chart;
        int delta;
        double start, expected;
    } cases[] = {
        {cone.qcChart, -120, 10, 11},
        {cone.qcChart, 120, 10, 9},
        {cone.IResChart, 0, 25, 28}, // 27.5 rounded
        {cone.fsChart, -120, 0.8, 0.8 * 1.1},
        {cone.RfChart, 120, 10, 10 / 1.1},
        {cone.UChart, -120, 2, 2 * 1.1},
    };
    for (const auto &c : cases) {
        // Every case sets its own start, since qcChart appears twice and would otherwise carry on
        // from the result before.
        c.chart->TopAxis().SetMinMax(0, c.start);
        // True tells the chart that the turn was used for scaling; without Ctrl the handler
        // returns false.
        EXPECT_TRUE(c.chart->OnMouseWheel(c.delta, Qt::ControlModifier));
        EXPECT_DOUBLE_EQ(c.chart->TopAxis().Maximum(), c.expected)
            << c.chart->objectName().toStdString() << " " << c.delta;
        EXPECT_EQ(c.chart->TopAxis().Minimum(), 0);
    }
}

TEST_F(DepthChartsTest, CtrlWheelScalesBothMagnetometerBounds)
{
    mag.MagYChart->TopAxis().SetMinMax(-100, 100);
    EXPECT_TRUE(mag.MagYChart->OnMouseWheel(-120, Qt::ControlModifier));
    EXPECT_EQ(top(mag.MagYChart), std::make_pair(-110.0, 110.0));
    mag.MagZChart->TopAxis().SetMinMax(-7, 13);
    mag.MagZChart->OnMouseWheel(120, Qt::ControlModifier);
    EXPECT_EQ(top(mag.MagZChart), std::make_pair(-6.0, 12.0)); // -6.36 and 11.8 rounded
    // MagX is not rounded like MagY and MagZ, so its lower bound may become 0.909.
    mag.MagXChart->TopAxis().SetMinMax(1, 100);
    mag.MagXChart->OnMouseWheel(120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(mag.MagXChart->TopAxis().Minimum(), 1 / 1.1);
    EXPECT_DOUBLE_EQ(mag.MagXChart->TopAxis().Maximum(), 100 / 1.1);
    // A narrowing that would make the bounds meet is not applied.
    mag.MagYChart->TopAxis().SetMinMax(0, 0.5);
    mag.MagYChart->OnMouseWheel(120, Qt::ControlModifier);
    EXPECT_EQ(top(mag.MagYChart), std::make_pair(0.0, 0.5));
}

TEST_F(DepthChartsTest, SideSwipesScaleTheQcAxis)
{
    cone.qcChart->TopAxis().SetMinMax(2, 10);
    charts.QcChartSwipe(true, true);
    EXPECT_EQ(top(cone.qcChart), std::make_pair(2.0, 11.0)); // 2.2 rounds to 2
    // The way back divides by 1.1: 2 / 1.1 = 1.8 rounds to 2, and 11 / 1.1 is 10, so the starting
    // range returns.
    charts.QcChartSwipe(true, false);
    EXPECT_EQ(top(cone.qcChart), std::make_pair(2.0, 10.0));
    EXPECT_EQ(charts.InCreaseFSQcChartAction->objectName(), "InCreaseFSQcChartAction");
}

TEST_F(DepthChartsTest, ConePageLayoutFollowsTheConeKind)
{
    // The layout is computed from the page's current size, so the size has to be set before
    // SetConeLayout.
    cone.resize(1000, 600);
    cone.SetConeLayout(false, true);
    EXPECT_EQ(cone.QcGroupBox->geometry(), QRect(0, 0, 298, 600));
    EXPECT_EQ(cone.UGroupBox->geometry().left(), 474);
    // The page is never shown, so isVisible would be false for every group. A child's isHidden
    // reports whether it was hidden explicitly, which is what the layout does.
    EXPECT_FALSE(cone.UGroupBox->isHidden());
    cone.SetConeLayout(false, false);
    EXPECT_TRUE(cone.UGroupBox->isHidden());
    EXPECT_EQ(cone.RfGroupBox->geometry(), QRect(574, 0, 213, 600));
    cone.SetConeLayout(true, false);
    EXPECT_TRUE(cone.RfGroupBox->isHidden());
    // With the first flag set, qc and fs share the page in equal halves, 500 of the 1000 pixels
    // each.
    EXPECT_EQ(cone.FsGroupBox->geometry(), QRect(500, 0, 500, 600));
}

TEST_F(DepthChartsTest, RenderedConeChartShowsTheSoundingAtItsDepth)
{
    TSignal &qc = addSignal(TSignalIdent::qc, 0, 20);
    charts.ConnectSignalsToChart(false, false);
    charts.Set5mInterval();
    // One point a centimetre down to 10 m at value 5, with a single spike to 15 at 7 m, gives the
    // picture one feature whose value and depth are both known.
    for (int cm = 0; cm <= 1000; ++cm)
        qc.ChartValueAdd(cm / 100.0, cm == 700 ? 15 : 5);
    charts.SetChartDepth(8.5); // window 6..11 m
    const QSize size(240, 500);
    const QImage image = cone.qcChart->render(size);
    const QRectF plot = cone.qcChart->PlotRect(size);
    // Turns a value and a depth into a pixel, using the 0 to 20 value axis and the window that
    // starts at 6 m: value 5 lies a quarter across, and depth 6.5 a tenth of the way down.
    auto blueAt = [&](double value, double depth) {
        const int x = int(plot.left() + value / 20 * plot.width());
        const int y = int(plot.top() + (depth - 6) / 5 * plot.height());
        // Two pixels either way allow for the line width and for the rounding of x. The red limit
        // rules out white, which is just as high in blue.
        for (int dx = -2; dx <= 2; ++dx)
            if (qBlue(image.pixel(x + dx, y)) > 200 && qRed(image.pixel(x + dx, y)) < 100)
                return true;
        return false;
    };
    EXPECT_TRUE(blueAt(5, 6.5));
    EXPECT_TRUE(blueAt(15, 7.0));
    EXPECT_FALSE(blueAt(15, 8.0));
    // Value 10 is crossed by the spike at 7 m, so blue here would mean that the spike was drawn at
    // the wrong depth.
    EXPECT_FALSE(blueAt(10, 9.0));
}

} // namespace
