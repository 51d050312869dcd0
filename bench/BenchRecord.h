// The record the benchmarks measure: the signals of a cone with a full module (eight logger
// channels, the friction ratio computed from its siblings, the sample time, the depth and a
// second cone-resistance channel), each channel on a straight-line calibration.
#pragma once

#include "record/CPTclass.h"

#include <memory>

namespace bench {

inline void addSignal(TCpt &ACpt, TSignalIdent Ident, TSignalSource Source, TCalcMethod Method,
    bool WithHolder = true)
{
    auto signal = std::make_shared<TSignal>();
    signal->FSignalIdent = Ident;
    signal->FSignalSource = Source;
    signal->FCalcMethod = Method;
    signal->FZeroCorValue1 = true;
    signal->FZeroValue1Start_mv = 0.5F;
    if (WithHolder) {
        auto cal = std::make_unique<TChanCal>();
        cal->FChannelCal->FChannelType = TChannelType::ch1PCalValue;
        cal->FChannelCal->FLoad = 5000;
        cal->FChannelCal->FArea = 10;
        cal->FChannelCal->FCalValue = 2.5;
        signal->FCalDataPoint = std::move(cal);
    }
    ACpt.AddSignal(signal);
}

inline void buildModuleConeRecord(TCpt &ACpt)
{
    using enum TSignalIdent;
    using enum TSignalSource;
    using enum TCalcMethod;
    addSignal(ACpt, qc, ch1, calcm101);
    addSignal(ACpt, fs, ch2, calcm101);
    addSignal(ACpt, u2, ch3, calcm1);
    addSignal(ACpt, i_x, ch4, calcm1);
    addSignal(ACpt, i_y, ch5, calcm1);
    addSignal(ACpt, Temperature, ch6, calcm1);
    addSignal(ACpt, u1, ch7, calcm1);
    addSignal(ACpt, Aux1, ch8, calcm101);
    addSignal(ACpt, Rf, ss_Calulated, calcm104, false);
    addSignal(ACpt, SampleTime, timepos, calcm13, false);
    addSignal(ACpt, Depth_signal, chNA, calcm10, false);
    addSignal(ACpt, qc_a, ch1, calcm101);
}

} // namespace bench
