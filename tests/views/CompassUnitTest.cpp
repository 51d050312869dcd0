#include "views/CompassUnit.h"

#include "WidgetImage.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Whether a pixel within one pixel of p has this colour (the rings are anti-aliased).
bool colourNear(const QImage &image, QPointF p, const QColor &color)
{
    const QPoint centre = p.toPoint();
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.pixel(centre + QPoint(dx, dy)) == color.rgb())
                return true;
    return false;
}

// A point at radius r from the middle of a w-wide target, 30 degrees below the X axis (clear
// of the axes and the labels).
QPointF onRing(int w, double r)
{
    const double t = 30 * std::numbers::pi / 180;
    return {w / 2.0 + r * std::cos(t), w / 2.0 + r * std::sin(t)};
}

// The pixel the dot's centre lands on, worked out from the inclination on its own.
QPoint dotCentre(int w, double x, double y)
{
    return {
        int(std::lround(w / 2.0 + x / 15 * w / 2.0)), int(std::lround(w / 2.0 - y / 15 * w / 2.0))};
}

int countColour(const QImage &image, const QColor &color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == color.rgb() ? 1 : 0;
    return count;
}

} // namespace

TEST(CompassChart, PropertiesAtCreation)
{
    TCompassChart chart;
    EXPECT_EQ(chart.PenWidthCurve(), 2);
    EXPECT_EQ(chart.EdgeColor(), QColor(192, 192, 192));
    EXPECT_EQ(chart.LineColor(), QColor(0, 128, 0));
    EXPECT_EQ(chart.ChartBackgroundColor(), QColor(Qt::white));
    EXPECT_EQ(chart.LeftMargin(), 40);
    EXPECT_EQ(chart.RightMargin(), 40);
    EXPECT_EQ(chart.TopMargin(), 50);
    EXPECT_EQ(chart.BottomMargin(), 50);
    EXPECT_TRUE(chart.ViewValue());
    EXPECT_EQ(chart.Xpos(), 0.0);
    EXPECT_EQ(chart.YPos(), 0.0);
}

TEST(CompassChart, InclinationTargetOfTheSoundingWindow)
{
    TCompassChart chart;
    chart.resize(145, 145);
    makeInclinationTarget(chart);
    EXPECT_EQ(chart.PenWidthCurve(), 1);
    EXPECT_EQ(chart.EdgeColor(), QColor(Qt::white));
    EXPECT_EQ(chart.LineColor(), QColor(Qt::black));
    EXPECT_EQ(chart.ChartBackgroundColor(), QColor(Qt::white));
    EXPECT_EQ(chart.LeftMargin(), 40);
    EXPECT_EQ(chart.RightMargin(), 40);
    EXPECT_EQ(chart.TopMargin(), 50);
    EXPECT_EQ(chart.BottomMargin(), 50);
    EXPECT_FALSE(chart.ViewValue());
    // Black rings on white, and no value text in the bottom-left corner.
    chart.SetPosition(3, 4);
    const QImage image = render(chart);
    EXPECT_TRUE(colourNear(image, onRing(145, 145 / 3.0), Qt::black));
    EXPECT_EQ(image.pixel(onRing(145, 145 / 4.0).toPoint()), QColor(Qt::white).rgb());
    const QRect corner(0, 135, 12, 10); // outside the outer ring
    EXPECT_EQ(countColour(image.copy(corner), Qt::black), 0);
    chart.SetViewValue(true);
    EXPECT_GT(countColour(render(chart).copy(corner), Qt::black), 0);
}

TEST(CompassChart, RingsFor15And10And5Degrees)
{
    struct Case
    {
        QColor edge, line;
    };
    // The defaults, then the sounding window's colours.
    for (const Case &c :
        {Case {QColor(192, 192, 192), QColor(0, 128, 0)}, Case {Qt::white, Qt::black}}) {
        SCOPED_TRACE(c.line.name().toStdString());
        TCompassChart chart;
        chart.resize(145, 145);
        chart.SetEdgeColor(c.edge);
        chart.SetLineColor(c.line);
        chart.SetPosition(-12, -12); // dot out of the way, lower left
        const QImage image = render(chart);
        const int w = 145;
        for (double r : {w / 2.0 - 1, w / 3.0, w / 6.0})
            EXPECT_TRUE(colourNear(image, onRing(w, r), c.line)) << r;
        // Between the rings the edge colour shows.
        for (double r : {w * 5 / 12.0, w / 4.0, w / 12.0})
            EXPECT_EQ(image.pixel(onRing(w, r).toPoint()), c.edge.rgb()) << r;
        // The axes cross in the middle.
        EXPECT_TRUE(colourNear(image, QPointF(w / 2.0, 3), c.line));
        EXPECT_TRUE(colourNear(image, QPointF(w - 3, w / 2.0), c.line));
    }
}

TEST(CompassChart, DotIsGreenUpTo10DegreesAndRedBeyond)
{
    struct Case
    {
        double x, y;
        QColor fill;
    };
    const QColor green(0, 255, 0);
    const QColor red(255, 0, 0);
    for (const Case &c : {Case {6, 8, green}, Case {6.1, 8, red}, Case {0, 0, green},
             Case {-9, -4, green}, Case {-3, 11, red}}) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        TCompassChart chart;
        chart.resize(145, 145);
        chart.SetViewValue(false);
        chart.SetPosition(c.x, c.y);
        const QImage image = render(chart);
        EXPECT_EQ(image.pixel(dotCentre(145, c.x, c.y)), c.fill.rgb());
        // The mirror position shows no dot.
        EXPECT_NE(image.pixel(dotCentre(145, -c.x - 3, -c.y - 3)), c.fill.rgb());
        EXPECT_GT(countColour(image, c.fill), 50);
    }
}

TEST(CompassChart, DotBeyondTheSquareIsClipped)
{
    TCompassChart chart;
    chart.resize(145, 145);
    chart.SetViewValue(false);
    chart.SetPosition(20, 0);
    const QImage image = render(chart);
    EXPECT_EQ(countColour(image, QColor(255, 0, 0)), 0);
    EXPECT_EQ(countColour(image, QColor(0, 255, 0)), 0);
}

TEST(CompassChart, TotalInclinationShownBottomLeft)
{
    TCompassChart chart;
    chart.resize(145, 145);
    chart.SetPosition(3, 4);
    const QImage shown = render(chart);
    EXPECT_EQ(shown.pixel(1, 143), QColor(Qt::white).rgb());
    EXPECT_GT(countColour(shown.copy(0, 110, 72, 35), Qt::black), 10);

    chart.SetViewValue(false);
    const QImage hidden = render(chart);
    EXPECT_NE(hidden.pixel(1, 143), QColor(Qt::white).rgb());
}

TEST(CompassChart, StaysSquare)
{
    TCompassChart chart;
    chart.resize(145, 300);
    render(chart);
    EXPECT_EQ(chart.size(), QSize(145, 145));
    const QImage image = render(chart);
    EXPECT_EQ(image.size(), QSize(145, 145));
    // Drawn for the square it now is: the outer ring at half the width.
    EXPECT_TRUE(colourNear(image, onRing(145, 145 / 2.0 - 1), chart.LineColor()));
}
