/*
 * Turns a sounding record into the text lines of its backup and passes them to the shared
 * step-file writers. The line builders only read the record and return lists, while the two write
 * functions pair those lists with the backup's file name. The header call has to come first
 * because it creates or empties the file; a later one would drop the steps already written.
 */
#include "formats/BackupCPTFile.h"

#include "platform/rtl/SysUtils.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/CptStepWriters.h"

#include <QFileInfo>

namespace {

// The backup keeps the crew's own number format, as the rest of the rig's notes do.
QString fixed(double Value, int Digits)
{
    return rtl::FloatToStrF(
        Value, rtl::TFloatFormat::ffFixed, 4, Digits, rtl::UserFormatSettings());
}

} // namespace

namespace formats {

// The extension is kept, so "P1_7.GEF" gives "P1_7.GEF.bak".
QString BackupFileName(const TCpt &ACpt)
{
    return ACpt.FFileName + QStringLiteral(".bak");
}

QStringList BackupHeaderLines(const TCpt &ACpt)
{
    return {
        QStringLiteral("Project number: ") + ACpt.F_JobNumber,
        QStringLiteral("Test number: ") + ACpt.F_SoundingNr,
        QStringLiteral("Location: ") + ACpt.F_Location,
        QStringLiteral("Project name: ") + ACpt.FProjectName,
        QStringLiteral("Predrill depth: ") + fixed(ACpt.F_PreDrill, 2),
        QStringLiteral("Groundlevel: ") + fixed(ACpt.F_GroundLevel, 2),
        QStringLiteral("Cone: ") + QFileInfo(ACpt.F_ConeInformation.FConeFile).fileName(),
    };
}

QStringList BackupStepLines(const TCpt &ACpt, const QString &ALine)
{
    QStringList lines;
    const std::pair<TSignalIdent, const char *> channels[] = {
        {TSignalIdent::qc_a, "qc,"}, {TSignalIdent::fs_a, "fs,"}, {TSignalIdent::Qt_a, "Qt,"}};
    // Lines come out in table order: qc, fs, Qt. A channel that is absent, disabled or empty is
    // passed over, and the empty test must precede back().
    for (const auto &[ident, label] : channels) {
        const TSignal *signal = GetASignal(&ACpt, ident);
        if (!signal || !signal->FAddSignalValEnable || signal->FValueList.empty())
            continue;
        // Only the newest sample is taken, so a second call without new samples yields the same
        // lines again.
        const TSignalValue &last = signal->FValueList.back();
        if (last.Length == 0)
            continue;
        // With a point as decimal separator, Length 1.5, Value 2.25 and ALine "x" give
        // "qc,1.50,2.2500,x".
        lines << QLatin1String(label) + fixed(last.Length, 2) + QLatin1Char(',') +
                fixed(last.Value, 4) + QLatin1Char(',') + ALine;
    }
    return lines;
}

void writebackupHeaderInfo(TCpt &ACpt)
{
    BeginStepFile(ACpt, BackupFileName(ACpt), BackupHeaderLines(ACpt));
}

void writebackupHeaderLine(TCpt &ACpt, const QString &ALine)
{
    WriteStepLines(ACpt, BackupFileName(ACpt), BackupStepLines(ACpt, ALine));
}

} // namespace formats
