#include "ResetGlobals.h"

#include "formats/GefRoutines.h"
#include "formats/MRVLogFile.h"
#include "formats/MervoLogImage.h"
#include "links/Auto_DiscFriction.h"
#include "links/Auto_Discontinuous.h"
#include "links/CableCheck.h"
#include "links/LinkPeers.h"
#include "links/alarm.h"
#include "platform/gettext/gnugettext.h"
#include "platform/mail/SmtpSend.h"
#include "platform/rtl/FileWrites.h"
#include "platform/rtl/SysUtils.h"
#include "platform/serial/ComPortDevice.h"
#include "platform/system/Beep.h"
#include "platform/system/UsbDriveFinder.h"
#include "platform/vcl/Dialogs.h"
#include "record/AppStrings.h"
#include "record/CPTUtilRouts.h"
#include "record/CptStepWriters.h"
#include "record/CptTypes.h"
#include "record/DigitiserLine.h"
#include "record/DigitiserRoutines.h"
#include "record/MainAppFields.h"
#include "record/NoodStop.h"
#include "record/PPDTest.h"
#include "record/ResultFiles.h"
#include "record/SettingsChanged.h"
#include "record/SignalCalc.h"
#include "shell/CopyProgressFrm.h"
#include "shell/DissipationControl.h"
#include "shell/EndChainSteps.h"
#include "shell/InfoAfterTestFrm.h"
#include "shell/OverwriteFileFrm.h"
#include "shell/ProgressFrm.h"
#include "shell/SettingsHambForm.h"
#include "shell/mainform.h"
#include "views/ChartScaleDlg.h"
#include "views/ChartScaleVars.h"
#include "views/ConeStatisticsDlg.h"
#include "views/DigitiserHiddenFrm.h"
#include "views/Hardware_CheckForm.h"
#include "views/InstrumentsFrm.h"
#include "views/SMPDataFrm.h"
#include "views/SMPValuesFrm.h"
#include "views/SelectMinVlaPPD.h"
#include "views/UsbDriveFrm.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

#include <functional>
#include <vector>

namespace {

// Puts one global or seam back.
using Restore = std::function<void()>;

// Puts back what Global holds now.
template<typename T> Restore kept(T &Global)
{
    return [&Global, start = Global] { Global = start; };
}

// Keeps what each of Globals holds now, to put it back on every reset.
template<typename... T> void keep(std::vector<Restore> &Restores, T &...Globals)
{
    (Restores.push_back(kept(Globals)), ...);
}

// Run-time library, dialogs, ports, drives, catalogues and mail. The clock, the dialog handler,
// the user folders and the system's serial ports are set by TestMain for each test.
void keepPlatform(std::vector<Restore> &Restores)
{
    keep(Restores, USBDrive);
    Restores.push_back([] {
        rtl::SetDiskRoom({});
        vcl::SetNobodyToAnswer(false);
        sys::SetBeepSink({});
        sys::ResetBeepCount();
        serial::SetComPortDeviceFactory({});
        mail::SetTestCaFile({});
        mail::SetTestImplicitTlsPort(0);
        mail::SetTestStallTimeoutMs(0);
    });
    Restores.push_back(
        [format = rtl::UserFormatSettings()] { rtl::SetUserFormatSettings(format); });
    // The program's look, which start-up sets: only a test that changed it pays for setting it
    // back.
    Restores.push_back([style = QApplication::style()->name(), palette = QApplication::palette()] {
        if (QApplication::style()->name() != style)
            QApplication::setStyle(style);
        if (QApplication::palette() != palette)
            QApplication::setPalette(palette);
    });
    Restores.push_back(
        [root = gnugettext::CatalogueRoot(), language = gnugettext::CurrentLanguage()] {
            gnugettext::SetCatalogueRoot(root);
            // Loading a catalogue is the costly part: only a test that changed it pays for it.
            if (gnugettext::CurrentLanguage() != language)
                gnugettext::UseLanguage(language);
        });
}

// The sounding record, its settings and run state, calibration and the record's windows.
void keepRecord(std::vector<Restore> &Restores)
{
    keep(Restores, MainSettings, *MainSettings, MainRunState, *MainRunState, DigitiserLine);
    keep(Restores, CountsTo_mV, qcCountsToUse, fsCountsFirstCm, qcCountsArray, fsCountsArray);
    keep(Restores, PreDrillPositiveStr, GroundLevelValueStr, ConefileNameStr, FileAlreadyExistsStr,
        WarningStr, ConeFileNamePath, ModuleFileNamePath, TestNumberStr, ProjectNumberStr,
        RefLevOwnreferencelevelStr, RefLevLowLowWaterSpringStr, RefLevNAPStr, RefLevOstendLevelStr,
        RefLevTAWStr, RefLevNormalNullStr, CoorOwnCoorStr, CoorGeoCoorSysStr, CoorSPCSStr,
        CoorRDStr, CoorUTM_3NStr, CoorUTM_9NStr, CoorBelBesselStr, CoorGaussGrugerStr);
    keep(Restores, PPDChartPoint());
    // No test program registers result files before its tests: each test leaves none.
    Restores.push_back([] { ResultFiles().clear(); });
    keep(Restores, NoodStopForm, InstrumentLibraryHost, UsbDriveForm, ConeStatisticsDialogForm);
    Restores.push_back([] {
        SetStepWriteFailureReport(nullptr);
        SetSoundingStateObserver(nullptr);
    });
    Restores.push_back([] { SetSettingsChangedHook(nullptr); });
    TCalibrationFileReader reader = SetCalibrationFileReader({});
    SetCalibrationFileReader(reader);
    Restores.push_back([reader] { SetCalibrationFileReader(reader); });
}

// The logger link, alarms, the stroke-wise cones and the links' windows.
void keepLinks(std::vector<Restore> &Restores)
{
    keep(Restores, qc_alarm, fs_alarm, pp_alarm, incl_alarm, qt_alarm, qst_alarm, qt_Hydr_alarm,
        Temperature_alarm, AlarmTickCount, AlarmActive, AlarmOutlets);
    keep(Restores, DiscAutoStates, MeasDiscStarted, DataBlockCount, DiscAutoFricStates,
        MeasDiscStartedFric, DataBlockCountFric);
    keep(Restores, SetCableProblemWarningVisible, DigitiserHiddenForm, CableProblemForm,
        SMPDataForm, SMPValuesForm);
    Restores.push_back([] { SetLinkPeers(nullptr); });
}

// The file formats' texts and hooks.
void keepFormats(std::vector<Restore> &Restores)
{
    keep(Restores, lengthStr, qcStr, fsStr, u1Str, u2Str, u3Str, RfStr, TemperatureStr,
        TemperatureECStr, QstStr, QtStr, Qt_Hydr_Str, i_resStr, i_xStr, i_yStr, timeGEFStr,
        conductivityStr, GroundLevelStr, ClientStr, NameProjectStr, NameLocationStr,
        ConeTypeSerialStr, StandardStr, HorRefLevelStr, ISO22476klasse1Str, AppliesStandardStr,
        ISO22476_12Str, PenetraEquipStr, YesAnchoringStr, NoAnchoringStr, AreaQuotientStr,
        AreaQuotientSleeveStr, DistanceTipSleeveStr);
    keep(Restores, AfterTestStopCriterion, *AfterTestStopCriterion, WriteAutoDiscDataPartGEF,
        WriteAutoDiscFricDataPartGEF, AddSMPSignals, MervoZeroTexts());
}

// The chart scales and the sounding windows' dialogs.
void keepViews(std::vector<Restore> &Restores)
{
    keep(Restores, FS_qc_var, MS_qc_var, FS_fs_var, MS_fs_var, FS_pp_var, MS_pp_var, FS_Rf_var,
        MS_Rf_var, FS_Qt_var, MS_Qt_var, FS_Qst_var, MS_Qst_var, FS_inc_var, MS_inc_var,
        FS_Temp_var, MS_Temp_var, MS_FFD1_var, FS_FFD1_var, MS_FFD2_var, FS_FFD2_var, MS_aux_var,
        FS_aux_var, MS_Er_ave_var, FS_Er_ave_var, MS_conducave_var, FS_conducave_var);
    keep(Restores, PPDsInCPTFileDlg, CPTChartScaleDlg);
}

// The main window, its dialogs and the steps of a sounding.
void keepShell(std::vector<Restore> &Restores)
{
    keep(Restores, MainAppForm, InfoAfterTestForm, OverwriteFileDlg, CopyProgessDlg, CalProgessDlg,
        SettingsHambForm, SoundingSteps());
    Restores.push_back([] { SetDissipationHost(nullptr); });
}

std::vector<Restore> startingGlobals()
{
    std::vector<Restore> restores;
    keepPlatform(restores);
    keepRecord(restores);
    keepLinks(restores);
    keepFormats(restores);
    keepViews(restores);
    keepShell(restores);
    return restores;
}

} // namespace

void resetGlobals()
{
    static const std::vector<Restore> restores = startingGlobals();
    for (const Restore &restore : restores)
        restore();
    // Where the writer left a Mervo log: the next test's log is read afresh.
    formats::ForgetMervoLogImage();
}
