#include "shell/mainform.h"

TMainAppForm *MainAppForm = nullptr;

TMainAppForm::TMainAppForm(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainAppForm"));
    setWindowTitle(captionText());
}

QString TMainAppForm::captionText()
{
    return QStringLiteral("Sondara - Data Acquisition Software for Cone Penetration Testing") +
        QStringLiteral(" V0.86");
}
