#include "views/DailyReport.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/StepAppend.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/MainAppFields.h"
#include "record/Signal.h"

#include <QDir>
#include <QFileInfo>

namespace views {

namespace {

const QString Rule(57, QLatin1Char('_'));

// The stated decimals in the user's number format, every digit of the integer part kept.
QString fixed(double Value, int Decimals)
{
    return rtl::FloatToStrF(
        Value, rtl::TFloatFormat::ffFixed, 15, Decimals, rtl::UserFormatSettings());
}

QString longTime(rtl::TDateTime Time)
{
    return rtl::TimeToStr(Time, rtl::UserFormatSettings());
}

void addChannelBlock(
    const TCpt &ACpt, QStringList &Lines, const QString &Head, const TSignal *Signal, int Decimals)
{
    if (!Signal)
        return;
    // A push broken off before its end zero reading has no zero after it.
    const QString after = ACpt.FEndZerosMissing
        ? QStringLiteral("N.A.")
        : fixed(static_cast<double>(Signal->FZeroValue1End_mv), 0) + QStringLiteral(" mV,");
    Lines << Head + GetSignalName(Signal->FSignalIdent) + QLatin1Char(')')
          << QStringLiteral("\tMaximum value = ") + fixed(Signal->FAbsMaxMeasuredValue, Decimals) +
            QLatin1Char(' ') + GetSignalEngUnitStr(Signal->FSignalIdent)
          << QStringLiteral("\tZero value before = ") +
            fixed(static_cast<double>(Signal->FZeroValue1Start_mv), 0) + QStringLiteral(" mV")
          << QStringLiteral("\tZero value after = ") + after << QString();
}

} // namespace

QString DailyReportFileName()
{
    const QString date =
        rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd"), rtl::Now(), rtl::UserFormatSettings());
    return QDir(MainSettings->LogDir).filePath(QStringLiteral("Daily_") + date + ".log");
}

QStringList DailyReportBlock(const TCpt &ACpt)
{
    // The label alone is translated; the value follows it after a blank.
    const auto labelled = [](const QString &Label, const QString &Value) {
        return Label + QLatin1Char(' ') + Value;
    };
    QStringList lines;
    lines << QString() << labelled(_("Sondara version:"), QStringLiteral("V0.86"))
          << labelled(_("Start time:"), longTime(ACpt.F_StartTime))
          << labelled(_("End time:"), longTime(ACpt.F_EndOfTestTime))
          << _("Project number: ") + ACpt.F_JobNumber << _("CPT number: ") + ACpt.F_SoundingNr
          << labelled(_("Length:"), fixed(ACpt.F_PenetrationLength, 2) + QStringLiteral(" m"))
          << labelled(_("Cone:"), GetVirtualConeTypeStrRout(&ACpt))
          << labelled(_("Pre drill depth:"), fixed(static_cast<double>(ACpt.F_PreDrill), 2))
          << QString();
    addChannelBlock(
        ACpt, lines, QStringLiteral("CH1: ("), ACpt.GetSignalOnSignalSource(TSignalSource::ch1), 1);
    addChannelBlock(
        ACpt, lines, QStringLiteral("CH2: ("), ACpt.GetSignalOnSignalSource(TSignalSource::ch2), 1);
    addChannelBlock(
        ACpt, lines, QStringLiteral("CH3: ("), ACpt.GetSignalOnSignalSource(TSignalSource::ch3), 3);
    addChannelBlock(
        ACpt, lines, QStringLiteral("Inclination: ("), GetASignal(&ACpt, TSignalIdent::i_res), 1);
    addChannelBlock(ACpt, lines, QStringLiteral("Temperature: ("),
        GetASignal(&ACpt, TSignalIdent::Temperature), 1);
    addChannelBlock(
        ACpt, lines, QStringLiteral("Qt Hydr.: ("), GetASignal(&ACpt, TSignalIdent::Qt_Hydr), 1);
    lines << Rule << QString();
    return lines;
}

bool WriteDailyReport(const TCpt &ACpt)
{
    // The date is the clock's at the moment of writing: a sounding that ends after midnight goes
    // into the next day's report.
    const QString path = DailyReportFileName();
    QStringList lines;
    // A report that a full disk left empty has no header yet either.
    if (QFileInfo(path).size() == 0)
        lines << QStringLiteral("Date: ") + rtl::DateToStr(rtl::Now(), rtl::UserFormatSettings())
              << QString() << QString() << Rule;
    lines << DailyReportBlock(ACpt);
    rtl::AppendLines(path, lines, rtl::TTextCodec::Utf8);
    return true;
}

} // namespace views
