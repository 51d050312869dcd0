// What a sounding window does with its depth charts: binding the sounding's signals to series,
// the depth window and its commands, scrolling, keeping the depth axes of a page together, and
// scaling the value axes by wheel and gesture.
#pragma once

#include "platform/vcl/Timer.h"
#include "views/DepthChartPages.h"

#include <QObject>

#include <array>
#include <functional>
#include <utility>

class QAction;
class QMenu;
class TCpt;
class TSignal;

// The calibration files' value for a missing chart limit; compared as the Single a signal holds.
inline constexpr double ChartMaxAbsent = 9999999999.0;
inline constexpr double ChartMinAbsent = -9999999999.0;

class TDepthCharts : public QObject
{
    Q_OBJECT

public:
    TDepthCharts(TConePage *Cone, TMagnetometerPage *Mag, QObject *parent = nullptr);

    TConePage *ConePage;
    TMagnetometerPage *MagnetometerPage;
    // The window's sounding; not owned.
    TCpt *ASounding = nullptr;
    // Height of the depth window in metres.
    int DepthInterval;
    // Keeps the depth-axis copy to one per 250 ms.
    vcl::TTimer ScrollTimer;

    // The window's popup menu with the depth-window items; the window adds its own items.
    QMenu *ChartPopupMenu;
    QAction *Interval1mMenuItem;
    QAction *Interval5mMenuItem;
    QAction *Interval10mMenuItem;
    QAction *Interval15mMenuItem;
    QAction *Interval20mMenuItem;
    QAction *Interval25mMenuItem;
    QAction *Interval50mMenuItem;
    QAction *FitMenuItem;

    // Gesture commands of the qc chart.
    QAction *ScrollUpQcChartAction;
    QAction *ScrollDownQcChartAction;
    QAction *InCreaseFSQcChartAction;
    QAction *DeCreaseFSQcChartAction;

    // Run where the binding reaches a MagX signal, and after the binding; the window sets them.
    std::function<void()> DefaultMagnetoSignalCentering;
    std::function<void()> FormResize;

    void ConnectSignalsToChart(bool U_used, bool MVOImport);

    void Set1mInterval() { setInterval(1); }
    void Set5mInterval() { setInterval(5); }
    void Set10mInterval() { setInterval(10); }
    void Set15mInterval() { setInterval(15); }
    void Set20mInterval() { setInterval(20); }
    void Set25mInterval() { setInterval(25); }
    void Set50mInterval() { setInterval(50); }
    void SetFitInterval();
    // Sets the depth axes of every depth chart whose Tag is 0 to the window at Depth (metres).
    void SetChartDepth(double Depth);
    // Shifts the depth window of the five Cone charts by Value metres.
    void ScrollVertical(int Value);

    // Copies Source's depth range to the other depth charts of its page, unless a copy was made
    // within the last 250 ms.
    void SynchroniseDepthAxes(chart::TChart *Source);
    // Ctrl + wheel over a chart; true when the turn was used.
    bool MouseWheel(chart::TChart *Over, int Delta, Qt::KeyboardModifiers Modifiers);
    // A swipe on the qc chart, as the gesture manager maps it.
    void QcChartSwipe(bool Horizontal, bool LeftOrUp);

    // The eight depth charts, Cone page first.
    std::array<chart::TChart *, 8> AllCharts() const;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void setInterval(int Metres);
    void checkIntervalItem(QAction *Checked);
    void takeRange(chart::TChart *Chart, const TSignal &Signal);
    void applyColours();
    std::array<std::pair<int, QAction *>, 7> intervalItems() const;
};
