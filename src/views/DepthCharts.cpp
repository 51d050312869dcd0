/*
 * Drives the depth charts of both pages: it ties each signal of the sounding to the series that
 * draws it, and handles the depth interval, scrolling and scaling of the axes. Menu items,
 * buttons, wheel, mouse moves and swipes all end in a few methods that set axis bounds directly.
 * The interval lives in DepthInterval and takes effect on the charts through SetChartDepth(), so a
 * change of interval must be followed by that call. ScrollTimer limits how often one chart's depth
 * range is copied to the others of its page.
 */
#include "views/DepthCharts.h"

#include "links/DigitiserLink.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTclass.h"
#include "record/MainAppFields.h"
#include "record/SettingsChanged.h"
#include "record/Signal.h"

#include <QAction>
#include <QCursor>
#include <QGestureEvent>
#include <QMenu>
#include <QSwipeGesture>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int ScrollSyncMs = 250;
constexpr double WheelFactor = 1.1;

// The settings hold colours as 0x00BBGGRR.
QColor fromSettingsColor(int Bgr)
{
    // The lowest byte is red, so 0x000080FF gives red 255, green 128 and blue 0. Handing the
    // number to QColor directly would swap red and blue.
    return QColor(Bgr & 0xFF, (Bgr >> 8) & 0xFF, (Bgr >> 16) & 0xFF);
}

double rounded(double Value)
{
    return double(rtl::Round(Value));
}

} // namespace

// Both pages must be fully built and MainSettings must be loaded, since the constructor reads the
// interval and hooks into the pages' charts and buttons.
TDepthCharts::TDepthCharts(TConePage *Cone, TMagnetometerPage *Mag, QObject *parent)
    : QObject(parent)
    , ConePage(Cone)
    , MagnetometerPage(Mag)
    , DepthInterval(MainSettings->DepthInterval)
{
    setObjectName(QStringLiteral("DepthCharts"));
    ScrollTimer.setObjectName(QStringLiteral("ScrollTimer"));
    ScrollTimer.SetEnabled(false);
    ScrollTimer.SetInterval(ScrollSyncMs);
    // The timer switches itself off at its first tick, so it works as a single 250 ms pause and
    // not as a repeating clock.
    ScrollTimer.OnTimer = [this] { ScrollTimer.SetEnabled(false); };

    ChartPopupMenu = new QMenu(ConePage);
    ChartPopupMenu->setObjectName(QStringLiteral("ChartPopupMenu"));
    auto item = [this](const char *Name, const QString &Caption, void (TDepthCharts::*Command)()) {
        auto *a = ChartPopupMenu->addAction(Caption);
        a->setObjectName(QString::fromLatin1(Name));
        a->setCheckable(true);
        // The command runs first because SetChartDepth() uses the interval it sets; the charts
        // then show that interval from depth 0. Qt has already flipped the clicked item's check
        // mark by now, and setInterval() puts the marks right, so choosing the checked item again
        // leaves it checked.
        connect(a, &QAction::triggered, this, [this, Command] {
            (this->*Command)();
            SetChartDepth(0);
        });
        return a;
    };
    // The order of the menu as the crew knows it.
    Interval1mMenuItem =
        item("Interval1mMenuItem", QStringLiteral("1 m"), &TDepthCharts::Set1mInterval);
    Interval10mMenuItem =
        item("Interval10mMenuItem", QStringLiteral("10 m"), &TDepthCharts::Set10mInterval);
    Interval15mMenuItem =
        item("Interval15mMenuItem", QStringLiteral("15 m"), &TDepthCharts::Set15mInterval);
    Interval20mMenuItem =
        item("Interval20mMenuItem", QStringLiteral("20 m"), &TDepthCharts::Set20mInterval);
    Interval25mMenuItem =
        item("Interval25mMenuItem", QStringLiteral("25 m"), &TDepthCharts::Set25mInterval);
    Interval50mMenuItem =
        item("Interval50mMenuItem", QStringLiteral("50 m"), &TDepthCharts::Set50mInterval);
    Interval5mMenuItem =
        item("Interval5mMenuItem", QStringLiteral("5 m"), &TDepthCharts::Set5mInterval);
    Interval5mMenuItem->setChecked(true);
    FitMenuItem = ChartPopupMenu->addAction(QStringLiteral("Fit"));
    FitMenuItem->setObjectName(QStringLiteral("FitMenuItem"));
    FitMenuItem->setCheckable(true);
    FitMenuItem->setVisible(false);
    // Connected directly, without the SetChartDepth(0) that the fixed intervals get: the charts
    // follow at the next SetChartDepth().
    connect(FitMenuItem, &QAction::triggered, this, &TDepthCharts::SetFitInterval);

    auto action = [this](const char *Name, auto Slot) {
        auto *a = new QAction(this);
        a->setObjectName(QString::fromLatin1(Name));
        connect(a, &QAction::triggered, this, Slot);
        return a;
    };
    // ScrollVertical() adds its value to the depth bounds, so 1 moves to greater depth. A swipe up
    // passes 1, as if pushing the picture upwards, while the up button passes -1 and shows
    // shallower depth.
    ScrollUpQcChartAction = action("ScrollUpQcChartAction", [this] { ScrollVertical(1); });
    ScrollDownQcChartAction = action("ScrollDownQcChartAction", [this] { ScrollVertical(-1); });
    InCreaseFSQcChartAction = action("InCreaseFSQcChartAction", [this] {
        chart::TChartAxis &top = ConePage->qcChart->TopAxis();
        // Whole numbers keep the axis labels tidy: a maximum of 10 becomes 11 here, and a minimum
        // of 0 stays 0.
        top.SetMaximum(rounded(top.Maximum() * WheelFactor));
        top.SetMinimum(rounded(top.Minimum() * WheelFactor));
    });
    DeCreaseFSQcChartAction = action("DeCreaseFSQcChartAction", [this] {
        chart::TChartAxis &top = ConePage->qcChart->TopAxis();
        // Only the maximum moves when narrowing, so 10 becomes 9 and the minimum stays in place.
        top.SetMaximum(rounded(top.Maximum() / WheelFactor));
    });

    for (chart::TChart *c : AllCharts()) {
        // Whichever chart the mouse moves over becomes the source of the depth range for its page.
        c->OnMouseMove = [this, c] { SynchroniseDepthAxes(c); };
        c->OnMouseWheel = [this, c](int Delta, Qt::KeyboardModifiers Modifiers) {
            return MouseWheel(c, Delta, Modifiers);
        };
    }
    auto popup = [this] { ChartPopupMenu->popup(QCursor::pos()); };
    connect(ConePage->QcChartMenuButton, &QToolButton::clicked, this, popup);
    connect(MagnetometerPage->MagXChartMenuButton, &QToolButton::clicked, this, popup);
    for (QToolButton *up : {ConePage->QcScrollUpButton, MagnetometerPage->MagXScrollUpButton})
        connect(up, &QToolButton::clicked, this, [this] { ScrollVertical(-1); });
    for (QToolButton *down : {ConePage->QcScrollDownButton, MagnetometerPage->MagXScrollDownButton})
        connect(down, &QToolButton::clicked, this, [this] { ScrollVertical(1); });

    // Qt sends gesture events only to widgets that have asked for them; the event filter then
    // picks them up without a subclass of the chart.
    ConePage->qcChart->grabGesture(Qt::SwipeGesture);
    ConePage->qcChart->installEventFilter(this);
}

// The cone page's five charts come first, then the magnetometer page's three.
std::array<chart::TChart *, 8> TDepthCharts::AllCharts() const
{
    const auto cone = ConePage->Charts();
    const auto mag = MagnetometerPage->Charts();
    return {cone[0], cone[1], cone[2], cone[3], cone[4], mag[0], mag[1], mag[2]};
}

// Each bound is taken on its own, so a signal with only a maximum leaves the chart's minimum
// alone. The absent markers are cast to float before comparing, so a stored float still matches if
// the marker has no exact float value.
void TDepthCharts::takeRange(chart::TChart *Chart, const TSignal &Signal)
{
    chart::TChartAxis &top = Chart->TopAxis();
    if (Signal.FMaxChart != static_cast<float>(ChartMaxAbsent))
        top.SetMaximum(Signal.FMaxChart);
    if (Signal.FMinChart != static_cast<float>(ChartMinAbsent))
        top.SetMinimum(Signal.FMinChart);
}

// Goes through the signal list once, gives each signal its series and lets the main signals set
// their chart's value range. Several identities can share a chart, such as qc and qc_a; then the
// last one in the list that has a bound decides it. Without a sounding nothing happens, so the
// colours and FormResize are left out too.
void TDepthCharts::ConnectSignalsToChart(bool U_used, bool MVOImport)
{
    if (!ASounding)
        return;
    TConePage &c = *ConePage;
    TMagnetometerPage &m = *MagnetometerPage;
    for (const TSignalPtr &signal : ASounding->FSignalList) {
        if (!signal)
            continue;
        TSignal &s = *signal;
        // Identities the table does not name keep their series.
        chart::TChartSeries *series = s.F_Pointseries;
        // Stays null for signals drawn on a chart whose bounds belong to another signal.
        chart::TChart *range = nullptr;
        switch (s.FSignalIdent) {
        case TSignalIdent::qc:
        case TSignalIdent::qc_a:
            series = c.qc_Series;
            range = c.qcChart;
            break;
        case TSignalIdent::fs:
        case TSignalIdent::fs_SubCone:
        case TSignalIdent::Qst:
            series = c.fs_Series;
            range = c.fsChart;
            break;
        case TSignalIdent::u1:
        case TSignalIdent::u2:
        case TSignalIdent::u3:
            // A log file that says its pore pressure is not used draws none.
            if (MVOImport && !U_used) {
                // Both pointers stay null, so the unused signal does not change the U chart's
                // range either. U_used counts only for an import; otherwise pore pressure is drawn
                // regardless.
                series = nullptr;
                break;
            }
            series = c.U_Series;
            range = c.UChart;
            break;
        case TSignalIdent::Rf:
            series = c.Rf_Series;
            range = c.RfChart;
            break;
        case TSignalIdent::i_res:
            series = c.Ires_Series;
            range = c.IResChart;
            break;
        case TSignalIdent::i_x:
            // Draws no curve, yet its bounds still go to the inclination chart and override those
            // of an i_res that comes earlier in the list.
            series = nullptr;
            range = c.IResChart;
            break;
        case TSignalIdent::MagX:
            // Runs before takeRange() below, so any bounds it sets on this signal are the ones the
            // chart gets.
            if (DefaultMagnetoSignalCentering)
                DefaultMagnetoSignalCentering();
            series = m.MagX_Series;
            range = m.MagXChart;
            break;
        case TSignalIdent::MagY:
            series = m.MagY_Series;
            range = m.MagYChart;
            break;
        case TSignalIdent::MagZ:
            series = m.MagZ_Series;
            range = m.MagZChart;
            break;
        case TSignalIdent::Gamma_count:
        case TSignalIdent::EC_MRV_EC:
            // Gamma and EC signals borrow the magnetometer charts but leave their value ranges
            // alone, as do the second magnetometer and the difference signals below.
            series = m.MagX_Series;
            break;
        case TSignalIdent::EC_MRV_T:
            series = m.MagY_Series;
            break;
        case TSignalIdent::MagX2:
            series = m.MagX2_Series;
            break;
        case TSignalIdent::MagY2:
            series = m.MagY2_Series;
            break;
        case TSignalIdent::MagZ2:
            series = m.MagZ2_Series;
            break;
        case TSignalIdent::MagX_dif:
            series = m.MagX_Dif_Series;
            break;
        case TSignalIdent::MagY_dif:
            series = m.MagY_Dif_Series;
            break;
        case TSignalIdent::MagZ_Dif:
            series = m.MagZ_Dif_Series;
            break;
        default:
            break;
        }
        // A null series is stored as well, which detaches a signal that had one before.
        s.F_Pointseries = series;
        if (range)
            takeRange(range, s);
    }
    applyColours();
    if (FormResize)
        FormResize();
}

// Colours only the cone page's charts, with the settings as they are at the time of the call.
void TDepthCharts::applyColours()
{
    const QColor background = fromSettingsColor(MainSettings->BackgroundColor);
    const QColor grid = fromSettingsColor(MainSettings->GridColor);
    for (chart::TChart *c : ConePage->Charts()) {
        c->SetColor(background);
        // Only the qc chart shows depth numbers: the others write theirs in the background.
        if (c != ConePage->qcChart)
            c->LeftAxis().SetLabelFontColor(background);
        c->LeftAxis().SetGridPenColor(grid);
        c->TopAxis().SetGridPenColor(grid);
    }
}

std::array<std::pair<int, QAction *>, 7> TDepthCharts::intervalItems() const
{
    // Fit is left out because it has no fixed length; setInterval() clears its mark separately.
    return {{{1, Interval1mMenuItem}, {5, Interval5mMenuItem}, {10, Interval10mMenuItem},
        {15, Interval15mMenuItem}, {20, Interval20mMenuItem}, {25, Interval25mMenuItem},
        {50, Interval50mMenuItem}}};
}

// Keeps the interval here and in the settings, and writes the setting before SettingsChanged() is
// called. Marks are set for all items, so exactly one of the seven is checked for a listed length
// and none for another. The axes are not touched. Setting a mark does not emit triggered, so the
// loop does not start the commands again.
void TDepthCharts::setInterval(int Metres)
{
    DepthInterval = Metres;
    MainSettings->DepthInterval = Metres;
    SettingsChanged();
    for (const auto &[metres, item] : intervalItems())
        item->setChecked(metres == Metres);
    FitMenuItem->setChecked(false);
}

// Picks the smallest multiple of 5 m that holds the whole sounding. The result is not written to
// the settings, so the stored interval stays as the user last chose it. With no sounding, or one
// of zero length, 400 cm stands in and gives 5 m.
void TDepthCharts::SetFitInterval()
{
    double length = ASounding ? ASounding->GetCptLength_cm() : 0;
    if (length == 0)
        length = 400;
    // The length is rounded to whole centimetres first, so 1000.3 cm counts as 1000 and fits in 10
    // m. For 1230 cm the division gives 2, hence 10 m, and the remainder of 230 adds 5 to make 15
    // m.
    const auto r = rtl::Round(length);
    DepthInterval = int((r / 500) * 5 + (r % 500 != 0 ? 5 : 0));
    Interval5mMenuItem->setChecked(false);
    Interval25mMenuItem->setChecked(false);
    Interval50mMenuItem->setChecked(false);
    FitMenuItem->setChecked(true);
}

void TDepthCharts::SetChartDepth(double Depth)
{
    // An empty result means there is no window to show for this depth, and the charts keep their
    // range. Charts with a Tag other than 0 are skipped below and keep their own depth range.
    const auto window = ChartDepthWindow(Depth, DepthInterval);
    if (!window)
        return;
    for (chart::TChart *c : AllCharts())
        if (c->Tag == 0)
            c->LeftAxis().SetMinMax(window->Minimum, window->Maximum);
}

// Moves both bounds by the same amount, so the interval shown keeps its length: 0 to 5 with a
// Value of 1 becomes 1 to 6.
void TDepthCharts::ScrollVertical(int Value)
{
    for (chart::TChart *c : ConePage->Charts()) {
        chart::TChartAxis &left = c->LeftAxis();
        left.SetMinimum(left.Minimum() + Value);
        left.SetMaximum(left.Maximum() + Value);
    }
}

// Copies the source's depth range to the other charts of its own page; the other page is left
// alone. Mouse moves arrive in quick succession, so the first call does the work and further ones
// are dropped until the timer has run out.
void TDepthCharts::SynchroniseDepthAxes(chart::TChart *Source)
{
    if (ScrollTimer.Enabled())
        return;
    const auto cone = ConePage->Charts();
    const auto mag = MagnetometerPage->Charts();
    const bool onCone = std::find(cone.begin(), cone.end(), Source) != cone.end();
    const double min = Source->LeftAxis().Minimum();
    const double max = Source->LeftAxis().Maximum();
    auto copyTo = [&](const auto &Charts) {
        for (chart::TChart *c : Charts)
            if (c != Source)
                c->LeftAxis().SetMinMax(min, max);
    };
    if (onCone)
        copyTo(cone);
    else
        copyTo(mag);
    ScrollTimer.SetEnabled(true);
}

// Without Ctrl the wheel only passes the depth range on, and false is returned. With Ctrl it
// scales the value axis of the chart under the mouse and returns true, even when the new range is
// refused.
bool TDepthCharts::MouseWheel(chart::TChart *Over, int Delta, Qt::KeyboardModifiers Modifiers)
{
    if (!(Modifiers & Qt::ControlModifier)) {
        SynchroniseDepthAxes(Over);
        return false;
    }
    // Towards the user (delta <= 0) widens the value axis.
    const bool widen = Delta <= 0;
    chart::TChartAxis &top = Over->TopAxis();
    const auto cone = ConePage->Charts();
    if (std::find(cone.begin(), cone.end(), Over) != cone.end()) {
        double max = widen ? top.Maximum() * WheelFactor : top.Maximum() / WheelFactor;
        // Only these two are rounded on the cone page. The fs axis opens at 0.8, and rounding its
        // next step of 0.88 would make it jump to 1.
        if (Over == ConePage->qcChart || Over == ConePage->IResChart)
            max = rounded(max);
        top.SetMaximum(max);
        return true;
    }
    // On the magnetometer page both bounds are scaled, so -100 to 100 widens to -110 to 110. The X
    // chart keeps its fractions.
    const bool roundBounds = Over != MagnetometerPage->MagXChart;
    auto scaled = [&](double Value) {
        const double v = widen ? Value * WheelFactor : Value / WheelFactor;
        return roundBounds ? rounded(v) : v;
    };
    const double max = scaled(top.Maximum());
    const double min = scaled(top.Minimum());
    // Rounding can bring the two bounds together when narrowing: 5 to 6 would become 5 to 5, an
    // axis without length, so the old range stays.
    if (widen || max != min)
        top.SetMinMax(min, max);
    return true;
}

// A swipe to the left widens the qc axis and one to the right narrows it. Going through the
// actions keeps the swipes on the same code as anything else that triggers them.
void TDepthCharts::QcChartSwipe(bool Horizontal, bool LeftOrUp)
{
    if (Horizontal)
        (LeftOrUp ? InCreaseFSQcChartAction : DeCreaseFSQcChartAction)->trigger();
    else
        (LeftOrUp ? ScrollUpQcChartAction : ScrollDownQcChartAction)->trigger();
}

// The event type is checked before the cast, which is valid only for gesture events. A gesture
// event without a swipe goes on to the base class.
bool TDepthCharts::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == ConePage->qcChart && Event->type() == QEvent::Gesture) {
        auto *gestures = static_cast<QGestureEvent *>(Event);
        if (auto *swipe = static_cast<QSwipeGesture *>(gestures->gesture(Qt::SwipeGesture))) {
            // Acting only on the finished state gives one step per swipe. The earlier states are
            // still accepted below, since Qt stops delivering a gesture whose start was not
            // accepted.
            if (swipe->state() == Qt::GestureFinished) {
                // A slanted swipe can report both directions; the horizontal one then wins.
                if (swipe->horizontalDirection() != QSwipeGesture::NoDirection)
                    QcChartSwipe(true, swipe->horizontalDirection() == QSwipeGesture::Left);
                else if (swipe->verticalDirection() != QSwipeGesture::NoDirection)
                    QcChartSwipe(false, swipe->verticalDirection() == QSwipeGesture::Up);
            }
            gestures->accept(swipe);
            return true;
        }
    }
    return QObject::eventFilter(Watched, Event);
}
