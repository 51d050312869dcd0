// A signal: one channel of a sounding with its conversion, zero readings, display settings and
// its samples in time order.
#pragma once

#include "platform/rtl/DateTime.h"
#include "record/ConeInformation.h"
#include "record/CptTypes.h"
#include "record/MySysUtils.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace chart {
class TChartSeries;
}

// A colour as 0xRRGGBB, the way the chart layer takes it.
using TColor = std::uint32_t;
constexpr TColor RGB(int Red, int Green, int Blue)
{
    return static_cast<TColor>((Red << 16) | (Green << 8) | Blue);
}

// One stored sample of a signal. Samples are kept by value in one contiguous array per signal.
struct TSignalValue
{
    rtl::TDateTime Time = 0;
    float Length = 0;     // penetration length, metres
    double SrcValue1 = 0; // logger counts of the signal's field, less the start zero if asked
    double SrcValue2 = 0; // the same for the field before it
    double Value = 0;     // engineering value
};
static_assert(sizeof(TSignalValue) == 40, "a sample is 40 bytes");

// The value of a depth step that has no measurement (a module without a fresh valid frame, a
// sample that no value reaches when a sensor's values are shifted to the tip's depth). It is the
// GEF columns' void value, so the GEF file holds such a step as a void cell; charts leave it out.
inline constexpr double VoidSampleValue = -9999999.0;

class TSignal
{
public:
    TSignal() = default;
    TSignal(const TSignal &) = delete;
    TSignal &operator=(const TSignal &) = delete;

    double FZeroCorrectionEngUnits = 0;
    float FZeroValue1Start_mv = 0;
    float FZeroValue1End_mv = 0;
    float FZeroValue2Start_mv = 0;
    float FZeroValue2End_mv = 0;
    double FZeroValue1StartSeabed_mv = 0;
    double FZeroValue2StartSeabed_mv = 0;
    double FZeroValue1EndSeabed_mv = 0;
    double FZeroValue2EndSeabed_mv = 0;
    TSignalSource FSignalSource = TSignalSource::ch1;
    std::vector<TSignalValue> FValueList;
    bool FStore = true;
    bool FView = true;
    TSignalIdent FSignalIdent = TSignalIdent::qc;
    TGeoChartPosition FGeoChartPosition = TGeoChartPosition::Top1;
    TCalcMethod FCalcMethod = TCalcMethod::calcm1;
    std::unique_ptr<TCalHolder> FCalDataPoint;
    bool FZeroCorValue1 = false;
    bool FZeroCorValue2 = false;
    TColor FColor = 0;
    QString FSignalUnitStr;
    TDispPos FDispPos = TDispPos::dp1;
    float FMaxValue = 0;
    float FUserMaxValue = 0;
    TFormatId FFormatId = TFormatId::fi6_0;
    bool FAddSignalValEnable = true;
    double FMaxMeasuredValue = -1000.0;
    double FZeroPointBeforeEngUnit = 0;
    double FZeroPointAfterEngUnit = 0;
    bool FMeasured = false;
    double FAbsMaxMeasuredValue = 0;
    QString FUnitStr;
    TCaltype FCaltype = TCaltype::ctLine;
    bool FNewSignal = false;
    // The signal list of the sounding holding this signal; the conversions find siblings in it.
    const TSignalList *FSignalList = nullptr;
    // The depth-chart series bound by the sounding window; not owned.
    chart::TChartSeries *F_Pointseries = nullptr;
    double F_FullscaleValueEng = 0;
    float FMaxChart = 20.0F;
    float FMinChart = 0;
    double FZeroValueCal_mV = 0;
    double FLatestValue = 0;
    double OldChartValue = 0;
    double OldLengthValue = 0;

    void ClearValueList() { FValueList.clear(); }
    // Copies settings, zeros and samples (appended after Dest's own) and a holder of the same
    // class; Dest's signal list and chart series references are left for the caller to rebind.
    void AssignTo(TSignal &Dest) const;

    // Converts and stores one sample; false when intake is disabled or the conversion failed.
    bool AddSignalValue(double Value1, double Value2, double length, double Depth, bool ZeroCor);
    // The same with the sample's time given: a depth step stamps all its samples at one moment.
    bool AddSignalValue(double Value1, double Value2, double length, double Depth, bool ZeroCor,
        rtl::TDateTime Time);
    // A depth step without a measurement: a sample of VoidSampleValue keeps the signal at one
    // sample per step; the chart and the maximum leave it out.
    void AddVoidValue(double length);
    // The engineering value of two raw logger fields (see SignalCalc); corrects the raw values
    // by the start zeros when ZeroCor is set. Never raises: a failed conversion gives 0 and sets
    // *Failed when the caller asks.
    double CalcEngValue(double &Value1, double &Value2, double length, double Depth, bool ZeroCor,
        bool DisplVal, bool *Failed = nullptr);
    void CheckForMaxMeasuredValue(double AValue);
    // One point (value Y at length X) on the bound series; none for a void value.
    void ChartValueAdd(double X, double Y);
    double GetFullScaleValue() const;
    // The five-point spike filter, ffactor passes; a window that holds a void is left alone.
    void Filter(int ffactor);

    // The holder as a single-channel holder, or null.
    TChanCal *ChanCal() const { return dynamic_cast<TChanCal *>(FCalDataPoint.get()); }
};
