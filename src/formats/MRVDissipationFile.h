// The MRV dissipation file of a test: a two-line header naming the MRV pair's header file and the
// test depth, then one line per stored sample with logger-scaled integers.
#pragma once

#include <QString>

class TPPDTest;
struct TDispValue;

namespace formats {

// The first free name X.D01, X.D02, ... beside the sounding file X.ext; past .D99 the counter
// goes on (.D100, ...), so no later test overwrites an earlier one.
QString GetAvailableMRVPPDFName(const QString &FileName);
// Creates the test's file under a fresh name (kept in FPPDFileName) with its two header lines.
// Raises rtl::EInOutError when it cannot be written.
void SaveAsMRVPPFile(TPPDTest &APPDTest, const QString &FileName);
// "t|u|qc|": seconds since the test start, pore pressure x 10 / R3 and qc / R1, each rounded;
// a factor of 0 writes 0 in its field.
QString MRVPPDDataLine(const TPPDTest &APPDTest, const TDispValue &Sample, double R1, double R3);
// Appends the line of the test's current sample to its file, which must exist (a removed file
// is not made again half-way). Raises rtl::EInOutError on failure.
void WriteMRVPPDDataLine(TPPDTest &APPDTest);

} // namespace formats
