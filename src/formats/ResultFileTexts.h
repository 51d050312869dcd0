// Texts that several result files share: their date and time forms and the stop criterion.
#pragma once

#include "platform/rtl/DateTime.h"

#include <QString>

class TCpt;

// "dd-mm-yyyy" and "hh:nn:ss" with "-" and ":" whatever the system uses, so every reader of the
// files finds them alike.
QString ResultFileDate(rtl::TDateTime Value);
QString ResultFileTime(rtl::TDateTime Value);
// The stop criterion the crew chose on the after-test form, as the Mervo log and the Quillon files
// write it: their own text for "Other, namely:", else the text of the record's criterion.
QString AfterTestStopCriterionText(const TCpt &ACpt);
