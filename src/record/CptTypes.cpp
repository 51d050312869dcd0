/*
 * Defines the two shared logger counts, both zero at start.
 */
#include "record/CptTypes.h"

double qcCountsToUse = 0;
double fsCountsFirstCm = 0;
