// Draws the Cone page with a made-up 30 m sounding into a PNG for the README.
#include "Shots.h"
#include "record/CPTclass.h"
#include "views/DepthCharts.h"

#include <QImage>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace {

// A layered soil: sand crust, soft clay, sand, clay with peat, dense sand.
struct Soil
{
    // All three are in MPa, as the value panels show them.
    double qc, fs, u2;
};

// The layers are tested from the top down, so each test needs only its lower boundary. The same
// depth gives the same soil, which keeps the picture equal from run to run.
Soil soilAt(double z)
{
    // The wobble stays within 0.8 either way, which keeps qc above zero in every layer; the
    // friction ratio divides by it.
    const double wobble = 0.5 * std::sin(z * 7.3) + 0.3 * std::sin(z * 23.1 + 1.0);
    // Zero down to 1.2 m, then 0.01 MPa per metre: 0.038 at 5 m.
    const double hydrostatic = 0.01 * std::max(0.0, z - 1.2);
    if (z < 1.8)
        return {3.5 + 1.2 * wobble, 0.03 + 0.01 * wobble, hydrostatic};
    if (z < 8.0)
        return {
            0.6 + 0.15 * wobble + 0.03 * z, 0.022 + 0.004 * wobble, hydrostatic + 0.12 + 0.015 * z};
    if (z < 14.0)
        return {12 + 4 * wobble + (z - 8), 0.09 + 0.03 * wobble, hydrostatic};
    if (z < 19.5) {
        // Peat takes fixed values without the wobble, and its friction ratio of 0.045 / 0.4 * 100
        // = 11.25 % stands out from the clay around it.
        const bool peat = z > 16 && z < 17;
        return {peat ? 0.4 : 1.4 + 0.3 * wobble, peat ? 0.045 : 0.05 + 0.01 * wobble,
            hydrostatic + (peat ? 0.05 : 0.35)};
    }
    return {22 + 6 * wobble + 0.5 * (z - 19.5), 0.16 + 0.05 * wobble, hydrostatic - 0.02};
}

// The sounding's list owns the signal, so the reference holds as long as the signal stays in that
// list.
TSignal &addSignal(TCpt &Sounding, TSignalIdent Ident, float Min, float Max)
{
    auto s = std::make_shared<TSignal>();
    s->FSignalIdent = Ident;
    s->FMinChart = Min;
    s->FMaxChart = Max;
    Sounding.FSignalList.push_back(s);
    return *s;
}

} // namespace

bool RenderConePage(const QString &output)
{
    TConePage cone;
    TMagnetometerPage mag;
    TDepthCharts charts(&cone, &mag);
    TCpt sounding;
    charts.ASounding = &sounding;
    TSignal &qc = addSignal(sounding, TSignalIdent::qc, 0, 40);
    TSignal &fs = addSignal(sounding, TSignalIdent::fs, 0, 0.4F);
    TSignal &u2 = addSignal(sounding, TSignalIdent::u2, -0.5F, 2);
    TSignal &rf = addSignal(sounding, TSignalIdent::Rf, 0, 10);
    TSignal &incl = addSignal(sounding, TSignalIdent::i_res, 0, 10);
    charts.ConnectSignalsToChart(false, false);

    Soil last {};
    double lastIncl = 0;
    // Counting whole centimetres keeps rounding errors from adding up over the 3000 depths, 0.00
    // to 29.99 m.
    for (int cm = 0; cm < 3000; ++cm) {
        const double z = cm / 100.0;
        last = soilAt(z);
        lastIncl = 0.4 + z * 0.06 + 0.1 * std::sin(z * 1.7);
        qc.ChartValueAdd(z, last.qc);
        fs.ChartValueAdd(z, last.fs);
        u2.ChartValueAdd(z, last.u2);
        rf.ChartValueAdd(z, last.fs / last.qc * 100);
        incl.ChartValueAdd(z, lastIncl);
        // One empty entry per depth keeps each value list as long as its chart series.
        for (TSignal *s : {&qc, &fs, &u2, &rf, &incl})
            s->FValueList.emplace_back();
    }
    charts.SetFitInterval();
    charts.SetChartDepth(29.99);

    auto value = [](double v, int decimals) { return QString::number(v, 'f', decimals); };
    // The panels show the deepest values, which is why last and lastIncl live outside the loop.
    cone.QcValuePanel->setText(QStringLiteral("qc: %1 MPa").arg(value(last.qc, 2)));
    cone.FsValuePanel->setText(QStringLiteral("fs: %1 MPa").arg(value(last.fs, 3)));
    cone.UValuePanel->setText(QStringLiteral("u: %1 MPa").arg(value(last.u2, 3)));
    cone.RfValuePanel->setText(QStringLiteral("Rf: %1 %").arg(value(last.fs / last.qc * 100, 2)));
    cone.IresValuePanel->setText(QStringLiteral("I: %1 °").arg(value(lastIncl, 1)));

    cone.resize(1600, 900);
    cone.SetConeLayout(false, true);
    QImage image(cone.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the background is filled before the page is drawn.
    image.fill(cone.palette().window().color());
    QPainter painter(&image);
    cone.render(&painter);
    painter.end();
    return image.save(output);
}
