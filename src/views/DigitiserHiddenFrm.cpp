#include "views/DigitiserHiddenFrm.h"

#include "platform/gettext/gnugettext.h"

#include <utility>

TDigitiserHiddenForm *DigitiserHiddenForm = nullptr;

TDigitiserHiddenForm::TDigitiserHiddenForm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DigitiserHiddenForm"));
    setWindowTitle(QStringLiteral("DigitiserHiddenForm"));
    // The timers are members of the link; as the form's children they are found by name. The
    // link's part goes first, and each timer leaves its parent as it goes.
    for (auto [timer, name] : {std::pair {&CommunicationTimer, "CommunicationTimer"},
             std::pair {&DiscStatesTimer, "DiscStatesTimer"},
             std::pair {&CheckCableProblemTimer, "CheckCableProblemTimer"}}) {
        timer->setObjectName(QLatin1String(name));
        timer->setParent(this);
    }
    gnugettext::TranslateComponent(this);
}

TDigitiserHiddenForm::~TDigitiserHiddenForm()
{
    if (hooksInstalled)
        RemoveHooks();
    if (DigitiserHiddenForm == this)
        DigitiserHiddenForm = nullptr;
}

void TDigitiserHiddenForm::InstallHooks()
{
    previousLine = std::exchange(DigitiserLine, this);
    previousOutlets = AlarmOutlets;
    AlarmOutlets.SetAlarmValve = [this] { SetAlarmValve(); };
    AlarmOutlets.ResetAlarmValve = [this] { ResetAlarmValve(); };
    AlarmOutlets.ResetAlarmValveResetCounter = [this] { ResetAlarmValveResetCounter(); };
    previousGeneralPeers = SetGeneralLinkPeers(&generalWindows);
    hooksInstalled = true;
}

void TDigitiserHiddenForm::RemoveHooks()
{
    if (DigitiserLine == this)
        DigitiserLine = previousLine;
    // Only the valve's three: the alarm-visible timer is the main window's hook.
    AlarmOutlets.SetAlarmValve = previousOutlets.SetAlarmValve;
    AlarmOutlets.ResetAlarmValve = previousOutlets.ResetAlarmValve;
    AlarmOutlets.ResetAlarmValveResetCounter = previousOutlets.ResetAlarmValveResetCounter;
    SetGeneralLinkPeers(previousGeneralPeers);
    hooksInstalled = false;
}
