/*
 * Formats one sequencer event as a line of text and appends it to a ".log" file named after the
 * sounding's file.
 */
#include "links/Logfile.h"

#include "platform/rtl/AnsiText.h"
#include "platform/rtl/StepAppend.h"
#include "platform/rtl/SysUtils.h"

#include <QFileInfo>

#include <array>

namespace {

// The state names as the log has always written them, blanks included.
constexpr std::array<const char *, 8> stateTexts = {"da_TotalForce", "da_Qt_with_PS_qc ",
    "da_TotalToQcChange ", "da_qc_measurement ", "da_qc_toTotalChange ", "da_qc_toTotalChanged ",
    "da_UnKnown ", "da_qc_ToFar "};

} // namespace

QString AutoDiscLogFileName(const QString &Fname)
{
    const QFileInfo info(Fname);
    const QString suffix = info.suffix();
    // "a/test.cpt" has 10 characters; less 3 for the suffix and 1 for the dot, "a/test" remains. A
    // name that ends in a dot loses it, and one without a dot is kept whole.
    const QString stem = suffix.isEmpty() && !Fname.endsWith(QLatin1Char('.'))
        ? Fname
        : Fname.left(Fname.size() - suffix.size() - 1);
    return stem + QStringLiteral(".log");
}

QString AutoDiscLogLine(TDiscAutoStates ADiscAutoStates, double Pmax, int pulscount, double Depth,
    int qc_pmax, const QString &comment)
{
    // The state is the index into stateTexts, so that array must keep the order of
    // TDiscAutoStates; a value past its end gives an empty name.
    const auto state = static_cast<std::size_t>(ADiscAutoStates);
    const QString stateText =
        state < stateTexts.size() ? QLatin1String(stateTexts[state]) : QString();
    // QString::number writes a decimal point whatever the locale; only the depth follows the
    // user's settings.
    return stateText + QStringLiteral(" pmax = ") + QString::number(Pmax, 'g', 15) +
        QStringLiteral(" Pulscount =  ") + QString::number(pulscount) +
        QStringLiteral(" depth = ") +
        rtl::FloatToStrF(Depth, rtl::TFloatFormat::ffFixed, 4, 2, rtl::UserFormatSettings()) +
        QStringLiteral(" qc pmax = ") + QString::number(qc_pmax) + QLatin1Char(' ') + comment;
}

void writeln_autodisc_debug(const QString &Fname, TDiscAutoStates ADiscAutoStates, double Pmax,
    int pulscount, double Depth, int qc_pmax, const QString &comment)
{
    rtl::AppendStep(AutoDiscLogFileName(Fname),
        rtl::joinAnsiLines(
            {AutoDiscLogLine(ADiscAutoStates, Pmax, pulscount, Depth, qc_pmax, comment)}));
}
