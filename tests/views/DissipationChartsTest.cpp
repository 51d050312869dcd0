// The dissipation page (points, axis following, status bars, the time-0 point on the logarithmic
// axis), a test's lines through the logger link onto the page, and the magnetometer centring.
#include "views/DissipationCharts.h"

#include "links/LinkFixtures.h"
#include "record/CPTclass.h"
#include "record/PPDTest.h"
#include "views/DepthChartPages.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>

namespace {

using linktest::line12;

// Numbers in the panels as "." decimals, whatever the machine's locale.
struct DissipationPage : ::testing::Test
{
    // Declared first, so the number format is in force before the page is built and until after it
    // is gone.
    linktest::ScopedUserFormat format;
    TCpt sounding;
    TDissipationPage page;

    DissipationPage() { page.ASounding = &sounding; }
    QString valuePanel(int Index) const { return page.ValuePanelPPDStatusBar->PanelText(Index); }
    std::pair<double, double> leftAxis() const
    {
        return {page.PPChart->LeftAxis().Minimum(), page.PPChart->LeftAxis().Maximum()};
    }
    // Pixels of the series colours inside the plot.
    int seriesPixels()
    {
        const QSize size(400, 300);
        const QImage image = page.PPChart->render(size);
        // Two pixels are taken off each side so that the frame and the axis lines are not counted.
        const QRect plot = page.PPChart->PlotRect(size).toRect().adjusted(2, 2, -2, -2);
        int count = 0;
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            for (int x = plot.left(); x <= plot.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                // A strong green or blue with the other two channels low matches the curves but
                // not white, grey or black.
                const bool green = qGreen(p) > 200 && qRed(p) < 100 && qBlue(p) < 100;
                const bool blue = qBlue(p) > 200 && qRed(p) < 100 && qGreen(p) < 100;
                count += green || blue;
            }
        return count;
    }
};

TEST_F(DissipationPage, FirstPointSetsU0AndRestartsTheExtremes)
{
    // The U0 panel comes from the depth and not from the measured point: 12.5 gives 0.125. The
    // first pore pressure, 0.35, goes to UbeginValue.
    sounding.f_depth = 12.5;
    // The caller arms this flag; the first point with qc takes its pressure as the start value and
    // clears the flag.
    page.FirtsUValue = true;
    page.AddPP_qcPoint(0, 0.35, 3.0);
    EXPECT_FALSE(page.FirtsUValue);
    EXPECT_EQ(page.UbeginValue, 0.35);
    EXPECT_EQ(valuePanel(6), QStringLiteral("U0: 0.125 MPa"));
    // The panels were written before the restart.
    EXPECT_EQ(valuePanel(4), QStringLiteral("Umax: 0.350 MPa"));
    EXPECT_EQ(valuePanel(3), QStringLiteral("Umin: 0.000 MPa"));

    // The extremes now start from 0.35, so 0.30 becomes the minimum. Without the restart the
    // minimum would still be the 0 shown after the first point.
    page.AddPP_qcPoint(1, 0.30, 3.1);
    EXPECT_EQ(valuePanel(3), QStringLiteral("Umin: 0.300 MPa"));
    EXPECT_EQ(valuePanel(4), QStringLiteral("Umax: 0.350 MPa"));
    EXPECT_EQ(page.UbeginValue, 0.35);
    EXPECT_EQ(page.Series1->Count(), 2);
    EXPECT_EQ(page.Series2->Count(), 2);
    EXPECT_EQ(page.Series2->YValue(1), 3.1);

    // A point without qc leaves the qc series and the start value alone.
    page.AddPPPoint(2, 0.8);
    EXPECT_EQ(page.Series1->Count(), 3);
    EXPECT_EQ(page.Series2->Count(), 2);
    EXPECT_EQ(valuePanel(4), QStringLiteral("Umax: 0.800 MPa"));

    page.ClearPPDChart();
    EXPECT_EQ(page.Series1->Count(), 0);
    EXPECT_EQ(page.Series2->Count(), 0);
}

// The axis starts at -0.5 to 2.0, a span of 2.5, so a step is 1.25. A point causes at most one
// step, even if its value is still outside afterwards: 5.0 takes two points to come into view.
TEST_F(DissipationPage, PorePressureAxisFollowsByHalfItsSpan)
{
    struct Case
    {
        double value;
        std::pair<double, double> after;
    };
    const Case cases[] = {
        {1.0, {-0.5, 2.0}},  // inside: unchanged
        {2.3, {0.75, 3.25}}, // above: up by 1.25
        {5.0, {2.0, 4.5}},   // far above: 1.25 a point
        {5.0, {3.25, 5.75}}, // ... until reached
        {5.0, {3.25, 5.75}}, // reached
        {-1.0, {2.0, 4.5}},  // below: down by 1.25
    };
    // The cases share one page and each starts from the axis the one before left behind, so their
    // order matters.
    for (const Case &c : cases) {
        page.AddPPPoint(10, c.value);
        EXPECT_DOUBLE_EQ(leftAxis().first, c.after.first) << c.value;
        EXPECT_DOUBLE_EQ(leftAxis().second, c.after.second) << c.value;
    }
}

TEST_F(DissipationPage, CtrlWheelZoomsThePorePressureAxis)
{
    // Without Ctrl the turn is reported as unhandled and the axis must not move.
    EXPECT_FALSE(page.PPChartMouseWheel(-120, Qt::NoModifier));
    EXPECT_EQ(leftAxis(), std::make_pair(-0.5, 2.0));

    EXPECT_TRUE(page.PPChartMouseWheel(-120, Qt::ControlModifier));
    EXPECT_DOUBLE_EQ(leftAxis().first, -0.55);
    EXPECT_DOUBLE_EQ(leftAxis().second, 2.2);
    // The increment follows the zoom and stays a tenth of the span: 2.2 + 0.55 = 2.75 gives 0.275.
    EXPECT_DOUBLE_EQ(page.PPChart->LeftAxis().Increment(), 0.275);
    EXPECT_TRUE(page.PPChartMouseWheel(120, Qt::ControlModifier));
    EXPECT_DOUBLE_EQ(leftAxis().first, -0.5);
    EXPECT_DOUBLE_EQ(leftAxis().second, 2.0);
}

TEST_F(DissipationPage, ChartOnALogarithmicTimeAxisWithTheQcAxisSwitchable)
{
    const chart::TChartAxis &bottom = page.PPChart->BottomAxis();
    EXPECT_TRUE(bottom.Logarithmic());
    // A logarithmic axis cannot begin at 0, so it starts at 1.
    EXPECT_EQ(bottom.Minimum(), 1);
    EXPECT_EQ(bottom.Maximum(), 1000000);
    EXPECT_EQ(page.PPChart->Tag, 1); // out of the depth-window updates
    // Compares addresses, because the qc series has to use the chart's own right axis: its scale
    // differs from that of the pore pressure, and Viewqc_ppd switches that axis.
    EXPECT_EQ(&page.Series2->VertAxis(), &page.PPChart->RightAxis());
    EXPECT_EQ(page.PPDStatusBar->PanelCount(), 4);
    EXPECT_EQ(page.ValuePanelPPDStatusBar->PanelCount(), 10);
    page.Viewqc_ppd(false);
    EXPECT_FALSE(page.PPChart->RightAxis().Visible());
    page.Viewqc_ppd(true);
    EXPECT_TRUE(page.PPChart->RightAxis().Visible());
}

TEST_F(DissipationPage, APointAtTimeZeroIsNotDrawnAndBreaksNothing)
{
    // Zero has no logarithm, so the point has no position on this axis. It stays first in both
    // series while the later points are drawn, which is the case that must not break the lines.
    page.AddPP_qcPoint(0, 0.5, 5.0);
    EXPECT_EQ(seriesPixels(), 0);
    page.AddPP_qcPoint(10, 0.5, 5.0);
    page.AddPP_qcPoint(100, 0.5, 5.0);
    EXPECT_GT(seriesPixels(), 0);
}

// ---------------------------------------------------------------------------------------------
// A stream of logger lines in sdPP: the link hands them to the test, the test converts, stores
// and shows them, and the link writes the value bar.

class ForwardingPeers : public linktest::RecordingPeers
{
public:
    // The page's peers are held by reference and have to outlive this object; both tests declare
    // them before it.
    explicit ForwardingPeers(TDissipationLinkPeers &Dissipation)
        : dissipation(Dissipation)
    { }
    // Three calls are passed on to the page, so its chart and panels react as in use. The rest
    // stays with RecordingPeers.
    void PPDAddDigitiserLine(TPPDTest &APPD, const QString &Line) override
    {
        dissipation.PPDAddDigitiserLine(APPD, Line);
    }
    // Lets the link read back the start value that the page took from its first point.
    double UbeginValue() const override { return dissipation.UbeginValue(); }
    void SetValuePanelPPDStatusBar(int Index, const QString &Text) override
    {
        dissipation.SetValuePanelPPDStatusBar(Index, Text);
    }

private:
    TDissipationLinkPeers &dissipation;
};

TEST(DissipationStream, LinesBecomeSamplesChartPointsAndPanelTexts)
{
    // The objects below are built on those above them, so the order of declaration is also the
    // order of destruction they need, in reverse.
    linktest::LinkHarness link;
    TDissipationPage page;
    page.ASounding = &link.cpt;
    TDissipationLinkPeers dissipation(page);
    ForwardingPeers peers(dissipation);
    linktest::InstalledPeers installed(peers);
    // The window stands for itself: any address will do, the page is found from it.
    alignas(std::max_align_t) int windowMarker = 0;
    // The pointer is compared and never read through. The alignment of the marker suits any type,
    // so the cast keeps the address intact.
    auto *window = reinterpret_cast<TChartFrm *>(&windowMarker);
    // The page is found by the address of the form, and any other form gets null. Page and window
    // are captured by reference, so the lookup is usable no longer than this test runs.
    InstallPPDChartPoint([&](TChartFrm &Form) { return &Form == window ? &page : nullptr; });

    // The channels match the fields of the logger line: ch1 takes the first number and ch3 the
    // third.
    link.addRawSignal(TSignalIdent::qc, TSignalSource::ch1);
    link.addRawSignal(TSignalIdent::u2, TSignalSource::ch3);
    TPPDTest test;
    test.FSounding = &link.cpt;
    test.FGraphForm = window;
    page.FirtsUValue = true;
    // The test and the sdPP state are set before the first line is fed, since they decide where
    // the link sends it.
    MainRunState->CurrentPPD = &test;
    link.setState(TSoundingStates::sdPP);

    // u2 (field 3) decays from 3 to 1 counts; qc (field 1) stays 7. A line every 250 ms.
    const long long u[] = {3, 3, 2, 2, 2, 1, 1, 1, 1};
    for (std::size_t i = 0; i < std::size(u); ++i) {
        // The clock stands still for the first line, which therefore lies at time 0; the ninth
        // comes after 8 steps of 250 ms, at 2000 ms.
        if (i > 0)
            rtl::Clock::Advance(250);
        link.feedLine(recordtest::loggerLine({7, 2, u[i], 4, 5, 6, 7, 8, 35, 0, 0, 0}));
    }

    EXPECT_EQ(test.FSampleCount, 3U); // 0, 1000 and 2000 ms
    // The fifth line is the one at 1000 ms and carries u[4] = 2. Storing is once a second, whereas
    // the chart below receives all nine lines.
    EXPECT_EQ(test.FPPDVarsList[1].F_Value, 2);
    ASSERT_EQ(page.Series1->Count(), 9);
    // The chart's time is in seconds, so 2000 ms becomes 2.
    EXPECT_EQ(page.Series1->XValue(8), 2);
    EXPECT_EQ(page.Series1->YValue(8), 1);
    EXPECT_EQ(page.Series2->YValue(8), 7);
    EXPECT_EQ(page.UbeginValue, 3);
    EXPECT_EQ(page.ValuePanelPPDStatusBar->PanelText(5), QStringLiteral("Ubegin: 3.000 MPa"));
    EXPECT_EQ(page.ValuePanelPPDStatusBar->PanelText(2), QStringLiteral("U2: 1.000 MPa"));
    EXPECT_EQ(page.ValuePanelPPDStatusBar->PanelText(0), QStringLiteral("qc: 7.000 MPa"));
    EXPECT_EQ(page.ValuePanelPPDStatusBar->PanelText(7), QStringLiteral("Time: 00:00:02"));
    EXPECT_EQ(page.ValuePanelPPDStatusBar->PanelText(3), QStringLiteral("Umin: 1.000 MPa"));
    EXPECT_EQ(page.ValuePanelPPDStatusBar->PanelText(4), QStringLiteral("Umax: 3.000 MPa"));
}

// The rig at rest: the pore pressure stays at its first value, so U [%] reads 100; the friction
// shows beside qc, and no panel cuts its text, in a font wider than the panels were drawn for.
TEST(DissipationStream, AtRestUReadsAHundredPercentAndEveryPanelShowsItsWholeText)
{
    linktest::LinkHarness link;
    TDissipationPage page;
    page.ASounding = &link.cpt;
    TDissipationLinkPeers dissipation(page);
    ForwardingPeers peers(dissipation);
    linktest::InstalledPeers installed(peers);
    alignas(std::max_align_t) int windowMarker = 0;
    auto *window = reinterpret_cast<TChartFrm *>(&windowMarker);
    InstallPPDChartPoint([&](TChartFrm &Form) { return &Form == window ? &page : nullptr; });

    link.addRawSignal(TSignalIdent::qc, TSignalSource::ch1);
    link.addRawSignal(TSignalIdent::fs, TSignalSource::ch2);
    link.addRawSignal(TSignalIdent::u2, TSignalSource::ch3);
    TPPDTest test;
    test.FSounding = &link.cpt;
    test.FGraphForm = window;
    page.FirtsUValue = true;
    MainRunState->CurrentPPD = &test;
    link.setState(TSoundingStates::sdPP);
    // Eight identical lines cover 0 to 1750 ms, so the pore pressure never leaves its first value
    // of 23.
    for (int i = 0; i < 8; ++i) {
        if (i > 0)
            rtl::Clock::Advance(250);
        link.feedLine(recordtest::loggerLine({16, 2, 23, 4, 5, 6, 7, 8, 35, 0, 0, 0}));
    }

    TPanelStatusBar *values = page.ValuePanelPPDStatusBar;
    EXPECT_EQ(values->PanelText(9), QStringLiteral("U [%]: 100.000"));
    EXPECT_EQ(values->PanelText(1), QStringLiteral("fs: 2.000 MPa"));
    EXPECT_EQ(values->PanelText(0), QStringLiteral("qc: 16.000 MPa"));
    for (const TPanelStatusBar *bar : {page.PPDStatusBar, values})
        for (const QLabel *panel : bar->findChildren<QLabel *>()) {
            SCOPED_TRACE(panel->text().toStdString());
            // A panel at least as wide as its size hint shows its text uncut. The equal minimum
            // and maximum checked next fix that width, so a layout cannot squeeze it.
            EXPECT_GE(panel->minimumWidth(), panel->sizeHint().width());
            EXPECT_EQ(panel->minimumWidth(), panel->maximumWidth());
        }
}

// ---------------------------------------------------------------------------------------------
// Magnetometer centring

struct MagnetometerCentring : ::testing::Test
{
    TMagnetometerPage magPage;
    // Built on the page, which is why magPage has to be declared first.
    TMagnetometerCentring centring {magPage};
    TCpt sounding;

    MagnetometerCentring() { centring.ASounding = &sounding; }
    // The list is emptied in the destructor body, while the page and the centring object still
    // exist; the members are destroyed after that.
    ~MagnetometerCentring() override { sounding.ClearSignalList(); }
    // Latest is the value a timer tick reads for its average. The returned reference is good until
    // ClearSignalList.
    TSignal &add(TSignalIdent Ident, double Latest = 0)
    {
        auto signal = recordtest::makeSignal(Ident, TSignalSource::ch1);
        signal->FLatestValue = Latest;
        sounding.AddSignal(signal);
        return *signal;
    }
    std::pair<double, double> top(chart::TChart *Chart) const
    {
        return {Chart->TopAxis().Minimum(), Chart->TopAxis().Maximum()};
    }
};

// The average runs over ten ticks and the axis lies mag_FS_Cnst to either side of it. The first
// tick adds 40 to nine zeros and gives 4, hence -1 to 9 with the initial half width of 5.
TEST_F(MagnetometerCentring, AxisFollowsTheMovingAverage)
{
    add(TSignalIdent::MagX, 40);
    centring.DefaultMagnetoSignalCentering();
    EXPECT_TRUE(centring.MagChartTimer.Enabled());
    EXPECT_EQ(centring.MagChartTimer.Interval(), 200);

    centring.MagChartTimer.Fire();
    EXPECT_EQ(top(magPage.MagXChart), std::make_pair(-1.0, 9.0)); // average 4 of a fresh window
    for (int tick = 2; tick <= 10; ++tick)
        centring.MagChartTimer.Fire();
    // Ten ticks have replaced the zeros, so the average is the full 40.
    EXPECT_EQ(top(magPage.MagXChart), std::make_pair(35.0, 45.0));

    centring.mag_FS_Cnst = 0.5;
    // Calls the handler directly. The window is already full of 40s, so one tick is enough to show
    // the new half width.
    centring.MagChartTimerTimer();
    EXPECT_EQ(top(magPage.MagXChart), std::make_pair(39.5, 40.5));
}

// The choice is made for the three axes together: Y and Z change to their differences although
// only X signals were added. One tick of 50 over a window of ten gives the average 5.
TEST_F(MagnetometerCentring, DifferencesWhenTheSoundingHasASecondSensor)
{
    add(TSignalIdent::MagX, 10);
    add(TSignalIdent::MagX2, 20);
    add(TSignalIdent::MagX_dif, 50);
    centring.DefaultMagnetoSignalCentering();
    EXPECT_EQ(centring.MagXSignalIDentSource, TSignalIdent::MagX_dif);
    EXPECT_EQ(centring.MagYSignalIDentSource, TSignalIdent::MagY_dif);
    EXPECT_EQ(centring.MagZSignalIDentSource, TSignalIdent::MagZ_Dif);
    centring.MagChartTimerTimer();
    EXPECT_EQ(top(magPage.MagXChart), std::make_pair(0.0, 10.0)); // average 5

    // Choosing again with a sounding that has one sensor must go back to the plain signal and not
    // keep the difference from before.
    sounding.ClearSignalList();
    add(TSignalIdent::MagY, 1);
    centring.DefaultMagnetoSignalCentering();
    EXPECT_EQ(centring.MagYSignalIDentSource, TSignalIdent::MagY);
}

TEST_F(MagnetometerCentring, NothingIsCentredBeforeTheSignalsAreChosen)
{
    // A stored conductivity sounding: qc is there, the centring identities are still unset.
    add(TSignalIdent::qc, 12);
    const auto before = top(magPage.MagXChart);
    // Had this tick taken qc for a magnetometer signal, 12 / 10 = 1.2 would have moved the axis to
    // -3.8 to 6.2. Neither the axis nor the averaging window may change.
    centring.MagChartTimerTimer();
    EXPECT_EQ(top(magPage.MagXChart), before);
    EXPECT_EQ(centring.AveMagXArray[0], 0);
}

// The menu items write mag_FS_Cnst, which the next timer tick uses as the distance from the
// average to either bound.
TEST_F(MagnetometerCentring, FullScaleMenuItemsSetTheHalfWidth)
{
    QMenu menu;
    centring.AddFullScaleMenuItems(menu);
    const QList<QAction *> actions = menu.actions();
    ASSERT_EQ(actions.size(), 10);
    EXPECT_EQ(actions.front()->text(), QStringLiteral("Mag.  FS 0.1 uT"));
    actions.back()->trigger();
    EXPECT_EQ(centring.mag_FS_Cnst, 250.0);
    // Picked after the largest one, to show that a later choice replaces the earlier.
    actions[3]->trigger();
    EXPECT_EQ(centring.mag_FS_Cnst, 2.0);
}

} // namespace
