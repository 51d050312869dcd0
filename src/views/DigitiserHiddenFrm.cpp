#include "views/DigitiserHiddenFrm.h"

#include "platform/gettext/gnugettext.h"

#include <utility>

TDigitiserHiddenForm *DigitiserHiddenForm = nullptr;

TDigitiserHiddenForm::TDigitiserHiddenForm(QWidget *parent)
    : QWidget(parent)
    , previousLine(DigitiserLine)
    , previousOutlets(AlarmOutlets)
    , previousGeneralPeers(SetGeneralLinkPeers(&generalWindows))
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
    DigitiserLine = this;
    AlarmOutlets.SetAlarmValve = [this] { SetAlarmValve(); };
    AlarmOutlets.ResetAlarmValve = [this] { ResetAlarmValve(); };
    AlarmOutlets.ResetAlarmValveResetCounter = [this] { ResetAlarmValveResetCounter(); };
    gnugettext::TranslateComponent(this);
}

TDigitiserHiddenForm::~TDigitiserHiddenForm()
{
    if (DigitiserLine == this)
        DigitiserLine = previousLine;
    AlarmOutlets.SetAlarmValve = previousOutlets.SetAlarmValve;
    AlarmOutlets.ResetAlarmValve = previousOutlets.ResetAlarmValve;
    AlarmOutlets.ResetAlarmValveResetCounter = previousOutlets.ResetAlarmValveResetCounter;
    SetGeneralLinkPeers(previousGeneralPeers);
    if (DigitiserHiddenForm == this)
        DigitiserHiddenForm = nullptr;
}
