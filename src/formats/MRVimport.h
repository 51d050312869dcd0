// Reading a stored MRV file pair: the header file into the record and its cone information, and
// the data file replayed through the record's intake. Its cone-designation and date routines serve
// the other readers too.
#pragma once

#include "platform/rtl/DateTime.h"
#include "record/CPTclass.h"
#include "record/ConeInformation.h"

#include <QString>

// Splits a cone designation at its first ".": the type text before it, the serial number after
// it; without a "." the whole text is the type text and the serial number is left as it was.
void SplitConeFilename(TCpt &ACpt, const QString &FileName);

// The signal set a cone designation names ("C10-CFIP.123" gives CFIP); C when none matches.
TMRVConeSignals ExtractMRVConeSignalsFromMRV(const QString &Str);

// Sets the areas of channels 1 and 2 from the cone type text: 10 and 150 cm2 for an "S10" or
// "C10" cone, else 15 and 225.
void ExtractConeAreas(TCpt &ACpt);

// The date of a "dd-mm-yyyy" text; the current date and time for a text without "-" or with a
// date that is no date.
rtl::TDateTime ExtractDateTime(const QString &TimeDate);

// The header and data names of the pair: the first character of the extension becomes "0" or
// "1" (X.000 and X.100 for either of them).
QString GetNulFileName(const QString &FileName);
QString GetOneFileName(const QString &FileName);

class TGefReadTarget;

// Reads the pair of MRV1FileName (either file) into ACpt and binds its signals to ChartForm's
// charts (null: no window). False, with ACpt as it was, when the header file is nowhere to be
// found or is no MRV header, or when the data file is missing. Raises EDamagedSoundingFile,
// with ACpt as it was, for a damaged data line.
bool ImportMRV(TGefReadTarget *ChartForm, const QString &MRV1FileName, TCpt &ACpt);
// Reads the header file of the pair into ACpt and creates the record's signals; a header that is
// not beside the file is looked for in the projects folder. False when none is found or it is
// no MRV header.
bool LoadMRVZeroFile(const QString &OneFileName, TCpt &ACpt);
// Replays the data file of the pair through the record's intake. False when it does not exist;
// raises EDamagedSoundingFile, before any step is taken, for a damaged line.
bool LoadMRVOneFile(const QString &OneFileName, TCpt &ACpt);
