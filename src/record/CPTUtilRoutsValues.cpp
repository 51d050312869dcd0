// Values along a sounding: samples by length, shifted values, zero readings and drifts in
// engineering units, the zero value of an older zero file and the logger's counts range.
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/system/FileFinder.h"
#include "platform/vcl/Dialogs.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/DigitiserRoutines.h"
#include "record/MainAppFields.h"
#include "record/SignalCalc.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Lengths are compared in whole centimetres.
std::int64_t centimetres(float Length)
{
    return rtl::Round(static_cast<double>(Length) * 100);
}

// Runs a conversion; a raised error or a result that is not a number gives 0.
template<typename Compute> double orZero(Compute &&compute)
{
    try {
        const double value = compute();
        return std::isfinite(value) ? value : 0;
    } catch (const rtl::Exception &) {
        return 0;
    }
}

// The calcm1000 curve without the engineering-unit correction of the live conversion: zero
// readings and drifts are shown against the calibration itself. It is the same straight line
// through the calibration zero that the gamma counter uses.
double loadCurve(const TSignal &S, double Counts)
{
    return CalcEngUnit13001(S, Counts);
}

// The engineering value of a reading in counts, taken from 0 mV: a drift of 0 gives 0. The
// curves that carry their own zero point (inclination, load cells) get that point added back.
double fromZeroMillivolts(const TSignal &S, const TChannelCal &C, double Counts)
{
    const double K = CountsTo_mV;
    switch (S.FCalcMethod) {
    case TCalcMethod::calcm1:
        return CalcEngUnit1(S, Counts);
    case TCalcMethod::calcm9:
        return CalcEngUnit9(S, Counts);
    case TCalcMethod::calcm15:
        return CalcEngUnit15(S, Counts);
    case TCalcMethod::calcm18:
        return CalcEngUnit18(S, Counts);
    case TCalcMethod::calcm103:
        return CalcEngUnit103(S, Counts);
    case TCalcMethod::calcm105:
        return CalcEngUnit105(S, Counts);
    case TCalcMethod::calcm16:
        return rtl::Divide(Counts, K);
    case TCalcMethod::calcm101:
    case TCalcMethod::calcm102:
        return CalcEngUnit101(S, Counts);
    case TCalcMethod::calcm106:
        return CalcEngUnit106(S, Counts + C.FSlope5_or_X0 * K);
    case TCalcMethod::calcm107:
        return CalcEngUnit107(S, Counts + C.FSlope20_or_Y0 * K);
    case TCalcMethod::calcm109:
        return CalcEngUnit109(S, Counts);
    case TCalcMethod::calcm1000:
        return loadCurve(S, Counts + C.FZeroCalValue * K);
    // The older inclinometers: the resultant from counts, the axes from millivolts.
    case TCalcMethod::calcm3:
        return CalcEngUnit3(S, Counts);
    case TCalcMethod::calcm6:
        return CalcEngUnit6(S, rtl::Divide(Counts, K) + C.FSlope5_or_X0);
    case TCalcMethod::calcm7:
        return CalcEngUnit7(S, rtl::Divide(Counts, K) + C.FSlope20_or_Y0);
    default:
        return 0;
    }
}

// A zero reading in millivolts against the calibration zero.
double againstCalibrationZero(const TSignal &S, const TChannelCal &C, double Value)
{
    const double K = CountsTo_mV;
    const double fromCalZero = (Value - C.FZeroCalValue) * K;
    switch (S.FCalcMethod) {
    case TCalcMethod::calcm1:
        return CalcEngUnit1(S, fromCalZero);
    case TCalcMethod::calcm9:
        return CalcEngUnit9(S, fromCalZero);
    case TCalcMethod::calcm15:
        return CalcEngUnit15(S, fromCalZero);
    case TCalcMethod::calcm18:
        return CalcEngUnit18(S, fromCalZero);
    case TCalcMethod::calcm103:
        return CalcEngUnit103(S, fromCalZero);
    case TCalcMethod::calcm105:
        return CalcEngUnit105(S, fromCalZero);
    case TCalcMethod::calcm16:
        return Value - C.FZeroCalValue;
    case TCalcMethod::calcm101:
    case TCalcMethod::calcm102:
        return CalcEngUnit101(S, fromCalZero);
    // These curves hold the calibration zero themselves.
    case TCalcMethod::calcm106:
        return CalcEngUnit106(S, Value * K);
    case TCalcMethod::calcm107:
        return CalcEngUnit107(S, Value * K);
    case TCalcMethod::calcm109:
        return CalcEngUnit109(S, Value * K);
    case TCalcMethod::calcm1000:
        return loadCurve(S, Value * K);
    case TCalcMethod::calcm3:
        return CalcEngUnit3(S, Value * K);
    case TCalcMethod::calcm6:
        return CalcEngUnit6(S, Value);
    case TCalcMethod::calcm7:
        return CalcEngUnit7(S, Value);
    default:
        return 0;
    }
}

const TChanSubfsCal *twoChannelHolder(const TSignal &S)
{
    return dynamic_cast<const TChanSubfsCal *>(S.FCalDataPoint.get());
}

// The friction of a subtraction cone from its sleeve channel alone (the tip's part set to 0).
double sleeveOnly(const TSignal &S, double Counts)
{
    return CalcEngUnit2(S, Counts, 0);
}

// Where the zero file of the pair sits: beside the data file, else anywhere in the projects
// folder. Empty when it is nowhere.
QString findZeroFile(const QString &OneFileName)
{
    // The header and zero file has the data file's extension with a "0" for its first character.
    QString name = OneFileName;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const qsizetype folderEnd =
        std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (dot > folderEnd && dot + 1 < name.size())
        name[dot + 1] = QLatin1Char('0');
    if (QFileInfo(name).isFile())
        return name;

    // Without a data folder there is no projects folder to look in (not the working folder).
    const QString fileName = QFileInfo(name).fileName();
    const QString projects = MainRunState->RootDir + MainRunState->ProjectsStr;
    if (fileName.isEmpty() || MainRunState->RootDir.isEmpty() || !QFileInfo(projects).isDir())
        return QString();
    // The finder's list is sorted, so the same folder tree always gives the same file.
    const QStringList found = TBWFileFinder::SearchForFiles(projects, fileName, true, {});
    return found.isEmpty() ? QString() : found.first();
}

// The line of the zero file (from 1) that holds a channel's start zero; 0 for other sources.
int zeroLineOf(TSignalSource Source)
{
    switch (Source) {
    case TSignalSource::ch1:
        return 29;
    case TSignalSource::ch2:
        return 30;
    case TSignalSource::ch3:
        return 31;
    case TSignalSource::ch4:
    case TSignalSource::ch5:
        return 32;
    default:
        return 0;
    }
}

} // namespace

const TSignalValue *GetSignalValAtLength(const TSignal *ASignal, float Length)
{
    if (!ASignal)
        return nullptr;
    try {
        const std::int64_t wanted = centimetres(Length);
        for (const TSignalValue &sample : ASignal->FValueList) {
            if (centimetres(sample.Length) == wanted)
                return &sample;
        }
    } catch (const rtl::Exception &) {
        // A length that is not a number matches nothing.
    }
    return nullptr;
}

int GetMaxDepth(const TSignal *ASignal)
{
    if (!ASignal || ASignal->FValueList.empty())
        return 0;
    try {
        const std::int64_t cm = centimetres(ASignal->FValueList.back().Length);
        return static_cast<int>(std::clamp<std::int64_t>(
            cm, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    } catch (const rtl::Exception &) {
        return 0;
    }
}

bool ShiftSignalValues(TCpt &ACpt, TSignalIdent SignalIdent, TSignalIdent SignalIdent2,
    int ShiftIndex, double InsertValue, bool FillFirstValues)
{
    // Values are only ever moved towards the start; nothing asks for the other way, so a
    // negative shift is refused.
    constexpr int maxShift = 50;
    if (ShiftIndex < 0 || ShiftIndex > maxShift)
        return false;
    TSignal *signal = GetASignal(&ACpt, SignalIdent);
    if (!signal && SignalIdent2 != TSignalIdent::NoSignal)
        signal = GetASignal(&ACpt, SignalIdent2);
    if (!signal)
        return false;
    std::vector<TSignalValue> &samples = signal->FValueList;
    const auto count = static_cast<qsizetype>(samples.size());
    const qsizetype shift = ShiftIndex;
    if (count < shift)
        return false;
    if (shift == 0)
        return true;
    for (qsizetype i = 0; i + shift < count; ++i)
        samples[i].Value = samples[i + shift].Value;
    if (FillFirstValues) {
        for (qsizetype i = 0; i < shift; ++i)
            samples[i].Value = InsertValue;
    }
    for (qsizetype i = count - shift; i < count; ++i)
        samples[i].Value = InsertValue;
    return true;
}

double GetDifZeroToCalVal(const TSignal *ASignal, double Value)
{
    if (!ASignal)
        return 0;
    return orZero([&]() -> double {
        if (const TChanCal *holder = ASignal->ChanCal()) {
            if (!holder->FChannelCal)
                return 0;
            return againstCalibrationZero(*ASignal, *holder->FChannelCal, Value);
        }
        if (const TChanSubfsCal *holder = twoChannelHolder(*ASignal)) {
            if (!holder->FChannel2Cal)
                return 0;
            return sleeveOnly(
                *ASignal, (Value - holder->FChannel2Cal->FZeroCalValue) * CountsTo_mV);
        }
        return 0;
    });
}

double GetDriftDuringTestVal(const TSignal *ASignal, double Value)
{
    if (!ASignal)
        return 0;
    return orZero([&]() -> double {
        if (const TChanCal *holder = ASignal->ChanCal()) {
            if (!holder->FChannelCal)
                return 0;
            if (ASignal->FCalcMethod == TCalcMethod::calcm16)
                return Value;
            return fromZeroMillivolts(*ASignal, *holder->FChannelCal, Value * CountsTo_mV);
        }
        if (twoChannelHolder(*ASignal))
            return sleeveOnly(*ASignal, Value * CountsTo_mV);
        return 0;
    });
}

double GetEngUnits(const TSignal *ASignal, const QString &Digline)
{
    if (!ASignal)
        return 0;
    const auto v = static_cast<double>(
        GetValueFromDigitiserLine(Digline, ChannelIDToDataStringPos(ASignal->FSignalSource)));
    return orZero([&]() -> double {
        if (const TChanCal *holder = ASignal->ChanCal()) {
            if (!holder->FChannelCal)
                return 0;
            return fromZeroMillivolts(*ASignal, *holder->FChannelCal, v);
        }
        if (twoChannelHolder(*ASignal))
            return sleeveOnly(*ASignal, v);
        return 0;
    });
}

QString FindJVXZeroFile(const QString &OneFileName)
{
    return findZeroFile(OneFileName);
}

double GetJVXZeroValuesFromFile(TSignalSource Source, const QString &OneFileName)
{
    const QString zeroFile = FindJVXZeroFile(OneFileName);
    if (zeroFile.isEmpty()) {
        vcl::MessageDlg(MainRunState->CanNotFindHeaderFileStr, vcl::TMsgDlgType::mtError,
            {vcl::TMsgDlgBtn::mbOK});
        return 0;
    }
    const int line = zeroLineOf(Source);
    if (line == 0)
        return 0;
    QStringList lines;
    try {
        lines = rtl::ReadAnsiLines(zeroFile);
    } catch (const rtl::Exception &) {
        return 0;
    }
    if (lines.size() < line)
        return 0;
    // "Channel 1  : 12.3   mV": the number starts at the thirteenth character.
    constexpr qsizetype labelLength = 12;
    QString text = lines[line - 1].mid(labelLength);
    const qsizetype unit = text.indexOf(QStringLiteral("mV"));
    if (unit >= 0)
        text.remove(unit, 2);
    // Written with "." on every machine; a "," from a hand-edited file is taken as well.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    double value = 0;
    if (!rtl::TryStrToFloat(text, value, rtl::InvariantFormatSettings()) || !std::isfinite(value))
        return 0;
    return value;
}

bool ContainsNumberAboveThreshold(const QString &numbers, int threshold)
{
    // The high-resolution logger sends 29 separators; the older one 12.
    constexpr qsizetype longLineSeparators = 21;
    constexpr int fieldsTested = 7;
    if (numbers.count(QLatin1Char('|')) >= longLineSeparators)
        return true;
    const QStringList fields = numbers.split(QLatin1Char('|'));
    // Only fields closed by a separator count: the last piece has none.
    const qsizetype closed = std::min<qsizetype>(fields.size() - 1, fieldsTested);
    for (qsizetype i = 0; i < closed; ++i) {
        int value = 0;
        if (rtl::TryStrToInt(fields[i], value) && value > threshold)
            return true;
    }
    return false;
}
