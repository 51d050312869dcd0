#include "record/Signal.h"

#include "platform/chart/ChartSeries.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "record/RecordLog.h"

#include <algorithm>
#include <array>
#include <exception>
#include <limits>

void TSignal::AssignTo(TSignal &Dest) const
{
    if (&Dest == this)
        return;
    Dest.FZeroValue1Start_mv = FZeroValue1Start_mv;
    Dest.FZeroValue1End_mv = FZeroValue1End_mv;
    Dest.FZeroValue2Start_mv = FZeroValue2Start_mv;
    Dest.FZeroValue2End_mv = FZeroValue2End_mv;
    Dest.FZeroValue1StartSeabed_mv = FZeroValue1StartSeabed_mv;
    Dest.FZeroValue2StartSeabed_mv = FZeroValue2StartSeabed_mv;
    Dest.FZeroValue1EndSeabed_mv = FZeroValue1EndSeabed_mv;
    Dest.FZeroValue2EndSeabed_mv = FZeroValue2EndSeabed_mv;
    Dest.FZeroValueCal_mV = FZeroValueCal_mV;
    Dest.FZeroCorValue1 = FZeroCorValue1;
    Dest.FZeroCorValue2 = FZeroCorValue2;
    Dest.FSignalSource = FSignalSource;
    Dest.FCaltype = FCaltype;
    Dest.FStore = FStore;
    Dest.FView = FView;
    Dest.FSignalIdent = FSignalIdent;
    Dest.FGeoChartPosition = FGeoChartPosition;
    Dest.FCalcMethod = FCalcMethod;
    Dest.FColor = FColor;
    Dest.FSignalUnitStr = FSignalUnitStr;
    Dest.FUnitStr = FUnitStr;
    Dest.FDispPos = FDispPos;
    Dest.FMaxValue = FMaxValue;
    Dest.FAbsMaxMeasuredValue = FAbsMaxMeasuredValue;
    Dest.FFormatId = FFormatId;
    Dest.FSignalList = FSignalList;
    Dest.F_FullscaleValueEng = F_FullscaleValueEng;
    Dest.FMaxChart = FMaxChart;
    Dest.FMinChart = FMinChart;
    Dest.FValueList.insert(Dest.FValueList.end(), FValueList.begin(), FValueList.end());
    // A holder of the same class that refers to the same channel calibrations.
    if (FCalDataPoint)
        Dest.FCalDataPoint = FCalDataPoint->clone();
    else
        Dest.FCalDataPoint.reset();
}

bool TSignal::AddSignalValue(
    double Value1, double Value2, double length, double Depth, bool ZeroCor)
{
    return AddSignalValue(Value1, Value2, length, Depth, ZeroCor, rtl::Now());
}

bool TSignal::AddSignalValue(
    double Value1, double Value2, double length, double Depth, bool ZeroCor, rtl::TDateTime Time)
{
    if (!FAddSignalValEnable)
        return false;

    TSignalValue sample;
    sample.Time = Time;
    // A length beyond a single's range is held at its end: narrowing it is undefined.
    constexpr double largest = std::numeric_limits<float>::max();
    sample.Length = static_cast<float>(std::clamp(length, -largest, largest));

    bool failed = false;
    double value = 0;
    try {
        value = CalcEngValue(Value1, Value2, length, Depth, ZeroCor, false, &failed);
    } catch (const std::exception &) {
        // The conversion promises not to raise; should one slip through, it counts as failed.
        qCWarning(lcRecord).noquote() << "A conversion raised:" << rtl::CaughtExceptionText();
        failed = true;
    }
    // A failed conversion still stores a sample (value 0) so that every signal keeps one sample
    // per depth step and the writers that address samples by index stay aligned.
    if (failed)
        value = 0;
    FLatestValue = value;
    sample.Value = value;
    sample.SrcValue1 = Value1;
    sample.SrcValue2 = Value2;
    FValueList.push_back(sample);
    if (failed)
        return false;

    CheckForMaxMeasuredValue(value);
    if (F_Pointseries)
        ChartValueAdd(length, value);
    return true;
}

void TSignal::AddVoidValue(double length)
{
    if (!FAddSignalValEnable)
        return;
    TSignalValue sample;
    sample.Time = rtl::Now();
    sample.Length = static_cast<float>(length);
    sample.Value = VoidSampleValue;
    FValueList.push_back(sample);
}

void TSignal::CheckForMaxMeasuredValue(double AValue)
{
    if (AValue > FMaxMeasuredValue)
        FMaxMeasuredValue = AValue;
}

void TSignal::ChartValueAdd(double X, double Y)
{
    // A void (a stored file's step without a measurement) is no point of the curve.
    if (Y == VoidSampleValue)
        return;
    // Depth charts plot the value across and the length down.
    if (F_Pointseries)
        F_Pointseries->AddXY(Y, X);
}

namespace {

double fullScaleOf(const TChannelCal &Cal, TCaltype Caltype)
{
    if (Caltype == TCaltype::ct10Points)
        return Cal.GetCalValuesOutput(10);
    return Cal.FCalValue;
}

} // namespace

double TSignal::GetFullScaleValue() const
{
    try {
        if (const TChanCal *holder = ChanCal(); holder && holder->FChannelCal)
            return fullScaleOf(*holder->FChannelCal, FCaltype);
        // TChanQtCal derives from TChanSubfsCal, so this covers both.
        if (const auto *holder = dynamic_cast<const TChanSubfsCal *>(FCalDataPoint.get());
            holder && holder->FChannel1Cal)
            return fullScaleOf(*holder->FChannel1Cal, FCaltype);
    } catch (const rtl::Exception &) {
        // A point list shorter than eleven points has no full scale.
    }
    return 1;
}

namespace {

enum class SpikeRule { None, BothWays, DownwardOnly, BothWaysInclusive };

SpikeRule spikeRuleOf(TSignalIdent Ident)
{
    switch (Ident) {
    case TSignalIdent::qc:
    case TSignalIdent::Qt_a:
    case TSignalIdent::Qst:
    case TSignalIdent::fs:
    case TSignalIdent::fs_SubCone:
        return SpikeRule::BothWays;
    case TSignalIdent::u1:
    case TSignalIdent::u2:
    case TSignalIdent::u3:
        // Pore pressure rises sharply in real layers: only downward spikes are noise.
        return SpikeRule::DownwardOnly;
    case TSignalIdent::i_res:
        return SpikeRule::BothWaysInclusive;
    default:
        return SpikeRule::None;
    }
}

bool isSpike(SpikeRule Rule, double n, const std::array<double, 4> &Others)
{
    auto all = [&Others](auto Pred) {
        for (double other : Others)
            if (!Pred(other))
                return false;
        return true;
    };
    switch (Rule) {
    case SpikeRule::BothWays:
        return all([n](double o) { return o > n; }) || all([n](double o) { return o < n; });
    case SpikeRule::DownwardOnly:
        return all([n](double o) { return o > n; });
    case SpikeRule::BothWaysInclusive:
        return all([n](double o) { return o >= n; }) || all([n](double o) { return o <= n; });
    case SpikeRule::None:
        break;
    }
    return false;
}

} // namespace

void TSignal::Filter(int ffactor)
{
    const SpikeRule rule = spikeRuleOf(FSignalIdent);
    if (rule == SpikeRule::None || FValueList.size() < 5)
        return;
    const std::size_t last = FValueList.size() - 3;
    for (int pass = 1; pass <= ffactor; ++pass) {
        for (std::size_t i = 2; i <= last; ++i) {
            // In place: the window of the next sample sees this one already filtered.
            const double n = FValueList[i].Value;
            const double before = FValueList[i - 1].Value;
            const double after = FValueList[i + 1].Value;
            const std::array<double, 4> others {
                FValueList[i - 2].Value, before, after, FValueList[i + 2].Value};
            // A void is no neighbour: it would make a spike of the edge of the measured values
            // and be averaged into them.
            if (n == VoidSampleValue || std::ranges::find(others, VoidSampleValue) != others.end())
                continue;
            if (isSpike(rule, n, others))
                FValueList[i].Value = (before + after) / 2;
        }
    }
}
