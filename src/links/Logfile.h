// The event log of the automatic discontinuous sequencers, beside the sounding's file.
#pragma once

#include "record/CptTypes.h"

#include <QString>

// The log file of a sounding file: its extension replaced by ".log".
QString AutoDiscLogFileName(const QString &Fname);
// The log line of one event.
QString AutoDiscLogLine(TDiscAutoStates ADiscAutoStates, double Pmax, int pulscount, double Depth,
    int qc_pmax, const QString &comment);
// Appends one line to the log of Fname; raises rtl::EInOutError when it cannot be written.
void writeln_autodisc_debug(const QString &Fname, TDiscAutoStates ADiscAutoStates, double Pmax,
    int pulscount, double Depth, int qc_pmax, const QString &comment);
