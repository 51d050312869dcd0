#include "platform/chart/Chart.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace chart {

namespace {

// Repaints come at most this often: about 25 a second.
constexpr int RepaintIntervalMs = 40;
// Labels stand at least this far apart: across a horizontal axis they are wide, down a vertical
// one only a line high.
constexpr double MinLabelSpacingAcross = 40;
constexpr double MinLabelSpacingDown = 20;
constexpr double Gap = 4;
// How many plot sizes beyond the plot a drawn point may lie.
constexpr double OffPlotBand = 100;

double roundStep(double Raw)
{
    const double decade = std::pow(10.0, std::floor(std::log10(Raw)));
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (f * decade >= Raw)
            return f * decade;
    return 10 * decade;
}

// How far a label Width by Height reaches across its axis when turned by Degrees.
double turnedDepth(double Width, double Height, int Degrees)
{
    const double radians = Degrees * std::numbers::pi / 180;
    return Width * std::abs(std::sin(radians)) + Height * std::abs(std::cos(radians));
}

} // namespace

// ---- TChartAxis ----

TChartAxis::TChartAxis(TChart &Owner, Side Where)
    : owner(Owner)
    , side(Where)
{ }

void TChartAxis::changed()
{
    owner.Invalidate();
}

void TChartAxis::SetMinimum(double Value)
{
    minimum = Value;
    changed();
}

void TChartAxis::SetMaximum(double Value)
{
    maximum = Value;
    changed();
}

void TChartAxis::SetMinMax(double Min, double Max)
{
    minimum = Min;
    maximum = Max;
    changed();
}

void TChartAxis::SetIncrement(double Value)
{
    increment = Value;
    changed();
}

void TChartAxis::SetVisible(bool Value)
{
    visible = Value;
    changed();
}

void TChartAxis::SetInverted(bool Value)
{
    inverted = Value;
    changed();
}

void TChartAxis::SetLogarithmic(bool Value)
{
    logarithmic = Value;
    changed();
}

void TChartAxis::SetTitle(const QString &Value)
{
    title = Value;
    changed();
}

void TChartAxis::SetLabelFontColor(const QColor &Value)
{
    labelFontColor = Value;
    changed();
}

void TChartAxis::SetGridPenColor(const QColor &Value)
{
    gridPenColor = Value;
    changed();
}

void TChartAxis::SetLabelsVisible(bool Value)
{
    labelsVisible = Value;
    changed();
}

void TChartAxis::SetLabelsAngle(int Degrees)
{
    labelsAngle = Degrees;
    changed();
}

void TChartAxis::SetGridVisible(bool Value)
{
    gridVisible = Value;
    changed();
}

void TChartAxis::SetMinorGridVisible(bool Value)
{
    minorGridVisible = Value;
    changed();
}

double TChartAxis::ToPixel(double Value, double Low, double High) const
{
    double t = 0;
    if (logarithmic) {
        if (Value <= 0 || minimum <= 0 || maximum <= 0)
            return std::numeric_limits<double>::quiet_NaN();
        const double span = std::log10(maximum) - std::log10(minimum);
        t = span == 0 ? 0 : (std::log10(Value) - std::log10(minimum)) / span;
    } else {
        const double span = maximum - minimum;
        t = span == 0 ? 0 : (Value - minimum) / span;
    }
    // Vertical axes grow upwards unless inverted; horizontal ones to the right unless inverted.
    const bool fromLow = Horizontal() != inverted;
    return fromLow ? Low + t * (High - Low) : High - t * (High - Low);
}

double TChartAxis::FromPixel(double Pixel, double Low, double High) const
{
    const bool fromLow = Horizontal() != inverted;
    const double t = High == Low ? 0 : (fromLow ? Pixel - Low : High - Pixel) / (High - Low);
    if (logarithmic && minimum > 0 && maximum > 0)
        return std::pow(
            10.0, std::log10(minimum) + t * (std::log10(maximum) - std::log10(minimum)));
    return minimum + t * (maximum - minimum);
}

double TChartAxis::Step(double LengthPixels) const
{
    const double span = std::abs(maximum - minimum);
    if (logarithmic || span == 0 || LengthPixels <= 0)
        return increment > 0 ? increment : 1;
    const double spacing = Horizontal() ? MinLabelSpacingAcross : MinLabelSpacingDown;
    const double fitting = roundStep(span * spacing / LengthPixels);
    if (increment <= 0)
        return fitting;
    // An increment too small to print keeps its multiple that fits.
    return increment * std::ceil(fitting / increment - 1e-9);
}

std::vector<double> TChartAxis::TickValues(double LengthPixels) const
{
    std::vector<double> ticks;
    const double lo = std::min(minimum, maximum);
    const double hi = std::max(minimum, maximum);
    if (logarithmic) {
        if (lo <= 0)
            return ticks;
        for (double d = std::pow(10.0, std::ceil(std::log10(lo) - 1e-9)); d <= hi * (1 + 1e-9);
             d *= 10)
            ticks.push_back(d);
        return ticks;
    }
    const double step = Step(LengthPixels);
    if (step <= 0 || hi == lo)
        return ticks;
    for (double k = std::ceil(lo / step - 1e-9); k * step <= hi + step * 1e-9; k += 1)
        ticks.push_back(std::abs(k * step) < step * 1e-9 ? 0.0 : k * step);
    return ticks;
}

std::vector<double> TChartAxis::MinorTickValues() const
{
    std::vector<double> ticks;
    const double lo = std::min(minimum, maximum);
    const double hi = std::max(minimum, maximum);
    if (!logarithmic || lo <= 0)
        return ticks;
    for (double d = std::pow(10.0, std::floor(std::log10(lo))); d <= hi; d *= 10)
        for (int m = 2; m <= 9; ++m)
            if (m * d >= lo && m * d <= hi)
                ticks.push_back(m * d);
    return ticks;
}

QString TChartAxis::LabelText(double Value, double Step) const
{
    if (logarithmic)
        return QString::number(Value, 'g', 7);
    int decimals = 0;
    if (Step > 0 && Step < 1)
        decimals = std::min(6, int(std::ceil(-std::log10(Step) - 1e-9)));
    return QString::number(Value, 'f', decimals);
}

// ---- TSortedLineSeries ----

TSortedLineSeries::TSortedLineSeries(
    TChart *Chart, bool OrderedByY, TChartAxis::Side HorizSide, TChartAxis::Side VertSide)
    : chart(Chart)
    , orderedByY(OrderedByY)
    , horizSide(HorizSide)
    , vertSide(VertSide)
{
    chart->attach(this);
}

TSortedLineSeries::~TSortedLineSeries()
{
    if (chart)
        chart->detach(this);
}

void TSortedLineSeries::AddXY(double X, double Y)
{
    // Points come in order along the ordered axis; one that does not is put in its place.
    const double key = orderedByY ? Y : X;
    const auto &keys = ordered();
    if (keys.empty() || keys.back() <= key) {
        xs.push_back(X);
        ys.push_back(Y);
    } else {
        const auto at = std::upper_bound(keys.begin(), keys.end(), key) - keys.begin();
        xs.insert(xs.begin() + at, X);
        ys.insert(ys.begin() + at, Y);
    }
    chart->Invalidate();
}

void TSortedLineSeries::Clear()
{
    xs.clear();
    ys.clear();
    chart->Invalidate();
}

void TSortedLineSeries::SetColor(const QColor &Value)
{
    color = Value;
    chart->Invalidate();
}

void TSortedLineSeries::SetLineWidth(int Value)
{
    lineWidth = Value;
    chart->Invalidate();
}

void TSortedLineSeries::SetVisible(bool Value)
{
    visible = Value;
    chart->Invalidate();
}

void TSortedLineSeries::setVertSide(TChartAxis::Side Value)
{
    vertSide = Value;
    chart->Invalidate();
}

TChartAxis &TSortedLineSeries::HorizAxis() const
{
    return chart->Axis(horizSide);
}

TChartAxis &TSortedLineSeries::VertAxis() const
{
    return chart->Axis(vertSide);
}

std::pair<int, int> TSortedLineSeries::VisibleRange() const
{
    const TChartAxis &axis = orderedByY ? VertAxis() : HorizAxis();
    const double lo = std::min(axis.Minimum(), axis.Maximum());
    const double hi = std::max(axis.Minimum(), axis.Maximum());
    const auto &keys = ordered();
    auto first = std::lower_bound(keys.begin(), keys.end(), lo) - keys.begin();
    auto last = std::upper_bound(keys.begin(), keys.end(), hi) - keys.begin();
    if (first > 0)
        --first;
    if (last < static_cast<long>(keys.size()))
        ++last;
    return {int(first), int(last)};
}

void TSortedLineSeries::Draw(QPainter &Painter, const QRectF &Plot) const
{
    if (!visible || xs.empty())
        return;
    const auto [first, last] = VisibleRange();
    if (last - first < 1)
        return;
    const TChartAxis &h = HorizAxis();
    const TChartAxis &v = VertAxis();
    // The painter's rasteriser breaks down on coordinates far beyond the device, so a point far
    // off an axis is brought in to a band around the plot: its line still runs off the edge,
    // at a slope no eye can tell from the true one. Points with no place at all stay out.
    const double farX = OffPlotBand * std::max(1.0, Plot.width());
    const double farY = OffPlotBand * std::max(1.0, Plot.height());
    auto px = [&](int i) {
        const double p = h.ToPixel(xs[std::size_t(i)], Plot.left(), Plot.right());
        return std::isfinite(p) ? std::clamp(p, Plot.left() - farX, Plot.right() + farX) : p;
    };
    auto py = [&](int i) {
        const double p = v.ToPixel(ys[std::size_t(i)], Plot.top(), Plot.bottom());
        return std::isfinite(p) ? std::clamp(p, Plot.top() - farY, Plot.bottom() + farY) : p;
    };

    QPolygonF line;
    const double lines = orderedByY ? Plot.height() : Plot.width();
    if (last - first <= lines) {
        line.reserve(last - first);
        for (int i = first; i < last; ++i) {
            const QPointF p(px(i), py(i));
            if (std::isfinite(p.x()) && std::isfinite(p.y()))
                line.append(p);
        }
    } else {
        // More points than pixel lines: one minimum and maximum of the other coordinate per line.
        line.reserve(int(2 * lines) + 4);
        int current = std::numeric_limits<int>::min();
        double lo = 0;
        double hi = 0;
        double at = 0;
        auto flush = [&] {
            if (current == std::numeric_limits<int>::min())
                return;
            line.append(orderedByY ? QPointF(lo, at) : QPointF(at, lo));
            if (hi != lo)
                line.append(orderedByY ? QPointF(hi, at) : QPointF(at, hi));
        };
        for (int i = first; i < last; ++i) {
            const double along = orderedByY ? py(i) : px(i);
            const double across = orderedByY ? px(i) : py(i);
            if (!std::isfinite(along) || !std::isfinite(across))
                continue;
            const int pixelLine = int(std::floor(along));
            if (pixelLine != current) {
                flush();
                current = pixelLine;
                lo = hi = across;
                at = along;
            } else {
                lo = std::min(lo, across);
                hi = std::max(hi, across);
            }
        }
        flush();
    }
    if (line.isEmpty())
        return;
    QPen pen(color, lineWidth);
    pen.setJoinStyle(Qt::RoundJoin);
    Painter.setPen(pen);
    if (line.size() == 1)
        Painter.drawPoint(line.front());
    else
        Painter.drawPolyline(line);
}

THorizLineSeries::THorizLineSeries(TChart *Chart)
    : TSortedLineSeries(Chart, true, TChartAxis::Side::Top, TChartAxis::Side::Left)
{ }

TLineSeries::TLineSeries(TChart *Chart)
    : TSortedLineSeries(Chart, false, TChartAxis::Side::Bottom, TChartAxis::Side::Left)
{ }

// ---- TChart ----

TChart::TChart(QWidget *parent)
    : QWidget(parent)
    , leftAxis(*this, TChartAxis::Side::Left)
    , topAxis(*this, TChartAxis::Side::Top)
    , bottomAxis(*this, TChartAxis::Side::Bottom)
    , rightAxis(*this, TChartAxis::Side::Right)
{
    // Only the axes a chart uses are shown; the program turns them on.
    topAxis.SetVisible(false);
    rightAxis.SetVisible(false);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    repaintTimer.SetEnabled(false);
    repaintTimer.SetInterval(RepaintIntervalMs);
    repaintTimer.OnTimer = [this] {
        repaintTimer.SetEnabled(false);
        ++repaints;
        update();
    };
}

TChart::~TChart()
{
    auto owned = std::move(seriesList);
    for (TSortedLineSeries *s : owned) {
        s->chart = nullptr;
        delete s;
    }
}

TChartAxis &TChart::Axis(TChartAxis::Side Where)
{
    switch (Where) {
    case TChartAxis::Side::Left:
        return leftAxis;
    case TChartAxis::Side::Top:
        return topAxis;
    case TChartAxis::Side::Bottom:
        return bottomAxis;
    case TChartAxis::Side::Right:
        return rightAxis;
    }
    return leftAxis;
}

void TChart::SetTitle(const QString &Value)
{
    title = Value;
    Invalidate();
}

void TChart::SetColor(const QColor &Value)
{
    color = Value;
    Invalidate();
}

void TChart::attach(TSortedLineSeries *Series)
{
    seriesList.push_back(Series);
    Invalidate();
}

void TChart::detach(TSortedLineSeries *Series)
{
    std::erase(seriesList, Series);
    Invalidate();
}

void TChart::Invalidate()
{
    if (!repaintTimer.Enabled())
        repaintTimer.SetEnabled(true);
}

QRectF TChart::PlotRect(QSize Size) const
{
    const QFontMetricsF fm(font());
    const double textHeight = fm.height();
    auto labelWidth = [&](const TChartAxis &a) {
        const double length = a.Horizontal() ? Size.width() : Size.height();
        const double step = a.Step(length);
        double w = 0;
        for (double v : {a.Minimum(), a.Maximum(), -std::abs(a.Maximum())})
            w = std::max(w, fm.horizontalAdvance(a.LabelText(v, step)));
        for (double v : a.TickValues(length))
            w = std::max(w, fm.horizontalAdvance(a.LabelText(v, step)));
        return w;
    };
    // How far the labels reach away from the plot.
    auto labelDepth = [&](const TChartAxis &a) {
        if (!a.Horizontal())
            return labelWidth(a);
        return turnedDepth(labelWidth(a), textHeight, a.LabelsAngle());
    };
    auto margin = [&](const TChartAxis &a) {
        if (!a.Visible())
            return Gap;
        double m = Gap;
        if (a.LabelsVisible())
            m += labelDepth(a) + Gap;
        if (!a.Title().isEmpty())
            m += textHeight + Gap;
        return m;
    };
    double top = margin(topAxis);
    if (!title.isEmpty())
        top += textHeight + Gap;
    // The end labels of a horizontal axis overhang the plot by half their width.
    double overhangLeft = 0;
    double overhangRight = 0;
    for (const TChartAxis *a : {&topAxis, &bottomAxis}) {
        if (!a->Visible() || !a->LabelsVisible())
            continue;
        const double step = a->Step(Size.width());
        const double first = fm.horizontalAdvance(a->LabelText(a->Minimum(), step)) / 2 + Gap;
        const double last = fm.horizontalAdvance(a->LabelText(a->Maximum(), step)) / 2 + Gap;
        overhangLeft = std::max(overhangLeft, a->Inverted() ? last : first);
        overhangRight = std::max(overhangRight, a->Inverted() ? first : last);
    }
    const double left = std::max(margin(leftAxis), overhangLeft);
    const double right = std::max(margin(rightAxis), overhangRight);
    // The end labels of a vertical axis overhang the plot by half their height.
    const double bottom = bottomAxis.Visible() ? margin(bottomAxis) : Gap + textHeight / 2;
    return QRectF(left, top, std::max(1.0, Size.width() - left - right),
        std::max(1.0, Size.height() - top - bottom));
}

void TChart::paintAxis(QPainter &Painter, const TChartAxis &A, const QRectF &Plot) const
{
    const bool horizontal = A.Horizontal();
    const double low = horizontal ? Plot.left() : Plot.top();
    const double high = horizontal ? Plot.right() : Plot.bottom();
    const double length = high - low;
    const QFontMetricsF fm(font());

    auto gridLine = [&](double pixel) {
        if (horizontal)
            Painter.drawLine(QPointF(pixel, Plot.top()), QPointF(pixel, Plot.bottom()));
        else
            Painter.drawLine(QPointF(Plot.left(), pixel), QPointF(Plot.right(), pixel));
    };
    if (A.GridVisible()) {
        Painter.setPen(QPen(A.GridPenColor(), 1, Qt::DotLine));
        if (A.MinorGridVisible())
            for (double v : A.MinorTickValues())
                gridLine(A.ToPixel(v, low, high));
        Painter.setPen(QPen(A.GridPenColor(), 1));
        for (double v : A.TickValues(length))
            gridLine(A.ToPixel(v, low, high));
    }
    Painter.setPen(QPen(Qt::black, 1));
    switch (A.Where()) {
    case TChartAxis::Side::Left:
        Painter.drawLine(Plot.topLeft(), Plot.bottomLeft());
        break;
    case TChartAxis::Side::Right:
        Painter.drawLine(Plot.topRight(), Plot.bottomRight());
        break;
    case TChartAxis::Side::Top:
        Painter.drawLine(Plot.topLeft(), Plot.topRight());
        break;
    case TChartAxis::Side::Bottom:
        Painter.drawLine(Plot.bottomLeft(), Plot.bottomRight());
        break;
    }

    double titleOffset = Gap;
    if (A.LabelsVisible()) {
        Painter.setPen(A.LabelFontColor());
        const double step = A.Step(length);
        const double h = fm.height();
        double widest = 0;
        for (double v : A.TickValues(length)) {
            const QString text = A.LabelText(v, step);
            const double w = fm.horizontalAdvance(text);
            widest = std::max(widest, w);
            const double p = A.ToPixel(v, low, high);
            if (horizontal && A.LabelsAngle() != 0) {
                // A turned label ends at its tick and runs away from the plot.
                const bool below = A.Where() == TChartAxis::Side::Bottom;
                Painter.save();
                Painter.translate(p, below ? Plot.bottom() + Gap : Plot.top() - Gap);
                Painter.rotate(below ? -A.LabelsAngle() : A.LabelsAngle());
                Painter.drawText(QRectF(-w, -h / 2, w, h), Qt::AlignRight | Qt::AlignVCenter, text);
                Painter.restore();
                continue;
            }
            QRectF box;
            switch (A.Where()) {
            case TChartAxis::Side::Left:
                box = QRectF(Plot.left() - Gap - w, p - h / 2, w, h);
                break;
            case TChartAxis::Side::Right:
                box = QRectF(Plot.right() + Gap, p - h / 2, w, h);
                break;
            case TChartAxis::Side::Top:
                box = QRectF(p - w / 2, Plot.top() - Gap - h, w, h);
                break;
            case TChartAxis::Side::Bottom:
                box = QRectF(p - w / 2, Plot.bottom() + Gap, w, h);
                break;
            }
            Painter.drawText(box, Qt::AlignCenter, text);
        }
        titleOffset += (horizontal ? turnedDepth(widest, h, A.LabelsAngle()) : widest) + Gap;
    }
    if (A.Title().isEmpty())
        return;
    Painter.setPen(Qt::black);
    const double h = fm.height();
    Painter.save();
    switch (A.Where()) {
    case TChartAxis::Side::Left:
        Painter.translate(Plot.left() - titleOffset - h, Plot.center().y());
        Painter.rotate(-90);
        Painter.drawText(QRectF(-length / 2, 0, length, h), Qt::AlignCenter, A.Title());
        break;
    case TChartAxis::Side::Right:
        Painter.translate(Plot.right() + titleOffset + h, Plot.center().y());
        Painter.rotate(90);
        Painter.drawText(QRectF(-length / 2, 0, length, h), Qt::AlignCenter, A.Title());
        break;
    case TChartAxis::Side::Top:
        Painter.drawText(QRectF(Plot.left(), Plot.top() - titleOffset - h, Plot.width(), h),
            Qt::AlignCenter, A.Title());
        break;
    case TChartAxis::Side::Bottom:
        Painter.drawText(QRectF(Plot.left(), Plot.bottom() + titleOffset, Plot.width(), h),
            Qt::AlignCenter, A.Title());
        break;
    }
    Painter.restore();
}

void TChart::Paint(QPainter &Painter, QSize Size) const
{
    Painter.fillRect(QRect(QPoint(0, 0), Size), color);
    const QRectF plot = PlotRect(Size);
    Painter.setFont(font());
    if (!title.isEmpty()) {
        const double h = QFontMetricsF(font()).height();
        Painter.setPen(Qt::black);
        Painter.drawText(QRectF(0, Gap, Size.width(), h), Qt::AlignCenter, title);
    }
    for (const TChartAxis *a : {&leftAxis, &topAxis, &bottomAxis, &rightAxis})
        if (a->Visible())
            paintAxis(Painter, *a, plot);
    // A frame closes the plot where no axis line does (a depth window ends between grid lines).
    Painter.setPen(QPen(Qt::black, 1));
    Painter.setBrush(Qt::NoBrush);
    Painter.drawRect(plot);
    Painter.save();
    Painter.setClipRect(plot);
    Painter.setRenderHint(QPainter::Antialiasing, true);
    for (const TSortedLineSeries *s : seriesList)
        s->Draw(Painter, plot);
    Painter.restore();
}

QImage TChart::render(QSize Size) const
{
    QImage image(Size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    Paint(painter, Size);
    return image;
}

void TChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Paint(painter, size());
}

void TChart::mouseMoveEvent(QMouseEvent *Event)
{
    if (OnMouseMove)
        OnMouseMove();
    QWidget::mouseMoveEvent(Event);
}

void TChart::wheelEvent(QWheelEvent *Event)
{
    if (OnMouseWheel && OnMouseWheel(Event->angleDelta().y(), Event->modifiers()))
        Event->accept();
    else
        Event->ignore();
}

} // namespace chart
