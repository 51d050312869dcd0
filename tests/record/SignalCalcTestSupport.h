// Builders for conversion tests: channel calibrations, holders, a signal list standing for a
// record, and the counts factor a conversion reads.
#pragma once

#include "RecordFixtures.h"
#include "record/ConeInformation.h"
#include "record/CptTypes.h"
#include "record/DigitiserRoutines.h"
#include "record/MainAppFields.h"
#include "record/Signal.h"
#include "record/SignalCalc.h"

#include <functional>
#include <memory>

namespace calctest {

// The counts factor of the record tests, under the name these tests use.
using UseCountsFactor = recordtest::UseCountsTo_mV;

inline TChannelCalPtr loadCal(
    double load, double area, double calValue, TChannelType type = TChannelType::ch1PCalValue)
{
    auto cal = std::make_shared<TChannelCal>();
    cal->FLoad = load;
    cal->FArea = area;
    cal->FCalValue = calValue;
    cal->FChannelType = type;
    return cal;
}

// force = counts / 200 at 1000 counts per mV; stress = counts / 100.
inline TChannelCalPtr tipCal()
{
    return loadCal(50, 5, 10);
}

// stress = force = counts / 200 at 1000 counts per mV.
inline TChannelCalPtr sleeveCal()
{
    return loadCal(50, 10, 10);
}

inline TChannelCalPtr singleCal(double factor)
{
    auto cal = loadCal(0, 0, 0, TChannelType::chSingleCalvalue);
    cal->FSingleCalValue = factor;
    return cal;
}

// Point i has the output i mV and the load given.
inline TChannelCalPtr pointsCal(const std::function<double(int)> &loadAt, double area = 10)
{
    auto cal = loadCal(0, area, 0);
    for (int i = 0; i < CalPointCount; ++i) {
        (*cal->FCalValuesList)[i].FOutput = i;
        (*cal->FCalValuesList)[i].FLoad = loadAt(i);
    }
    return cal;
}

// The outputs at -20, 0 and +20 degrees on both axes.
inline TChannelCalPtr inclCal(double minus20, double zero, double plus20)
{
    auto cal = loadCal(0, 0, 0, TChannelType::chInclination);
    cal->FSlope0_or_Xmin20 = cal->FSlope15_or_Ymin20 = minus20;
    cal->FSlope5_or_X0 = cal->FSlope20_or_Y0 = zero;
    cal->FSlope10_or_X20 = cal->FSlope25_or_Y20 = plus20;
    return cal;
}

// The outputs at 0, 5, ..., 25 degrees of a resultant inclinometer.
inline TChannelCalPtr slopesCal(
    double s0, double s5, double s10, double s15, double s20, double s25)
{
    auto cal = loadCal(0, 0, 0, TChannelType::chInclination);
    cal->FSlope0_or_Xmin20 = s0;
    cal->FSlope5_or_X0 = s5;
    cal->FSlope10_or_X20 = s10;
    cal->FSlope15_or_Ymin20 = s15;
    cal->FSlope20_or_Y0 = s20;
    cal->FSlope25_or_Y20 = s25;
    return cal;
}

inline std::unique_ptr<TCalHolder> chanCal(const TChannelCalPtr &cal)
{
    auto holder = std::make_unique<TChanCal>();
    holder->FChannelCal = cal;
    return holder;
}

template<typename Holder>
std::unique_ptr<TCalHolder> twoChannels(const TChannelCalPtr &first, const TChannelCalPtr &second)
{
    auto holder = std::make_unique<Holder>();
    holder->FChannel1Cal = first;
    holder->FChannel2Cal = second;
    return holder;
}

inline std::unique_ptr<TCalHolder> rfCal(
    const TChannelCalPtr &first, const TChannelCalPtr &second, TConeType coneType)
{
    auto holder = std::make_unique<TChanRfCal>();
    holder->FChannel1Cal = first;
    holder->FChannel2Cal = second;
    holder->FConeType = coneType;
    return holder;
}

// The signals of one record, each pointing back at the list as a record's signals do.
class SignalSet
{
public:
    SignalSet() = default;
    SignalSet(const SignalSet &) = delete;
    SignalSet &operator=(const SignalSet &) = delete;

    TSignal &add(TSignalIdent ident, TCalcMethod method = TCalcMethod::calcm1,
        std::unique_ptr<TCalHolder> holder = nullptr, TCaltype caltype = TCaltype::ctLine)
    {
        auto signal = std::make_shared<TSignal>();
        signal->FSignalIdent = ident;
        signal->FCalcMethod = method;
        signal->FCalDataPoint = std::move(holder);
        signal->FCaltype = caltype;
        signal->FSignalList = &list;
        list.push_back(signal);
        return *signal;
    }

    TSignalList list;
};

// Converts without zero correction; Failed must come back as expected.
inline double convert(TSignal &signal, double value1, double value2, bool *failed, double depth = 0)
{
    return signal.CalcEngValue(value1, value2, 0, depth, false, false, failed);
}

} // namespace calctest
