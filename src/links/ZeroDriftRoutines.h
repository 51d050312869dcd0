// Zero-drift checks of a cone before and after a push, and the zero texts of the zero-value page.
#pragma once

#include "platform/rtl/SysUtils.h"
#include "record/Signal.h"

#include <QString>

class TCpt;

// Fixed limits, percent of the channel's calibration output.
inline constexpr double ZeroDriftLimitStart = 2.0;
inline constexpr double ZeroDriftLimitDuring = 1.0;

// The start zero against the calibration's zero, percent of the calibration output; 100 when it
// cannot be computed, so the check fails safe.
double CalPersentageDriftStart(const TSignal &ASignal);
// The end zero against the start zero, percent; 100 when it cannot be computed.
double CalPersentageDriftDuring(const TSignal &ASignal);

// Warns about start drifts over the limit; false when the operator chose Abort.
bool CheckZeroDrift(const TCpt *ACpt);
// Reports drifts during the test over the limit; false when one was reported.
bool CheckZeroDriftDuringTest(const TCpt *ACpt);

// "<number> <unit>" of a zero reading (Value, mV) before or after the test, or of a drift during
// it, in the signal's number format. The files pass their own number settings.
QString CalcSignalZeroBeforeTest(const TSignal &ASignal, double Value,
    const rtl::TFormatSettings &Settings = rtl::UserFormatSettings());
QString CalcSignalZeroAfterTest(const TSignal &ASignal, double Value,
    const rtl::TFormatSettings &Settings = rtl::UserFormatSettings());
QString CalcSignalZeroDriftDuringTest(const TSignal &ASignal, double Value,
    const rtl::TFormatSettings &Settings = rtl::UserFormatSettings());
