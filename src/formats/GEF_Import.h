// Reading GEF CPT files back: the zero readings kept in measurement-variable descriptions.
#pragma once

#include <QString>

// The millivolts between the first "[" and the "]" after it ("[12.3][mV] zero ..."), with "."
// or "," as decimal separator; 0 when a bracket is missing or the text is no number.
double GetZeroValueFromStr(const QString &AStr);
