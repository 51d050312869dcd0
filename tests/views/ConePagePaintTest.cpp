// The live Cone page repaints only what a logger line changed; what it shows must at every moment
// be what a full repaint of the same data shows. A measuring window is fed line by line as the
// logger link feeds it, with the program's clock moving a line's time after each line so that
// the coalesced repaints fall due. Its screen is compared with the window painted whole, with
// each chart drawn whole, and with a new gauge and target showing the same values.
#include "links/DigitiserLink.h"
#include "links/alarm.h"
#include "platform/rtl/Clock.h"
#include "record/CPTclass.h"
#include "record/MainAppFields.h"
#include "views/AnalogMeter.h"
#include "views/ChartFrm.h"
#include "views/CompassUnit.h"
#include "views/DepthChartPages.h"

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr QSize WindowSize(1600, 940);
// A logger line's time at 20 lines a second.
constexpr int LineMs = 50;

// A sounding window measuring qc, fs, u2, Rf and the inclination, on its Cone page.
struct ConeWindow
{
    std::unique_ptr<TChartFrm> frm = std::make_unique<TChartFrm>();
    std::vector<TSignal *> measured;

    ConeWindow()
    {
        const struct
        {
            TSignalIdent ident;
            float min, max;
        } bound[] = {{TSignalIdent::qc, 0, 30}, {TSignalIdent::fs, 0, 0.3F},
            {TSignalIdent::u2, -0.2F, 1}, {TSignalIdent::Rf, 0, 8}, {TSignalIdent::i_res, 0, 6}};
        for (const auto &b : bound) {
            auto s = std::make_shared<TSignal>();
            s->FSignalIdent = b.ident;
            s->FMinChart = b.min;
            s->FMaxChart = b.max;
            frm->ASounding->FSignalList.push_back(s);
            measured.push_back(s.get());
        }
        frm->ConnectSignalsToChart(false, false);
        frm->PageControl->setCurrentIndex(TChartFrm::ConePageIndex);
        frm->resize(WindowSize);
        frm->show();
        QApplication::processEvents();
    }

    // What the logger link shows of the line at cm centimetres: a point on each series, the
    // depth window, the length and speed panels, a value panel, the gauge and the target.
    void feed(int Cm)
    {
        TLinkPeers &peers = *frm;
        const double length = Cm / 100.0;
        // Layers of a few centimetres with a jagged edge, so thinned rows span a width.
        const double jag = double((Cm * 7919) % 13) / 13.0;
        for (std::size_t k = 0; k < measured.size(); ++k) {
            const double swing = 1 + std::sin(length * 1.7 + double(k)) + 0.4 * jag;
            const double range = measured[k]->FMaxChart - measured[k]->FMinChart;
            measured[k]->ChartValueAdd(length, measured[k]->FMinChart + range * swing / 2.6);
        }
        if (const auto window = ChartDepthWindow(length, peers.DepthInterval()))
            peers.SetDepthAxis(window->Minimum, window->Maximum);
        const double speed = 2 + 0.6 * std::sin(Cm * 0.1);
        peers.SetPanelText(TLinkPanel::CPTLengthPanel,
            QStringLiteral("Penetration length %1 m").arg(length, 0, 'f', 2));
        peers.SetPanelText(
            TLinkPanel::VelocityPanel, QStringLiteral("Velocity: %1 cm/s").arg(speed, 0, 'f', 2));
        peers.SetPanelText(TLinkPanel::QcValuePanel, QStringLiteral("qc: %1 MPa").arg(jag * 30));
        peers.SetPanelColor(
            TLinkPanel::FsValuePanel, Cm % 200 < 20 ? AlarmPanelColor : NormalPanelColor);
        peers.SetAnalogMeter(TLinkMeter::VelocityAnalogMeter, speed);
        peers.SetCompassPosition(
            TLinkCompass::XYCompassChart, 12 * std::sin(Cm * 0.013), 12 * std::cos(Cm * 0.021));
    }

    // The line's time passes: the coalesced repaints fall due and the window paints what they
    // and the line asked to repaint.
    void paintDue()
    {
        rtl::Clock::Advance(LineMs);
        QApplication::processEvents();
    }

    // The Cone tab as the screen shows it.
    QImage screen() const
    {
        const QRect tab(
            frm->Charts1TabSheet->mapTo(frm.get(), QPoint(0, 0)), frm->Charts1TabSheet->size());
        const QPaintDevice *store = frm->backingStore()->paintDevice();
        if (store->devType() != QInternal::Image)
            return {};
        return static_cast<const QImage *>(store)->copy(tab);
    }
};

struct ConePageRepaint : ::testing::Test
{
    // Time passes only as the lines say; the window starts with a 5 m depth window.
    struct Setup
    {
        Setup()
        {
            rtl::Clock::SetManual(45000.0);
            MainSettings->DepthInterval = 5;
        }
    } setup;
    std::unique_ptr<ConeWindow> live = std::make_unique<ConeWindow>();
    int fed = 0;

    ~ConePageRepaint() override { live.reset(); }

    void runTo(int Cm)
    {
        for (; fed <= Cm; ++fed) {
            live->feed(fed);
            live->paintDue();
        }
    }

    // Pixels the two pictures differ in, and by how much at most in a colour channel.
    static std::pair<int, int> difference(const QImage &A, const QImage &B)
    {
        const QImage a = A.convertToFormat(QImage::Format_RGB32);
        const QImage b = B.convertToFormat(QImage::Format_RGB32);
        int pixels = 0;
        int most = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                if (p == q)
                    continue;
                ++pixels;
                most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                    std::abs(qBlue(p) - qBlue(q))});
            }
        return {pixels, most};
    }

    static void expectSame(const QImage &Shown, const QImage &Full, const char *What)
    {
        ASSERT_EQ(Shown.size(), Full.size()) << What;
        const auto [pixels, most] = difference(Shown, Full);
        EXPECT_EQ(pixels, 0) << What << " differs by up to " << most;
    }

    // The screen against the window painted whole, against each chart as a whole drawing makes
    // it, and against a new gauge and target that show the same values.
    void expectSameAsFullRepaint()
    {
        SCOPED_TRACE(QStringLiteral("at %1 cm").arg(fed - 1).toStdString());
        TChartFrm &frm = *live->frm;
        const QImage shown = live->screen();
        const QPoint tab = frm.Charts1TabSheet->mapTo(&frm, QPoint(0, 0));
        auto part = [&](const QWidget *Widget) {
            return shown.copy(QRect(Widget->mapTo(&frm, QPoint(0, 0)) - tab, Widget->size()));
        };
        expectSame(shown, frm.grab(QRect(tab, frm.Charts1TabSheet->size())).toImage(), "page");
        for (chart::TChart *c : frm.ConePage->Charts()) {
            // The chart's own drawing, without the buttons on it.
            QImage onScreen = part(c);
            QImage drawn = c->render(c->size()).convertToFormat(onScreen.format());
            for (const QWidget *child : c->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (child->isVisible())
                    for (QImage *image : {&onScreen, &drawn})
                        QPainter(image).fillRect(child->geometry(), Qt::magenta);
            expectSame(onScreen, drawn, qPrintable(c->objectName()));
        }

        TAnalogMeter gauge;
        makeSpeedGauge(gauge);
        gauge.resize(frm.VelocityAnalogMeter->size());
        gauge.SetValue(frm.VelocityAnalogMeter->Value());
        expectSame(part(frm.VelocityAnalogMeter), gauge.grab().toImage(), "speed gauge");
        TCompassChart target;
        makeInclinationTarget(target);
        target.resize(frm.XYCompassChart->size());
        target.SetPosition(frm.XYCompassChart->Xpos(), frm.XYCompassChart->YPos());
        expectSame(part(frm.XYCompassChart), target.grab().toImage(), "inclination target");
    }
};

TEST_F(ConePageRepaint, EachLineShowsWhatAFullRepaintShows)
{
    // The first line, a few lines on, just before and right after the depth window's first page
    // turn at 5 m, and lines after it.
    for (int cm : {0, 1, 37, 499, 500, 501, 530}) {
        runTo(cm);
        expectSameAsFullRepaint();
    }
}

TEST_F(ConePageRepaint, LinesAfterAResizeARescaleOrANewFontShowWhatAFullRepaintShows)
{
    TChartFrm &frm = *live->frm;
    const std::pair<const char *, std::function<void()>> changes[] = {
        {"resize", [&] { frm.resize(WindowSize - QSize(170, 90)); }},
        {"Ctrl+wheel on the qc chart",
            [&] { frm.DepthCharts->MouseWheel(frm.ConePage->qcChart, -120, Qt::ControlModifier); }},
        {"larger font", [&] {
             QFont font = frm.ConePage->font();
             font.setPointSize(font.pointSize() + 2);
             frm.ConePage->setFont(font);
         }}};
    runTo(120);
    for (const auto &[name, change] : changes) {
        SCOPED_TRACE(name);
        change();
        live->paintDue();
        expectSameAsFullRepaint();
        runTo(fed + 1);
        expectSameAsFullRepaint();
    }
}

TEST_F(ConePageRepaint, ThinnedRowsShowWhatAFullRepaintShows)
{
    // A 10 m window holds more lines than the charts have pixel rows: past about 7 m each row
    // draws its minimum and maximum, which a new line on the last row may move.
    live->frm->DepthCharts->Set10mInterval();
    auto checkAt = [this](std::initializer_list<int> Lines) {
        for (int cm : Lines) {
            runTo(cm);
            expectSameAsFullRepaint();
        }
    };
    checkAt({300, 700, 701, 702, 850, 999});
    const chart::TChart &qc = *live->frm->ConePage->qcChart;
    const auto [first, last] = live->frm->ConePage->qc_Series->VisibleRange();
    EXPECT_GT(last - first, qc.PlotRect(qc.size()).height()) << "not drawn thinned";
    // The page turn at 10 m.
    checkAt({1000, 1001});
}

// The area each watched widget painted.
class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(const std::vector<QWidget *> &Widgets)
    {
        for (QWidget *w : Widgets)
            w->installEventFilter(this);
    }
    QRegion operator[](const QWidget *Widget) const
    {
        const auto at = painted.find(Widget);
        return at == painted.end() ? QRegion() : at->second;
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            painted[Watched] += static_cast<QPaintEvent *>(Event)->region();
        return false;
    }

private:
    std::map<const QObject *, QRegion> painted;
};

int area(const QRegion &Region)
{
    int pixels = 0;
    for (const QRect &r : Region)
        pixels += r.width() * r.height();
    return pixels;
}

TEST_F(ConePageRepaint, ALineRepaintsAStripOfEachChartAndTheNeedle)
{
    runTo(120);
    TChartFrm &frm = *live->frm;
    const auto charts = frm.ConePage->Charts();
    std::vector<QWidget *> watched(charts.begin(), charts.end());
    watched.push_back(frm.VelocityAnalogMeter);
    PaintRecorder painted(watched);
    runTo(121);
    for (chart::TChart *c : charts) {
        SCOPED_TRACE(c->objectName().toStdString());
        // A centimetre is under two rows; the strip holds it and the line's width around it.
        EXPECT_FALSE(painted[c].isEmpty());
        EXPECT_LE(painted[c].boundingRect().height(), 16);
    }
    const QWidget *gauge = frm.VelocityAnalogMeter;
    EXPECT_FALSE(painted[gauge].isEmpty());
    EXPECT_LT(area(painted[gauge]), gauge->width() * gauge->height() / 2);
}

TEST_F(ConePageRepaint, WhatALineLeavesAsItWasIsNotRepainted)
{
    runTo(120);
    TChartFrm &frm = *live->frm;
    TLinkPeers &peers = frm;
    const auto charts = frm.ConePage->Charts();
    std::vector<QWidget *> watched(charts.begin(), charts.end());
    for (QWidget *w : std::initializer_list<QWidget *> {frm.XYCompassChart, frm.CPTLengthPanel,
             frm.ConePage->FsValuePanel, frm.VelocityAnalogMeter})
        watched.push_back(w);
    PaintRecorder painted(watched);
    // The same depth window, a turn of the inclination too small to move the dot off its
    // pixel, the same texts and colours, and the same speed.
    peers.SetDepthAxis(0, 5);
    peers.SetCompassPosition(TLinkCompass::XYCompassChart, frm.XYCompassChart->Xpos() + 0.001,
        frm.XYCompassChart->YPos());
    peers.SetPanelText(TLinkPanel::CPTLengthPanel, frm.CPTLengthPanel->Caption());
    peers.SetPanelColor(TLinkPanel::FsValuePanel, NormalPanelColor);
    peers.SetAnalogMeter(TLinkMeter::VelocityAnalogMeter, frm.VelocityAnalogMeter->Value());
    live->paintDue();
    for (const QWidget *w : watched)
        EXPECT_TRUE(painted[w].isEmpty()) << w->objectName().toStdString() << " repainted";
}

TEST_F(ConePageRepaint, ALinesNewTextsRepaintTheirPanelsAloneAndMoveNothing)
{
    runTo(120);
    TChartFrm &frm = *live->frm;
    TLinkPeers &peers = frm;
    TConePage &cone = *frm.ConePage;
    // The alarm check colours the value panels with every line.
    peers.SetPanelColor(TLinkPanel::QcValuePanel, NormalPanelColor);
    live->paintDue();
    // What lies behind the text panels and the value under the qc chart.
    const std::vector<QWidget *> behind {
        &frm, frm.Charts1TabSheet, frm.BottomPanel, &cone, cone.QcGroupBox, cone.qcChart};
    PaintRecorder painted(behind);
    const QRect chartBefore = cone.qcChart->geometry();
    peers.SetPanelText(TLinkPanel::CPTLengthPanel, QStringLiteral("Penetration length 99.99 m"));
    peers.SetPanelText(TLinkPanel::TemperaturePanel, QStringLiteral("Temperature: 12.5 C"));
    peers.SetPanelText(
        TLinkPanel::QcValuePanel, QStringLiteral("qc: 123456789.123 MPa, a long value"));
    live->paintDue();
    for (const QWidget *w : behind)
        EXPECT_TRUE(painted[w].isEmpty()) << w->objectName().toStdString() << " repainted";
    // A longer value neither lays out the group nor moves the chart above it.
    EXPECT_EQ(cone.qcChart->geometry(), chartBefore);
    expectSameAsFullRepaint();
}

} // namespace
