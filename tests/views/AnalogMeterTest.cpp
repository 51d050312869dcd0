/*
 * Checks the analog meter through its getters, its event callbacks and pictures of it. The event
 * tests attach an EventLog after the setup, so that it holds just the calls under test. The
 * picture tests render the meter and then sample pixels at places computed from its centre and
 * half axes. On the default dial a value sits at 45 + 270 * its share of the scale, in degrees
 * clockwise from straight down: the middle of the scale is at 180, the top.
 */
#include "views/AnalogMeter.h"

#include "WidgetImage.h"
#include "platform/rtl/SysUtils.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPalette>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Records which events fire, in order.
struct EventLog
{
    std::vector<std::string> fired;

    // The callbacks keep a pointer to this log, so the meter must not fire after the log is gone.
    // Handlers set before are replaced.
    void attach(TAnalogMeter &meter)
    {
        meter.onChange = [this] { fired.push_back("Change"); };
        meter.onRiseAboveHigh = [this] { fired.push_back("RiseAboveHigh"); };
        meter.onFallBelowHigh = [this] { fired.push_back("FallBelowHigh"); };
        meter.onRiseAboveLow = [this] { fired.push_back("RiseAboveLow"); };
        meter.onFallBelowLow = [this] { fired.push_back("FallBelowLow"); };
    }
};

// A point at a polar angle on an ellipse around the centre, worked out here on its own: angles
// from straight down, clockwise on screen.
QPointF ellipsePoint(QPointF centre, double a, double b, double degrees)
{
    // The polar form of an ellipse: r is the distance from the centre at this angle. At 0 degrees
    // it is b and the point lies straight below, since y grows downwards; at 90 degrees it is a
    // and the point lies to the left.
    const double t = degrees * std::numbers::pi / 180;
    const double r =
        a * b / std::sqrt(b * b * std::sin(t) * std::sin(t) + a * a * std::cos(t) * std::cos(t));
    return centre + QPointF(-std::sin(t) * r, std::cos(t) * r);
}

// Black counts as dark; the red, yellow and green (0, 128, 0) of the zones do not, because one of
// their channels is at 90 or more.
bool isDark(QRgb pixel)
{
    return qRed(pixel) < 90 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

// Fraction of the samples along a radius at this angle that have a dark pixel within one pixel
// (the needle is anti-aliased). The samples keep clear of the knob, the caption and the ticks.
double darkAlong(const QImage &image, const TAnalogMeter &meter, double degrees)
{
    const QPointF centre = meter.CentrePoint();
    const double a = meter.InnerHalfAxes().x();
    const double b = meter.InnerHalfAxes().y();
    int dark = 0;
    int count = 0;
    // Six samples, from 0.6 to 0.85 of the inner radius. The bound of 0.86 leaves room for the
    // rounding that builds up in f. A result of 1.0 means that all six hit something dark.
    for (double f = 0.6; f <= 0.86; f += 0.05, ++count) {
        const QPoint p = ellipsePoint(centre, a * f, b * f, degrees).toPoint();
        bool found = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                found = found || isDark(image.pixel(p + QPoint(dx, dy)));
        dark += found ? 1 : 0;
    }
    return double(dark) / count;
}

// The colour halfway between the outer and the inner ellipse, the middle of the zone ring: half
// axes of 99 and 83 give 91.
QRgb ringPixel(const QImage &image, const TAnalogMeter &meter, double degrees)
{
    const double a = (meter.OuterHalfAxes().x() + meter.InnerHalfAxes().x()) / 2.0;
    const double b = (meter.OuterHalfAxes().y() + meter.InnerHalfAxes().y()) / 2.0;
    return image.pixel(ellipsePoint(meter.CentrePoint(), a, b, degrees).toPoint());
}

// Turns a colour into the form that QImage::pixel() returns, so that the two compare directly;
// names such as Qt::red convert on the way in.
QRgb rgb(const QColor &color)
{
    return color.rgb();
}

} // namespace

// The defaults depend on each other: zones of 10 and 90 percent on a scale of 0 to 100 give the
// limits 10 and 90, and a range of 270 degrees leaves a gap of 90, half of which is the zero angle
// of 45. Two colours come from the application's palette and are compared with it, not with fixed
// values.
TEST(AnalogMeter, PropertiesAtCreation)
{
    TAnalogMeter meter;
    const QPalette palette = QApplication::palette();
    EXPECT_EQ(meter.size(), QSize(121, 117));
    EXPECT_TRUE(meter.BackGround().isNull());
    EXPECT_FALSE(meter.ShowBackground());
    EXPECT_EQ(meter.BackGroundTop(), 0);
    EXPECT_EQ(meter.BackGroundLeft(), 0);
    EXPECT_EQ(meter.Caption(), "mV");
    EXPECT_EQ(meter.CaptionPosition(), TCaptionPos::cpTop);
    EXPECT_EQ(meter.CaptionVertAdj(), 0);
    EXPECT_EQ(meter.ValueVertAdj(), 0);
    EXPECT_EQ(meter.Min(), 0.0f);
    EXPECT_EQ(meter.Max(), 100.0f);
    EXPECT_EQ(meter.Value(), 0.0f);
    EXPECT_EQ(meter.TickPrecision(), 7);
    EXPECT_EQ(meter.TickDigits(), 1);
    EXPECT_FALSE(meter.LogScale());
    EXPECT_FALSE(meter.TickValAbbr());
    EXPECT_EQ(meter.ValuePrecision(), 7);
    EXPECT_EQ(meter.ValueDigits(), 1);
    EXPECT_EQ(meter.AngularRange(), 270);
    EXPECT_EQ(meter.TickCount(), 11);
    EXPECT_EQ(meter.LowZone(), 10);
    EXPECT_EQ(meter.HighZone(), 90);
    EXPECT_EQ(meter.LowZoneValue(), 10.0f);
    EXPECT_EQ(meter.HighZoneValue(), 90.0f);
    EXPECT_EQ(meter.HighZoneColor(), QColor(Qt::red));
    EXPECT_EQ(meter.LowZoneColor(), QColor(Qt::yellow));
    EXPECT_EQ(meter.OKZoneColor(), palette.color(QPalette::Midlight));
    EXPECT_FALSE(meter.TransparentZones());
    EXPECT_EQ(meter.KnobSize(), 10);
    EXPECT_EQ(meter.NeedleWidth(), 2);
    EXPECT_EQ(meter.TickColor(), QColor(Qt::black));
    EXPECT_TRUE(meter.ShowTicks());
    EXPECT_FALSE(meter.ShowTicksScale());
    EXPECT_TRUE(meter.ShowZones());
    EXPECT_TRUE(meter.ShowFrame());
    EXPECT_TRUE(meter.ShowValue());
    EXPECT_TRUE(meter.EnableZoneEvents());
    EXPECT_EQ(meter.Color(), palette.color(QPalette::Button));
    EXPECT_EQ(meter.ZeroAngle(), 45.0f);
    EXPECT_EQ(meter.TxtHeight(), 8);
}

TEST(AnalogMeter, SpeedGaugeOfTheSoundingWindow)
{
    TAnalogMeter meter;
    makeSpeedGauge(meter);
    EXPECT_FALSE(meter.ShowBackground());
    EXPECT_EQ(meter.Caption(), "cm/s");
    EXPECT_EQ(meter.CaptionVertAdj(), -10);
    EXPECT_EQ(meter.ValueVertAdj(), -15);
    EXPECT_EQ(meter.Min(), 0.0f);
    EXPECT_EQ(meter.Max(), 4.0f);
    EXPECT_EQ(meter.Value(), 2.0f);
    EXPECT_EQ(meter.ValueDigits(), 2);
    EXPECT_EQ(meter.TickCount(), 11);
    // The percentages give 1.52 and 2.48; the values set after them win.
    EXPECT_EQ(meter.LowZoneValue(), 1.5f);
    EXPECT_EQ(meter.HighZoneValue(), 2.5f);
    EXPECT_EQ(meter.LowZoneColor(), QColor(Qt::red));
    EXPECT_EQ(meter.OKZoneColor(), QColor(0, 128, 0));
    EXPECT_EQ(meter.HighZoneColor(), QColor(Qt::red));
    EXPECT_FALSE(meter.TransparentZones());
    EXPECT_EQ(meter.KnobSize(), 10);
    EXPECT_EQ(meter.NeedleWidth(), 5);
    EXPECT_FALSE(meter.ShowTicksScale());
    EXPECT_EQ(meter.Color(), QColor(Qt::white));
    EXPECT_EQ(meter.font().pixelSize(), 19);
    // Compared with the font's metrics because the height depends on the fonts of the machine.
    EXPECT_EQ(meter.TxtHeight(), QFontMetrics(meter.font()).height());
}

// In these cases the centre is the frame width plus the outer half axis, as 5 + 55 = 60 and 5 + 57
// = 62 at 121 x 117. The ring between the ellipses is equally thick on both axes: 9, 15 and 16
// pixels for the three sizes.
TEST(AnalogMeter, GeometryFitsTheDialInTheControl)
{
    struct Case
    {
        QSize size;
        int frame;
        QPoint outer, centre, inner;
    };
    const Case cases[] = {
        {{121, 117}, 5, {55, 57}, {60, 62}, {46, 48}},
        {{200, 180}, 9, {91, 88}, {100, 97}, {76, 73}},
        {{218, 200}, 10, {99, 99}, {109, 109}, {83, 83}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size.width());
        TAnalogMeter meter;
        meter.resize(c.size);
        render(meter);
        EXPECT_EQ(meter.FrameWidth(), c.frame);
        EXPECT_EQ(meter.OuterHalfAxes(), c.outer);
        EXPECT_EQ(meter.CentrePoint(), c.centre);
        EXPECT_EQ(meter.InnerHalfAxes(), c.inner);
    }
    // Below the smallest size the control stays at 52 x 37.
    TAnalogMeter meter;
    meter.resize(10, 10);
    EXPECT_EQ(meter.size(), QSize(52, 37));
}

TEST(AnalogMeter, ValueIsClampedAndRemembersThePreviousOne)
{
    TAnalogMeter meter;
    makeSpeedGauge(meter);
    EventLog log;
    log.attach(meter);

    // 5 is cut to the maximum of 4. The events follow the value stored, which has moved from 2
    // into the high zone.
    meter.SetValue(5.0f);
    EXPECT_EQ(meter.Value(), 4.0f);
    EXPECT_EQ(meter.OldValue(), 2.0f);
    EXPECT_EQ(log.fired, (std::vector<std::string> {"Change", "RiseAboveHigh"}));

    log.fired.clear();
    // Setting the value it already has is no change: no event fires, and the old value stays 2
    // instead of becoming 4.
    meter.SetValue(4.0f);
    EXPECT_TRUE(log.fired.empty());
    EXPECT_EQ(meter.OldValue(), 2.0f);

    meter.SetValue(-3.0f);
    EXPECT_EQ(meter.Value(), 0.0f);
    EXPECT_EQ(meter.OldValue(), 4.0f);
}

// A limit can be set as a percentage or as a value, and each form updates the other: 38 percent of
// 4 is 1.52, and 1.5 is 37.5 percent. The percentage is a whole number, so setting a value rounds
// the percentage but keeps the value exact.
TEST(AnalogMeter, ZonesInPercentAndValues)
{
    TAnalogMeter meter;
    meter.SetMax(4.0f);
    meter.SetLowZone(38);
    EXPECT_FLOAT_EQ(meter.LowZoneValue(), 1.52f);
    meter.SetLowZoneValue(1.5f);
    EXPECT_EQ(meter.LowZone(), 38); // 37.5 goes to the even neighbour
    meter.SetHighZoneValue(2.5f);
    EXPECT_EQ(meter.HighZone(), 62); // 62.5 likewise
    // The percentage is held within the scale, so the limit ends at the maximum.
    meter.SetHighZone(200);
    EXPECT_EQ(meter.HighZoneValue(), 4.0f);

    // Zone values stay within the scale and never cross.
    meter.SetLowZoneValue(-1.0f);
    EXPECT_EQ(meter.LowZoneValue(), 0.0f);
    // The limit set last wins and takes the other along: a low limit of 3.5 lifts the high one
    // from 3 to 3.5, then a high limit of 1 pulls the low one down to 1.
    meter.SetHighZoneValue(3.0f);
    meter.SetLowZoneValue(3.5f);
    EXPECT_EQ(meter.HighZoneValue(), 3.5f);
    meter.SetHighZoneValue(1.0f);
    EXPECT_EQ(meter.LowZoneValue(), 1.0f);
    EXPECT_EQ(meter.HighZoneValue(), 1.0f);
}

// When the scale changes, the percentages stay and the limits are worked out again. With 100 to
// 200 they are 110 and 190; with 100 to 150 the high one is 100 + 0.9 * 50 = 145.
TEST(AnalogMeter, RangeChangesKeepZonePercentagesAndTheValueInRange)
{
    TAnalogMeter meter;
    meter.SetValue(50.0f);
    meter.SetMax(200.0f);
    EXPECT_FLOAT_EQ(meter.LowZoneValue(), 20.0f);
    EXPECT_FLOAT_EQ(meter.HighZoneValue(), 180.0f);
    // The value of 50 now lies below the scale and is raised to the new minimum.
    meter.SetMin(100.0f);
    EXPECT_EQ(meter.Value(), 100.0f);
    EXPECT_FLOAT_EQ(meter.LowZoneValue(), 110.0f);
    EXPECT_FLOAT_EQ(meter.HighZoneValue(), 190.0f);
    meter.SetMax(150.0f);
    EXPECT_FLOAT_EQ(meter.HighZoneValue(), 145.0f);

    TAnalogMeter speed;
    makeSpeedGauge(speed);
    // A minimum above the maximum of 4 lifts the maximum with it. The scale then has no width, so
    // no percentage can be derived from it, and the low zone reads 0.
    speed.SetMin(5.0f);
    EXPECT_EQ(speed.Min(), 5.0f);
    EXPECT_EQ(speed.Max(), 5.0f);
    EXPECT_EQ(speed.Value(), 5.0f);
    EXPECT_EQ(speed.LowZone(), 0);

    TAnalogMeter lower;
    lower.SetMin(10.0f);
    // The reverse case: a maximum below the minimum pulls the minimum down.
    lower.SetMax(5.0f);
    EXPECT_EQ(lower.Min(), 5.0f);
    EXPECT_EQ(lower.Max(), 5.0f);
}

// A logarithm needs numbers above zero, so switching to the log scale lifts the minimum of 0 to 1,
// and the value with it. A negative minimum set later also ends as 1.
TEST(AnalogMeter, LogScaleNeedsAPositiveMinimum)
{
    TAnalogMeter meter;
    meter.SetLogScale(true);
    EXPECT_TRUE(meter.LogScale());
    EXPECT_EQ(meter.Min(), 1.0f);
    EXPECT_EQ(meter.Value(), 1.0f);
    meter.SetMin(-4.0f);
    EXPECT_EQ(meter.Min(), 1.0f);
    // 1 to 100 spans two decades and 10 lies after the first, so it sits halfway along the 270
    // degrees, at 135 from the start.
    EXPECT_FLOAT_EQ(meter.LogAngleOf(10.0f), 45.0f + 135.0f);
}

// The range is held between 10 and 360 degrees, and the zero angle is half of what is left of the
// circle: a request for 5 becomes 10, and (360 - 10) / 2 is 175.
TEST(AnalogMeter, AngularRangeIsClampedAndSetsTheZeroAngle)
{
    struct Case
    {
        int asked, range;
        float zero;
    };
    for (const Case &c : {Case {400, 360, 0}, Case {5, 10, 175}, Case {180, 180, 90}}) {
        SCOPED_TRACE(c.asked);
        TAnalogMeter meter;
        meter.SetAngularRange(c.asked);
        EXPECT_EQ(meter.AngularRange(), c.range);
        EXPECT_EQ(meter.ZeroAngle(), c.zero);
    }
}

// Two ways to treat a bad argument: an adjustment beyond 30 either way is refused and the old one
// stays, while a tick count of 200 is cut to 100. The caption loses the blanks around it.
TEST(AnalogMeter, OtherSettersClampOrRefuse)
{
    TAnalogMeter meter;
    meter.SetCaptionVertAdj(-31);
    meter.SetValueVertAdj(31);
    EXPECT_EQ(meter.CaptionVertAdj(), 0);
    EXPECT_EQ(meter.ValueVertAdj(), 0);
    meter.SetCaptionVertAdj(-30);
    EXPECT_EQ(meter.CaptionVertAdj(), -30);
    meter.SetTickCount(200);
    EXPECT_EQ(meter.TickCount(), 100);
    meter.SetCaption("  cm/s ");
    EXPECT_EQ(meter.Caption(), "cm/s");
}

// Each case uses a new gauge with limits 1.5 and 2.5. The limits belong to different sides: 1.5 is
// already in the OK zone, so 1.0 to 1.5 rises above low, whereas 2.5 is already in the high zone.
TEST(AnalogMeter, ZoneEventsFireExactlyOnCrossing)
{
    struct Case
    {
        float from, to;
        std::vector<std::string> fired;
    };
    const Case cases[] = {
        {2.0f, 2.7f, {"RiseAboveHigh"}},
        {2.7f, 2.0f, {"FallBelowHigh"}},
        {2.0f, 1.0f, {"FallBelowLow"}},
        {1.0f, 2.0f, {"RiseAboveLow"}},
        {2.0f, 2.5f, {"RiseAboveHigh"}}, // the limit itself is in the high zone
        {1.5f, 1.4f, {"FallBelowLow"}},
        {1.0f, 1.5f, {"RiseAboveLow"}},
        // A jump across the whole OK zone reports only the zone it lands in.
        {1.0f, 3.0f, {"RiseAboveHigh"}},
        {3.0f, 1.0f, {"FallBelowLow"}},
        {2.0f, 2.2f, {}},
        {2.7f, 3.5f, {}},
        {0.5f, 1.0f, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        TAnalogMeter meter;
        makeSpeedGauge(meter);
        // Moved to the starting value before the log is attached, so that this step leaves no
        // events in it.
        meter.SetValue(c.from);
        EventLog log;
        log.attach(meter);
        // Without the change handler the log holds zone events alone.
        meter.onChange = nullptr;
        meter.SetValue(c.to);
        EXPECT_EQ(log.fired, c.fired);
    }
}

// Both handlers write to the same list, so the list also proves their order.
TEST(AnalogMeter, ChangeComesBeforeTheZoneEvent)
{
    TAnalogMeter meter;
    makeSpeedGauge(meter);
    EventLog log;
    log.attach(meter);
    meter.SetValue(3.0f);
    EXPECT_EQ(log.fired, (std::vector<std::string> {"Change", "RiseAboveHigh"}));
}

// The value stays at 2.0 while a limit moves past it. Lowering the high limit to 1.8 puts the
// value in the high zone, just as if it had risen; a limit that does not pass the value fires
// nothing.
TEST(AnalogMeter, MovingAZoneLimitAcrossTheValueFiresItsEvent)
{
    struct Case
    {
        bool high;
        float limit;
        std::vector<std::string> fired;
    };
    const Case cases[] = {
        {true, 1.8f, {"RiseAboveHigh"}},
        {true, 3.0f, {}},
        {false, 2.2f, {"FallBelowLow"}},
        {false, 1.0f, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.limit);
        TAnalogMeter meter;
        makeSpeedGauge(meter); // value 2.0, zones 1.5 and 2.5
        EventLog log;
        log.attach(meter);
        c.high ? meter.SetHighZoneValue(c.limit) : meter.SetLowZoneValue(c.limit);
        EXPECT_EQ(log.fired, c.fired);
    }
    TAnalogMeter meter;
    makeSpeedGauge(meter);
    // Moved before the log is attached, so that the value starts in the high zone and the step
    // back to 2.5 is the one observed.
    meter.SetHighZoneValue(1.8f);
    EventLog log;
    log.attach(meter);
    meter.SetHighZoneValue(2.5f);
    EXPECT_EQ(log.fired, (std::vector<std::string> {"FallBelowHigh"}));
    meter.SetLowZoneValue(2.2f);
    // Raising the low limit to 2.2 passed the value and fired an event; it is dropped so that the
    // way back is checked alone.
    log.fired.clear();
    meter.SetLowZoneValue(1.5f);
    EXPECT_EQ(log.fired, (std::vector<std::string> {"RiseAboveLow"}));
}

// The values go through all three zones in both directions, and then the high limit is moved past
// the last value, 0.5. With zone events on, these steps would fire.
TEST(AnalogMeter, ZoneEventsOffFireNothing)
{
    TAnalogMeter meter;
    makeSpeedGauge(meter);
    meter.SetEnableZoneEvents(false);
    EventLog log;
    log.attach(meter);
    meter.onChange = nullptr;
    for (float v : {2.7f, 2.0f, 1.0f, 2.0f, 3.5f, 0.5f})
        meter.SetValue(v);
    meter.SetLowZoneValue(3.0f);
    meter.SetHighZoneValue(0.2f);
    EXPECT_TRUE(log.fired.empty());
}

TEST(AnalogMeter, NeedlePointsAtTheValue)
{
    TAnalogMeter meter; // 0..100 over 270 degrees from 45
    // On a white face the dark pixels along a radius can come from the needle and not from the
    // background.
    meter.SetColor(Qt::white);
    for (float value : {25.0f, 60.0f, 90.0f}) {
        SCOPED_TRACE(value);
        meter.SetValue(value);
        const QImage image = render(meter);
        // A value of 25 gives 45 + 67.5 = 112.5 degrees.
        const double angle = 45 + 270 * value / 100;
        EXPECT_EQ(darkAlong(image, meter, angle), 1.0);
        // The mirrored angle, 247.5 for a value of 25, must be empty; a needle turning the wrong
        // way would show up there.
        EXPECT_EQ(darkAlong(image, meter, 360 - angle), 0.0);
    }
    // A new value erases the old needle.
    meter.SetValue(25.0f);
    render(meter);
    // 75 is the mirror image of 25, so the needle moves from 112.5 to 247.5 degrees, and the old
    // place has to be clear.
    meter.SetValue(75.0f);
    const QImage image = render(meter);
    EXPECT_EQ(darkAlong(image, meter, 247.5), 1.0);
    EXPECT_EQ(darkAlong(image, meter, 112.5), 0.0);
}

// The scale runs from 1 to 1000, as the log scale lifts the minimum from 0. 10 is one decade of
// three and sits 90 degrees after the start; on a linear scale it would be about 2.4 degrees after
// it, and there the picture must be empty.
TEST(AnalogMeter, NeedleOnALogScale)
{
    TAnalogMeter meter;
    meter.SetColor(Qt::white);
    meter.SetMax(1000.0f);
    meter.SetLogScale(true);
    meter.SetValue(10.0f); // one third of the decades
    const QImage image = render(meter);
    EXPECT_EQ(darkAlong(image, meter, 45 + 90), 1.0);
    EXPECT_EQ(darkAlong(image, meter, 45 + 270 * 9.0 / 999), 0.0);
}

TEST(AnalogMeter, ZoneColoursAlongTheScale)
{
    TAnalogMeter meter; // zones below 10 and from 90 of 0..100
    meter.resize(218, 200);
    meter.SetColor(Qt::white);
    // Cyan differs from the face and from the colours of the other two zones, so every sample
    // below names one zone.
    meter.SetOKZoneColor(Qt::cyan);
    meter.SetValue(50.0f);
    const QImage image = render(meter);
    auto at = [&](double value) { return ringPixel(image, meter, 45 + 270 * value / 100); };
    EXPECT_EQ(at(5), rgb(Qt::yellow));
    EXPECT_EQ(at(15), rgb(Qt::cyan));
    EXPECT_EQ(at(85), rgb(Qt::cyan));
    EXPECT_EQ(at(95), rgb(Qt::red));
    // Below the dial, outside the scale, the face shows.
    EXPECT_EQ(ringPixel(image, meter, 10), rgb(Qt::white));

    // Transparent zones and hidden zones both leave the face's white on the ring, so each setting
    // is tested with the other one off.
    meter.SetTransparentZones(true);
    const QImage transparent = render(meter);
    EXPECT_EQ(ringPixel(transparent, meter, 45 + 270 * 0.05), rgb(Qt::white));
    EXPECT_EQ(ringPixel(transparent, meter, 45 + 270 * 0.95), rgb(Qt::white));

    meter.SetTransparentZones(false);
    meter.SetShowZones(false);
    const QImage none = render(meter);
    EXPECT_EQ(ringPixel(none, meter, 45 + 270 * 0.05), rgb(Qt::white));
}

TEST(AnalogMeter, SpeedGaugeZonesAndKnob)
{
    TAnalogMeter meter;
    makeSpeedGauge(meter);
    meter.resize(218, 200);
    const QColor green(0, 128, 0);
    const QImage image = render(meter);
    // The scale ends at 4, so 1.6 and 2.4 are samples just inside the limits of 1.5 and 2.5.
    auto at = [&](double value) { return ringPixel(image, meter, 45 + 270 * value / 4); };
    EXPECT_EQ(at(0.75), rgb(Qt::red));
    EXPECT_EQ(at(1.6), rgb(green));
    EXPECT_EQ(at(2.4), rgb(green));
    EXPECT_EQ(at(3.25), rgb(Qt::red));

    // The knob takes the colour of the zone the value is in.
    struct Case
    {
        float value;
        QColor knob;
    };
    // 2.5 is the limit itself and already gives the colour of the high zone, in line with the zone
    // events.
    for (const Case &c : {Case {1.0f, Qt::red}, Case {2.0f, green}, Case {2.5f, Qt::red}}) {
        SCOPED_TRACE(c.value);
        meter.SetValue(c.value);
        const QImage knob = render(meter);
        // For these three values the needle points into the upper half of the dial, at 112.5 to
        // 213.75 degrees, so a point 5 pixels below the centre shows the bare knob.
        const QPoint beside = meter.CentrePoint() + QPoint(0, 5); // clear of the needle
        EXPECT_EQ(knob.pixel(beside), rgb(c.knob));
    }
}

// The unit stays readable wherever the needle points: no needle pixel among the unit's. The
// unit's text is where the gauge with its caption differs from the gauge without one; the needle
// is drawn in a colour of its own here.
TEST(AnalogMeter, SpeedGaugeNeedleLeavesTheUnitClear)
{
    const QColor needle(0, 0, 255);
    for (const QSize size : {QSize(218, 200), QSize(131, 120)}) {
        // Nine positions from one end of the scale to the other; steps of 0.5 are exact in a
        // float, so 4 is reached.
        for (float value = 0; value <= 4; value += 0.5f) {
            SCOPED_TRACE(testing::Message() << value << " cm/s at " << size.width());
            TAnalogMeter meter;
            makeSpeedGauge(meter);
            // The needle takes the tick colour. Blue is used by no zone of this gauge, which makes
            // its pixels countable.
            meter.SetTickColor(needle);
            meter.resize(size);
            meter.SetValue(value);
            const QImage withUnit = render(meter);
            meter.SetCaption(QString());
            const QImage bare = render(meter);
            // Grows to the box around all pixels that the caption changed. Those with much blue,
            // such as the pale edges of letters, are left out, so the box fits the text closely.
            QRect unit;
            for (int y = 0; y < bare.height(); ++y)
                for (int x = 0; x < bare.width(); ++x)
                    if (withUnit.pixel(x, y) != bare.pixel(x, y) &&
                        QColor(withUnit.pixel(x, y)).blue() < 200)
                        unit |= QRect(x, y, 1, 1);
            // Stops the test here, because with an empty box the count below would be 0 and prove
            // nothing.
            ASSERT_FALSE(unit.isEmpty());
            int needlePixels = 0;
            for (int y = unit.top(); y <= unit.bottom(); ++y)
                for (int x = unit.left(); x <= unit.right(); ++x) {
                    const QColor c(withUnit.pixel(x, y));
                    // Strong blue with little red and green: needle pixels count, while black
                    // text, the white face and the red and green zones do not.
                    needlePixels += c.blue() > 150 && c.red() < 100 && c.green() < 100 ? 1 : 0;
                }
            EXPECT_EQ(needlePixels, 0) << "unit at " << unit.x() << "," << unit.y();
        }
    }
}

TEST(AnalogMeter, BackgroundPictureShowsThroughTheFace)
{
    TAnalogMeter meter;
    meter.SetColor(Qt::white);
    QPixmap picture(meter.size());
    picture.fill(Qt::blue);
    meter.SetBackGround(picture);
    meter.SetShowBackground(true);
    const QImage image = render(meter);
    // Up and to the left of the centre, outside the knob; the needle at value 0 points down and to
    // the left, so the picture is what shows here.
    EXPECT_EQ(image.pixel(meter.CentrePoint() + QPoint(-20, -10)), rgb(Qt::blue));
    // The zones are painted over the picture, not hidden by it.
    EXPECT_EQ(ringPixel(image, meter, 45 + 270 * 0.95), rgb(Qt::red));
}

TEST(AnalogMeter, TickLabels)
{
    // Labels follow the user's number format, so it is set to "." decimals before they are
    // compared.
    rtl::SetUserFormatSettings(rtl::InvariantFormatSettings());
    struct Case
    {
        float min, max;
        int count;
        bool log, abbreviated;
        QStringList labels;
    };
    // In the short form the unit's letter takes the place of the decimal point: 2500 becomes "2k5"
    // and 1000000 becomes "1M0", while 0 stays "0.0". On the log scale the ticks are spread evenly
    // over the decades, so four ticks from 1 to 1000 fall on the powers of ten.
    const Case cases[] = {
        {0, 4, 5, false, false, {"0.0", "1.0", "2.0", "3.0", "4.0"}},
        {0, 10000, 5, false, true, {"0.0", "2k5", "5k0", "7k5", "10k0"}},
        {0, 3000000, 4, false, true, {"0.0", "1M0", "2M0", "3M0"}},
        {1, 1000, 4, true, false, {"1.0", "10.0", "100.0", "1000.0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.max);
        TAnalogMeter meter;
        meter.SetMax(c.max);
        meter.SetMin(c.min);
        meter.SetTickCount(std::uint8_t(c.count));
        meter.SetLogScale(c.log);
        meter.SetTickValAbbr(c.abbreviated);
        QStringList labels;
        for (int i = 0; i < c.count; ++i)
            labels << meter.TickLabel(i);
        EXPECT_EQ(labels, c.labels);
    }
}

// The expected height comes from the same font object, so the test holds even where the named font
// is replaced by another. The second check shows that the height has left its default of 8.
TEST(AnalogMeter, FontSetsTheTextHeight)
{
    TAnalogMeter meter;
    QFont font("Calibri");
    font.setPixelSize(19);
    meter.setFont(font);
    EXPECT_EQ(meter.TxtHeight(), QFontMetrics(font).height());
    EXPECT_GT(meter.TxtHeight(), 8);
}
