// The "SMP values" window: the values of a one-ring and a two-ring module and a communication
// lamp. Created at start-up and kept; the program never fills or opens it.
#pragma once

#include <QDialog>

class QCloseEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

class TSMPValuesForm : public QDialog
{
    Q_OBJECT

public:
    explicit TSMPValuesForm(QWidget *parent = nullptr);

    QGroupBox *OneRingGroupBox;
    QLabel *OneRingValuesPanel;
    QGroupBox *TwoRingGroupBox;
    QLabel *TwoRingValuesPanel;
    QFrame *CommShape;
    QPushButton *CloseButton;

protected:
    // Only the close button hides the window; its frame cannot close it.
    void closeEvent(QCloseEvent *Event) override;
};

extern TSMPValuesForm *SMPValuesForm;
