// Dial gauge with a needle, low/OK/high zones, ticks and zone-crossing events (the speed gauge).
#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

enum class TCaptionPos : std::uint8_t { cpTop, cpBottom };

// Angles are degrees measured from straight down, growing clockwise on screen (90 is left, 180
// up, 270 right); the scale runs from the zero angle to its mirror image.
class TAnalogMeter : public QWidget
{
    Q_OBJECT

public:
    explicit TAnalogMeter(QWidget *parent = nullptr);

    const QPixmap &BackGround() const { return fBackGround; }
    void SetBackGround(const QPixmap &picture);
    bool ShowBackground() const { return fShowBackground; }
    void SetShowBackground(bool value);
    int BackGroundTop() const { return fBackGroundTop; }
    void SetBackGroundTop(int value);
    int BackGroundLeft() const { return fBackGroundLeft; }
    void SetBackGroundLeft(int value);

    QString Caption() const { return fCaption; }
    void SetCaption(const QString &value);
    TCaptionPos CaptionPosition() const { return fCaptionPos; }
    void SetCaptionPosition(TCaptionPos value);
    // Accepted only within -30..30.
    std::int8_t CaptionVertAdj() const { return fCaptionVAdj; }
    void SetCaptionVertAdj(int value);
    std::int8_t ValueVertAdj() const { return fValueVAdj; }
    void SetValueVertAdj(int value);

    float Min() const { return fMin; }
    void SetMin(float value);
    float Max() const { return fMax; }
    void SetMax(float value);
    float Value() const { return fValue; }
    // Clamped to Min..Max; fires onChange, then the zone events. Repaints the needle, the knob
    // and the value text on the next paint.
    void SetValue(float value);

    std::uint8_t TickPrecision() const { return fTickPrecision; }
    void SetTickPrecision(std::uint8_t value);
    std::uint8_t TickDigits() const { return fTickDigits; }
    void SetTickDigits(std::uint8_t value);
    bool LogScale() const { return fLogScale; }
    void SetLogScale(bool value);
    bool TickValAbbr() const { return fAbbrTickVals; }
    void SetTickValAbbr(bool value);
    std::uint8_t ValuePrecision() const { return fValuePrecision; }
    void SetValuePrecision(std::uint8_t value);
    std::uint8_t ValueDigits() const { return fValueDigits; }
    void SetValueDigits(std::uint8_t value);
    // Clamped to 10..360.
    int AngularRange() const { return fAngularRange; }
    void SetAngularRange(int value);
    // At most 100.
    std::uint8_t TickCount() const { return fTickCount; }
    void SetTickCount(std::uint8_t value);

    // Zone limits as percent of the range (at most 100); they set LowZoneValue / HighZoneValue.
    std::uint8_t LowZone() const;
    void SetLowZone(std::uint8_t percent);
    std::uint8_t HighZone() const;
    void SetHighZone(std::uint8_t percent);
    float LowZoneValue() const { return fLowZone; }
    void SetLowZoneValue(float value);
    float HighZoneValue() const { return fHighZone; }
    void SetHighZoneValue(float value);

    QColor HighZoneColor() const { return fHighZoneColor; }
    void SetHighZoneColor(const QColor &value);
    QColor LowZoneColor() const { return fLowZoneColor; }
    void SetLowZoneColor(const QColor &value);
    QColor OKZoneColor() const { return fOKZoneColor; }
    void SetOKZoneColor(const QColor &value);
    bool TransparentZones() const { return fTransparentZones; }
    void SetTransparentZones(bool value);
    std::uint8_t KnobSize() const { return fKnobSize; }
    void SetKnobSize(std::uint8_t value);
    std::uint8_t NeedleWidth() const { return fNeedleWidth; }
    void SetNeedleWidth(std::uint8_t value);
    QColor TickColor() const { return fTickColor; }
    void SetTickColor(const QColor &value);
    bool ShowTicks() const { return fShowTicks; }
    void SetShowTicks(bool value);
    bool ShowTicksScale() const { return fShowTicksScale; }
    void SetShowTicksScale(bool value);
    bool ShowZones() const { return fShowZones; }
    void SetShowZones(bool value);
    bool ShowFrame() const { return fShowFrame; }
    void SetShowFrame(bool value);
    bool ShowValue() const { return fShowValue; }
    void SetShowValue(bool value);
    bool EnableZoneEvents() const { return fEnableZoneEvents; }
    void SetEnableZoneEvents(bool value) { fEnableZoneEvents = value; }
    // The face colour.
    QColor Color() const { return fColor; }
    void SetColor(const QColor &value);

    // Draws everything again on the next paint.
    void ForceRedraw();

    std::function<void()> onResize;
    std::function<void()> onChange;
    std::function<void()> onRiseAboveHigh;
    std::function<void()> onFallBelowHigh;
    std::function<void()> onRiseAboveLow;
    std::function<void()> onFallBelowLow;

    // Geometry of the dial, recomputed on every size and range change.
    float ZeroAngle() const { return fZeroAngle; }
    QPoint CentrePoint() const { return fCentrePoint; }
    QPoint OuterHalfAxes() const { return fOuterHalfAxes; }
    QPoint InnerHalfAxes() const { return fInnerHalfAxes; }
    int FrameWidth() const { return fFrameWidth; }
    int TxtHeight() const { return fTxtHeight; }
    // The value before the last change.
    float OldValue() const { return fOldValue; }

    float AngleOf(float value) const;
    float LogAngleOf(float value) const;
    // The text of tick label index (0 .. TickCount - 1).
    QString TickLabel(int index) const;
    // Offset from the centre of the point at angle on the ellipse with these half axes.
    static QPoint EllipsePoint(float angle, QPoint halfAxes);
    // The largest half height whose ellipse, with the scale ends at angle, fits in height.
    static int OptimalHalfHeight(int height, int width, float angle);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void optimizeSizes();
    void fullRedraw();
    void innerRedraw();
    void fireZoneEvents(float oldValue, float newValue);
    float valueAngle(float value) const;
    QColor shadowColor() const;
    QColor fontColor() const;

    void drawOuterFace(QImage &image) const;
    // The inner face up to the needle: the zones' inner edge, the face, ticks and labels.
    void drawDial(QImage &image) const;
    // What a value changes and what lies over it: needle and knob, caption, value and frame.
    void drawValueParts(QPainter &painter) const;
    // Where drawValueParts may paint for this value.
    QRegion valueArea(float value) const;
    QPoint needleTip(float value) const;
    void drawTicks(QPainter &painter) const;
    void drawTickLabels(QPainter &painter) const;
    void drawCaption(QPainter &painter) const;
    void drawNeedle(QPainter &painter) const;
    void drawValueText(QPainter &painter) const;
    void drawFrame(QPainter &painter) const;
    void ensureDrawn();

    // The outer face with the zones changes only with properties and size, the dial over it
    // also with the ticks. A value change brings the dial back where the old needle and value
    // text were, which clears them, and draws the new ones there.
    QImage outerFace;
    QImage dial;
    QImage fBitmap;
    bool outerDirty = true;
    bool innerDirty = true;
    // The value fBitmap shows.
    float drawnValue = 0;

    float fZeroAngle = 45;
    QPoint fCentrePoint;
    QPoint fOuterHalfAxes;
    QPoint fInnerHalfAxes;
    int fFrameWidth = 0;
    int fTxtHeight = 8;
    float fOldValue = 0;
    bool fEnableZoneEvents = true;
    QPixmap fBackGround;
    bool fShowBackground = false;
    int fBackGroundTop = 0;
    int fBackGroundLeft = 0;
    QColor fColor;
    QString fCaption = QStringLiteral("mV");
    TCaptionPos fCaptionPos = TCaptionPos::cpTop;
    std::int8_t fCaptionVAdj = 0;
    std::int8_t fValueVAdj = 0;
    float fMin = 0;
    float fMax = 100;
    float fValue = 0;
    int fAngularRange = 270;
    std::uint8_t fTickCount = 11;
    float fLowZone = 10;
    float fHighZone = 90;
    bool fShowZones = true;
    bool fShowFrame = true;
    bool fShowTicks = true;
    bool fShowTicksScale = false;
    bool fShowValue = true;
    bool fAbbrTickVals = false;
    bool fLogScale = false;
    std::uint8_t fTickPrecision = 7;
    std::uint8_t fTickDigits = 1;
    std::uint8_t fValuePrecision = 7;
    std::uint8_t fValueDigits = 1;
    QColor fTickColor = Qt::black;
    QColor fHighZoneColor = Qt::red;
    QColor fLowZoneColor = Qt::yellow;
    QColor fOKZoneColor;
    bool fTransparentZones = false;
    std::uint8_t fNeedleWidth = 2;
    std::uint8_t fKnobSize = 10;
};

// Makes a gauge the sounding window's penetration-speed gauge, setting what the window's form
// sets and in its order: 0 to 4 cm/s, red below 1.5, green up to 2.5 and red from there.
void makeSpeedGauge(TAnalogMeter &meter);
