// The cable-problem warning: a translucent window over the screen while the logger's inputs read
// open.
#pragma once

#include <QWidget>

class QLabel;

class TCableProblemForm : public QWidget
{
    Q_OBJECT

public:
    explicit TCableProblemForm(QWidget *parent = nullptr);

    // The opacity of the window, of 255: the work behind stays readable.
    static constexpr int LayeredAlpha = 150;

    QLabel *cableProblemPanel = nullptr;
    QLabel *analogInputPanel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
};

// Created at start-up; null before.
extern TCableProblemForm *CableProblemForm;

// Points the cable check's warning at the form (or at nothing when form is null).
void ConnectCableProblemWarning(TCableProblemForm *form);
