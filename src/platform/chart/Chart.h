// The chart widget the sounding window draws on: manual axes, depth and time line series, drawn
// with QPainter, repainted at most about 25 times a second however fast points arrive. A repaint
// after new points paints only the strip of the plot they changed; any other change paints the
// whole chart.
#pragma once

#include "platform/chart/ChartSeries.h"
#include "platform/vcl/Timer.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace chart {

class TChart;

// One axis of a chart. The program sets every bound itself: there is no automatic range.
class TChartAxis
{
public:
    enum class Side : std::uint8_t { Left, Top, Bottom, Right };

    TChartAxis(TChart &Owner, Side Where);

    Side Where() const { return side; }
    bool Horizontal() const { return side == Side::Top || side == Side::Bottom; }

    double Minimum() const { return minimum; }
    double Maximum() const { return maximum; }
    void SetMinimum(double Value);
    void SetMaximum(double Value);
    void SetMinMax(double Min, double Max);
    // Distance between labels and grid lines; 0 picks a round step that fits the axis length.
    double Increment() const { return increment; }
    void SetIncrement(double Value);
    bool Visible() const { return visible; }
    void SetVisible(bool Value);
    // An inverted vertical axis grows downwards, an inverted horizontal one to the left.
    bool Inverted() const { return inverted; }
    void SetInverted(bool Value);
    bool Logarithmic() const { return logarithmic; }
    void SetLogarithmic(bool Value);
    QString Title() const { return title; }
    void SetTitle(const QString &Value);
    QColor LabelFontColor() const { return labelFontColor; }
    void SetLabelFontColor(const QColor &Value);
    QColor GridPenColor() const { return gridPenColor; }
    void SetGridPenColor(const QColor &Value);
    bool LabelsVisible() const { return labelsVisible; }
    void SetLabelsVisible(bool Value);
    // Labels of a horizontal axis turned by this many degrees (0: level).
    int LabelsAngle() const { return labelsAngle; }
    void SetLabelsAngle(int Degrees);
    bool GridVisible() const { return gridVisible; }
    void SetGridVisible(bool Value);
    // Grid lines between the decades of a logarithmic axis.
    bool MinorGridVisible() const { return minorGridVisible; }
    void SetMinorGridVisible(bool Value);

    // The pixel of Value along an axis drawn from pixel Low to pixel High (left-to-right or
    // top-to-bottom); values outside the range map outside that span.
    double ToPixel(double Value, double Low, double High) const;
    // The axis value at a pixel, the inverse of ToPixel.
    double FromPixel(double Pixel, double Low, double High) const;
    // The distance between labels on an axis LengthPixels long (a decade on a logarithmic axis).
    double Step(double LengthPixels) const;
    // The values that carry a label and a grid line.
    std::vector<double> TickValues(double LengthPixels) const;
    // The values of the minor grid lines of a logarithmic axis.
    std::vector<double> MinorTickValues() const;
    // A label at Value on an axis whose labels are Step apart.
    QString LabelText(double Value, double Step) const;

private:
    void changed();

    TChart &owner;
    Side side;
    double minimum = 0;
    double maximum = 10;
    double increment = 0;
    bool visible = true;
    bool inverted = false;
    bool logarithmic = false;
    QString title;
    QColor labelFontColor = Qt::black;
    QColor gridPenColor = QColor(192, 192, 192);
    bool labelsVisible = true;
    int labelsAngle = 0;
    bool gridVisible = true;
    bool minorGridVisible = false;
};

// A line series whose points are kept in arrays sorted by one coordinate, so that drawing finds
// the visible part by binary search and the cost of a repaint does not grow with the count.
// A series belongs to the chart it was made for, which deletes it.
class TSortedLineSeries : public TChartSeries
{
public:
    ~TSortedLineSeries() override;
    TSortedLineSeries(const TSortedLineSeries &) = delete;
    TSortedLineSeries &operator=(const TSortedLineSeries &) = delete;

    void AddXY(double X, double Y) override;
    void Clear() override;

    int Count() const { return static_cast<int>(xs.size()); }
    double XValue(int Index) const { return xs[static_cast<std::size_t>(Index)]; }
    double YValue(int Index) const { return ys[static_cast<std::size_t>(Index)]; }

    QColor Color() const { return color; }
    void SetColor(const QColor &Value);
    int LineWidth() const { return lineWidth; }
    void SetLineWidth(int Value);
    bool Visible() const { return visible; }
    void SetVisible(bool Value);
    QString Title() const { return title; }
    void SetTitle(const QString &Value) { title = Value; }

    TChart *ParentChart() const { return chart; }
    TChartAxis &HorizAxis() const;
    TChartAxis &VertAxis() const;
    // The index range [first, last) of the points that fall in the ordered axis's range, widened
    // by one point on either side so the line runs on to the plot's edge.
    std::pair<int, int> VisibleRange() const;

    // Draws the series into the plot rectangle. A visible part with more points than the plot
    // has pixel lines along the ordered axis is drawn as one minimum and maximum per line.
    // Given a Part of the chart to paint, it draws only the points that reach the part's pixel
    // lines along the ordered axis (rows of a depth series, columns of a time series), with
    // the very same pixels there as the whole line gives.
    void Draw(QPainter &Painter, const QRectF &Plot, const QRectF &Part = QRectF()) const;
    // The part of the plot that differs between the drawing of the first Since points and the
    // drawing of them all, when the points from Since on were added at the end.
    QRectF ChangedArea(const QRectF &Plot, int Since) const;

protected:
    // OrderedByY: the points are sorted by Y (depth series), else by X (time series).
    TSortedLineSeries(
        TChart *Chart, bool OrderedByY, TChartAxis::Side HorizSide, TChartAxis::Side VertSide);
    void setVertSide(TChartAxis::Side Value);

private:
    friend class TChart;
    const std::vector<double> &ordered() const { return orderedByY ? ys : xs; }
    const std::vector<double> &other() const { return orderedByY ? xs : ys; }
    // VisibleRange over the first Count points.
    std::pair<int, int> visibleRange(int Count) const;
    // Whether a visible range is drawn thinned in this plot.
    bool thinned(std::pair<int, int> Range, const QRectF &Plot) const;
    // The pixel of point Index along the ordered axis and across it, brought in to a band
    // around the plot; NaN where the point has no place.
    double alongPixel(int Index, const QRectF &Plot) const;
    double acrossPixel(int Index, const QRectF &Plot) const;
    // The first point of the thinned pixel line that holds point Index, at or after First; the
    // end of that line, before Last.
    int lineStart(int Index, int First, const QRectF &Plot) const;
    int lineEnd(int Index, int Last, const QRectF &Plot) const;
    // How far beyond a pixel line the stroke of a point on it may reach.
    double reach() const { return lineWidth + 2.0; }

    TChart *chart;
    bool orderedByY;
    TChartAxis::Side horizSide;
    TChartAxis::Side vertSide;
    std::vector<double> xs;
    std::vector<double> ys;
    QColor color = Qt::red;
    int lineWidth = 1;
    bool visible = true;
    QString title;
    // How many points the screen shows or has been asked to show.
    int shownCount = 0;
};

// Value along the top axis, penetration length down the left axis; Y ascending.
class THorizLineSeries : public TSortedLineSeries
{
public:
    explicit THorizLineSeries(TChart *Chart);
};

// X along the bottom axis (a logarithmic time axis on the dissipation chart), X ascending; on
// the left axis unless moved to the right one.
class TLineSeries : public TSortedLineSeries
{
public:
    explicit TLineSeries(TChart *Chart);
    void SetVertAxisRight(bool Right)
    {
        setVertSide(Right ? TChartAxis::Side::Right : TChartAxis::Side::Left);
    }
};

class TChart : public QWidget
{
    Q_OBJECT

public:
    explicit TChart(QWidget *parent = nullptr);
    ~TChart() override;

    TChartAxis &LeftAxis() { return leftAxis; }
    TChartAxis &TopAxis() { return topAxis; }
    TChartAxis &BottomAxis() { return bottomAxis; }
    TChartAxis &RightAxis() { return rightAxis; }
    TChartAxis &Axis(TChartAxis::Side Where);

    QString Title() const { return title; }
    void SetTitle(const QString &Value);
    // Background of the chart and its plot area.
    QColor Color() const { return color; }
    void SetColor(const QColor &Value);
    // A free number for the program's use (the logger link skips charts whose Tag is not 0).
    int Tag = 0;

    int SeriesCount() const { return static_cast<int>(seriesList.size()); }
    TSortedLineSeries &Series(int Index) const { return *seriesList[std::size_t(Index)]; }

    // The plot rectangle for a chart of the given size: the widget less the axis margins.
    QRectF PlotRect(QSize Size) const;
    // Draws the whole chart at the given size now (tests, printing, screenshots).
    QImage render(QSize Size) const;
    void Paint(QPainter &Painter, QSize Size) const;

    // Marks the chart for a repaint; many calls within one interval give one repaint. New points
    // repaint the strip they changed; a change of anything else repaints the whole chart.
    void Invalidate();
    bool RepaintPending() const { return repaintTimer.Enabled(); }
    // The timer behind the coalesced repaint (tests fire it).
    vcl::TTimer &RepaintTimer() { return repaintTimer; }
    int RepaintCount() const { return repaints; }

    // Events the window hooks: mouse moved over the chart; wheel turned (the handler returns
    // true when it handled the turn).
    std::function<void()> OnMouseMove;
    std::function<bool(int Delta, Qt::KeyboardModifiers Modifiers)> OnMouseWheel;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void changeEvent(QEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void wheelEvent(QWheelEvent *Event) override;

private:
    friend class TChartAxis;
    friend class TSortedLineSeries;
    void attach(TSortedLineSeries *Series);
    void detach(TSortedLineSeries *Series);
    // Something other than new points at a series' end changed: the next repaint is whole.
    void invalidateAll();
    void repaintDue();
    // The plot rectangle at the chart's size, kept until the size or the chart changes.
    const QRectF &plot();
    // Draws the chart, or the Part of it that a repaint asks for.
    void paintChart(QPainter &Painter, QSize Size, const QRectF &Plot, const QRect &Part) const;
    // Lines: the stretch of the plot to draw the grid and axis lines over.
    void paintAxis(QPainter &Painter, const TChartAxis &A, const QRectF &Plot, const QRectF &Lines,
        bool Texts) const;

    TChartAxis leftAxis;
    TChartAxis topAxis;
    TChartAxis bottomAxis;
    TChartAxis rightAxis;
    QString title;
    QColor color = Qt::white;
    std::vector<TSortedLineSeries *> seriesList;
    vcl::TTimer repaintTimer;
    int repaints = 0;
    bool wholeStale = true;
    QRectF plotRect;
    QSize plotSize;
    bool plotStale = true;
};

} // namespace chart
