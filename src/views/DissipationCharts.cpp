/*
 * Draws a sounding's dissipation test and keeps the magnetometer charts centred. A live point
 * comes in through the hook that InstallPPDChartPoint sets, reaches AddPP_qcPoint on the page
 * found for its form, and goes on to the series and to ScaleLeftAxis, which keeps the extremes and
 * moves the axis. FirtsUValue has to be set before a test's first point, because that point
 * restarts the extremes and supplies Ubegin and U0. The link classes pass calls on to the page or
 * to the window's hooks. Centring runs apart from all this, on its own timer.
 */
#include "views/DissipationCharts.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTclass.h"
#include "record/PPDTest.h"
#include "views/DepthChartPages.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>
#include <utility>

// ---------------------------------------------------------------------------------------------
// Status bars

namespace {

// The gap between two panels, beside and below each other.
constexpr int PanelSpacing = 2;

} // namespace

TPanelStatusBar::TPanelStatusBar(const std::vector<Panel> &Panels, QWidget *parent)
    : QFrame(parent)
{
    for (const Panel &panel : Panels) {
        auto *label = new QLabel(panel.Text, this);
        // A fixed width also sets the label's minimum width, which is where places() finds the
        // width a panel has kept so far.
        label->setFixedWidth(panel.Width);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        labels.push_back(label);
    }
    // The panels' widths never widen the window: the bar takes the rows it needs instead.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    placePanels();
}

QString TPanelStatusBar::PanelText(int Index) const
{
    return Index >= 0 && Index < PanelCount() ? labels[std::size_t(Index)]->text() : QString();
}

void TPanelStatusBar::SetPanelText(int Index, const QString &Text)
{
    if (Index < 0 || Index >= PanelCount())
        return;
    labels[std::size_t(Index)]->setText(Text);
    // Places the panels at once; the LayoutRequest that a changed label may cause only arrives
    // later, through the event queue.
    placePanels();
}

int TPanelStatusBar::rowHeight() const
{
    int height = 0;
    for (const QLabel *label : labels)
        height = std::max(height, label->sizeHint().height());
    return height;
}

// Fills rows from the left without changing any label, so the size queries can call it for widths
// the bar does not have. With panels of 300, 120, 350 and 200 in a bar of 800, the first three
// start at 0, 302 and 424; the fourth would end at 776 + 200 = 976 and so starts the second row.
std::vector<QRect> TPanelStatusBar::places(int Width) const
{
    std::vector<QRect> rects;
    const int height = rowHeight();
    QPoint next(0, 0);
    for (const QLabel *label : labels) {
        const int width = std::max(label->minimumWidth(), label->sizeHint().width());
        // The test for x above 0 keeps a panel wider than the whole bar at the start of its row;
        // without it such a panel would leave an empty row above itself.
        if (next.x() > 0 && next.x() + width > Width)
            next = QPoint(0, next.y() + height + PanelSpacing);
        rects.emplace_back(next, QSize(width, height));
        next.rx() += width + PanelSpacing;
    }
    return rects;
}

int TPanelStatusBar::heightForWidth(int Width) const
{
    const std::vector<QRect> rects = places(Width);
    // QRect::bottom() is the last pixel row inside the rectangle, hence the 1 added to get a
    // height.
    return rects.empty() ? 0 : rects.back().bottom() + 1;
}

QSize TPanelStatusBar::sizeHint() const
{
    // At the largest width Qt allows, the panels stay in one row, so the last one also marks the
    // right edge.
    const std::vector<QRect> rects = places(QWIDGETSIZE_MAX);
    return rects.empty() ? QSize() : QSize(rects.back().right() + 1, rects.back().bottom() + 1);
}

QSize TPanelStatusBar::minimumSizeHint() const
{
    return {0, rowHeight()};
}

void TPanelStatusBar::placePanels()
{
    const std::vector<QRect> rects = places(width());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // A wider text keeps its panel wide from now on.
        if (rects[i].width() > labels[i]->minimumWidth())
            labels[i]->setFixedWidth(rects[i].width());
        // Comes after the widening, because a label's fixed width would otherwise limit the
        // geometry set here.
        labels[i]->setGeometry(rects[i]);
    }
    // Derives the row count from the last panel's top: with rows 24 high, a second row starts at
    // 26, and 26 / 26 + 1 = 2. A bar without panels counts as one row.
    const int needed = rects.empty() ? 1 : rects.back().y() / (rowHeight() + PanelSpacing) + 1;
    // The layout is told only when the row count changes. Asking at each placement would let a
    // resize and a new layout keep setting each other off.
    if (needed != rows) {
        rows = needed;
        updateGeometry();
    }
}

bool TPanelStatusBar::event(QEvent *Event)
{
    // A panel's text or font changed its size.
    if (Event->type() == QEvent::LayoutRequest)
        placePanels();
    return QFrame::event(Event);
}

void TPanelStatusBar::resizeEvent(QResizeEvent *Event)
{
    QFrame::resizeEvent(Event);
    placePanels();
}

// ---------------------------------------------------------------------------------------------
// Dissipation page

namespace {

// Panels of the value bar that the page writes itself.
constexpr int UminPanel = 3;
// The panel numbers follow the caption order in the page's constructor, counted from 0. A caption
// inserted there ahead of these would send the values to the wrong panels.
constexpr int UmaxPanel = 4;
constexpr int U0Panel = 6;

QString mpa(double Value)
{
    return rtl::FloatToStrF(Value, rtl::TFloatFormat::ffFixed, 4, 3, rtl::UserFormatSettings()) +
        QStringLiteral(" MPa");
}

} // namespace

TDissipationPage::TDissipationPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PPDTabSheet"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    PPDPageControl = new QTabWidget(this);
    PPDPageControl->setObjectName(QStringLiteral("PPDPageControl"));
    PPDPageControl->tabBar()->hide();
    outer->addWidget(PPDPageControl);

    auto *testPage = new QWidget(PPDPageControl);
    PPDPageControl->addTab(testPage, _("test 1"));
    auto *layout = new QVBoxLayout(testPage);
    layout->setContentsMargins(0, 0, 0, 0);

    PPChart = new chart::TChart(testPage);
    PPChart->setObjectName(QStringLiteral("PPChart"));
    // The titles are English here: the window's translation walk translates them, also again
    // when the crew chooses another language.
    PPChart->SetTitle(QStringLiteral("Dissipation test"));
    // Not a depth chart: the logger link leaves its axes alone.
    PPChart->Tag = 1;
    chart::TChartAxis &bottom = PPChart->BottomAxis();
    bottom.SetLogarithmic(true);
    // A logarithmic axis cannot start at 0, so the time runs from 1 second to 1,000,000, about
    // eleven and a half days.
    bottom.SetMinMax(1, 1000000);
    bottom.SetTitle(QStringLiteral("Time [sec]"));
    bottom.SetLabelsAngle(45);
    bottom.SetMinorGridVisible(true);
    chart::TChartAxis &left = PPChart->LeftAxis();
    left.SetTitle(QStringLiteral("u  [MPa]"));
    // Only the starting range: ScaleLeftAxis shifts it and the wheel stretches it from here.
    left.SetMinMax(-0.5, 2.0);
    left.SetIncrement(0.1);
    chart::TChartAxis &right = PPChart->RightAxis();
    right.SetVisible(true);
    right.SetTitle(QStringLiteral("qc  [MPa]"));
    right.SetMinMax(0, 10);
    right.SetIncrement(1);
    PPChart->TopAxis().SetVisible(false);

    Series1 = new chart::TLineSeries(PPChart);
    Series1->SetTitle(_("Pore Pressure"));
    Series1->SetColor(Qt::green);
    Series1->SetLineWidth(2);
    Series2 = new chart::TLineSeries(PPChart);
    Series2->SetTitle(_("qc"));
    Series2->SetColor(Qt::blue);
    Series2->SetLineWidth(2);
    // Gives qc the right axis with its own 0 to 10 scale, so the shifts of the pore-pressure axis
    // leave it where it is.
    Series2->SetVertAxisRight(true);
    PPChart->OnMouseWheel = [this](int Delta, Qt::KeyboardModifiers Modifiers) {
        return PPChartMouseWheel(Delta, Modifiers);
    };
    layout->addWidget(PPChart, 1);

    PPDStatusBar = new TPanelStatusBar(
        {{_("Cone:"), 300}, {_("PPD:"), 120}, {_("Project number"), 350}, {_("CPT file:"), 200}},
        testPage);
    PPDStatusBar->setObjectName(QStringLiteral("PPDStatusBar"));
    QFont barFont(QStringLiteral("Calibri"));
    barFont.setPointSize(14);
    PPDStatusBar->setFont(barFont);
    layout->addWidget(PPDStatusBar);

    std::vector<TPanelStatusBar::Panel> values;
    // N_ only marks the captions for translation; the lookup happens in the loop. Ten panels of
    // 145 with nine gaps of 2 need 1468 pixels, so a narrower bar goes on to further rows.
    for (const char *caption : {N_("qc:"), N_("fs:"), N_("U2:"), N_("Umin:"), N_("Umax:"),
             N_("Ubegin:"), N_("U0:"), N_("Time:"), N_("Depth:"), N_("Upro:")})
        values.push_back({_(caption), 145});
    ValuePanelPPDStatusBar = new TPanelStatusBar(values, testPage);
    ValuePanelPPDStatusBar->setObjectName(QStringLiteral("ValuePanelPPDStatusBar"));
    QFont valueFont = ValuePanelPPDStatusBar->font();
    valueFont.setPointSize(14);
    ValuePanelPPDStatusBar->setFont(valueFont);
    layout->addWidget(ValuePanelPPDStatusBar);
}

void TDissipationPage::AddPPPoint(std::uint32_t Sec, double UValue)
{
    Series1->AddXY(Sec, UValue);
    ScaleLeftAxis(UValue);
}

void TDissipationPage::AddPP_qcPoint(std::uint32_t Sec, double UValue, double qc)
{
    Series1->AddXY(Sec, UValue);
    Series2->AddXY(Sec, qc);
    ScaleLeftAxis(UValue);
    if (!FirtsUValue)
        return;
    // The extremes restart from the first point once it has been shown.
    FirtsUValue = false;
    // Kept for the logger link, which reads it through TDissipationLinkPeers.
    UbeginValue = UValue;
    MaxValueU = MinValueU = UValue;
    // Hydrostatic estimate: 0.01 MPa per metre of depth.
    const double depth = ASounding ? ASounding->f_depth : 0.0;
    // At 12.5 m this shows 12.5 / 100 = 0.125 MPa. Without a sounding the depth counts as 0, and
    // so does the estimate.
    ValuePanelPPDStatusBar->SetPanelText(U0Panel, _("U0: ") + mpa(depth / 100));
}

// Removes the points only. The extremes, the axis range and FirtsUValue stay as they are, so a new
// test also needs FirtsUValue set.
void TDissipationPage::ClearPPDChart()
{
    Series1->Clear();
    Series2->Clear();
}

void TDissipationPage::Viewqc_ppd(bool Enable)
{
    // Hides the axis alone; Series2 keeps its points and goes on receiving new ones.
    PPChart->RightAxis().SetVisible(Enable);
}

void TDissipationPage::ScaleLeftAxis(double Value)
{
    MaxValueU = std::max(MaxValueU, Value);
    MinValueU = std::min(MinValueU, Value);
    ValuePanelPPDStatusBar->SetPanelText(UmaxPanel, _("Umax: ") + mpa(MaxValueU));
    ValuePanelPPDStatusBar->SetPanelText(UminPanel, _("Umin: ") + mpa(MinValueU));

    // Half a span per point: a value far outside is reached over several points.
    chart::TChartAxis &left = PPChart->LeftAxis();
    // Taken before either end moves, since both shifts use it. From -0.5 to 2.0 the span is 2.5: a
    // value of 2.1 moves the axis to 0.75 to 3.25, while a steady 5 is reached at the third point,
    // with 3.25 to 5.75.
    const double span = left.Maximum() - left.Minimum();
    if (Value > left.Maximum()) {
        left.SetMaximum(left.Maximum() + span / 2);
        left.SetMinimum(left.Minimum() + span / 2);
    } else if (Value < left.Minimum()) {
        // Half a span down still leaves the maximum above the old minimum, so the axis is never
        // reversed between the two calls.
        left.SetMaximum(left.Maximum() - span / 2);
        left.SetMinimum(left.Minimum() - span / 2);
    }
}

bool TDissipationPage::PPChartMouseWheel(int Delta, Qt::KeyboardModifiers Modifiers)
{
    if (!Modifiers.testFlag(Qt::ControlModifier))
        return false;
    chart::TChartAxis &left = PPChart->LeftAxis();
    // Both ends are multiplied, so zero keeps its relative place on the axis. A turn down takes
    // -0.5 to 2.0 to -0.55 to 2.2, and a turn up undoes it. A Delta of 0 counts as down.
    const double factor = Delta <= 0 ? 1.1 : 1 / 1.1;
    left.SetMaximum(left.Maximum() * factor);
    left.SetMinimum(left.Minimum() * factor);
    // Keeps ten steps on the axis at each zoom: a range of 2.75 gets an increment of 0.275.
    left.SetIncrement((left.Maximum() - left.Minimum()) / 10);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Links

void TDissipationLinkPeers::PPDAddDigitiserLine(TPPDTest &APPD, const QString &Line)
{
    APPD.AddDigitiserLine(Line);
}

void TDissipationLinkPeers::SetValuePanelPPDStatusBar(int Index, const QString &Text)
{
    page.ValuePanelPPDStatusBar->SetPanelText(Index, Text);
}

void InstallPPDChartPoint(std::function<TDissipationPage *(TChartFrm &)> PageOf)
{
    if (!PageOf) {
        // An empty PageOf clears the hook itself. Wrapped in the lambda below, it would look like
        // a set hook and throw at the first point.
        PPDChartPoint() = nullptr;
        return;
    }
    // There is one hook for all windows, so a new call replaces the former one. The page is looked
    // up again for each point and no pointer to it is kept; when PageOf finds none, the point is
    // dropped.
    PPDChartPoint() = [PageOf = std::move(PageOf)](
                          TChartFrm &Form, std::uint32_t Sec, double UValue, double qc) {
        if (TDissipationPage *page = PageOf(Form))
            page->AddPP_qcPoint(Sec, UValue, qc);
    };
}

void TDissipationWindowLink::SetPPDTabVisible(bool Visible)
{
    // The window may leave any of these hooks unset; the command then does nothing here.
    if (OnSetPPDTabVisible)
        OnSetPPDTabVisible(Visible);
}

void TDissipationWindowLink::SetActivePPD(bool Value)
{
    if (OnSetActivePPD)
        OnSetActivePPD(Value);
}

void TDissipationWindowLink::SetPPDStatusBar(int Index, const QString &Text)
{
    // This bar's panels are, from 0: cone, PPD, project number and CPT file. The measured values
    // have their own bar and numbering.
    page.PPDStatusBar->SetPanelText(Index, Text);
}

void TDissipationWindowLink::SetValuePanelPPDStatusBar(int Index, const QString &Text)
{
    page.ValuePanelPPDStatusBar->SetPanelText(Index, Text);
}

void TDissipationWindowLink::ShowPage(int Index)
{
    if (OnShowPage)
        OnShowPage(Index);
}

void TDissipationWindowLink::BringToFront()
{
    if (OnBringToFront)
        OnBringToFront();
}

// ---------------------------------------------------------------------------------------------
// Magnetometer centring

namespace {

// Drops the oldest reading, puts the new one in front and sums all ten afresh, so no rounding
// error builds up. A steady 48 in a fresh window gives 4.8, then 9.6, and 48 from the tenth call
// on.
double enterAndAverage(std::array<double, 10> &Readings, double Value)
{
    std::shift_right(Readings.begin(), Readings.end(), 1);
    Readings.front() = Value;
    // Zeros of a fresh window count until ten readings have come.
    return std::accumulate(Readings.begin(), Readings.end(), 0.0) / 10;
}

} // namespace

TMagnetometerCentring::TMagnetometerCentring(TMagnetometerPage &Page, QObject *parent)
    : QObject(parent)
    , MagChartTimer(this)
    , page(Page)
{
    MagChartTimer.SetInterval(200);
    MagChartTimer.OnTimer = [this] { MagChartTimerTimer(); };
    // Ticks may start before the window is ready: without a sounding they return at once, and
    // without chosen sources they match no signal.
    MagChartTimer.SetEnabled(true);
}

void TMagnetometerCentring::DefaultMagnetoSignalCentering()
{
    // MagX2 alone decides for all three axes. The stored readings are not cleared, so after a
    // change of source the old signal fades from the average over ten ticks.
    const bool differences = ASounding && ASounding->getSignal(TSignalIdent::MagX2);
    MagXSignalIDentSource = differences ? TSignalIdent::MagX_dif : TSignalIdent::MagX;
    MagYSignalIDentSource = differences ? TSignalIdent::MagY_dif : TSignalIdent::MagY;
    MagZSignalIDentSource = differences ? TSignalIdent::MagZ_Dif : TSignalIdent::MagZ;
}

double TMagnetometerCentring::EnterAndGetValueMovingAveMagX(double Value)
{
    return enterAndAverage(AveMagXArray, Value);
}

double TMagnetometerCentring::EnterAndGetValueMovingAveMagY2(double Value)
{
    return enterAndAverage(AveMagY2Array, Value);
}

double TMagnetometerCentring::EnterAndGetValueMovingAveMagZ2(double Value)
{
    return enterAndAverage(AveMagZ2Array, Value);
}

// Enters each signal's latest value at each tick, whether or not it has changed, so the average
// covers ten ticks, about two seconds, rather than ten new measurements.
void TMagnetometerCentring::MagChartTimerTimer()
{
    if (!ASounding)
        return;
    auto centre = [this](chart::TChart *Chart, double Average) {
        chart::TChartAxis &axis = Chart->TopAxis();
        // Raise the maximum first, so that the new minimum never lies above it.
        if (Average - mag_FS_Cnst > axis.Maximum())
            axis.SetMaximum(Average);
        // With an average of 48 and a half-width of 5 the axis becomes 43 to 53. Coming from 0 to
        // 10, the maximum first goes to 48, which makes room for the minimum of 43.
        axis.SetMinimum(Average - mag_FS_Cnst);
        axis.SetMaximum(Average + mag_FS_Cnst);
    };
    for (const TSignalPtr &signal : ASounding->FSignalList) {
        // NoSignal must be skipped because it is also the value of a source not yet chosen; the
        // comparisons below would otherwise match it.
        if (!signal || signal->FSignalIdent == TSignalIdent::NoSignal)
            continue;
        const TSignalIdent ident = signal->FSignalIdent;
        if (ident == MagXSignalIDentSource)
            centre(page.MagXChart, EnterAndGetValueMovingAveMagX(signal->FLatestValue));
        if (ident == MagYSignalIDentSource)
            centre(page.MagYChart, EnterAndGetValueMovingAveMagY2(signal->FLatestValue));
        if (ident == MagZSignalIDentSource)
            centre(page.MagZChart, EnterAndGetValueMovingAveMagZ2(signal->FLatestValue));
    }
}

void TMagnetometerCentring::AddFullScaleMenuItems(QMenu &Menu)
{
    static const std::pair<const char *, double> items[] = {
        {N_("Mag.  FS 0.1 uT"), 0.1},
        {N_("Mag.  FS 0.5 uT"), 0.5},
        {N_("Mag.  FS 1 uT"), 1.0},
        {N_("Mag.  FS 2 uT"), 2.0},
        {N_("Mag.  FS 5 uT"), 5.0},
        {N_("Mag.  FS 10 uT"), 10.0},
        {N_("Mag.  FS 20 uT"), 20.0},
        {N_("Mag.  FS 40 uT"), 40.0},
        {N_("Mag.  FS 100 uT"), 100.0},
        {N_("Mag.  FS 250 uT"), 250.0},
    };
    for (const auto &[caption, value] : items) {
        QAction *action = Menu.addAction(_(caption));
        const double fullScale = value;
        // The number is a half-width, so the 10 uT item gives an axis 20 uT wide, from the next
        // tick on. With this object as context, the connection ends with it even if the menu lives
        // longer.
        connect(action, &QAction::triggered, this, [this, fullScale] { mag_FS_Cnst = fullScale; });
    }
}
