#include "views/CompassUnit.h"

#include "platform/rtl/SysUtils.h"

#include <QFont>
#include <QPainter>

#include <cmath>

namespace {

int roundInt(double value)
{
    return int(rtl::Round(value));
}

} // namespace

TCompassChart::TCompassChart(QWidget *parent)
    : QWidget(parent)
{
    resize(145, 145);
}

void TCompassChart::SetPosition(double x, double y)
{
    FXpos = x;
    FYPos = y;
    update();
}

void TCompassChart::SetEdgeColor(const QColor &value)
{
    FEdgeColor = value;
    update();
}

void TCompassChart::SetLineColor(const QColor &value)
{
    FLineColor = value;
    update();
}

void TCompassChart::SetViewValue(bool value)
{
    FViewValue = value;
    update();
}

// The target is always as high as it is wide, whatever height the layout gives it.
void TCompassChart::makeSquare()
{
    if (height() != width())
        resize(width(), width());
}

void TCompassChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    makeSquare();
}

void TCompassChart::paintEvent(QPaintEvent *)
{
    makeSquare();
    if (DrawBmp.size() != size())
        DrawBmp = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    drawShape(DrawBmp);
    QPainter(this).drawImage(0, 0, DrawBmp);
}

void TCompassChart::drawShape(QImage &image) const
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
    ring(0, w);
    ring(roundInt(w / 6.0), roundInt(5 * w / 6.0));
    ring(roundInt(2 * w / 6.0), roundInt(4 * w / 6.0));

    const QFontMetrics metrics(font);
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
        const int at = roundInt(diagonal * 0.707 * k / 8);
        textOut(at, at, labels[k - 1]);
    }

    const double total = std::sqrt(FXpos * FXpos + FYPos * FYPos);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(total <= GreenLimit ? QColor(0, 255, 0) : QColor(255, 0, 0));
    const QPointF dot(
        roundInt(half + FXpos / OuterRing * half), roundInt(half - FYPos / OuterRing * half));
    painter.drawEllipse(dot, 6, 6);

    if (FViewValue) {
        QFont valueFont(QStringLiteral("Arial"));
        valueFont.setPointSize(14);
        painter.setFont(valueFont);
        const QString text =
            rtl::FloatToStrF(total, rtl::TFloatFormat::ffFixed, 6, 1, rtl::UserFormatSettings()) +
            QStringLiteral(" °");
        const QFontMetrics valueMetrics(valueFont);
        const QRect box(0, w - valueMetrics.height(), valueMetrics.horizontalAdvance(text),
            valueMetrics.height());
        painter.fillRect(box, Qt::white);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
    }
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
