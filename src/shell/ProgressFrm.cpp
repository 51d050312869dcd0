/*
 * Provides two small windows around one progress bar, both built by makeBar. The work that shows
 * them moves the bar; TProgressForm also turns a click into the Cancel flag, which stops nothing
 * by itself.
 */
#include "shell/ProgressFrm.h"

#include "platform/gettext/gnugettext.h"

#include <QApplication>
#include <QMouseEvent>
#include <QProgressBar>
#include <QShowEvent>
#include <QVBoxLayout>

TCalProgessDlg *CalProgessDlg = nullptr;

namespace {

QProgressBar *makeBar(QDialog *form)
{
    auto *bar = new QProgressBar(form);
    bar->setObjectName(QStringLiteral("ProgressBar1"));
    // The bar counts in percent, so callers pass values from 0 to 100.
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setMinimumWidth(300);
    auto *layout = new QVBoxLayout(form);
    layout->addWidget(bar);
    return bar;
}

} // namespace

TProgressForm::TProgressForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ProgressForm"));
    setWindowTitle(QStringLiteral("Progress"));
    ProgressBar1 = makeBar(this);
    gnugettext::TranslateComponent(this);
}

void TProgressForm::FormClick()
{
    // Nothing here clears the flag again, so a form used for a second run needs it reset by its
    // owner.
    Cancel = true;
}

void TProgressForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // Centred on the main window: the owner's window, else the application's active one.
    const QWidget *over = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    if (over && over != this) {
        QRect frame = frameGeometry();
        frame.moveCenter(over->frameGeometry().center());
        move(frame.topLeft());
    }
}

void TProgressForm::mouseReleaseEvent(QMouseEvent *event)
{
    QDialog::mouseReleaseEvent(event);
    // The button must be released inside the form: dragging the pointer out before letting go does
    // not cancel.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        FormClick();
}

TCalProgessDlg::TCalProgessDlg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("CalProgessDlg"));
    setWindowTitle(QStringLiteral("Calibration progress"));
    ProgressBar1 = makeBar(this);
    gnugettext::TranslateComponent(this);
}
