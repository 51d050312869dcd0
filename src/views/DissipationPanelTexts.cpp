/*
 * Returns the dissipation labels through gettext's _(), with the English text as each lookup's
 * key.
 */
#include "views/DissipationPanelTexts.h"

#include "platform/gettext/gnugettext.h"

QString ConePanelStr()
{
    return _("Cone:");
}
QString PPDPanelStr()
{
    return _("PPD:");
}
QString ProjectNumberPanelStr()
{
    return _("Project number:");
}
QString CPTFileStr()
{
    return _("CPT file");
}
QString DepthStr()
{
    return _("Depth:");
}
