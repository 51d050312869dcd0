/*
 * Paints a round target with a dot at the current X/Y inclination, and redraws as little as it
 * can. The rings are kept in one image, and DrawBmp is a copy of it with the dot and value on top.
 * SetPosition only stores the position and schedules the areas that change; paintEvent then
 * repairs DrawBmp from the rings and copies it to the screen. A new size, colour or value setting
 * rebuilds both images.
 */
#include "views/CompassUnit.h"

#include "platform/rtl/SysUtils.h"

#include <QFont>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

int roundInt(double value)
{
    return int(rtl::Round(value));
}

// Shared by drawPosition and positionArea, so the area that is cleared has the height of the text
// that was drawn.
QFont valueFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(14);
    return font;
}

} // namespace

TCompassChart::TCompassChart(QWidget *parent)
    : QWidget(parent)
{
    resize(145, 145);
}

void TCompassChart::SetPosition(double x, double y)
{
    // Must run before the fields are overwritten: the area of the old dot needs repainting as well
    // as that of the new one.
    if (!sameLook(FXpos, FYPos, x, y))
        update(positionArea(FXpos, FYPos) + positionArea(x, y));
    FXpos = x;
    FYPos = y;
}

void TCompassChart::SetEdgeColor(const QColor &value)
{
    if (value == FEdgeColor)
        return;
    FEdgeColor = value;
    redrawAll();
}

void TCompassChart::SetLineColor(const QColor &value)
{
    if (value == FLineColor)
        return;
    FLineColor = value;
    redrawAll();
}

void TCompassChart::SetViewValue(bool value)
{
    if (value == FViewValue)
        return;
    FViewValue = value;
    redrawAll();
}

// Needed for changes outside the dot's area. When the value text is switched off, for instance,
// positionArea no longer covers its strip, so a partial repair would leave it standing.
void TCompassChart::redrawAll()
{
    ringsStale = true;
    update();
}

// The target is always as high as it is wide, whatever height the layout gives it.
void TCompassChart::makeSquare()
{
    // The resize leads back here through resizeEvent, where height equals width and the recursion
    // ends.
    if (height() != width())
        resize(width(), width());
}

void TCompassChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    makeSquare();
}

void TCompassChart::paintEvent(QPaintEvent *event)
{
    makeSquare();
    // The first paint also comes this way, since ringsStale starts out true.
    if (ringsStale || rings.size() != size()) {
        rings = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        drawRings(rings);
        // A separate copy, so the dot never gets into the rings that later erase it.
        DrawBmp = rings.copy();
        QPainter painter(&DrawBmp);
        drawPosition(painter, FXpos, FYPos);
        ringsStale = false;
    } else if (!sameLook(drawnX, drawnY, FXpos, FYPos)) {
        // The old dot and value give way to the rings, and the new ones go over them.
        QPainter painter(&DrawBmp);
        // Limits the repair to the old and new spots. It starts from drawnX and drawnY, the
        // position in the bitmap, because SetPosition may have run several times since the last
        // paint.
        painter.setClipRegion(positionArea(drawnX, drawnY) + positionArea(FXpos, FYPos));
        // Source mode replaces the old pixels instead of blending with them; SourceOver is needed
        // again afterwards for the dot's smooth edge.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, rings);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        drawPosition(painter, FXpos, FYPos);
    }
    drawnX = FXpos;
    drawnY = FYPos;
    QPainter(this).drawImage(event->rect(), DrawBmp, event->rect());
}

void TCompassChart::drawRings(QImage &image) const
{
    const int w = image.width();
    const double half = w / 2.0;
    image.fill(FEdgeColor);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(FLineColor, 2));
    painter.setBrush(Qt::NoBrush);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(7);
    painter.setFont(font);

    // Rings for 15, 10 and 5 degrees; the 2-pixel pen stays inside the square.
    auto ring = [&](int from, int to) {
        painter.drawEllipse(QRectF(from + 1, from + 1, to - from - 2, to - from - 2));
    };
    // The three rings have radii of 3/3, 2/3 and 1/3 of the half width, matching 15, 10 and 5
    // degrees. At a width of 145 they span 0 to 145, 24 to 121 and 48 to 97.
    ring(0, w);
    ring(roundInt(w / 6.0), roundInt(5 * w / 6.0));
    ring(roundInt(2 * w / 6.0), roundInt(4 * w / 6.0));

    const QFontMetrics metrics(font);
    // drawText takes the baseline as y; adding the ascent lets callers give the top of the text.
    auto textOut = [&](int x, int y, const QString &text) {
        painter.drawText(x, y + metrics.ascent(), text);
    };
    textOut(roundInt(15 * w / 16.0), roundInt(half), QStringLiteral("X"));
    textOut(roundInt(7 * w / 16.0), roundInt(w / 16.0), QStringLiteral("Y"));
    painter.drawLine(roundInt(half), 0, roundInt(half), w);
    painter.drawLine(0, roundInt(half), w, roundInt(half));

    const double diagonal = std::sqrt(2.0 * w * w);
    const QString labels[] = {QStringLiteral("15"), QStringLiteral("10"), QStringLiteral("5")};
    for (int k = 1; k <= 3; ++k) {
        // The diagonal times 0.707 is about the width again, so the labels sit at k/8 of it: 18,
        // 36 and 54 at a width of 145, near where each ring crosses the upper left diagonal.
        const int at = roundInt(diagonal * 0.707 * k / 8);
        textOut(at, at, labels[k - 1]);
    }
}

QPoint TCompassChart::dotCentre(double x, double y) const
{
    // Y is subtracted because widget rows count downwards. At a width of 145, the position (3, -3)
    // lands on pixel (87, 87), right of and below the centre.
    const double half = width() / 2.0;
    return {roundInt(half + x / OuterRing * half), roundInt(half - y / OuterRing * half)};
}

QString TCompassChart::valueText(double x, double y) const
{
    return rtl::FloatToStrF(
               total(x, y), rtl::TFloatFormat::ffFixed, 6, 1, rtl::UserFormatSettings()) +
        QStringLiteral(" °");
}

void TCompassChart::drawPosition(QPainter &painter, double x, double y) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    // The limit applies to the combined angle and includes 10 itself: (6, 8) is green, (8, 8) with
    // about 11.3 is red.
    painter.setBrush(total(x, y) <= GreenLimit ? QColor(0, 255, 0) : QColor(255, 0, 0));
    painter.drawEllipse(QPointF(dotCentre(x, y)), DotRadius, DotRadius);
    if (!FViewValue)
        return;
    const QFont font = valueFont();
    painter.setFont(font);
    const QString text = valueText(x, y);
    const QFontMetrics metrics(font);
    const QRect box(
        0, width() - metrics.height(), metrics.horizontalAdvance(text), metrics.height());
    painter.fillRect(box, Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
}

QRegion TCompassChart::positionArea(double x, double y) const
{
    // The dot's outline and its antialiased edge reach two pixels beyond its radius.
    const int reach = DotRadius + 2;
    QRegion area(
        QRect(dotCentre(x, y) - QPoint(reach, reach), QSize(2 * reach + 1, 2 * reach + 1)));
    if (FViewValue) {
        // The strip spans the full width, not just the current text, so a longer old value is
        // erased completely.
        const int h = QFontMetrics(valueFont()).height();
        area += QRect(0, width() - h, width(), h);
    }
    return area;
}

bool TCompassChart::sameLook(double x1, double y1, double x2, double y2) const
{
    // At a width of 145 one pixel is about 0.2 degrees, so smaller moves often need no repaint.
    // The colour is compared too, as the total can cross the limit while the dot stays on its
    // pixel.
    return dotCentre(x1, y1) == dotCentre(x2, y2) &&
        (total(x1, y1) <= GreenLimit) == (total(x2, y2) <= GreenLimit) &&
        (!FViewValue || valueText(x1, y1) == valueText(x2, y2));
}

void makeInclinationTarget(TCompassChart &chart)
{
    chart.SetPenWidthCurve(1);
    chart.SetEdgeColor(Qt::white);
    chart.SetLineColor(Qt::black);
    chart.SetChartBackgroundColor(Qt::white);
    chart.SetLeftMargin(40);
    chart.SetRightMargin(40);
    chart.SetTopMargin(50);
    chart.SetBottomMargin(50);
    chart.SetViewValue(false);
}
