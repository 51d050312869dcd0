#include "platform/chart/Chart.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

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

// The pixel of Value on Axis between Low and High. The painter's rasteriser breaks down on
// coordinates far beyond the device, so a point far off the axis is brought in to a band around
// the plot: its line still runs off the edge, at a slope no eye can tell from the true one.
// Points with no place at all stay out.
double pixelInBand(const TChartAxis &Axis, double Value, double Low, double High)
{
    const double far = OffPlotBand * std::max(1.0, High - Low);
    const double p = Axis.ToPixel(Value, Low, High);
    return std::isfinite(p) ? std::clamp(p, Low - far, High + far) : p;
}

double roundStep(double Raw)
{
    const double decade = std::pow(10.0, std::floor(std::log10(Raw)));
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (f * decade >= Raw)
            return f * decade;
    return 10 * decade;
}

// Sets Field to Value; true when that changed it.
template<class T> bool assign(T &Field, const T &Value)
{
    if (Field == Value)
        return false;
    Field = Value;
    return true;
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
    owner.invalidateAll();
}

void TChartAxis::SetMinimum(double Value)
{
    if (assign(minimum, Value))
        changed();
}

void TChartAxis::SetMaximum(double Value)
{
    if (assign(maximum, Value))
        changed();
}

void TChartAxis::SetMinMax(double Min, double Max)
{
    // The depth window is set again with every depth step; only a move repaints.
    const bool min = assign(minimum, Min);
    if (assign(maximum, Max) || min)
        changed();
}

void TChartAxis::SetIncrement(double Value)
{
    if (assign(increment, Value))
        changed();
}

void TChartAxis::SetVisible(bool Value)
{
    if (assign(visible, Value))
        changed();
}

void TChartAxis::SetInverted(bool Value)
{
    if (assign(inverted, Value))
        changed();
}

void TChartAxis::SetLogarithmic(bool Value)
{
    if (assign(logarithmic, Value))
        changed();
}

void TChartAxis::SetTitle(const QString &Value)
{
    if (assign(title, Value))
        changed();
}

void TChartAxis::SetLabelFontColor(const QColor &Value)
{
    if (assign(labelFontColor, Value))
        changed();
}

void TChartAxis::SetGridPenColor(const QColor &Value)
{
    if (assign(gridPenColor, Value))
        changed();
}

void TChartAxis::SetLabelsVisible(bool Value)
{
    if (assign(labelsVisible, Value))
        changed();
}

void TChartAxis::SetLabelsAngle(int Degrees)
{
    if (assign(labelsAngle, Degrees))
        changed();
}

void TChartAxis::SetGridVisible(bool Value)
{
    if (assign(gridVisible, Value))
        changed();
}

void TChartAxis::SetMinorGridVisible(bool Value)
{
    if (assign(minorGridVisible, Value))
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
        // Times ten each step, it passes a finite maximum soon.
        for (double d = std::pow(10.0, std::ceil(std::log10(lo) - 1e-9)); d <= hi * (1 + 1e-9);
             d *= 10) // NOLINT(cert-flp30-c)
            ticks.push_back(d);
        return ticks;
    }
    const double step = Step(LengthPixels);
    if (step <= 0 || hi == lo)
        return ticks;
    // Counted in whole steps, no more than fit: far from zero a double plus one is the same
    // double, and an axis out there (a damaged file's values) would never end its ticks.
    const double first = std::ceil(lo / step - 1e-9);
    const double fit = (hi - lo) / step + 1;
    for (int i = 0; i <= fit && (first + i) * step <= hi + step * 1e-9; ++i) {
        const double k = first + i;
        ticks.push_back(std::abs(k * step) < step * 1e-9 ? 0.0 : k * step);
    }
    return ticks;
}

std::vector<double> TChartAxis::MinorTickValues() const
{
    std::vector<double> ticks;
    const double lo = std::min(minimum, maximum);
    const double hi = std::max(minimum, maximum);
    if (!logarithmic || lo <= 0)
        return ticks;
    // NOLINTNEXTLINE(cert-flp30-c): times ten each step, it passes a finite maximum soon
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
        chart->Invalidate();
    } else {
        const auto at = std::upper_bound(keys.begin(), keys.end(), key) - keys.begin();
        xs.insert(xs.begin() + at, X);
        ys.insert(ys.begin() + at, Y);
        chart->invalidateAll();
    }
}

void TSortedLineSeries::Clear()
{
    xs.clear();
    ys.clear();
    chart->invalidateAll();
}

void TSortedLineSeries::SetColor(const QColor &Value)
{
    if (assign(color, Value))
        chart->invalidateAll();
}

void TSortedLineSeries::SetLineWidth(int Value)
{
    if (assign(lineWidth, Value))
        chart->invalidateAll();
}

void TSortedLineSeries::SetVisible(bool Value)
{
    if (assign(visible, Value))
        chart->invalidateAll();
}

void TSortedLineSeries::setVertSide(TChartAxis::Side Value)
{
    if (assign(vertSide, Value))
        chart->invalidateAll();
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
    return visibleRange(Count());
}

std::pair<int, int> TSortedLineSeries::visibleRange(int Count) const
{
    const TChartAxis &axis = orderedByY ? VertAxis() : HorizAxis();
    const double lo = std::min(axis.Minimum(), axis.Maximum());
    const double hi = std::max(axis.Minimum(), axis.Maximum());
    const auto begin = ordered().begin();
    const auto end = begin + Count;
    auto first = std::lower_bound(begin, end, lo) - begin;
    auto last = std::upper_bound(begin, end, hi) - begin;
    if (first > 0)
        --first;
    if (last < Count)
        ++last;
    return {int(first), int(last)};
}

bool TSortedLineSeries::thinned(std::pair<int, int> Range, const QRectF &Plot) const
{
    return Range.second - Range.first > (orderedByY ? Plot.height() : Plot.width());
}

double TSortedLineSeries::alongPixel(int Index, const QRectF &Plot) const
{
    const auto i = std::size_t(Index);
    return orderedByY ? pixelInBand(VertAxis(), ys[i], Plot.top(), Plot.bottom())
                      : pixelInBand(HorizAxis(), xs[i], Plot.left(), Plot.right());
}

double TSortedLineSeries::acrossPixel(int Index, const QRectF &Plot) const
{
    const auto i = std::size_t(Index);
    return orderedByY ? pixelInBand(HorizAxis(), xs[i], Plot.left(), Plot.right())
                      : pixelInBand(VertAxis(), ys[i], Plot.top(), Plot.bottom());
}

int TSortedLineSeries::lineStart(int Index, int First, const QRectF &Plot) const
{
    const double line = std::floor(alongPixel(Index, Plot));
    while (Index > First && std::floor(alongPixel(Index - 1, Plot)) == line)
        --Index;
    return Index;
}

int TSortedLineSeries::lineEnd(int Index, int Last, const QRectF &Plot) const
{
    const double line = std::floor(alongPixel(Index, Plot));
    ++Index;
    while (Index < Last && std::floor(alongPixel(Index, Plot)) == line)
        ++Index;
    return Index;
}

void TSortedLineSeries::Draw(QPainter &Painter, const QRectF &Plot, const QRectF &Part) const
{
    if (!visible || xs.empty())
        return;
    const auto visibleRange = VisibleRange();
    auto [first, last] = visibleRange;
    if (last - first < 1)
        return;
    // The choice between every point and one minimum and maximum per pixel line is the whole
    // line's, also when only a part of it is painted.
    const bool thin = thinned(visibleRange, Plot);

    if (!Part.isNull()) {
        // The points that reach the part, and beyond them one more point (a thinned line: one
        // more pixel line) on either side, so the line enters and leaves the part as it does in
        // the whole drawing: its ends, which the whole line has not, lie out of the part.
        const TChartAxis &axis = orderedByY ? VertAxis() : HorizAxis();
        const double low = orderedByY ? Plot.top() : Plot.left();
        const double high = orderedByY ? Plot.bottom() : Plot.right();
        const double from = (orderedByY ? Part.top() : Part.left()) - reach();
        const double to = (orderedByY ? Part.bottom() : Part.right()) + reach();
        const double keyA = axis.FromPixel(from, low, high);
        const double keyB = axis.FromPixel(to, low, high);
        const double keyFrom = std::min(keyA, keyB);
        const double keyTo = std::max(keyA, keyB);
        const auto &keys = ordered();
        int a = int(std::lower_bound(keys.begin(), keys.end(), keyFrom) - keys.begin());
        int b = int(std::upper_bound(keys.begin(), keys.end(), keyTo) - keys.begin());
        if (thin) {
            a = lineStart(std::clamp(a, first, last - 1), first, Plot);
            if (a > first)
                a = lineStart(a - 1, first, Plot);
            b = b < last ? lineEnd(std::max(b, first), last, Plot) : last;
        } else {
            a = std::max(first, a - 1);
            b = std::min(last, b + 1);
        }
        first = a;
        last = b;
        if (last - first < 1)
            return;
    }

    QPolygonF line;
    if (!thin) {
        line.reserve(last - first);
        for (int i = first; i < last; ++i) {
            const double along = alongPixel(i, Plot);
            const double across = acrossPixel(i, Plot);
            if (std::isfinite(along) && std::isfinite(across))
                line.append(orderedByY ? QPointF(across, along) : QPointF(along, across));
        }
    } else {
        // More points than pixel lines: one minimum and maximum of the other coordinate per line.
        const double lines = orderedByY ? Plot.height() : Plot.width();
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
            const double along = alongPixel(i, Plot);
            const double across = acrossPixel(i, Plot);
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

QRectF TSortedLineSeries::ChangedArea(const QRectF &Plot, int Since) const
{
    if (!visible || Since >= Count())
        return {};
    const auto now = VisibleRange();
    const auto before = visibleRange(Since);
    if (now == before)
        return {};
    const bool thin = thinned(now, Plot);
    if (thin != thinned(before, Plot))
        return Plot;
    // From the end of the line drawn before, whose cap becomes a joint, to the new end. A
    // thinned line starts at the pixel line before: the joint from there may move with the
    // extremes of the last line.
    int from = Since == 0 ? now.first : before.second - 1;
    if (thin) {
        from = lineStart(std::max(from, now.first), now.first, Plot);
        if (from > now.first)
            from = lineStart(from - 1, now.first, Plot);
    }
    const double a = alongPixel(from, Plot);
    const double b = alongPixel(now.second - 1, Plot);
    if (!std::isfinite(a) || !std::isfinite(b))
        return Plot;
    const double low = std::min(a, b) - reach();
    const double length = std::abs(a - b) + 2 * reach();
    const QRectF strip = orderedByY ? QRectF(Plot.left(), low, Plot.width(), length)
                                    : QRectF(low, Plot.top(), length, Plot.height());
    return strip.intersected(Plot);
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
    repaintTimer.OnTimer = [this] { repaintDue(); };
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
    if (assign(title, Value))
        invalidateAll();
}

void TChart::SetColor(const QColor &Value)
{
    if (assign(color, Value))
        invalidateAll();
}

void TChart::attach(TSortedLineSeries *Series)
{
    seriesList.push_back(Series);
    invalidateAll();
}

void TChart::detach(TSortedLineSeries *Series)
{
    std::erase(seriesList, Series);
    invalidateAll();
}

void TChart::Invalidate()
{
    if (!repaintTimer.Enabled())
        repaintTimer.SetEnabled(true);
}

void TChart::invalidateAll()
{
    wholeStale = true;
    plotStale = true;
    Invalidate();
}

void TChart::repaintDue()
{
    repaintTimer.SetEnabled(false);
    ++repaints;
    if (std::exchange(wholeStale, false)) {
        for (TSortedLineSeries *s : seriesList)
            s->shownCount = s->Count();
        update();
        return;
    }
    // Only points added at the ends of the series: the strips they changed. A resize in between
    // has repainted everything already, so the strips are those of the chart's present size.
    QRect changed;
    for (TSortedLineSeries *s : seriesList) {
        changed |= s->ChangedArea(plot(), s->shownCount).toAlignedRect();
        s->shownCount = s->Count();
    }
    if (!changed.isEmpty())
        update(changed);
}

const QRectF &TChart::plot()
{
    if (plotStale || plotSize != size()) {
        plotRect = PlotRect(size());
        plotSize = size();
        plotStale = false;
    }
    return plotRect;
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

void TChart::paintAxis(QPainter &Painter, const TChartAxis &A, const QRectF &Plot,
    const QRectF &Lines, bool Texts) const
{
    const bool horizontal = A.Horizontal();
    const double low = horizontal ? Plot.left() : Plot.top();
    const double high = horizontal ? Plot.right() : Plot.bottom();
    const double length = high - low;
    const QFontMetricsF fm(font());

    // A vertical or horizontal line through the plot at pixel At, over the stretch Lines; a
    // dotted one runs across the whole plot, as its dots start where it starts.
    auto line = [&](bool vertical, double at, bool dotted) {
        const QRectF &over = dotted ? Plot : Lines;
        if (vertical && at >= Lines.left() - 1 && at <= Lines.right() + 1)
            Painter.drawLine(QPointF(at, over.top()), QPointF(at, over.bottom()));
        else if (!vertical && at >= Lines.top() - 1 && at <= Lines.bottom() + 1)
            Painter.drawLine(QPointF(over.left(), at), QPointF(over.right(), at));
    };
    if (A.GridVisible()) {
        Painter.setPen(QPen(A.GridPenColor(), 1, Qt::DotLine));
        if (A.MinorGridVisible())
            for (double v : A.MinorTickValues())
                line(horizontal, A.ToPixel(v, low, high), true);
        Painter.setPen(QPen(A.GridPenColor(), 1));
        for (double v : A.TickValues(length))
            line(horizontal, A.ToPixel(v, low, high), false);
    }
    // The axis line along the plot's edge.
    Painter.setPen(QPen(Qt::black, 1));
    switch (A.Where()) {
    case TChartAxis::Side::Left:
        line(true, Plot.left(), false);
        break;
    case TChartAxis::Side::Right:
        line(true, Plot.right(), false);
        break;
    case TChartAxis::Side::Top:
        line(false, Plot.top(), false);
        break;
    case TChartAxis::Side::Bottom:
        line(false, Plot.bottom(), false);
        break;
    }
    if (!Texts)
        return;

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
    paintChart(Painter, Size, PlotRect(Size), QRect());
}

void TChart::paintChart(QPainter &Painter, QSize Size, const QRectF &Plot, const QRect &Part) const
{
    // The texts lie around the plot, at least a gap away from it: a part within the plot and
    // its frame has none of them.
    const bool texts = Part.isNull() || !Plot.adjusted(-2, -2, 2, 2).contains(QRectF(Part));
    // The rasteriser walks a line's whole length whatever the clip: the lines of the plot are
    // drawn only over its stretch through the part and two pixels beyond, so that their ends
    // lie outside the part. Within it they lay down the very same pixels.
    QRectF lines = Plot;
    if (!Part.isNull()) {
        Painter.setClipRect(Part);
        lines = Plot.intersected(QRectF(Part).adjusted(-2, -2, 2, 2));
    }
    Painter.fillRect(QRect(QPoint(0, 0), Size), color);
    Painter.setFont(font());
    if (texts && !title.isEmpty()) {
        const double h = QFontMetricsF(font()).height();
        Painter.setPen(Qt::black);
        Painter.drawText(QRectF(0, Gap, Size.width(), h), Qt::AlignCenter, title);
    }
    for (const TChartAxis *a : {&leftAxis, &topAxis, &bottomAxis, &rightAxis})
        if (a->Visible())
            paintAxis(Painter, *a, Plot, lines, texts);
    // A frame closes the plot where no axis line does (a depth window ends between grid lines).
    Painter.setPen(QPen(Qt::black, 1));
    Painter.setBrush(Qt::NoBrush);
    if (!lines.isEmpty())
        Painter.drawRect(lines);
    Painter.save();
    Painter.setClipRect(Plot, Qt::IntersectClip);
    Painter.setRenderHint(QPainter::Antialiasing, true);
    for (const TSortedLineSeries *s : seriesList)
        s->Draw(Painter, Plot, QRectF(Part));
    Painter.restore();
}

QImage TChart::render(QSize Size) const
{
    QImage image(Size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    Paint(painter, Size);
    return image;
}

void TChart::paintEvent(QPaintEvent *Event)
{
    QPainter painter(this);
    paintChart(painter, size(), plot(), Event->rect());
}

void TChart::changeEvent(QEvent *Event)
{
    // The font sizes the margins and the texts.
    if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange)
        invalidateAll();
    QWidget::changeEvent(Event);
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
