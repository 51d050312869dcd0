// The question whether an existing file may be overwritten: Yes or No, No being the safe default
// of the keyboard.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TOverwriteFileDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TOverwriteFileDlg(QWidget *parent = nullptr);

    QLabel *WarningImage = nullptr;
    QLabel *MessageLabel = nullptr;
    QPushButton *YesButton = nullptr;
    QPushButton *NoButton = nullptr;
    QString Title;
    QString MessageStr;

protected:
    // Escape answers No, as the Cancel button of the form.
    void reject() override;
};

// Created at start-up; null until then.
extern TOverwriteFileDlg *OverwriteFileDlg;
