/*
 * Loads a dissipation test from its sample file into a TPPDTest and, when a read target is given,
 * onto its chart. The sample file holds raw readings only, so the import first follows the name in
 * its first line to the sounding's header file. That header is read into a temporary record, whose
 * channel 3 calibration turns the readings into pressures. Failures come back as false or an empty
 * name, and a caught exception is logged as well.
 */
#include "formats/PPDMRVImport.h"

#include "formats/FormatsLog.h"
#include "formats/MRVimport.h"
#include "formats/PPDReadTarget.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/system/FileNameCase.h"
#include "record/CPTclass.h"
#include "record/ConeInformation.h"
#include "record/PPDTest.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <exception>
#include <vector>

namespace {

const QString DepthLabel = QStringLiteral("Depth :");
// The label writers of older versions put before the header file's name.
const QString CptLabel = QStringLiteral("Cpt : ");
// Length of the label skipped when the first line does not start with CptLabel; a line no longer
// than this gives an empty name.
constexpr int ProjectLabelLength = 19;

// Cuts at either separator, since a stored name may hold backslashes: "C:\jobs\X.000" gives
// "X.000". Without a separator both searches give -1 and the whole text stays.
QString fileNamePart(const QString &path)
{
    return path.mid(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
}

// The pore-pressure factor of the record's channel 3; false without a single-channel one.
bool porePressureFactor(const TCpt &ACpt, double &Factor)
{
    const TSignal *signal = ACpt.GetSignalOnSignalSource(TSignalSource::ch3);
    // The cast gives null for any other kind of calibration, so a channel without a single factor
    // is refused instead of misread.
    const auto *holder =
        signal ? dynamic_cast<const TChanCal *>(signal->FCalDataPoint.get()) : nullptr;
    if (!holder || !holder->FChannelCal)
        return false;
    Factor = holder->FChannelCal->FSingleCalValue;
    return true;
}

// Sample lines "t|u|qc|" into samples; false on a line whose seconds are no whole number or
// whose reading gives no pressure.
bool readSamples(const QStringList &Lines, double Factor, std::vector<TDispValue> &Samples)
{
    for (qsizetype i = 2; i < Lines.size(); ++i) {
        const QString &line = Lines[i];
        if (line.isEmpty() && i == Lines.size() - 1)
            break; // the end of the last line
        const QStringList fields = line.split(u'|');
        std::int64_t seconds = 0;
        // Whole seconds a tick counter can hold.
        if (!rtl::TryStrToInt64(fields[0], seconds) || seconds < 0 || seconds > 4294967)
            return false;
        // A missing or unreadable reading counts as 0 and keeps its sample; only bad seconds or a
        // non-finite result reject the file.
        const double raw = fields.size() > 1
            ? rtl::StrToFloatDef(fields[1], 0, rtl::InvariantFormatSettings())
            : 0.0;
        TDispValue sample;
        // The limit above keeps this within 32 bits: 4294967 gives 4294967000, while 4294968 would
        // wrap round.
        sample.F_TickCount = std::uint32_t(seconds) * 1000U;
        sample.F_Value = raw * Factor / 10;
        if (!std::isfinite(sample.F_Value))
            return false;
        Samples.push_back(sample);
    }
    return true;
}

} // namespace

namespace formats {

// The returned path need not exist: when no file matches in the sample file's folder, the plain
// joined name comes back, so callers must check it.
QString GetMRV0FileNameFromPPD(const QString &FileName)
{
    if (!QFileInfo(FileName).isFile())
        return {};
    QStringList lines;
    try {
        lines = rtl::ReadAnsiLines(FileName);
    } catch (const std::exception &) {
        qCWarning(lcFormats).noquote()
            << "Dissipation file" << FileName << "not read:" << rtl::CaughtExceptionText();
        return {};
    }
    if (lines.isEmpty())
        return {};
    const QString &first = lines.front();
    const QString named =
        first.startsWith(CptLabel) ? first.mid(CptLabel.size()) : first.mid(ProjectLabelLength);
    const QString folder = QFileInfo(FileName).absolutePath();
    const QString found = ExistingFileIgnoringCase(folder, named.trimmed());
    // Joined by hand: QDir::filePath takes a name that starts with ':' for a resource path.
    return found.isEmpty() ? folder + u'/' + fileNamePart(named.trimmed()) : found;
}

QString GetPPDNumberFromFName(const QString &FName)
{
    // Skips the dot and the extension's first character: "X.203" gives "03".
    const QString name = fileNamePart(FName);
    const int dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 2);
}

bool LoadPPDMRVFileChart(
    TPPDReadTarget *ChartForm, TPPDTest &APPDTest, const TCpt &ACpt, const QString &FileName)
{
    double factor = 0;
    if (!QFileInfo(FileName).isFile() || !porePressureFactor(ACpt, factor))
        return false;
    try {
        const QStringList lines = rtl::ReadAnsiLines(FileName);
        if (lines.size() < 2 || !lines[1].startsWith(DepthLabel))
            return false;
        const double depth = rtl::StrToFloatDef(
            lines[1].mid(DepthLabel.size()).trimmed(), 0, rtl::InvariantFormatSettings());
        // Samples are gathered apart first, so a damaged line returns false with the test and the
        // chart untouched.
        std::vector<TDispValue> samples;
        if (!readSamples(lines, factor, samples))
            return false;

        // The test holds 100 times the depth in the file: 12.34 becomes 1234. An unreadable depth
        // counts as 0.
        APPDTest.FDepth = rtl::SingleOr(depth * 100, 0);
        APPDTest.FStartTickCount = 0;
        APPDTest.F_CPTFileName = ACpt.FFileName;
        if (ChartForm) {
            const TConeInfoObject &cone = ACpt.F_ConeInformation;
            ChartForm->PPDStatusBar(cone.F_MRVConeTypeStr + QLatin1Char('.') + cone.F_ConeSerialnr,
                GetPPDNumberFromFName(FileName), ACpt.F_JobNumber,
                rtl::FloatToStrF(
                    depth, rtl::TFloatFormat::ffFixed, 15, 2, rtl::UserFormatSettings()));
            ChartForm->PPDCPTFile(fileNamePart(ACpt.FFileName));
        }
        for (const TDispValue &sample : samples) {
            APPDTest.AddPPRec(sample);
            if (ChartForm)
                ChartForm->AddPPPoint(
                    double(APPDTest.CalcTimeInSec(sample.F_TickCount)), sample.F_Value);
        }
        return true;
    } catch (const std::exception &) {
        qCWarning(lcFormats).noquote()
            << "Dissipation file" << FileName << "not read:" << rtl::CaughtExceptionText();
        return false;
    }
}

bool ImportPPDMRVChart(TPPDReadTarget *ChartForm, TPPDTest &APPDTest, const QString &PPDFileName)
{
    try {
        const QString header = GetMRV0FileNameFromPPD(PPDFileName);
        if (header.isEmpty() || !QFileInfo(header).isFile())
            return false;
        TCpt sounding;
        sounding.FFileName = GetOneFileName(header);
        // The order matters: the header creates the signals from which the chart step takes its
        // factor, so they are cleared only after both.
        const bool read = LoadMRVZeroFile(sounding.FFileName, sounding) &&
            LoadPPDMRVFileChart(ChartForm, APPDTest, sounding, PPDFileName);
        sounding.ClearSignalList();
        return read;
    } catch (const std::exception &) {
        qCWarning(lcFormats).noquote()
            << "Dissipation file" << PPDFileName << "not read:" << rtl::CaughtExceptionText();
        return false;
    }
}

} // namespace formats
