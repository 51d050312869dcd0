// The start-up screen: the program's picture, version and contact lines; also the about box.
#pragma once

#include "platform/vcl/Timer.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TStartupScreen : public QDialog
{
    Q_OBJECT

public:
    explicit TStartupScreen(QWidget *parent = nullptr);

    QLabel *LogoImage = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *CloseButton = nullptr;
    QPlainTextEdit *InfoMemo = nullptr;
    vcl::TTimer *SplashTimer = nullptr;

    // Event handlers.
    void FormShow();
    void SplashTimerTimer();
    void LogoImageClick();

    // The about box: the screen owned by Owner, its timer off and its Close button shown,
    // modally, then freed.
    static void ShowAboutBox(QWidget *Owner);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
