// Reading MRV header texts: the cone designation's type, serial number and signal set, which the
// GEF reader takes from the cone text of a GEF file too.
#pragma once

#include "record/CPTclass.h"
#include "record/ConeInformation.h"

#include <QString>

// Splits a cone designation at its first ".": the type text before it, the serial number after
// it; without a "." the whole text is the type text and the serial number is left as it was.
void SplitConeFilename(TCpt &ACpt, const QString &FileName);

// The signal set a cone designation names ("C10-CFIP.123" gives CFIP); C when none matches.
TMRVConeSignals ExtractMRVConeSignalsFromMRV(const QString &Str);
