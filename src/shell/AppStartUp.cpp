#include "shell/AppStartUp.h"

#include "formats/GefRoutines.h"
#include "formats/MRVLogFile.h"
#include "formats/ResultFileRegister.h"
#include "links/SMPRoutines.h"
#include "links/ZeroDriftRoutines.h"
#include "links/alarm.h"
#include "platform/gettext/gnugettext.h"
#include "platform/system/SingleInstance.h"
#include "platform/system/TerminationSignals.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Styles.h"
#include "record/AppStrings.h"
#include "record/CalDevice.h"
#include "record/CptStepWriters.h"
#include "record/MainAppFields.h"
#include "record/NoodStop.h"
#include "record/SettingsChanged.h"
#include "shell/CopyProgressFrm.h"
#include "shell/DissipationControl.h"
#include "shell/InfoAfterTestFrm.h"
#include "shell/OverwriteFileFrm.h"
#include "shell/ProgressFrm.h"
#include "shell/Settings.h"
#include "shell/SettingsHambForm.h"
#include "shell/ShellLog.h"
#include "shell/mainform.h"
#include "views/ChartFrm.h"
#include "views/ChartScaleDlg.h"
#include "views/ConeStatisticsDlg.h"
#include "views/DigitiserHiddenFrm.h"
#include "views/DissipationCharts.h"
#include "views/Hardware_CheckForm.h"
#include "views/InstrumentsFrm.h"
#include "views/NoodStopFrm.h"
#include "views/SMPDataFrm.h"
#include "views/SMPValuesFrm.h"
#include "views/SelectMinVlaPPD.h"
#include "views/UsbDriveFrm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSessionManager>

QString DefaultApplicationTitle()
{
    const QString base = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (base.isEmpty())
        return base;
    return base.left(1).toUpper() + base.mid(1).toLower();
}

bool CheckSecondInstance(sys::TSingleInstanceLock &Lock)
{
    if (Lock.TryLock())
        return true;
    // No window exists yet, so nothing has chosen the language: the box says it in the crew's.
    TMainSettings settings;
    ReadLanguageSetting(settings);
    gnugettext::UseLanguage(settings.LanguageStr);
    vcl::MessageBox(nullptr, DefaultApplicationTitle() + _(" is already running."),
        DefaultApplicationTitle(), vcl::MB_OK);
    return false;
}

void InstallMainWindowSeams(TMainAppForm &Main)
{
    SetDissipationHost(&Main.dissipationView());
    // Live dissipation points go to the measuring window's dissipation page.
    InstallPPDChartPoint([](TChartFrm &Window) { return Window.PPDPage; });
    InstrumentLibraryHost = &Main.instrumentLibraryView();
    // The limit alarms start the alarm timer of the main window.
    AlarmOutlets.StartAlarmVisibleTimer = [&Main] { Main.AlarmVisibleTimer.SetEnabled(true); };
    SetStepWriteFailureReport(
        [&Main](const QString &Message) { Main.ShowStepWriteFailure(Message); });
    // The GEF writer takes the SMP module's signals from the object of the main window.
    AddSMPSignals = [](TCpt &ACpt) { SMP_Routines::AddSMPSignals(ACpt, MainRunState->ASMP); };
    // Every move of the sounding's state, whichever floor made it, goes into the log.
    SetSoundingStateObserver([](TSoundingStates From, TSoundingStates To) {
        qCInfo(lcShell).noquote() << "Sounding state:" << SoundingStateName(From) << "->"
                                  << SoundingStateName(To);
    });
    SetSettingsChangedHook([&Main] { Main.SaveSettingsFile(); });
}

void RemoveMainWindowSeams()
{
    SetDissipationHost(nullptr);
    InstallPPDChartPoint(nullptr);
    InstrumentLibraryHost = nullptr;
    AlarmOutlets.StartAlarmVisibleTimer = nullptr;
    SetStepWriteFailureReport(nullptr);
    AddSMPSignals = nullptr;
    SetSoundingStateObserver(nullptr);
    SetSettingsChangedHook(nullptr);
}

int RunProgram()
{
    // First, so that even the box of a second copy has the program's look.
    vcl::TStyleManager::TrySetStyle(QStringLiteral("Sky"));
    sys::TSingleInstanceLock lock(SingleInstanceLockName);
    if (!CheckSecondInstance(lock))
        return SecondCopyExitStatus;

    // Only the name: a display name would be appended to every window's caption.
    QApplication::setApplicationName(QStringLiteral("Sondara"));

    int result = 0;
    {
        TLongLivedForms forms;
        forms.mainForm().showMaximized();
        result = QApplication::exec();
    }
    lock.Unlock();
    return result;
}

TLongLivedForms::TLongLivedForms()
    : previousResultFiles(std::move(ResultFiles()))
{
    RegisterResultFiles(ResultFiles());
    MervoZeroTexts() = {
        &CalcSignalZeroBeforeTest, &CalcSignalZeroAfterTest, &CalcSignalZeroDriftDuringTest};
    main = std::make_unique<TMainAppForm>();
    MainAppForm = main.get();
    InstallMainWindowSeams(*main);
    digitiser = std::make_unique<TDigitiserHiddenForm>();
    DigitiserHiddenForm = digitiser.get();
    digitiser->InstallHooks();
    digitiser->AttachPort(&main->ApdDigitizerPort);
    overwriteFile = std::make_unique<TOverwriteFileDlg>();
    OverwriteFileDlg = overwriteFile.get();
    chartScale = std::make_unique<TCPTChartScaleDlg>();
    CPTChartScaleDlg = chartScale.get();
    ppdSelection = std::make_unique<TPPDsInCPTFileDlg>();
    PPDsInCPTFileDlg = ppdSelection.get();
    coneStatistics = std::make_unique<TConeStatisticsDialogForm>();
    ConeStatisticsDialogForm = coneStatistics.get();
    calProgress = std::make_unique<TCalProgessDlg>();
    CalProgessDlg = calProgress.get();
    copyProgress = std::make_unique<TCopyProgessDlg>();
    CopyProgessDlg = copyProgress.get();
    smpValues = std::make_unique<TSMPValuesForm>();
    SMPValuesForm = smpValues.get();
    infoAfterTest = std::make_unique<TInfoAfterTestForm>();
    InfoAfterTestForm = infoAfterTest.get();
    usbDrive = std::make_unique<TUsbDriveForm>();
    UsbDriveForm = usbDrive.get();
    settingsHamb = std::make_unique<TSettingsHambForm>();
    SettingsHambForm = settingsHamb.get();
    smpData = std::make_unique<TSMPDataForm>();
    SMPDataForm = smpData.get();
    cableProblem = std::make_unique<TCableProblemForm>();
    CableProblemForm = cableProblem.get();
    ConnectCableProblemWarning(CableProblemForm);
    noodStop = std::make_unique<TNoodStopForm>();
    NoodStopForm = noodStop.get();
    // The settings loaded the calibration in use before this window existed: warn now.
    if (const TCalDevice *device = main->RunState.ACalDevice.get())
        CheckCalbrationDate(device);

    // A shutdown or a logout ends the program as closing its window would, the sounding included.
    terminationSignals = std::make_unique<sys::TTerminationSignals>();
    QObject::connect(terminationSignals.get(), &sys::TTerminationSignals::terminationRequested,
        main.get(), &TMainAppForm::EndSession);
#ifndef QT_NO_SESSIONMANAGER
    // The desktop asks for the program's data before its session ends; it waits for the answer.
    QObject::connect(
        qGuiApp, &QGuiApplication::commitDataRequest, main.get(),
        [window = main.get()](QSessionManager &) { window->EndSession(); }, Qt::DirectConnection);
#endif
}

TLongLivedForms::~TLongLivedForms()
{
    terminationSignals.reset();
    // The main window shuts the sounding down while its hooks and the logger form still exist.
    main->shutDown();
    RemoveMainWindowSeams();
    main.reset();
    NoodStopForm = nullptr;
    noodStop.reset();
    ConnectCableProblemWarning(nullptr);
    CableProblemForm = nullptr;
    cableProblem.reset();
    SMPDataForm = nullptr;
    smpData.reset();
    SettingsHambForm = nullptr;
    settingsHamb.reset();
    UsbDriveForm = nullptr;
    usbDrive.reset();
    InfoAfterTestForm = nullptr;
    infoAfterTest.reset();
    SMPValuesForm = nullptr;
    smpValues.reset();
    CopyProgessDlg = nullptr;
    copyProgress.reset();
    CalProgessDlg = nullptr;
    calProgress.reset();
    ConeStatisticsDialogForm = nullptr;
    coneStatistics.reset();
    PPDsInCPTFileDlg = nullptr;
    ppdSelection.reset();
    CPTChartScaleDlg = nullptr;
    chartScale.reset();
    OverwriteFileDlg = nullptr;
    overwriteFile.reset();
    digitiser->AttachPort(nullptr);
    digitiser.reset();
    MervoZeroTexts() = {};
    ResultFiles() = std::move(previousResultFiles);
}
