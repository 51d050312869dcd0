// Inclination target: rings for 15, 10 and 5 degrees and a dot at the cone's X/Y inclination.
#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <cmath>

class TCompassChart : public QWidget
{
    Q_OBJECT

public:
    explicit TCompassChart(QWidget *parent = nullptr);

    // Inclination in degrees; repaints on the next paint what moved: nothing while the dot
    // stays on its pixel in its colour and no value is shown.
    void SetPosition(double x, double y);
    double Xpos() const { return FXpos; }
    double YPos() const { return FYPos; }

    int PenWidthCurve() const { return FPenWidthCurve; }
    void SetPenWidthCurve(int value) { FPenWidthCurve = value; }
    QColor EdgeColor() const { return FEdgeColor; }
    void SetEdgeColor(const QColor &value);
    QColor LineColor() const { return FLineColor; }
    void SetLineColor(const QColor &value);
    QColor ChartBackgroundColor() const { return FChartBackgroundColor; }
    void SetChartBackgroundColor(const QColor &value) { FChartBackgroundColor = value; }
    int LeftMargin() const { return FLeftMargin; }
    void SetLeftMargin(int value) { FLeftMargin = value; }
    int RightMargin() const { return FRightMargin; }
    void SetRightMargin(int value) { FRightMargin = value; }
    int TopMargin() const { return FTopMargin; }
    void SetTopMargin(int value) { FTopMargin = value; }
    int BottomMargin() const { return FBottomMargin; }
    void SetBottomMargin(int value) { FBottomMargin = value; }
    bool ViewValue() const { return FViewValue; }
    void SetViewValue(bool value);

    // Total inclination at which the dot turns from green to red.
    static constexpr double GreenLimit = 10;
    // Inclination that reaches the outer ring.
    static constexpr double OuterRing = 15;
    // Radius of the dot in pixels.
    static constexpr int DotRadius = 6;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void makeSquare();
    void redrawAll();
    // The rings, axes and labels; the dot and the value at the position go over them.
    void drawRings(QImage &image) const;
    void drawPosition(QPainter &painter, double x, double y) const;
    // Where the dot or the value text of a position may paint.
    QRegion positionArea(double x, double y) const;
    QPoint dotCentre(double x, double y) const;
    static double total(double x, double y) { return std::sqrt(x * x + y * y); }
    QString valueText(double x, double y) const;
    // Whether the two positions look alike on the target.
    bool sameLook(double x1, double y1, double x2, double y2) const;

    // The margins, PenWidthCurve, ChartBackgroundColor and FChartEdgeVisible are kept for the
    // form's settings; the drawing has no use for them.
    int FLeftMargin = 40;
    int FRightMargin = 40;
    int FTopMargin = 50;
    int FBottomMargin = 50;
    bool FChartEdgeVisible = false;
    QColor FEdgeColor = QColor(192, 192, 192);
    QColor FChartBackgroundColor = Qt::white;
    int FPenWidthCurve = 2;
    // The drawn target, and the rings under its dot, kept between paints.
    QImage DrawBmp;
    QImage rings;
    bool ringsStale = true;
    // The position DrawBmp shows.
    double drawnX = 0;
    double drawnY = 0;
    QColor FLineColor = QColor(0, 128, 0);
    double FXpos = 0;
    double FYPos = 0;
    bool FViewValue = true;
};

// Makes a target the sounding window's inclination target: black rings on white, no value text.
void makeInclinationTarget(TCompassChart &chart);
