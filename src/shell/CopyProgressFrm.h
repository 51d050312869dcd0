// The copy progress window: a bar and a Cancel button, kept for copies that report their
// progress.
#pragma once

#include <QDialog>

class QProgressBar;
class QPushButton;

class TCopyProgessDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TCopyProgessDlg(QWidget *parent = nullptr);

    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *CancelButton = nullptr;
    // Set by Cancel; the owner polls it between files.
    bool Cancel = false;
};

// Created at start-up; null until then.
extern TCopyProgessDlg *CopyProgessDlg;
