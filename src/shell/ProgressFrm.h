// The two progress windows of the shell: the progress form that long imports show, with the
// user's cancel, and the calibration progress dialog of the zero readings.
#pragma once

#include <QDialog>

class QProgressBar;

class TProgressForm : public QDialog
{
    Q_OBJECT

public:
    explicit TProgressForm(QWidget *parent = nullptr);

    QProgressBar *ProgressBar1 = nullptr;
    // Set by a click on the form; the owner polls it between steps of its work.
    bool Cancel = false;

    void FormClick();

protected:
    void showEvent(QShowEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

class TCalProgessDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TCalProgessDlg(QWidget *parent = nullptr);

    QProgressBar *ProgressBar1 = nullptr;
};

// Created at start-up; null until then.
extern TCalProgessDlg *CalProgessDlg;
