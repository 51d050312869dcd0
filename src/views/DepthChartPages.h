// The two pages of depth charts of a sounding window: the Cone page's five charts and the
// Magnetometer page's three, each chart in a group box with its caption and value panels.
#pragma once

#include "platform/chart/Chart.h"

#include <QString>
#include <QWidget>

#include <array>
#include <vector>

class QGroupBox;
class QLabel;
class QToolButton;
class QCheckBox;

// A chart's group: the chart over a caption panel and a value panel.
struct TDepthChartGroup
{
    QGroupBox *Box = nullptr;
    chart::TChart *Chart = nullptr;
    QLabel *CaptionPanel = nullptr;
    QLabel *ValuePanel = nullptr;
};

// A caption over a depth chart that the sounding's signals decide, in the language in use, and
// the value range its chart opens with (none without a chart).
struct TChartCaption
{
    QLabel *Caption = nullptr;
    QString Text;
    chart::TChart *Chart = nullptr;
    double Minimum = 0;
    double Maximum = 0;
};
// Writes each caption; a later one of the same label goes over an earlier one.
void WriteChartCaptions(const std::vector<TChartCaption> &Captions);
// Opens each caption's chart on its range.
void OpenChartRanges(const std::vector<TChartCaption> &Captions);

class TConePage : public QWidget
{
    Q_OBJECT

public:
    explicit TConePage(QWidget *parent = nullptr);

    chart::TChart *qcChart;
    chart::TChart *fsChart;
    chart::TChart *RfChart;
    chart::TChart *UChart;
    chart::TChart *IResChart;

    chart::THorizLineSeries *qc_Series;
    chart::THorizLineSeries *Series3;
    chart::THorizLineSeries *fs_Series;
    chart::THorizLineSeries *Qst_Series;
    chart::THorizLineSeries *Rf_Series;
    chart::THorizLineSeries *U_Series;
    chart::THorizLineSeries *Ires_Series;
    chart::THorizLineSeries *DebugTestSerieIresSeries;

    QGroupBox *QcGroupBox;
    QGroupBox *FsGroupBox;
    QGroupBox *RfGroupBox;
    QGroupBox *UGroupBox;
    QGroupBox *IResGroupBox;

    QLabel *QcStrPanel;
    QLabel *FsStrPanel;
    QLabel *RfStrPanel;
    QLabel *UStrPanel;
    QLabel *IResStrPanel;
    QLabel *QcValuePanel;
    QLabel *FsValuePanel;
    QLabel *RfValuePanel;
    QLabel *UValuePanel;
    QLabel *IresValuePanel;

    // On the qc chart: the popup menu button and the two scroll buttons.
    QToolButton *QcChartMenuButton;
    QToolButton *QcScrollUpButton;
    QToolButton *QcScrollDownButton;
    // Shown only when the depth simulation function is on.
    QCheckBox *DepthSimulationCheckBox;

    // The five depth charts in the order qc, fs, Rf, U, IRes.
    std::array<chart::TChart *, 5> Charts() const
    {
        return {qcChart, fsChart, RfChart, UChart, IResChart};
    }

    // How the groups share the page's width: a mechanical cone shows only qc and fs; without
    // pore pressure the U group is hidden.
    void SetConeLayout(bool Mechanical, bool U_pressent);

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    void layoutGroups();

    bool mechanical = false;
    bool uPressent = true;
};

class TMagnetometerPage : public QWidget
{
    Q_OBJECT

public:
    explicit TMagnetometerPage(QWidget *parent = nullptr);

    chart::TChart *MagXChart;
    chart::TChart *MagYChart;
    chart::TChart *MagZChart;

    chart::THorizLineSeries *MagX_Series;
    chart::THorizLineSeries *MagY_Series;
    chart::THorizLineSeries *MagZ_Series;
    chart::THorizLineSeries *MagX2_Series;
    chart::THorizLineSeries *MagY2_Series;
    chart::THorizLineSeries *MagZ2_Series;
    chart::THorizLineSeries *MagX_Dif_Series;
    chart::THorizLineSeries *MagY_Dif_Series;
    chart::THorizLineSeries *MagZ_Dif_Series;

    QGroupBox *MagXGroupBox;
    QGroupBox *MagYGroupBox;
    QGroupBox *MagZGroupBox;
    QLabel *MagXStrPanel;
    QLabel *MagYStrPanel;
    QLabel *MagZStrPanel;
    QLabel *MagxValuePanel;
    QLabel *MAGYValuePanel;
    QLabel *MAGZValuePanel;
    // The SMP module's temperature, below the third chart's value.
    QLabel *SMPTemeratuurPanel;

    QToolButton *MagXChartMenuButton;
    QToolButton *MagXScrollUpButton;
    QToolButton *MagXScrollDownButton;

    std::array<chart::TChart *, 3> Charts() const { return {MagXChart, MagYChart, MagZChart}; }
};
