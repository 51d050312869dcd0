// Opens an MRV dissipation file again into a dissipation test and its window, with the
// calibration factors of the MRV pair's header file it names.
#pragma once

#include <QString>

class TCpt;
class TPPDReadTarget;
class TPPDTest;

namespace formats {

// Reads the header file the dissipation file PPDFileName names into a record of its own, then
// the file into APPDTest and ChartForm (null: no window). False when either read fails.
bool ImportPPDMRVChart(TPPDReadTarget *ChartForm, TPPDTest &APPDTest, const QString &PPDFileName);
// The header file named by line 1 ("Cpt : " or the 19-character "Project filename = " label),
// taken in the dissipation file's folder, in another case when the exact name is not there;
// empty when FileName does not exist or cannot be read.
QString GetMRV0FileNameFromPPD(const QString &FileName);
// The counter of a dissipation file name: "01" of X.D01, "100" of X.D100.
QString GetPPDNumberFromFName(const QString &FName);
// Reads the dissipation file FileName into APPDTest and ChartForm with the pore-pressure factor
// of ACpt's channel 3 (its header file read before). The depth (line "Depth : " in metres) is
// kept in centimetres. False, with APPDTest and the window untouched, when the file is missing,
// the record has no single-channel calibration on channel 3, the depth line is missing or a
// sample line's seconds are no whole number.
bool LoadPPDMRVFileChart(
    TPPDReadTarget *ChartForm, TPPDTest &APPDTest, const TCpt &ACpt, const QString &FileName);

} // namespace formats
