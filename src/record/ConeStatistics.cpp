/*
 * Builds the cone statistics from a cone file that is already parsed as an ini. After the layout
 * check, the calibration reader loads the file into a temporary record and device. The signals
 * that record then holds decide which rows appear, and the last measured zeros and the metres come
 * from the conestats section. The result grows in a local copy that is handed over only at the
 * end, so a file of another layout leaves the caller's structure as it was.
 */
#include "record/ConeStatistics.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/CalDevice.h"
#include "record/CalibrationFiles.h"
#include "record/RecordLog.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

const QString ConeStats = QStringLiteral("conestats");

// A [conestats] number; the bench writes "." or ",", whatever the computer's settings.
double statistic(const rtl::TCustomIniFile &Ini, const QString &Key)
{
    QString text = Ini.ReadString(ConeStats, Key, QString()).trimmed();
    // "12,5" reads as 12.5, but "1,234.5" turns into "1.234.5", which does not parse. A missing,
    // empty or unparsable text, and an infinite one, counts as 0.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

QString millivolts(double Value)
{
    return rtl::FloatToStrF(Value, rtl::TFloatFormat::ffFixed, 5, 0, rtl::UserFormatSettings()) +
        QStringLiteral(" mV");
}

struct RowRule
{
    int row;
    std::initializer_list<TSignalIdent> idents;
    const char *label;
    const char *actualKey;
};

} // namespace

bool IsConeStatisticsFile(const rtl::TCustomIniFile &Ini)
{
    return Ini.SectionExists(QStringLiteral("ChannelList")) ||
        !Ini.ReadString(QStringLiteral("Instrument"), QStringLiteral("ChannelList"), QString())
             .isEmpty();
}

bool ReadConeStatistics(const rtl::TCustomIniFile &Ini, TConeStatistics &Stats)
{
    if (!IsConeStatisticsFile(Ini))
        return false;
    TCpt record;
    TCalDevice device;
    // A file the reader refuses shows its totals without rows.
    try {
        ReadCalibrationFile(device, record, Ini, QString());
    } catch (const std::exception &) {
        qCWarning(lcRecord).noquote()
            << "The cone statistics show no rows:" << rtl::CaughtExceptionText();
        // Signals read before the failure are dropped too, so a half-read calibration cannot fill
        // a row.
        record.ClearSignalList();
    }

    TConeStatistics stats;
    const double meters = statistic(Ini, QStringLiteral("totalmeters"));
    // The clamp bounds the value before it becomes an integer: 1e300 is shown as 1e15.
    stats.TotalCptMeters =
        _("Total CPT meters: ") + QString::number(rtl::Round(std::clamp(meters, -1e15, 1e15)));
    stats.CalDate = _("Calibration date: ") + QLatin1Char(' ') +
        Ini.ReadString(QStringLiteral("Instrument"), QStringLiteral("CalDate"), QString());

    using S = TSignalIdent;
    // Within a rule the first identity the record holds wins, so a cone with both u2 and u1 shows
    // u2. Rules sharing a row depend on their order here: with fs and Qst both present, row 1 ends
    // up as Qst.
    const RowRule rules[] {
        {0, {S::qc, S::qc_a}, "qc", "Last_qc_zero"},
        {1, {S::fs, S::fs_SubCone}, "fs", "Last_fs_zero"},
        {1, {S::Qt, S::Qt_a}, "Qt Mech.", "Last_Qt_zero"},
        {1, {S::Qst}, "Qst", "Last_Qst_zero"},
        {2, {S::u2, S::u1, S::u3}, "U", "Last_u_zero"},
    };
    // A later rule of the same row overwrites an earlier one.
    for (const RowRule &rule : rules) {
        const TSignal *signal = nullptr;
        for (const TSignalIdent ident : rule.idents)
            if (!signal)
                signal = GetASignal(&record, ident);
        if (!signal)
            continue;
        TConeStatistics::Row &row = stats.Rows[static_cast<std::size_t>(rule.row)];
        row.Label = QString::fromLatin1(rule.label);
        row.Actual = millivolts(statistic(Ini, QString::fromLatin1(rule.actualKey)));
        if (const TChanCal *holder = signal->ChanCal())
            row.Calibrated = millivolts(holder->FChannelCal->FZeroCalValue);
    }
    Stats = stats;
    return true;
}

bool ReadConeStatisticsFile(const QString &FileName, TConeStatistics &Stats)
{
    // A missing file or a directory is answered quietly; only a failure while loading or reading
    // is logged.
    if (!QFileInfo(FileName).isFile())
        return false;
    try {
        return ReadConeStatistics(*LoadCalibrationFile(FileName), Stats);
    } catch (const std::exception &) {
        qCWarning(lcRecord).noquote()
            << "Cone statistics" << FileName << "not read:" << rtl::CaughtExceptionText();
        return false;
    }
}
