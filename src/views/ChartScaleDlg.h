// "Chart settings": per quantity group the lower and upper chart scale, and whether each signal
// of a sounding window is shown.
#pragma once

#include "record/ConeInformation.h"
#include "record/CptTypes.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QTableWidget;
class TChartFrm;
class TSignal;

class TCPTChartScaleDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TCPTChartScaleDlg(QWidget *parent = nullptr);

    // Lists AChartFrm's signals and shows the dialog modally; true when it closed with OK.
    // Without a window nothing is shown and the result is false. The ticks run on while it is
    // open, and the end of a sounding may free the window: the listed signals are held until
    // the dialog closes.
    bool Execute(TChartFrm *AChartFrm);
    // Fills the grid from FChartForm's signals and the SMP module's; false without a window.
    bool InitDialogBox();
    // Stores the grid: each listed signal's visibility and its group's two scales.
    void SetChartSettings();
    // Column 3 of a data row toggles between "Yes" and "No".
    void SignalStringGridDblClick();
    void OKButtonClick();

    // The scales of a signal's quantity group; 1 for the signals that have no scale, 0 for
    // signals outside every group.
    static double GetMaxValueChart(const TSignal &ASignal);
    static double GetMinValueChart(const TSignal &ASignal);

    QPointer<TChartFrm> FChartForm;
    QString SignalsStr;
    QString MinStr;
    QString MaxStr;
    QString VisibleStr;
    QString YesStr;
    QString NoStr;

    QCheckBox *AutoScaleCheckBox;
    QGroupBox *ScalesGroupBox;
    QTableWidget *SignalStringGrid;
    QPushButton *OKButton;
    QPushButton *CancelButton;

private:
    void appendSignalRow(const TSignalPtr &ASignal);
    TSignal *signalOfRow(int Row) const;
    void scaleCellChanged(int Row, int Col);

    // Per group (by its lower-scale global) the row whose scales were typed last: when two
    // signals share a group, what the crew typed last is what counts.
    QHash<const double *, int> lastEditedRows;
    // The signal of each data row (row 1 is the first), held while the dialog is open.
    TSignalList rowSignals;
};

// The one chart scale dialog of the program, created at start-up.
extern TCPTChartScaleDlg *CPTChartScaleDlg;
