// Opens a GEF dissipation file again: its samples into a dissipation test, its header into the
// dissipation window's status bar.
#pragma once

#include <QString>

class TPPDReadTarget;
class TPPDTest;

namespace formats {

// Reads the GEF dissipation file FName into APPDTest and shows it in ChartForm (null: no
// window). The parent CPT file, when it lies in the same folder (its name in any case), gives
// the cone; the parent record the depth, kept in centimetres. Columns are found by quantity
// number: time 12 (else column 1), qc 2 (else column 3), pore pressure 6, 5 or 7 (else column
// 2). False, with APPDTest and the window untouched, for a missing file, a file that is not
// GEF, without #COLUMN or #LASTSCAN, with fewer records than #LASTSCAN promises or with a
// record whose time or pore pressure is no number; a file of another report is refused after
// an error box.
bool ReadGEFFileAndMakeAPPD(TPPDReadTarget *ChartForm, const QString &FName, TPPDTest &APPDTest);

} // namespace formats
