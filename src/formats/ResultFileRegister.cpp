#include "formats/ResultFileRegister.h"

#include "formats/BackupCPTFile.h"
#include "formats/MRVDissipationFile.h"
#include "formats/MRVFileWriter.h"
#include "formats/MRVLogFile.h"
#include "formats/QuillonWrite.h"
#include "platform/gettext/gnugettext.h"
#include "record/CPTclass.h"
#include "record/CptStepWriters.h"
#include "record/MainAppFields.h"
#include "record/PPDTest.h"
#include "record/QuillonFileName.h"

namespace {

bool keeps(const TCpt &ACpt, TCPTFileType Format)
{
    return ACpt.FOutputFileTypeSet.contains(Format);
}

bool autoDiscCone(const TCpt &ACpt)
{
    const TConeType type = ACpt.F_ConeInformation.F_ConeType;
    return type == TConeType::ctDiscDoubleAuto || type == TConeType::ctDiscFrictionAuto;
}

// Every sounding leaves a Mervo log, whatever its formats: its dissipation sections and its
// closing header always, its opening header and steps when the format is selected.
class TMervoLog final : public TResultFile
{
public:
    const char *Kind() const override { return N_("Mervo log"); }
    TCPTFileType Format() const override { return TCPTFileType::MERVO; }
    void Begin(TCpt &ACpt) override
    {
        // The automatic cones' log begins at the end, from what the strokes gave.
        if (keeps(ACpt, TCPTFileType::MERVO) && !autoDiscCone(ACpt))
            formats::WriteCPT_MERVO_LOGFile_header(ACpt, true);
    }
    void Step(TCpt &ACpt, const TResultStep &Step) override
    {
        if (keeps(ACpt, TCPTFileType::MERVO) && Step.StoreInFile)
            formats::WriteCPT_MERVO_LOGFile_dataline(
                ACpt, Step.RawDigString, ACpt.F_PenetrationLength, Step.Depth);
    }
    void TestBegin(TCpt &ACpt, TPPDTest &Test) override
    {
        formats::WritePPDT_header(ACpt, Test.FDepth);
    }
    void TestSample(TCpt &ACpt, TPPDTest &Test, const QString &) override
    {
        const TDispValue &sample = Test.FPPDVarsList.back();
        formats::WritePPDT_Data_log(ACpt, sample.F_QcValue, sample.F_Value);
    }
    void End(TCpt &ACpt) override { formats::WriteCPT_MERVO_LOGFile_header(ACpt, false); }
};

// The MRV pair's header file; beginning it also begins the data file empty.
class TMRVHeaderFile final : public TResultFile
{
public:
    const char *Kind() const override { return N_("MRV header file"); }
    TCPTFileType Format() const override { return TCPTFileType::MRV; }
    void Begin(TCpt &ACpt) override
    {
        if (keeps(ACpt, TCPTFileType::MRV))
            formats::WriteMRVZeroFileStart(ACpt, ACpt.FFileName);
    }
    void End(TCpt &ACpt) override
    {
        if (keeps(ACpt, TCPTFileType::MRV))
            formats::WriteMRVZeroFileEnd(ACpt, ACpt.FFileName);
    }
};

// The MRV pair's data file: one line per centimetre below the start, so the sample at the start
// depth is no step; the automatic cones have none.
class TMRVDataFile final : public TResultFile
{
public:
    const char *Kind() const override { return N_("MRV data file"); }
    TCPTFileType Format() const override { return TCPTFileType::MRV; }
    void Step(TCpt &ACpt, const TResultStep &Step) override
    {
        if (Step.StoreInFile && !Step.ValueAtZeroDepth &&
            (keeps(ACpt, TCPTFileType::MRV) || MainRunState->MAG_CPT_Force_MRV_format) &&
            !autoDiscCone(ACpt))
            formats::WriteMRVOneFileLineAndClose(ACpt, ACpt.FFileName);
    }
};

// The raw Quillon file: the header, a line per step at the Quillon interval, each dissipation
// test's block and the closing zero offsets.
class TQuillonRawFile final : public TResultFile
{
public:
    const char *Kind() const override { return N_("Quillon raw file"); }
    TCPTFileType Format() const override { return TCPTFileType::Quillon; }
    void Begin(TCpt &ACpt) override
    {
        if (keeps(ACpt, TCPTFileType::Quillon))
            formats::WriteQuillonCptInfo(ACpt, TQuillonFType::ft_RAW);
    }
    void Step(TCpt &ACpt, const TResultStep &) override
    {
        if (keeps(ACpt, TCPTFileType::Quillon) && ACpt.F_PenetrationLength != 0)
            formats::WriteQuillonCPTdataLine(ACpt, TQuillonFType::ft_RAW, ACpt.F_PenetrationLength);
    }
    void TestBegin(TCpt &ACpt, TPPDTest &Test) override
    {
        if (keeps(ACpt, TCPTFileType::Quillon))
            formats::WriteQuillonPPDInfo(Test, name(ACpt));
    }
    void TestSample(TCpt &ACpt, TPPDTest &Test, const QString &) override
    {
        if (keeps(ACpt, TCPTFileType::Quillon))
            formats::WriteQuillonPPDdataLine(Test, name(ACpt));
    }
    void TestEnd(TCpt &ACpt, TPPDTest &Test) override
    {
        if (keeps(ACpt, TCPTFileType::Quillon))
            formats::WriteQuillonPPDEnd(Test, name(ACpt));
    }
    void End(TCpt &ACpt) override
    {
        if (keeps(ACpt, TCPTFileType::Quillon))
            formats::WriteQuillonZeroValueEnd(ACpt, TQuillonFType::ft_RAW);
    }

private:
    static QString name(const TCpt &ACpt)
    {
        return GetQuillonFileName(ACpt.FFileName, TQuillonFType::ft_RAW);
    }
};

// The processed Quillon file, written whole at the end.
class TQuillonFile final : public TResultFile
{
public:
    const char *Kind() const override { return N_("Quillon file"); }
    TCPTFileType Format() const override { return TCPTFileType::Quillon; }
    void End(TCpt &ACpt) override
    {
        if (keeps(ACpt, TCPTFileType::Quillon))
            formats::WriteQuillonFile(ACpt, TQuillonFType::ft_MOD);
    }
};

// The automatic friction-jacket cone's backup, whatever the formats; a fresh header keeps the
// previous sounding's steps out of it.
class TAutoConeBackup final : public TResultFile
{
public:
    const char *Kind() const override { return N_("backup file"); }
    TCPTFileType Format() const override { return TCPTFileType::GEF; }
    void Begin(TCpt &ACpt) override
    {
        if (frictionCone(ACpt))
            formats::writebackupHeaderInfo(ACpt);
    }
    void Step(TCpt &ACpt, const TResultStep &Step) override
    {
        if (frictionCone(ACpt))
            formats::writebackupHeaderLine(ACpt, Step.Line);
    }

private:
    static bool frictionCone(const TCpt &ACpt)
    {
        return ACpt.F_ConeInformation.F_ConeType == TConeType::ctDiscFrictionAuto;
    }
};

// A dissipation test's MRV file, under a fresh name beside the sounding's.
class TMRVDissipationFile final : public TResultFile
{
public:
    const char *Kind() const override { return N_("MRV dissipation file"); }
    TCPTFileType Format() const override { return TCPTFileType::MRV; }
    void TestBegin(TCpt &ACpt, TPPDTest &Test) override
    {
        if (keeps(ACpt, TCPTFileType::MRV))
            formats::SaveAsMRVPPFile(Test, ACpt.FFileName);
    }
    void TestSample(TCpt &ACpt, TPPDTest &Test, const QString &) override
    {
        if (keeps(ACpt, TCPTFileType::MRV))
            formats::WriteMRVPPDDataLine(Test);
    }
};

// Every logger line of a test as received, beside its GEF file; a test without a file name has
// nowhere to keep them.
class TDissipationRawLog final : public TResultFile
{
public:
    const char *Kind() const override { return N_("dissipation raw log"); }
    TCPTFileType Format() const override { return TCPTFileType::GEF; }
    void TestSample(TCpt &ACpt, TPPDTest &Test, const QString &Line) override
    {
        if (!Test.FPPDMRVFileName.isEmpty())
            WriteStepLines(ACpt, Test.FPPDMRVFileName + QStringLiteral(".log"), {Line});
    }
};

} // namespace

void RegisterResultFiles(TResultFileList &Files)
{
    Files.clear();
    Files.push_back(std::make_unique<TMervoLog>());
    Files.push_back(std::make_unique<TAutoConeBackup>());
    Files.push_back(std::make_unique<TMRVHeaderFile>());
    Files.push_back(std::make_unique<TMRVDataFile>());
    Files.push_back(std::make_unique<TQuillonRawFile>());
    Files.push_back(std::make_unique<TQuillonFile>());
    Files.push_back(std::make_unique<TMRVDissipationFile>());
    Files.push_back(std::make_unique<TDissipationRawLog>());
}
