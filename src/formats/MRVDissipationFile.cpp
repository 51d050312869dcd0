/*
 * Logs a dissipation test as text: a name not yet on disk is picked, the header lines go out under
 * it, and later calls add one sample line each. SaveAsMRVPPFile stores the name in FPPDFileName
 * and WriteMRVPPDDataLine appends to that name, so the first has to run before the second. With a
 * sounding attached, both go through its step writers, which can hold lines back; without one the
 * text goes straight to disk.
 */
#include "formats/MRVDissipationFile.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTclass.h"
#include "record/CptStepWriters.h"
#include "record/PPDTest.h"

#include <QFileInfo>

namespace {

QString fixed2(double Value)
{
    return rtl::FloatToStrF(
        Value, rtl::TFloatFormat::ffFixed, 15, 2, rtl::InvariantFormatSettings());
}

// Value / Factor rounded; 0 for a factor of 0, which no calibration can give a value for.
std::int64_t scaled(double Value, double Factor)
{
    return Factor == 0 ? 0 : rtl::Round(Value / Factor);
}

} // namespace

namespace formats {

QString GetAvailableMRVPPDFName(const QString &FileName)
{
    const int dot = FileName.lastIndexOf(u'.');
    // A dot in a folder name must not pass for the extension: in a.b/test the last dot lies before
    // the slash, so the whole name stays the stem.
    const int folderEnd = std::max(FileName.lastIndexOf(u'/'), FileName.lastIndexOf(u'\\'));
    const QString stem = dot > folderEnd ? FileName.left(dot) : FileName;
    for (int counter = 1;; ++counter) {
        // Two digits is a minimum width: 7 gives .D07, 100 gives .D100.
        const QString name = stem + QStringLiteral(".D") +
            QStringLiteral("%1").arg(counter, 2, 10, QLatin1Char('0'));
        if (!QFileInfo::exists(name))
            return name;
    }
}

void SaveAsMRVPPFile(TPPDTest &APPDTest, const QString &FileName)
{
    APPDTest.FPPDFileName = GetAvailableMRVPPDFName(FileName);
    const QStringList lines {
        QStringLiteral("Project filename = ") + TCpt::GetMRVzeroFileName(FileName),
        QStringLiteral("Depth : ") + fixed2(APPDTest.FDepth / 100.0)};
    if (APPDTest.FSounding) {
        // On a full disk the file is begun and its lines wait in the sounding.
        BeginStepFile(*APPDTest.FSounding, APPDTest.FPPDFileName, lines);
        return;
    }
    rtl::TAnsiTextWriter file(APPDTest.FPPDFileName, rtl::TAnsiTextWriter::Mode::Rewrite);
    for (const QString &line : lines)
        file.WriteLine(line);
    file.Close();
}

QString MRVPPDDataLine(const TPPDTest &APPDTest, const TDispValue &Sample, double R1, double R3)
{
    // A stored value of 2 with R3 = 0.5 gives 2 * 10 / 0.5 = 40.
    return rtl::IntToStr(APPDTest.CalcTimeInSec(Sample.F_TickCount)) + u'|' +
        rtl::IntToStr(scaled(Sample.F_Value * 10, R3)) + u'|' +
        rtl::IntToStr(scaled(Sample.F_QcValue, R1)) + u'|';
}

void WriteMRVPPDDataLine(TPPDTest &APPDTest)
{
    TCpt *sounding = APPDTest.FSounding;
    // A file whose lines still wait is there for the sounding; one removed is not made again.
    if (!QFileInfo(APPDTest.FPPDFileName).isFile() &&
        !(sounding && sounding->FWaitingStepLines.contains(APPDTest.FPPDFileName)))
        throw rtl::EInOutError(_("File not found: %1").arg(APPDTest.FPPDFileName));
    // Without a sounding there are no factors, so the pressure and qc fields are written as 0.
    const QString line = MRVPPDDataLine(APPDTest, APPDTest.FCurrentPPDRec,
        sounding ? sounding->GetR1_MRV() : 0.0, sounding ? sounding->GetR3_MRV() : 0.0);
    if (sounding)
        WriteStepLines(*sounding, APPDTest.FPPDFileName, {line});
    else
        TPPDTest::SaveDataInPPDLogFile(line, APPDTest.FPPDFileName);
}

} // namespace formats
