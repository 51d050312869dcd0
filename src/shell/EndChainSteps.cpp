#include "shell/EndChainSteps.h"

#include "formats/GefDissipationFiles.h"
#include "formats/GefRoutines.h"
#include "formats/MRVFileWriter.h"
#include "links/Auto_DiscFriction.h"
#include "links/Auto_Discontinuous.h"
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/SysUtils.h"
#include "platform/system/UsbDriveFinder.h"
#include "platform/vcl/Dialogs.h"
#include "record/CPTclass.h"
#include "record/CalibrationTotals.h"
#include "record/CptStepWriters.h"
#include "record/MainAppFields.h"
#include "record/PPDTest.h"
#include "shell/CopyToMedia.h"
#include "shell/InfoAfterTestFrm.h"
#include "shell/ProgressFrm.h"
#include "shell/mainform.h"
#include "shell/worklog.h"
#include "views/BoreHoleView.h"
#include "views/ChartFrm.h"
#include "views/DailyReport.h"

#include <QProgressBar>

#include <utility>

namespace {

// Calls step with args when it is set; an unset step does nothing.
template<typename Step, typename... Args> void run(const Step &step, Args &&...args)
{
    if (step)
        step(std::forward<Args>(args)...);
}

// A result file that cannot be started is reported once; the sounding and its other files go on.
void writeZeroRowsFile(TCpt &ACpt, float PreDrill)
{
    RunStepWriter(ACpt, N_("MRV zero-row file"),
        [&] { formats::AddZeroLinesToOneFile(ACpt, static_cast<double>(PreDrill)); });
}

// A predrilled sounding's record begins with one zero sample per centimetre of the hole, which
// the GEF writer skips; they are raw zeros, so the zero corrections are off while they go in.
void addPredrillZeroSamples(TCpt &ACpt, float PreDrill)
{
    struct RestoreCorrections
    {
        TCpt &cpt;
        bool qc = cpt.Fqc_zero_correction, qst = cpt.FQst_zero_correction,
             fs = cpt.Ffs_zero_correction, u = cpt.Fu_zero_correction;
        ~RestoreCorrections()
        {
            cpt.Fqc_zero_correction = qc;
            cpt.FQst_zero_correction = qst;
            cpt.Ffs_zero_correction = fs;
            cpt.Fu_zero_correction = u;
        }
    } restore {ACpt};
    ACpt.Fqc_zero_correction = ACpt.FQst_zero_correction = false;
    ACpt.Ffs_zero_correction = ACpt.Fu_zero_correction = false;
    const QString zeroLine = QStringLiteral("0|0|0|0|0|0|0|0|");
    for (int row = TCpt::PreDrillZeroRows(PreDrill); row > 0; --row)
        ACpt.AddDigitiserLine(zeroLine, zeroLine, false, false, false, 12);
    if (ACpt.FOutputFileTypeSet.contains(TCPTFileType::MRV))
        writeZeroRowsFile(ACpt, PreDrill);
}

// The day's records never hold up the end of a sounding: a failure is shown and the chain goes
// on, so no line is written twice. The list and the report share the log folder: when the list
// failed, the report's failure at the same end is the same fault and is not shown again.
bool todayLogFailed = false;

bool dayRecordWritten(const std::function<void()> &Write, bool ShowFailure = true)
{
    const QString failure = worklog::DayRecordWriteFailure(Write);
    if (!failure.isEmpty() && ShowFailure)
        worklog::ShowDayRecordFailure(failure);
    return failure.isEmpty();
}

void writeCptInTodayLog()
{
    const TChartFrm *window = MainRunState->ActiveChartForm.data();
    if (window && window->ASounding)
        todayLogFailed =
            !dayRecordWritten([&] { worklog::WriteCptInTodayLog(*window->ASounding); });
}

void writeDailyReport(TCpt &ACpt)
{
    const bool shown = std::exchange(todayLogFailed, false);
    dayRecordWritten([&] { views::WriteDailyReport(ACpt); }, !shown);
}

void writePPDInToDayLog()
{
    if (const TPPDTest *test = MainRunState->CurrentPPD)
        dayRecordWritten([&] { worklog::WritePPDInToDayLog(*test); });
}

} // namespace

TSoundingSteps DefaultSoundingSteps()
{
    TSoundingSteps steps;
    steps.AddZeroLines = &addPredrillZeroSamples;
    // The zero-row file is guarded like a step: one that cannot be written is told once.
    steps.AddZeroLinesToOneFile = &writeZeroRowsFile;
    steps.WriteGEFFile = [](TCpt &ACpt, bool ShiftfsAllowed) {
        return WriteGEFFile(ACpt, ShiftfsAllowed);
    };
    // A failure raises, so the chain reports and retries the step; every file is written whole.
    steps.WritePPDGEFFiles = [](TCpt &ACpt) { formats::WritePPDGEFFiles(ACpt); };
    steps.WriteCptInTodayLog = &writeCptInTodayLog;
    steps.WriteDailyReport = &writeDailyReport;
    steps.WritePPDInToDayLog = &writePPDInToDayLog;
    // A cone file that cannot be written is reported by the writer; the chain goes on.
    steps.WriteTotalMetersAndZerValNewCalFile = [](TCpt &ACpt) {
        WriteTotalMetersAndZerValNewCalFile(ACpt);
    };
    // The form reads and keeps the settings' other stop criterion itself.
    steps.ShowInfoAfterTestForm = [](TCpt &ACpt, QString &) {
        if (InfoAfterTestForm)
            InfoAfterTestForm->askAfterTest(ACpt);
    };
    // The SMP module's steps are the main window's: it holds the module's object and port.
    steps.CreateSMPObjectNew = [](int Port, TCpt &ACpt) {
        return MainAppForm && MainAppForm->createSMPObjectForSounding(Port, ACpt);
    };
    steps.CloseSMPPort = [] {
        if (MainAppForm)
            MainAppForm->closeSMPPort();
    };
    steps.FreeSMPObject = [] {
        if (MainAppForm)
            MainAppForm->freeSMPObject();
    };
    steps.InitAutoDiscontinuous = &links::InitAutoDiscontinuous;
    steps.InitAutoDiscontinuousFric = &links::InitAutoDiscontinuousFric;
    steps.CreateExcelFile = [](TCpt &ACpt, const QString &FileName) {
        links::CreateExcelFile(ACpt, FileName);
    };
    steps.GetUSBLogicalDriveLetter = [] {
        QStringList drives;
        USBDrive.GetUSBLogicalDriveLetter(drives);
        return drives;
    };
    steps.ReadCalFilesFromUSBDrive = [](const QStringList &Drives) {
        if (MainAppForm)
            MainAppForm->ReadCalFilesFromUSBDrive(Drives);
    };
    // A plan that cannot be saved is reported once; the sounding still ends.
    steps.SetBoreholeMeasured = [](TBoreHole &Borehole, const QString &FileName,
                                    std::uint32_t Color, const QString &XMLFile) {
        auto *plan = qobject_cast<TBoreholeViewForm *>(Borehole.window());
        const QString error =
            plan ? plan->SetBoreholeMeasured(Borehole, FileName, Color, XMLFile) : QString();
        if (!error.isEmpty())
            vcl::MessageDlg(error, vcl::TMsgDlgType::mtError, {vcl::TMsgDlgBtn::mbOK});
    };
    steps.HideCalProgessDlg = [] {
        if (!CalProgessDlg)
            return;
        CalProgessDlg->hide();
        CalProgessDlg->ProgressBar1->setValue(0);
    };
    InstallCopyAndMailSteps(steps);
    return steps;
}

TSoundingSteps &SoundingSteps()
{
    static TSoundingSteps steps = DefaultSoundingSteps();
    return steps;
}

bool WriteGEFFile_Step(TCpt &ACpt, bool ShiftfsAllowed)
{
    const auto &step = SoundingSteps().WriteGEFFile;
    return step ? step(ACpt, ShiftfsAllowed) : true;
}

void WritePPDGEFFiles(TCpt &ACpt)
{
    run(SoundingSteps().WritePPDGEFFiles, ACpt);
}

void CreateExcelFile(TCpt &ACpt, const QString &FileName)
{
    run(SoundingSteps().CreateExcelFile, ACpt, FileName);
}

void WriteCptInTodayLog()
{
    run(SoundingSteps().WriteCptInTodayLog);
}

void WritePPDInToDayLog()
{
    run(SoundingSteps().WritePPDInToDayLog);
}

void WriteDailyReport(TCpt &ACpt)
{
    run(SoundingSteps().WriteDailyReport, ACpt);
}

void WriteTotalMetersAndZerValNewCalFile_Step(TCpt &ACpt)
{
    run(SoundingSteps().WriteTotalMetersAndZerValNewCalFile, ACpt);
}

void CopyToMediaCompressed(bool DeleteToday, TCpt &ACpt)
{
    run(SoundingSteps().CopyToMediaCompressed, DeleteToday, ACpt);
}

void CopyToMedia(bool DeleteToday, TCpt &ACpt)
{
    run(SoundingSteps().CopyToMedia, DeleteToday, ACpt);
}

void CopyToEMail(bool SendToday, const QString &JobNumber)
{
    run(SoundingSteps().CopyToEMail, SendToday, JobNumber);
}

void SetBoreholeMeasured(
    TBoreHole &Borehole, const QString &FileName, std::uint32_t Color, const QString &XMLFile)
{
    run(SoundingSteps().SetBoreholeMeasured, Borehole, FileName, Color, XMLFile);
}

void AddZeroLinesToOneFile(TCpt &ACpt, float PreDrill)
{
    run(SoundingSteps().AddZeroLinesToOneFile, ACpt, PreDrill);
}

void AddZeroLines(TCpt &ACpt, float PreDrill)
{
    run(SoundingSteps().AddZeroLines, ACpt, PreDrill);
}

void InitAutoDiscontinuous()
{
    run(SoundingSteps().InitAutoDiscontinuous);
}

void InitAutoDiscontinuousFric()
{
    run(SoundingSteps().InitAutoDiscontinuousFric);
}

bool CreateSMPObjectNew(int Port, TCpt &ACpt)
{
    const auto &step = SoundingSteps().CreateSMPObjectNew;
    // Without the module's unit there is no object to make.
    return step ? step(Port, ACpt) : false;
}

void CloseSMPPort()
{
    run(SoundingSteps().CloseSMPPort);
}

void FreeSMPObject()
{
    run(SoundingSteps().FreeSMPObject);
}

QStringList GetUSBLogicalDriveLetter()
{
    const auto &step = SoundingSteps().GetUSBLogicalDriveLetter;
    return step ? step() : QStringList();
}

void ReadCalFilesFromUSBDrive(const QStringList &Drives)
{
    run(SoundingSteps().ReadCalFilesFromUSBDrive, Drives);
}

void ShowInfoAfterTestForm(TCpt &ACpt, QString &OtherStopCriterion)
{
    run(SoundingSteps().ShowInfoAfterTestForm, ACpt, OtherStopCriterion);
}

void HideCalProgessDlg()
{
    run(SoundingSteps().HideCalProgessDlg);
}
