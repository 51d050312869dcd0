// The GEF dissipation files: one file per dissipation test of a sounding, whose parent record
// names the sounding's GEF CPT file.
#pragma once

#include <QString>

class TCpt;
class TPPDTest;

namespace formats {

// Writes every test of the sounding under its own file name. Each test's file is written on its
// own; after all were tried the first failure is raised (rtl::Exception), so the end of the
// sounding can retry the step. True when the sounding has at least one test.
bool WritePPDGEFFiles(TCpt &ACpt);
// Writes ADissipation as a GEF dissipation file FileName; false (and no file) when it holds no
// samples. The parent record always names ACpt's own file. A failed step still leaves a file with
// what was set, and its exception passes to the caller.
bool WriteDispGefFile(const TPPDTest &ADissipation, const TCpt &ACpt, const QString &FileName,
    const QString &ParentFileName);

} // namespace formats
