// The logger's data line: field access, the field of each signal source, and the counts factor.
#pragma once

#include "record/CptTypes.h"

#include <QStringView>

#include <cstdint>

// Logger counts per millivolt: 1000 for the 10,000,000-count logger, 3 for the 30,000-count one.
extern double CountsTo_mV;

// The integer in field Position (from 1) of a "|"-separated line; 0 for an empty, missing or
// malformed field. Position 0 or less reads field 1.
std::int64_t GetValueFromDigitiserLine(QStringView Line, int Position);

// The line field that holds a signal source's raw value; 0 when the source has none, 101..108
// for the values of the SMP module.
int ChannelIDToDataStringPos(TSignalSource SigSource);

// The line field of a signal source in a line with SepperatorCharCount separators: the time
// (timepos) is read from that line's own layout, the last field (12 or 29); every other source
// as ChannelIDToDataStringPos gives it.
int SignalFieldPos(TSignalSource SigSource, int SepperatorCharCount);
