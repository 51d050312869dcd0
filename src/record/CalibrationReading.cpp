/*
 * Builds one measured signal, together with its own channel calibration, from the ini sections and
 * keys that the caller names. Source and identity come first, because colour, conversion method,
 * format and fallback unit are worked out from the signal as it then stands. Limits, zero point
 * and the caller's calibration callback follow.
 */
#include "record/CalibrationReading.h"

#include "platform/rtl/SysUtils.h"
#include "record/CPTUtilRouts.h"
#include "record/CalibrationFiles.h"

namespace calfile {

TSignalPtr readSignal(const rtl::TCustomIniFile &Ini, const SignalKeys &Keys, TSignalSource Source,
    std::optional<TSignalIdent> Ident, int Area,
    const std::function<void(TSignal &, TChannelCal &)> &ReadCalibration)
{
    const auto number = [&](const QString &section, const char *key, double fallback) {
        // Calibration files carry "." whatever the user's locale.
        return Ini.ReadFloat(section, QLatin1String(key), fallback, rtl::InvariantFormatSettings());
    };

    auto signal = std::make_shared<TSignal>();
    signal->FMeasured = true;
    signal->FUnitStr = Ini.ReadString(Keys.section, QLatin1String(Keys.unitText), QString());
    auto holder = std::make_unique<TChanCal>();
    // A reference into the holder's object; moving the holder into the signal at the end moves
    // just the pointer.
    TChannelCal &cal = *holder->FChannelCal;
    cal.FArea = Area;

    signal->FSignalSource = Source;
    if (Ident)
        signal->FSignalIdent = *Ident;
    SetSignalColor(*signal);
    SetCalcMethodAndZeroCorrection(*signal);
    signal->FFormatId = GetFormatID(signal->FSignalIdent);

    signal->FSignalUnitStr =
        Ini.ReadString(Keys.signalSection, QStringLiteral("SignalUnitStr"), QString());
    if (signal->FSignalUnitStr.isEmpty())
        signal->FSignalUnitStr = GetSignalUnitString(signal->FSignalIdent);

    // The alarm and chart limits are single precision, the markers included; a value no single
    // holds is none.
    const auto single = [&](const char *key, double fallback) {
        return rtl::SingleOr(number(Keys.section, key, fallback), float(fallback));
    };
    signal->FMaxValue = single(Keys.alarmLimit, CalFileNoValue);
    signal->FMaxChart = single(Keys.chartMaximum, CalFileNoValue);
    signal->FMinChart = single(Keys.chartMinimum, CalFileNoChartMin);
    cal.FZeroCalValue = number(Keys.section, Keys.zeroPoint, 0);

    // Runs when units, limits and zero point are already set, so the callback can read or replace
    // them. The full-scale value comes after it and overwrites whatever the callback left there.
    ReadCalibration(*signal, cal);
    signal->F_FullscaleValueEng = number(Keys.signalSection, "FullscaleValueEng", 0);

    signal->FCalDataPoint = std::move(holder);
    return signal;
}

} // namespace calfile
