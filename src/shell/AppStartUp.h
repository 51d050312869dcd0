// Start-up and shut-down of the program: one copy at a time, the visual style, the long-lived
// forms in their order, and their release in reverse.
#pragma once

#include "record/ResultFiles.h"

#include <QString>

#include <memory>

class TCPTChartScaleDlg;
class TPPDsInCPTFileDlg;
class TCableProblemForm;
class TCalProgessDlg;
class TCopyProgessDlg;
class TConeStatisticsDialogForm;
class TDigitiserHiddenForm;
class TInfoAfterTestForm;
class TMainAppForm;
class TNoodStopForm;
class TOverwriteFileDlg;
class TSMPDataForm;
class TSMPValuesForm;
class TSettingsHambForm;
class TUsbDriveForm;

namespace sys {
class TSingleInstanceLock;
class TTerminationSignals;
} // namespace sys

// The name of the program's single-instance lock: a fixed GUID.
inline const QString SingleInstanceLockName =
    QStringLiteral("{B6F2E882-59AD-4AF0-81D7-36818D3C1839}");

// The application's title before the program sets its own: the program file's base name with
// its first letter in upper case and every letter after it in lower case ("Sondara").
QString DefaultApplicationTitle();

// Takes the lock. When that fails for any reason, shows "<title> is already running." in a
// message box without icon (with the default title, in the language of the settings) and returns
// false.
bool CheckSecondInstance(sys::TSingleInstanceLock &Lock);

// What a start refused because another copy runs ends with: a failure, so that whatever started
// the program can tell.
constexpr int SecondCopyExitStatus = 1;

// The program: the visual style, one copy at a time, the long-lived forms and the message loop.
// Returns the message loop's result, or SecondCopyExitStatus when another copy runs.
int RunProgram();

// Points the hooks of the floors below at the main window: the dissipation commands and the
// measuring window's dissipation page, the instrument library, the limit alarms' timer, the report
// of a failed step write, the SMP module's signals in the GEF file and the log of the sounding
// state's moves. RemoveMainWindowSeams takes them off again.
void InstallMainWindowSeams(TMainAppForm &Main);
void RemoveMainWindowSeams();

// The composition root: the forms that live as long as the program, created in their order and
// freed in reverse (the main window first, so that it shuts the sounding down while the others
// still exist), and every hook through which a lower floor reaches a higher one. While they exist,
// the end of the desktop session and the signals that ask the program to end close the main
// window as the crew's close does, without its question (TMainAppForm::EndSession).
class TLongLivedForms
{
public:
    // Creates the forms and points their globals at them; the main window gets the logger port.
    TLongLivedForms();
    ~TLongLivedForms();
    TLongLivedForms(const TLongLivedForms &) = delete;
    TLongLivedForms &operator=(const TLongLivedForms &) = delete;

    TMainAppForm &mainForm() { return *main; }

private:
    std::unique_ptr<TMainAppForm> main;
    std::unique_ptr<TDigitiserHiddenForm> digitiser;
    std::unique_ptr<TOverwriteFileDlg> overwriteFile;
    std::unique_ptr<TCPTChartScaleDlg> chartScale;
    std::unique_ptr<TPPDsInCPTFileDlg> ppdSelection;
    std::unique_ptr<TConeStatisticsDialogForm> coneStatistics;
    std::unique_ptr<TCalProgessDlg> calProgress;
    std::unique_ptr<TCopyProgessDlg> copyProgress;
    std::unique_ptr<TSMPValuesForm> smpValues;
    std::unique_ptr<TInfoAfterTestForm> infoAfterTest;
    std::unique_ptr<TSMPDataForm> smpData;
    std::unique_ptr<TUsbDriveForm> usbDrive;
    std::unique_ptr<TSettingsHambForm> settingsHamb;
    std::unique_ptr<TCableProblemForm> cableProblem;
    std::unique_ptr<TNoodStopForm> noodStop;
    // The result files in use before these forms; they come back after.
    TResultFileList previousResultFiles;
    std::unique_ptr<sys::TTerminationSignals> terminationSignals;
};
