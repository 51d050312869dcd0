// The result files of a sounding, registered in one place: the Mervo log, the MRV pair, the
// Quillon files, the backup of the automatic cones and the dissipation files.
#pragma once

#include "record/ResultFiles.h"

// Fills Files with every result file, in the order they are written.
void RegisterResultFiles(TResultFileList &Files);
