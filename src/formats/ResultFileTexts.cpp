/*
 * Formats dates and times with invariant settings, so the system's separators never enter, and
 * picks the stop criterion's text from the form or the record.
 */
#include "formats/ResultFileTexts.h"

#include "formats/GefRoutines.h"
#include "formats/MRVLogFile.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTclass.h"

QString ResultFileDate(rtl::TDateTime Value)
{
    return rtl::FormatDateTime(QStringLiteral("dd-mm-yyyy"), Value, rtl::InvariantFormatSettings());
}

QString ResultFileTime(rtl::TDateTime Value)
{
    return rtl::FormatDateTime(QStringLiteral("hh:nn:ss"), Value, rtl::InvariantFormatSettings());
}

QString AfterTestStopCriterionText(const TCpt &ACpt)
{
    // Index 9 returns the typed text as it stands, even when it is empty.
    return AfterTestStopCriterion->StopCriteriaItemIndex == 9
        ? AfterTestStopCriterion->OtherStopCriterionText
        : formats::GetStopCriteriaString(ACpt.FStopCriteria);
}
