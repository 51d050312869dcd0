// The cone statistics window: a cone file's total metres and its calibrated and last zero values.
#pragma once

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;

class TConeStatisticsDialogForm : public QDialog
{
    Q_OBJECT

public:
    explicit TConeStatisticsDialogForm(QWidget *parent = nullptr);

    QPushButton *CloseButton;
    QGroupBox *ZeroValuesGroupBox;
    QLabel *Zero1Label;
    QLabel *Zero2Label;
    QLabel *Zero3Label;
    QGroupBox *CalibratedGroupBox;
    QGroupBox *ActualGroupBox;
    QLabel *Zero1CalPanel;
    QLabel *Zero2CalPanel;
    QLabel *Zero3CalPanel;
    QLabel *ActualZero1Panel;
    QLabel *ActualZero2Panel;
    QLabel *ActualZero3Panel;
    QLabel *TotalCptMetersPanel;
    QLabel *CalDatePanel;

    // The cone file to show.
    QString FileName;

    // Fills the window from FileName and shows it modally; false, with nothing shown, when the
    // file is no cone file of the current layout or cannot be read.
    bool Execute();
    bool InitDialogBox();
};

extern TConeStatisticsDialogForm *ConeStatisticsDialogForm;
