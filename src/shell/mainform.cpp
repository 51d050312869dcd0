#include "shell/mainform.h"

#include "platform/gettext/gnugettext.h"

TMainAppForm *MainAppForm = nullptr;

TMainAppForm::TMainAppForm(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainAppForm"));
    setWindowTitle(captionText());
}

QString TMainAppForm::captionText()
{
    return _("Sondara - Data Acquisition Software for Cone Penetration Testing") +
        QStringLiteral(" V0.86");
}
