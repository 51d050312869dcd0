// The dissipation page of a sounding window (pore pressure and cone resistance against time on a
// logarithmic axis, with its status bars), the link between it and the logger link, the
// dissipation test and the dissipation commands, and the centring of the magnetometer charts.
#pragma once

#include "platform/chart/Chart.h"
#include "platform/vcl/Timer.h"
#include "record/CptTypes.h"
#include "views/DissipationWindow.h"

#include <QFrame>
#include <QObject>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QLabel;
class QMenu;
class QTabWidget;
class TCpt;
class TChartFrm;
class TPPDTest;
class TMagnetometerPage;

// A status bar of text panels, each of a given width, laid left to right. A panel widens to a
// text longer than its width and keeps that width, so the values never jump back and forth;
// panels that do not fit beside the ones before them go on to the next row, so that none covers
// another, whatever the language and the window's width.
class TPanelStatusBar : public QFrame
{
    Q_OBJECT

public:
    struct Panel
    {
        QString Text;
        int Width;
    };
    TPanelStatusBar(const std::vector<Panel> &Panels, QWidget *parent = nullptr);

    int PanelCount() const { return static_cast<int>(labels.size()); }
    QString PanelText(int Index) const;
    // An index outside the panels is ignored.
    void SetPanelText(int Index, const QString &Text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int Width) const override;

protected:
    bool event(QEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    // Where the panels go in a bar Width wide, in panel order.
    std::vector<QRect> places(int Width) const;
    int rowHeight() const;
    // Widens the panels whose text needs it and puts every panel in its place.
    void placePanels();

    std::vector<QLabel *> labels;
    int rows = 1;
};

class TDissipationPage : public QWidget
{
    Q_OBJECT

public:
    explicit TDissipationPage(QWidget *parent = nullptr);

    QTabWidget *PPDPageControl;
    chart::TChart *PPChart;
    chart::TLineSeries *Series1; // pore pressure, left axis
    chart::TLineSeries *Series2; // qc, right axis
    TPanelStatusBar *PPDStatusBar;
    TPanelStatusBar *ValuePanelPPDStatusBar;

    // The window's sounding, for the depth of the hydrostatic estimate; not owned.
    TCpt *ASounding = nullptr;
    // Extremes of the pore pressure since the first point of the test, MPa.
    double MaxValueU = 0;
    double MinValueU = 0;
    // Pore pressure of the test's first point, MPa.
    double UbeginValue = 0;
    // The next point is the first of a test.
    bool FirtsUValue = false;

    // One pore-pressure point (stored dissipation files without qc).
    void AddPPPoint(std::uint32_t Sec, double UValue);
    // One pore-pressure and qc point (live, and stored files with qc).
    void AddPP_qcPoint(std::uint32_t Sec, double UValue, double qc);
    void ClearPPDChart();
    // Shows or hides the qc axis.
    void Viewqc_ppd(bool Enable);
    // Keeps the extremes and their panels, and moves the pore-pressure axis by half its span
    // towards a value outside it.
    void ScaleLeftAxis(double Value);
    // Ctrl + wheel over the chart zooms the pore-pressure axis; true when the turn was used.
    bool PPChartMouseWheel(int Delta, Qt::KeyboardModifiers Modifiers);
};

// What the logger link asks of the sounding window for a dissipation test (TLinkPeers'
// PPDAddDigitiserLine, UbeginValue and SetValuePanelPPDStatusBar); the window's peers forward
// those three calls here.
class TDissipationLinkPeers
{
public:
    explicit TDissipationLinkPeers(TDissipationPage &Page)
        : page(Page)
    { }
    void PPDAddDigitiserLine(TPPDTest &APPD, const QString &Line);
    double UbeginValue() const { return page.UbeginValue; }
    void SetValuePanelPPDStatusBar(int Index, const QString &Text);

private:
    TDissipationPage &page;
};

// Shows the live points of dissipation tests on the page that PageOf finds for a test's window
// (null: none).
void InstallPPDChartPoint(std::function<TDissipationPage *(TChartFrm &)> PageOf);

// The dissipation commands' view of a sounding window: the page's part here, the window's own
// part (its record, tab, pages, front and ActivePPD) through the hooks the window sets.
class TDissipationWindowLink : public TDissipationWindow
{
public:
    TDissipationWindowLink(TDissipationPage &Page, TChartFrm *Form)
        : page(Page)
        , form(Form)
    { }

    std::function<TCpt *()> OnSounding;
    std::function<void(bool)> OnSetPPDTabVisible;
    std::function<void(bool)> OnSetActivePPD;
    std::function<void(int)> OnShowPage;
    std::function<void()> OnBringToFront;

    TChartFrm *GraphForm() override { return form; }
    TCpt *Sounding() override { return OnSounding ? OnSounding() : page.ASounding; }
    void SetPPDTabVisible(bool Visible) override;
    void SetFirtsUValue(bool Value) override { page.FirtsUValue = Value; }
    void ClearPPDChart() override { page.ClearPPDChart(); }
    void SetActivePPD(bool Value) override;
    void SetPPDStatusBar(int Index, const QString &Text) override;
    void SetValuePanelPPDStatusBar(int Index, const QString &Text) override;
    void ShowPage(int Index) override;
    void BringToFront() override;

private:
    TDissipationPage &page;
    TChartFrm *form;
};

// Keeps each magnetometer chart's value axis centred on the moving average of its signal.
class TMagnetometerCentring : public QObject
{
    Q_OBJECT

public:
    explicit TMagnetometerCentring(TMagnetometerPage &Page, QObject *parent = nullptr);

    // The window's sounding; not owned.
    TCpt *ASounding = nullptr;
    // Last ten readings of each centring signal, index 0 newest.
    std::array<double, 10> AveMagXArray {};
    std::array<double, 10> AveMagY2Array {};
    std::array<double, 10> AveMagZ2Array {};
    // Half-width of the value axes, µT.
    double mag_FS_Cnst = 5.0;
    // The signals the charts centre on; none until chosen, so a sounding without magnetometer
    // signals is never centred on another quantity.
    TSignalIdent MagXSignalIDentSource = TSignalIdent::NoSignal;
    TSignalIdent MagYSignalIDentSource = TSignalIdent::NoSignal;
    TSignalIdent MagZSignalIDentSource = TSignalIdent::NoSignal;
    // 200 ms, running for the life of the window.
    vcl::TTimer MagChartTimer;

    // The differences when the sounding has MagX2, else the plain components.
    void DefaultMagnetoSignalCentering();
    double EnterAndGetValueMovingAveMagX(double Value);
    double EnterAndGetValueMovingAveMagY2(double Value);
    double EnterAndGetValueMovingAveMagZ2(double Value);
    void MagChartTimerTimer();
    // Adds the full-scale items ("Mag.  FS 0.1 uT" ... "Mag.  FS 250 uT") to the window's popup
    // menu.
    void AddFullScaleMenuItems(QMenu &Menu);

private:
    TMagnetometerPage &page;
};
