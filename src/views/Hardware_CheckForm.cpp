/*
 * Builds a frameless, translucent, always-on-top warning with two message labels and hooks it to
 * the cable check. ConnectCableProblemWarning stores a callback in SetCableProblemWarningVisible;
 * calling that shows or hides the form, and showEvent centres it before it appears.
 */
#include "views/Hardware_CheckForm.h"

#include "links/CableCheck.h"
#include "platform/gettext/gnugettext.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

TCableProblemForm *CableProblemForm = nullptr;

TCableProblemForm::TCableProblemForm(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("CableProblemForm"));
    setWindowTitle(QStringLiteral("Noodstop"));

    cableProblemPanel = new QLabel(QStringLiteral("Cable problem!"), this);
    cableProblemPanel->setObjectName(QStringLiteral("cableProblemPanel"));
    analogInputPanel = new QLabel(
        QStringLiteral("Data logger switched to analog input.  No signals detected on input."),
        this);
    analogInputPanel->setObjectName(QStringLiteral("analogInputPanel"));

    auto *layout = new QVBoxLayout(this);
    for (QLabel *panel : {cableProblemPanel, analogInputPanel}) {
        panel->setAlignment(Qt::AlignCenter);
        panel->setFrameShape(QFrame::Panel);
        layout->addWidget(panel);
    }
    layout->addStretch();

    FormCreate();
    gnugettext::TranslateComponent(this);
}

void TCableProblemForm::FormCreate()
{
    // Qt takes opacity from 0 to 1, so 150 / 255.0 gives about 0.59; the 255.0 keeps the division
    // in floating point.
    setWindowOpacity(LayeredAlpha / 255.0);
}

void TCableProblemForm::showEvent(QShowEvent *event)
{
    // Centred again at each show, so a changed screen size is followed. Without a primary screen
    // the window stays where it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    QWidget::showEvent(event);
}

void ConnectCableProblemWarning(TCableProblemForm *form)
{
    if (!form) {
        SetCableProblemWarningVisible = nullptr;
        return;
    }
    // The QPointer turns null when the form is destroyed, so a later call does nothing.
    SetCableProblemWarningVisible = [guarded = QPointer<TCableProblemForm>(form)](bool visible) {
        if (guarded)
            guarded->setVisible(visible);
    };
}
