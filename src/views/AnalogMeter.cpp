/*
 * Draws a round gauge with a needle, coloured zones, ticks, a caption and a printed value, and
 * raises events when the value crosses a zone limit. The picture is built in three cached images:
 * outerFace holds the zones, dial adds the inner face and the ticks, and fBitmap adds needle,
 * knob, texts and frame. Setters mark a layer dirty through fullRedraw or innerRedraw, and
 * ensureDrawn rebuilds from that layer upwards at the next paint. When only the value changed,
 * just the places that needle, knob and value text touch are restored from dial and drawn again.
 */
#include "views/AnalogMeter.h"

#include "platform/rtl/SysUtils.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float degToRad = std::numbers::pi_v<float> / 180.0f;

// Distance from the centre to the ellipse's edge in the direction of angle: the vertical half-axis
// at 0 degrees, the horizontal one at 90. A half-axis of zero or less, as shrink can give on a
// tiny widget, yields 0 and so avoids 0 divided by 0.
float radius(float angle, QPoint halfAxes)
{
    const float a = float(halfAxes.x());
    const float b = float(halfAxes.y());
    if (a <= 0 || b <= 0)
        return 0;
    const float s = std::sin(angle * degToRad);
    const float c = std::cos(angle * degToRad);
    return a * b / std::sqrt(b * b * s * s + a * a * c * c);
}

// Angles run clockwise from straight down, with y growing downwards: 0 is the bottom, 90 the left,
// 180 the top and 270 the right. The result is an offset from the centre, unrounded so that arcs
// stay smooth; EllipsePoint is the same in whole pixels.
QPointF exactPoint(float angle, QPoint halfAxes)
{
    const float r = radius(angle, halfAxes);
    return {-std::sin(angle * degToRad) * r, std::cos(angle * degToRad) * r};
}

// Points along an ellipse from one angle to another, about one per degree, at the true polar
// angle (the zone boundaries must sit where the ticks and the needle put them).
QPolygonF ellipseArc(QPointF centre, QPoint halfAxes, float from, float to)
{
    QPolygonF points;
    // At least one step, so that an arc of no length does not divide by zero. From 60 to 300
    // degrees it takes 240 steps and gives 241 points, both ends included.
    const int steps = std::max(1, int(std::ceil(std::abs(to - from))));
    for (int i = 0; i <= steps; ++i)
        points << centre + exactPoint(from + (to - from) * float(i) / float(steps), halfAxes);
    return points;
}

QPoint shrink(QPoint halfAxes, int by)
{
    return {halfAxes.x() - by, halfAxes.y() - by};
}

} // namespace

TAnalogMeter::TAnalogMeter(QWidget *parent)
    : QWidget(parent)
{
    const QPalette palette = QApplication::palette();
    fColor = palette.color(QPalette::Button);
    fOKZoneColor = palette.color(QPalette::Midlight);
    setMinimumSize(52, 37);
    resize(121, 117);
    // Qt holds back the resize event of a hidden widget until it is shown, so the geometry is
    // worked out here to be valid before that.
    optimizeSizes();
}

// Maps the range linearly onto the arc. With a range of 0 to 4, an angular range of 240 and a zero
// angle of 60, the value 2 gives 240 * 2 / 4 + 60 = 180, straight up. An empty range gives 0
// instead of a division by zero.
float TAnalogMeter::AngleOf(float value) const
{
    if (fMin == fMax)
        return 0;
    return float(fAngularRange) * (value - fMin) / (fMax - fMin) + fZeroAngle;
}

// Equal ratios take equal angles: from 1 to 1000 over 240 degrees with a zero angle of 60, the
// value 10 lies a third of the way, at 140. It needs fMin and value above zero, which SetLogScale
// and SetMin see to for the lower end.
float TAnalogMeter::LogAngleOf(float value) const
{
    if (fMin == fMax)
        return 0;
    return float(std::log10(value / fMin) * fAngularRange / std::log10(fMax / fMin)) + fZeroAngle;
}

QPoint TAnalogMeter::EllipsePoint(float angle, QPoint halfAxes)
{
    const float r = radius(angle, halfAxes);
    return {int(rtl::Round(-std::sin(angle * degToRad) * r)),
        int(rtl::Round(std::cos(angle * degToRad) * r))};
}

// Finds the largest vertical half-axis with which the dial still fits the height. The dial reaches
// l above the centre and, below it, only as deep as the arc's two ends, which is the quotient in
// the loop. From 90 degrees on the ends are not below the centre, so the whole height serves as
// half-axis.
int TAnalogMeter::OptimalHalfHeight(int height, int width, float angle)
{
    if (angle >= 90)
        return height;
    const double s = std::sin(angle * degToRad);
    const double e = width * std::cos(angle * degToRad) / 2.0;
    int l = height / 2;
    // Starts at half the height, the least that can be needed, and grows until the height is
    // filled; one less is then sure to fit. At angle 0 and height 100 it stops at once at 50 and
    // returns 49.
    while (height > l + e * l / std::sqrt(e * e + s * s * l * l))
        ++l;
    return l - 1;
}

// Derives centre and half-axes from the widget's size, the text height and fZeroAngle, so it must
// run again when the size or the angular range changes. At 121 by 117 the frame is 238 / 40 = 5,
// the centre's x is 60, the outer horizontal half-axis 55 and the inner one 55 - 9 = 46.
void TAnalogMeter::optimizeSizes()
{
    const int t = fTxtHeight + 2;
    fFrameWidth = (width() + height()) / 40;
    fOuterHalfAxes.setY(
        OptimalHalfHeight(height() - 2 * fFrameWidth - t, width() - 2 * fFrameWidth, fZeroAngle));
    // The vertical half-axis has to be known first, since it places the centre; the horizontal one
    // then follows from the centre.
    fCentrePoint = QPoint(width() / 2, fFrameWidth + fOuterHalfAxes.y());
    fOuterHalfAxes.setX(fCentrePoint.x() - fFrameWidth);
    fInnerHalfAxes = shrink(fOuterHalfAxes, (width() + height()) / 25);
}

void TAnalogMeter::fullRedraw()
{
    outerDirty = true;
    innerDirty = true;
    update();
}

void TAnalogMeter::innerRedraw()
{
    innerDirty = true;
    update();
}

void TAnalogMeter::ForceRedraw()
{
    fullRedraw();
}

// ---- properties ----

void TAnalogMeter::SetBackGround(const QPixmap &picture)
{
    // Pixmaps are not compared, so each call redraws, even with the same picture.
    fBackGround = picture;
    fullRedraw();
}

void TAnalogMeter::SetShowBackground(bool value)
{
    if (value == fShowBackground)
        return;
    fShowBackground = value;
    fullRedraw();
}

void TAnalogMeter::SetBackGroundTop(int value)
{
    if (value == fBackGroundTop)
        return;
    fBackGroundTop = value;
    if (fShowBackground)
        fullRedraw();
}

void TAnalogMeter::SetBackGroundLeft(int value)
{
    if (value == fBackGroundLeft)
        return;
    fBackGroundLeft = value;
    if (fShowBackground)
        fullRedraw();
}

void TAnalogMeter::SetCaption(const QString &value)
{
    const QString trimmed = value.trimmed();
    if (trimmed == fCaption)
        return;
    fCaption = trimmed;
    // The caption is not part of outerFace, so the zones need not be drawn again.
    innerRedraw();
}

void TAnalogMeter::SetCaptionPosition(TCaptionPos value)
{
    if (value == fCaptionPos)
        return;
    fCaptionPos = value;
    fullRedraw();
}

void TAnalogMeter::SetCaptionVertAdj(int value)
{
    // A shift outside -30 to 30 pixels is ignored, not clamped: the old one stays.
    if (value == fCaptionVAdj || value < -30 || value > 30)
        return;
    fCaptionVAdj = std::int8_t(value);
    fullRedraw();
}

void TAnalogMeter::SetValueVertAdj(int value)
{
    if (value == fValueVAdj || value < -30 || value > 30)
        return;
    fValueVAdj = std::int8_t(value);
    fullRedraw();
}

// Moves the lower end while the zone limits keep their place as percentages of the range. A
// minimum above the maximum takes the maximum along, which leaves an empty range.
void TAnalogMeter::SetMin(float value)
{
    if (value == fMin)
        return;
    // Read before the range changes, since the percentages are computed from fMin and fMax. They
    // are whole numbers, so a limit can shift a little: 1.25 in 0 to 4 is 31.25 percent, kept as
    // 31, and becomes 2.48 when the maximum goes to 8.
    const std::uint8_t low = LowZone();
    const std::uint8_t high = HighZone();
    if (value > fMax)
        fMax = value;
    if (fLogScale && value <= 0)
        value = 1;
    fMin = value;
    // The value is pulled into the new range while the zone limits are still the old ones, so
    // events raised here are judged by those; setting the limits below can raise events of its
    // own.
    if (fValue < fMin)
        SetValue(fMin);
    SetLowZone(low);
    SetHighZone(high);
    fullRedraw();
}

// Mirror of SetMin: a maximum below the minimum takes the minimum along, and the zone limits keep
// their percentages.
void TAnalogMeter::SetMax(float value)
{
    if (value == fMax)
        return;
    const std::uint8_t low = LowZone();
    const std::uint8_t high = HighZone();
    if (value < fMin)
        fMin = value;
    if (fLogScale && value <= 0)
        value = 1;
    fMax = value;
    if (fValue > fMax)
        SetValue(fMax);
    SetLowZone(low);
    SetHighZone(high);
    fullRedraw();
}

void TAnalogMeter::SetValue(float value)
{
    // std::clamp requires that the upper bound is not below the lower one; the inner max
    // guarantees that.
    value = std::clamp(value, fMin, std::max(fMin, fMax));
    if (value == fValue)
        return;
    fOldValue = fValue;
    fValue = value;
    // onChange runs before the zone events, and fValue is already the new value when it does.
    if (onChange)
        onChange();
    // Both the old and the new place need painting: the needle must vanish from one and appear in
    // the other.
    update(valueArea(fOldValue) + valueArea(fValue));
    fireZoneEvents(fOldValue, fValue);
}

// Reports the crossing between two values. A value equal to a limit belongs to the zone above it:
// at the high limit it is high, at the low limit it is in the OK zone.
void TAnalogMeter::fireZoneEvents(float oldValue, float newValue)
{
    if (!fEnableZoneEvents)
        return;
    const bool riseAboveHigh = oldValue < fHighZone && fHighZone <= newValue;
    const bool fallBelowLow = oldValue >= fLowZone && fLowZone > newValue;
    if (fallBelowLow && onFallBelowLow)
        onFallBelowLow();
    if (riseAboveHigh && onRiseAboveHigh)
        onRiseAboveHigh();
    // A jump across both limits reports only the outer one. With limits 1.5 and 2.5, going from 1
    // to 3 raises onRiseAboveHigh and not onRiseAboveLow.
    if (riseAboveHigh || fallBelowLow)
        return;
    if (oldValue >= fHighZone && fHighZone > newValue && onFallBelowHigh)
        onFallBelowHigh();
    if (oldValue < fLowZone && fLowZone <= newValue && onRiseAboveLow)
        onRiseAboveLow();
}

void TAnalogMeter::SetTickPrecision(std::uint8_t value)
{
    if (value == fTickPrecision)
        return;
    fTickPrecision = value;
    innerRedraw();
}

void TAnalogMeter::SetTickDigits(std::uint8_t value)
{
    if (value == fTickDigits)
        return;
    fTickDigits = value;
    innerRedraw();
}

void TAnalogMeter::SetLogScale(bool value)
{
    if (value) {
        // The logarithm needs a positive lower end, so this is settled before the scale is
        // switched; SetMin lifts the value along if it has to.
        if (fMin <= 0)
            SetMin(1);
        if (fValue < fMin)
            SetValue(fMin);
    }
    if (value == fLogScale)
        return;
    fLogScale = value;
    fullRedraw();
}

void TAnalogMeter::SetTickValAbbr(bool value)
{
    if (value == fAbbrTickVals)
        return;
    fAbbrTickVals = value;
    fullRedraw();
}

void TAnalogMeter::SetValuePrecision(std::uint8_t value)
{
    if (value == fValuePrecision)
        return;
    fValuePrecision = value;
    fullRedraw();
}

void TAnalogMeter::SetValueDigits(std::uint8_t value)
{
    if (value == fValueDigits)
        return;
    fValueDigits = value;
    fullRedraw();
}

void TAnalogMeter::SetAngularRange(int value)
{
    value = std::clamp(value, 10, 360);
    if (value == fAngularRange)
        return;
    fAngularRange = value;
    // The unused part of the circle is split evenly around the bottom: a range of 240 starts at 60
    // and ends at 300. The layout depends on this angle, hence optimizeSizes before the redraw.
    fZeroAngle = float(360 - value) / 2;
    optimizeSizes();
    fullRedraw();
}

void TAnalogMeter::SetTickCount(std::uint8_t value)
{
    value = std::min<std::uint8_t>(value, 100);
    if (value == fTickCount)
        return;
    fTickCount = value;
    innerRedraw();
}

// The limit as a rounded percentage of the range, computed from the stored value; 0 when the range
// is empty.
std::uint8_t TAnalogMeter::LowZone() const
{
    if (fMin == fMax)
        return 0;
    return std::uint8_t(rtl::Round((fLowZone - fMin) * 100.0f / (fMax - fMin)));
}

std::uint8_t TAnalogMeter::HighZone() const
{
    if (fMin == fMax)
        return 0;
    return std::uint8_t(rtl::Round((fHighZone - fMin) * 100.0f / (fMax - fMin)));
}

void TAnalogMeter::SetLowZone(std::uint8_t percent)
{
    percent = std::min<std::uint8_t>(percent, 100);
    SetLowZoneValue(fMin + (fMax - fMin) * float(percent) / 100.0f);
}

void TAnalogMeter::SetHighZone(std::uint8_t percent)
{
    percent = std::min<std::uint8_t>(percent, 100);
    SetHighZoneValue(fMin + (fMax - fMin) * float(percent) / 100.0f);
}

// Sets the limit in units of the scale, clamped to the range. The limits keep the order low <=
// high: a low limit above the high one pushes that one up first. The call back from
// SetHighZoneValue cannot recur, as the old low limit lies below the new high one.
void TAnalogMeter::SetLowZoneValue(float value)
{
    value = std::clamp(value, fMin, std::max(fMin, fMax));
    if (value > fHighZone)
        SetHighZoneValue(value);
    const float old = fLowZone;
    fLowZone = value;
    fullRedraw();
    if (!fEnableZoneEvents)
        return;
    // Here the limit moves past a value that stands still. With the value at 2, raising the limit
    // from 1.5 to 2.2 puts the value in the low zone and raises onFallBelowLow.
    if (fValue >= old && fValue < value && onFallBelowLow)
        onFallBelowLow();
    if (fValue < old && fValue >= value && onRiseAboveLow)
        onRiseAboveLow();
}

// Counterpart of SetLowZoneValue: a high limit below the low one pushes that one down first, and
// events follow when the limit passes the standing value.
void TAnalogMeter::SetHighZoneValue(float value)
{
    value = std::clamp(value, fMin, std::max(fMin, fMax));
    if (value < fLowZone)
        SetLowZoneValue(value);
    const float old = fHighZone;
    fHighZone = value;
    fullRedraw();
    if (!fEnableZoneEvents)
        return;
    if (fValue >= old && fValue < value && onFallBelowHigh)
        onFallBelowHigh();
    if (fValue < old && fValue >= value && onRiseAboveHigh)
        onRiseAboveHigh();
}

void TAnalogMeter::SetHighZoneColor(const QColor &value)
{
    if (value == fHighZoneColor)
        return;
    fHighZoneColor = value;
    fullRedraw();
}

void TAnalogMeter::SetLowZoneColor(const QColor &value)
{
    if (value == fLowZoneColor)
        return;
    fLowZoneColor = value;
    fullRedraw();
}

void TAnalogMeter::SetOKZoneColor(const QColor &value)
{
    if (value == fOKZoneColor)
        return;
    fOKZoneColor = value;
    fullRedraw();
}

void TAnalogMeter::SetTransparentZones(bool value)
{
    if (value == fTransparentZones)
        return;
    fTransparentZones = value;
    fullRedraw();
}

void TAnalogMeter::SetKnobSize(std::uint8_t value)
{
    if (value == fKnobSize)
        return;
    fKnobSize = value;
    innerRedraw();
}

void TAnalogMeter::SetNeedleWidth(std::uint8_t value)
{
    if (value == fNeedleWidth)
        return;
    fNeedleWidth = value;
    innerRedraw();
}

void TAnalogMeter::SetTickColor(const QColor &value)
{
    if (value == fTickColor)
        return;
    fTickColor = value;
    innerRedraw();
}

void TAnalogMeter::SetShowTicks(bool value)
{
    if (value == fShowTicks)
        return;
    fShowTicks = value;
    fullRedraw();
}

void TAnalogMeter::SetShowTicksScale(bool value)
{
    if (value == fShowTicksScale)
        return;
    fShowTicksScale = value;
    fullRedraw();
}

void TAnalogMeter::SetShowZones(bool value)
{
    if (value == fShowZones)
        return;
    fShowZones = value;
    fullRedraw();
}

void TAnalogMeter::SetShowFrame(bool value)
{
    if (value == fShowFrame)
        return;
    fShowFrame = value;
    fullRedraw();
}

void TAnalogMeter::SetShowValue(bool value)
{
    if (value == fShowValue)
        return;
    fShowValue = value;
    fullRedraw();
}

void TAnalogMeter::SetColor(const QColor &value)
{
    if (value == fColor)
        return;
    fColor = value;
    fullRedraw();
}

// ---- events ----

void TAnalogMeter::resizeEvent(QResizeEvent *event)
{
    // The handler runs before the new layout is computed, so the centre and half-axes are still
    // those of the former size.
    if (onResize)
        onResize();
    optimizeSizes();
    fullRedraw();
    QWidget::resizeEvent(event);
}

void TAnalogMeter::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        // Kept in a field because valueArea, drawValueText and drawCaption place their text by it,
        // as does optimizeSizes.
        fTxtHeight = QFontMetrics(font()).height();
        if (fShowValue || fShowTicksScale || !fCaption.isEmpty())
            fullRedraw();
    }
    QWidget::changeEvent(event);
}

void TAnalogMeter::paintEvent(QPaintEvent *event)
{
    ensureDrawn();
    QPainter painter(this);
    const QRect part = event->rect();
    // The face images are transparent where the picture should show, so colour and picture go
    // underneath them first.
    if (fShowBackground) {
        painter.fillRect(part, fColor);
        painter.drawPixmap(fBackGroundLeft, fBackGroundTop, fBackGround);
    }
    painter.drawImage(part, fBitmap, part);
}

// Brings fBitmap up to date with the least work. A rebuilt layer forces those above it to be
// rebuilt, because each starts as a copy of the one below.
void TAnalogMeter::ensureDrawn()
{
    // Before the first paint outerFace is a null image of size 0 by 0, so this also triggers the
    // first drawing.
    if (outerFace.size() != size()) {
        optimizeSizes();
        outerDirty = true;
    }
    if (outerDirty) {
        outerFace = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        drawOuterFace(outerFace);
        outerDirty = false;
        innerDirty = true;
    }
    if (innerDirty) {
        dial = outerFace.copy();
        drawDial(dial);
        fBitmap = dial.copy();
        QPainter painter(&fBitmap);
        drawValueParts(painter);
        innerDirty = false;
    } else if (drawnValue != fValue) {
        QPainter painter(&fBitmap);
        // drawnValue is the value last drawn into fBitmap, not the one before the last SetValue:
        // after 1, 2 and 3 within one paint cycle, it is the needle at 1 that has to be wiped.
        painter.setClipRegion(valueArea(drawnValue) + valueArea(fValue));
        // Source mode replaces pixels, transparent ones included. Plain blending would leave the
        // old needle visible where dial is transparent over a background picture.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, dial);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        drawValueParts(painter);
    }
    drawnValue = fValue;
}

// ---- drawing ----

float TAnalogMeter::valueAngle(float value) const
{
    return fLogScale ? LogAngleOf(value) : AngleOf(value);
}

QColor TAnalogMeter::shadowColor() const
{
    const QPalette palette = QApplication::palette();
    const QColor shadow = palette.color(QPalette::Dark);
    // A face in the shadow colour itself would swallow the outlines, so another palette colour is
    // used then.
    return fColor == shadow ? palette.color(QPalette::Midlight) : shadow;
}

QColor TAnalogMeter::fontColor() const
{
    return palette().color(QPalette::WindowText);
}

void TAnalogMeter::drawOuterFace(QImage &image) const
{
    // With a background picture the face is left clear so that the picture shows through it.
    image.fill(fShowBackground ? QColor(Qt::transparent) : fColor);
    if (!fShowZones)
        return;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(shadowColor(), 2));
    const QPointF centre = fCentrePoint;
    const float start = fZeroAngle;
    const float end = 360 - fZeroAngle;
    const float low = valueAngle(fLowZone);
    const float high = valueAngle(fHighZone);
    // Draws one sector from the centre outwards; drawDial later covers its inner part, which
    // leaves a ring. With fTransparentZones the fill is the face colour and only the outlines tell
    // the zones apart.
    auto pie = [&](float from, float to, const QColor &color) {
        QPolygonF sector = ellipseArc(centre, fOuterHalfAxes, from, to);
        sector.prepend(centre);
        painter.setBrush(fTransparentZones ? fColor : color);
        painter.drawPolygon(sector);
    };
    if (fMin < fLowZone)
        pie(start, low, fLowZoneColor);
    if (fLowZone < fHighZone)
        pie(low, high, fOKZoneColor);
    if (fMax > fHighZone)
        pie(high, end, fHighZoneColor);
}

void TAnalogMeter::drawDial(QImage &image) const
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    const QPointF centre = fCentrePoint;
    if (fShowZones) {
        painter.setPen(QPen(shadowColor(), 2));
        painter.drawPolyline(ellipseArc(centre, fInnerHalfAxes, fZeroAngle, 360 - fZeroAngle));
    }
    {
        painter.save();
        painter.setPen(Qt::NoPen);
        if (fShowBackground) {
            // With a background picture the inner ellipse is cut out of the sectors, which needs
            // Source mode: blending a transparent colour would change nothing.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.setBrush(QColor(Qt::transparent));
        } else
            painter.setBrush(fColor);
        painter.drawEllipse(centre, fInnerHalfAxes.x() - 1, fInnerHalfAxes.y() - 1);
        painter.restore();
    }
    // Tick positions divide by fTickCount - 1, so a single tick cannot be placed.
    if (fShowTicks && fTickCount > 1)
        drawTicks(painter);
    if (fShowTicksScale && fTickCount > 1)
        drawTickLabels(painter);
}

void TAnalogMeter::drawValueParts(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    // The order decides what covers what: texts over the needle, the frame over everything. The
    // frame comes last also because it turns antialiasing off on this painter.
    drawNeedle(painter);
    // The unit goes over the needle, on a plate of the face colour, so that it stays readable
    // wherever the needle points.
    if (!fCaption.isEmpty())
        drawCaption(painter);
    if (fShowValue)
        drawValueText(painter);
    if (fShowFrame)
        drawFrame(painter);
}

QPoint TAnalogMeter::needleTip(float value) const
{
    // Ends short of the inner ellipse by the needle's width plus one, so that the round cap does
    // not touch the outline or the zones.
    return fCentrePoint + EllipsePoint(valueAngle(value), shrink(fInnerHalfAxes, fNeedleWidth + 1));
}

// Everything whose look depends on the value must lie inside this region, as SetValue and
// ensureDrawn repaint nothing else. Whoever enlarges the needle, the knob or the value text must
// enlarge it too.
QRegion TAnalogMeter::valueArea(float value) const
{
    // The needle's round cap, the knob's shadow ring shifted one pixel and the antialiased
    // edges reach a little beyond the lines themselves.
    const int needleReach = fNeedleWidth + 2;
    QRegion area(QRect(fCentrePoint, needleTip(value))
                     .normalized()
                     .adjusted(-needleReach, -needleReach, needleReach, needleReach));
    // Knob radius as in drawNeedle plus a margin of 4: size 10 on a 121 by 117 widget gives 238 *
    // 10 / 400 = 5, so 9, a square of 19 pixels.
    const int knob = (width() + height()) * fKnobSize / 400 + 4;
    area += QRect(fCentrePoint - QPoint(knob, knob), QSize(2 * knob + 1, 2 * knob + 1));
    if (fShowValue) {
        // Same formula as in drawValueText; the two have to stay equal. The strip takes the full
        // width because the text's length varies with the value.
        const int top = height() + fValueVAdj - fFrameWidth - fTxtHeight - 1;
        area += QRect(0, top - 2, width(), QFontMetrics(font()).height() + 4);
    }
    return area;
}

void TAnalogMeter::drawTicks(QPainter &painter) const
{
    painter.setPen(QPen(fTickColor, 1));
    const QPoint tickEnd = shrink(fInnerHalfAxes, (width() + height()) / 35);
    for (int i = 0; i < fTickCount; ++i) {
        // Ticks are spaced evenly on a logarithmic scale too; there TickLabel supplies the values
        // that belong to these angles.
        const float angle = AngleOf(fMin + float(i) * (fMax - fMin) / float(fTickCount - 1));
        painter.drawLine(fCentrePoint + EllipsePoint(angle, fInnerHalfAxes),
            fCentrePoint + EllipsePoint(angle, tickEnd));
    }
}

// The value at a tick, as text. On a logarithmic scale even steps multiply: 1 to 1000 with four
// ticks gives 1, 10, 100 and 1000, which matches LogAngleOf.
QString TAnalogMeter::TickLabel(int index) const
{
    const float step = float(index) / float(fTickCount - 1);
    double value = fLogScale ? fMin * std::pow(double(fMax) / fMin, double(step))
                             : fMin + float(index) * (fMax - fMin) / float(fTickCount - 1);
    rtl::TFormatSettings fmt = rtl::UserFormatSettings();
    if (fAbbrTickVals && std::abs(value) >= 1e6) {
        value /= 1e6;
        // The unit letter takes the place of the decimal separator: 1500 becomes 1.5 and, with one
        // decimal, reads 1k5. fmt is a local copy, so the user's settings stay as they are.
        fmt.DecimalSeparator = 'M';
    } else if (fAbbrTickVals && std::abs(value) >= 1000) {
        value /= 1000;
        fmt.DecimalSeparator = 'k';
    }
    return rtl::FloatToStrF(value, rtl::TFloatFormat::ffFixed, fTickPrecision, fTickDigits, fmt);
}

void TAnalogMeter::drawTickLabels(QPainter &painter) const
{
    painter.setPen(fTickColor);
    const QFontMetrics metrics(painter.font());
    const QPoint tickEnd = shrink(fInnerHalfAxes, (width() + height()) / 35);
    float f = 1;
    for (int i = 0; i < fTickCount; ++i) {
        const QString text = TickLabel(i);
        const float d = AngleOf(fMin + float(i) * (fMax - fMin) / float(fTickCount - 1));
        const QPoint p = fCentrePoint + EllipsePoint(d, tickEnd);
        const int w = metrics.horizontalAdvance(text);
        const int h = metrics.height();
        int left = 0;
        int top = 0;
        if (d <= 45 || d >= 315) {
            if (d >= 315)
                f = 1 - (d - 315) / 90;
            else if (d == 45)
                f = 0;
            left = p.x() - int(rtl::Trunc(w * f));
            top = p.y() - h;
        } else if (d < 135) {
            left = p.x();
            // On the left side the text starts at the tick's inner end and slides down as the
            // angle grows: its bottom is level with the tick near 45 degrees, its middle at 90,
            // its top near 135.
            top = p.y() - int(rtl::Trunc(h * (1 - (d - 45) / 90)));
        } else if (d <= 225) {
            // Along the top the text hangs below the tick and slides sideways: at 180 degrees half
            // its width lies to the left, so it is centred.
            left = p.x() - int(rtl::Trunc(w * (d - 135) / 90));
            top = p.y();
        } else {
            left = p.x() - w;
            // On the right side the text ends at the tick and slides upwards, again centred on it
            // at 270 degrees.
            top = p.y() - int(rtl::Trunc(h * (d - 225) / 90));
        }
        painter.drawText(left, top + metrics.ascent(), text);
    }
}

void TAnalogMeter::drawCaption(QPainter &painter) const
{
    painter.setPen(fontColor());
    const QFontMetrics metrics(painter.font());
    const int quarterFrame = (width() + height()) / 40;
    int top = 0;
    // At the top the caption starts a little above the middle between the centre and the inner
    // ellipse's upper edge.
    if (fCaptionPos == TCaptionPos::cpTop)
        top = (2 * fCentrePoint.y() - quarterFrame - fInnerHalfAxes.y() - 1) / 2 + fCaptionVAdj;
    else
        top = (height() + fInnerHalfAxes.y() + quarterFrame + fCentrePoint.y() - fTxtHeight -
                  fOuterHalfAxes.y() - 2) /
                2 +
            fCaptionVAdj - metrics.height() / 2;
    const int w = metrics.horizontalAdvance(fCaption);
    const QRect text(fCentrePoint.x() - w / 2, top, w, metrics.height());
    // Over a background picture no plate is painted, as it would hide the picture.
    if (!fShowBackground)
        painter.fillRect(text.adjusted(-2, 0, 2, 0), fColor);
    painter.drawText(text.x(), top + metrics.ascent(), fCaption);
}

void TAnalogMeter::drawNeedle(QPainter &painter) const
{
    const QPoint tip = needleTip(fValue);
    painter.setPen(QPen(fTickColor, fNeedleWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(fCentrePoint, tip);

    // Whole-number radius, growing with the widget's width plus height.
    const int k = (width() + height()) * fKnobSize / 400;
    painter.setPen(QPen(shadowColor(), 3));
    painter.setBrush(Qt::NoBrush);
    // The ring is drawn first and one pixel to the right, so that the disc drawn over it leaves a
    // shadow edge.
    painter.drawEllipse(QPointF(fCentrePoint) + QPointF(1, 0), k, k);
    QColor zone = fOKZoneColor;
    // The knob shows the value's zone by the same limits as fireZoneEvents, and keeps the zone's
    // colour even when fTransparentZones hides it on the ring.
    if (fMin < fLowZone && fValue < fLowZone)
        zone = fLowZoneColor;
    else if (fMax > fHighZone && fValue >= fHighZone)
        zone = fHighZoneColor;
    painter.setPen(QPen(shadowColor(), 1));
    painter.setBrush(zone);
    painter.drawEllipse(QPointF(fCentrePoint), k, k);
}

void TAnalogMeter::drawValueText(QPainter &painter) const
{
    painter.setPen(fontColor());
    const QFontMetrics metrics(painter.font());
    const QString text = rtl::FloatToStrF(fValue, rtl::TFloatFormat::ffFixed, fValuePrecision,
        fValueDigits, rtl::UserFormatSettings());
    const int top = height() + fValueVAdj - fFrameWidth - fTxtHeight - 1;
    painter.drawText(
        fCentrePoint.x() - metrics.horizontalAdvance(text) / 2, top + metrics.ascent(), text);
}

void TAnalogMeter::drawFrame(QPainter &painter) const
{
    // One-pixel lines stay sharp only without antialiasing. Dark lines at the top and left with
    // light ones at the right and bottom make the gauge look sunken.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int right = width() - 1;
    const int bottom = height() - 1;
    const QPalette palette = QApplication::palette();
    painter.setPen(QPen(palette.color(QPalette::Dark), 1));
    painter.drawPolyline(QPolygon({QPoint(0, bottom), QPoint(0, 0), QPoint(right, 0)}));
    painter.setPen(QPen(palette.color(QPalette::Light), 1));
    painter.drawPolyline(QPolygon({QPoint(right, 0), QPoint(right, bottom), QPoint(0, bottom)}));
}

// Gives a meter the look and limits of a speed gauge. The order matters: the range comes before
// the value and the zones, since those are clamped to it or computed from it.
void makeSpeedGauge(TAnalogMeter &meter)
{
    meter.SetShowBackground(false);
    meter.SetCaption(QStringLiteral("cm/s"));
    meter.SetCaptionVertAdj(-10);
    meter.SetValueVertAdj(-15);
    meter.SetMax(4.0f);
    meter.SetValue(2.0f);
    meter.SetValueDigits(2);
    meter.SetTickCount(11);
    meter.SetLowZone(38);
    meter.SetHighZone(62);
    meter.SetLowZoneColor(Qt::red);
    meter.SetOKZoneColor(QColor(0, 128, 0));
    meter.SetTransparentZones(false);
    // The exact limits replace the whole percentages set above; on a scale from 0 to 4, 38 percent
    // would be 1.52 and 62 percent 2.48.
    meter.SetLowZoneValue(1.5f);
    meter.SetHighZoneValue(2.5f);
    meter.SetKnobSize(10);
    meter.SetNeedleWidth(5);
    meter.SetShowTicksScale(false);
    meter.SetColor(Qt::white);
    QFont font(QStringLiteral("Calibri"));
    font.setPixelSize(19);
    // The font change reaches changeEvent, which measures the new text height.
    meter.setFont(font);
}
