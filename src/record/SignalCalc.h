// Engineering-value conversion: one routine per conversion method of the calibration files.
//
// Every routine returns a number. Where a routine guards its own failures (a division by zero
// among them) it returns its neutral failure value; the few unguarded ones raise rtl::Exception,
// which TSignal::CalcEngValue turns into a failed conversion.
#pragma once

#include "record/ConeInformation.h"

#include <array>

class TSignal;

// The counts of one stroke of the automatic friction-jacket cone.
struct TValueRecAFric
{
    double Value = 0;
    bool Valid = false;
};

// Counts of the automatic friction-jacket cycle, indexed 1..3 and 1..5 (index 0 is unused):
// the qc counts of the first centimetres and the fs counts of the stroke.
inline constexpr int qcCountsArrayHigh = 3;
inline constexpr int fsCountsArrayHigh = 5;
extern std::array<TValueRecAFric, qcCountsArrayHigh + 1> qcCountsArray;
extern std::array<TValueRecAFric, fsCountsArrayHigh + 1> fsCountsArray;

// Each routine answers its own failures with its neutral value, except CalcEngUnit16, 110, 150,
// 1000 and 13001, which raise rtl::Exception (a division by zero) to their caller.
double CalcEngUnit1(const TSignal &ASignal, double Value1);
double CalcEngUnit2(const TSignal &ASignal, double Value1, double Value2);
double CalcEngUnit3(const TSignal &ASignal, double Value1);
double CalcEngUnit4(const TSignal &ASignal, double Value1, double Value2);
double CalcEngUnit5(const TSignal &ASignal, double Value1, double Value2);
// Inclination routines take millivolts.
double CalcEngUnit6(const TSignal &ASignal, double Value1_mV);
double CalcEngUnit7(const TSignal &ASignal, double Value1_mV);
double CalcEngUnit8(const TSignal &ASignal, double Value1_mV, double Value2_mV);
double CalcEngUnit9(const TSignal &ASignal, double Value1);
double CalcEngUnit10(const TSignal &ASignal, double Value1);
double CalcEngUnit13(const TSignal &ASignal, double Value1, double Value2);
double CalcEngUnit14(const TSignal &ASignal, double Value1);
double CalcEngUnit15(const TSignal &ASignal, double Value1);
double CalcEngUnit16(const TSignal &ASignal, double Value1);
double CalcEngUnit17(const TSignal &ASignal, double Value1);
double CalcEngUnit18(const TSignal &ASignal, double Value1);
double CalcEngUnit101(const TSignal &ASignal, double Value1);
double CalcEngUnit102(const TSignal &ASignal, double Value1, double Value2);
double CalcEngUnit103(const TSignal &ASignal, double Value1);
double CalcEngUnit104(const TSignal &ASignal, double Value1, double Value2);
double CalcEngUnit105(const TSignal &ASignal, double Value1);
double CalcEngUnit106(const TSignal &ASignal, double Value1);
double CalcEngUnit107(const TSignal &ASignal, double Value1);
double CalcEngUnit108(const TSignal &ASignal, double Value1, double Value2);
double CalcEngUnit109(const TSignal &ASignal, double Value1);
double CalcEngUnit110(const TSignal &ASignal, double Value1, double Value2);
double CalcEngUnit150(const TSignal &ASignal, double Value1, double Value2, double Depth);
double CalcEngUnit1000(const TSignal &ASignal, double Value1);
double CalcEngUnit1007(const TSignal &ASignal);
double CalcEngUnit13001(const TSignal &ASignal, double Value1);

// Piecewise-linear calibration curves; Value in millivolts. Two neighbouring points with the
// same output raise rtl::Exception (the conversions using them answer it).
double Calc10Points(double Value, const TChannelCal &ACal);
double Calc9Points(double Value, const TChannelCal &ACal);
// Over the six outputs at 0, 5, ..., 25 degrees held in the slope fields; gives degrees.
double Calc6Points(double Value, const TChannelCal &ACal);
double Interpolation(double x, double xa, double xb, double ya, double yb);

// The start zero of raw value 1 in counts, rounded half to even and limited to the int range;
// 0 for no signal.
int getCh1ZeroCounts(const TSignal *ASignal);
