// The main window: the MDI frame that holds the sounding windows, the commands and the settings,
// and the 500 ms tick that carries a sounding from logger detection to the end-of-sounding chain.
#pragma once

#include "links/DepthSensor.h"
#include "links/GpsReceiver.h"
#include "platform/gettext/gnugettext.h"
#include "platform/serial/ApdComPort.h"
#include "platform/vcl/Timer.h"
#include "record/MainAppFields.h"
#include "shell/MainProjects.h"
#include "shell/Settings.h"
#include "views/InstrumentsFrm.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMdiArea;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QToolButton;
class TBoreHole;
class TBoreholeViewForm;
class TChartFrm;
class TDissipationHost;
class TCpt;
class TDigitiserHiddenForm;
class TSMPObject;
struct TSMPMeasValues;
class TMountChangeNotifier;
namespace sys {
class TDeviceChangeWatcher;
}
namespace vcl {
class TKeyStateFilter;
}
class QFileDialog;

// How the sounding windows are arranged.
enum class TWindowShowState : std::uint8_t { wstCascade, wstTileVert, wstTileHori };

class TMainAppForm : public QMainWindow
{
    Q_OBJECT

public:
    // Builds the window and its components, then runs FormCreate: the settings fields and the run
    // state of this window become the ones the globals point at, until it is destroyed.
    explicit TMainAppForm(QWidget *parent = nullptr);
    ~TMainAppForm() override;

    // The caption: the program's translated title and its version.
    static QString captionText();

    // ---- What the floors below reach this window through (the composition root,
    // TLongLivedForms, installs it) ----
    // The dissipation commands' view of this window.
    TDissipationHost &dissipationView() { return *dissipationHost; }
    // The instrument library's view of this window.
    TInstrumentLibraryHost &instrumentLibraryView() { return *instrumentHost; }
    // Shows a sounding's failed file write beside the windows, without stopping acquisition.
    void ShowStepWriteFailure(const QString &Message);
    // Shut-down: the tick and the port events stop, the logger is told to stop when a push runs,
    // the result files are written when asked, every sounding window closes, the settings are
    // saved and the ports closed. Runs once; the destructor runs it when nothing did before.
    void shutDown(bool WriteResultFiles = false);

    // ---- Settings fields and run-time fields (the globals point here) ----
    TMainSettings Settings;
    TMainRunState RunState;

    TSoundingStates SoundingStates() const { return RunState.SoundingStates; }
    TCpt *CurrentCPT() const { return RunState.CurrentCPT; }

    // The measuring window (cleared by itself when the window is destroyed) and the open
    // sounding windows: the run state's, under the window's names.
    QPointer<TChartFrm> &ActiveChartForm = RunState.ActiveChartForm;
    QList<QPointer<TChartFrm>> &ChartFormList = RunState.ChartFormList;
    // Makes Form the measuring window (null: none) and its record the one the data code reads.
    void SetActiveChartForm(TChartFrm *Form);
    // The borehole of the plan chosen for this sounding; not owned.
    TBoreHole *CurrentBorehole = nullptr;
    // The borehole plan window, shown modally.
    TBoreholeViewForm *BoreholeViewForm = nullptr;
    // "View" on Window's info page: the plan in choose mode; a chosen position goes into the page
    // and becomes CurrentBorehole.
    void ViewBoreholes(TChartFrm &Window);

    QStringList USBDriveList;
    QStringList EmailFileList;
    // Skips the question whether the computer is connected to the internet before a mail.
    bool EMail_UseConnect = false;
    bool Appstarted = false;
    bool fsNeglectionValueEnable = false;
    bool FastLogMode = false;
    bool FastLogStart = false;
    bool OffshoreEnable = false;
    bool Usbcomactive = false;
    bool SendToday_log = false;
    bool SendFiles = false;
    // The GPS receiver's sentences and the position they gave.
    TGpsReceiver GpsReceiver;
    bool &GPRD_found = GpsReceiver.GPRD_found;
    int SMPDebugValue = 0;
    TWindowShowState WindowShowState = TWindowShowState::wstCascade;
    TLoggerCheckState LoggerCheckState = TLoggerCheckState::lcIdle;
    // The SMP module's object exists for the sounding being measured.
    bool SMPObjectActive = false;

    // The zero page's message once the push has ended: a msgid, which the sounding window shows
    // in the language in use.
    static constexpr const char *PressOkAfterPullingStr =
        N_("Make sure the cone / measuring head is unloaded when taking the zero-reading.");

    // ---- Translated message texts (InitStrings) ----
    QString Can_not_closeStr;
    QString DoYouReallyStr;
    QString ConePanelStr;
    QString CptPanelStr;
    QString PPDPanelStr;
    QString DepthStr;
    QString CPTFileStr;
    QString ProjectNumberPanelStr;
    QString ErrorReadMRVFileStr;
    QString CptIsFinishedStr;
    QString ChartFormLengthStr;
    QString NewCPTBtnStr;
    QString StopCPTBtnStr;
    QString StartPPDBtnStr;
    QString StopPPDBtnStr;
    QString NewCalibrationfileStr;
    QString InsertMediaInDriveStr;
    QString InsertMediaInDriveStr1;
    QString DiskFullStr;
    QString DiskFullStr1;
    QString AreYouSureDelStr;
    QString FileCopyErrorStr;
    void InitStrings();

    // ---- The day's files to the removable medium and by mail ----
    // The files of today's list, one by one, into the media folder; the list is emptied after
    // when EraseToday.
    void CopyToMedia(bool EraseToday, TCpt &ACpt);
    // The files of today's list in one archive beside the sounding's file, copied to the media
    // folder; the list is emptied after when EraseToday and the archive is there.
    void CopyToMediaCompressed(bool EraseToday, TCpt &ACpt);
    // The files of today's list and those left from an earlier mail, zipped as AFilename in the
    // job's folder and mailed; once sent, the list is emptied when EraseToday.
    void CopyToEMail(bool EraseToday, const QString &AFilename);
    // "Email" > "File...": mails the files the user picks.
    void EMailFilesMenuItemClick();

    // ---- Components ----
    QMdiArea *MdiArea = nullptr;
    QToolBar *MainToolBar = nullptr;
    QToolButton *StartcptToolButton = nullptr;
    QToolButton *stopcptToolButton = nullptr;
    QToolButton *startdissToolButton = nullptr;
    QToolButton *stopdissToolButton = nullptr;
    // "Disable alarm" where the crew reaches it during a push: the menu item's own action.
    QToolButton *AlarmDisableToolButton = nullptr;
    QToolButton *instrumentsToolButton = nullptr;
    QToolButton *projectsToolButton = nullptr;
    QToolButton *SettingsToolButton = nullptr;
    QToolButton *InformationToolButton = nullptr;
    // Hidden diagnostic panels.
    QLabel *ViewStatePanel = nullptr;
    QLabel *DigitizerstringdebugPanel = nullptr;
    QGroupBox *FastLoggingGroupBox = nullptr;
    QCheckBox *FastLOGGINgToggleSwitch = nullptr;

    // The full menu, and the empty one the window shows (the commands live on the tool bar).
    QMenuBar *MainMenu1 = nullptr;
    QMenuBar *LeegMainMenu = nullptr;
    QMenu *SoundingMenu = nullptr;
    QMenu *CalibrationMenu = nullptr;
    QMenu *WindowMenu = nullptr;
    QMenu *ExtraMenu = nullptr;
    QMenu *LanguageMenu = nullptr;
    QMenu *HelpMenu = nullptr;
    QAction *NewSoundingMenuItem = nullptr;
    QAction *StopMenuItem = nullptr;
    QAction *DisableAlarmValveMenuItem = nullptr;
    QAction *StartPPDMenuItem = nullptr;
    QAction *StopPPDMenuItem = nullptr;
    QAction *ExitMenuItem = nullptr;
    QAction *CAl_AddMenuItem = nullptr;
    QAction *CalChangeMenuItem = nullptr;
    QAction *CalViewMenuItem = nullptr;
    QAction *ReadFloppyMenuItem = nullptr;
    QAction *CalConeStatusMenuItem = nullptr;
    QAction *SMPViewSMPCommunication1 = nullptr;
    QAction *SettingsDlgMenuItem = nullptr;
    QAction *ViewSettingsMenuItem = nullptr;
    QAction *DigitiserCommMenuItem = nullptr;
    QAction *AboutMenuItem = nullptr;
    QAction *StopCPTAction = nullptr;
    QAction *CloseApplicationAction = nullptr;

    // The ports of the data logger, the SMP module, the GPS receiver and the depth sensor.
    serial::TApdComPort ApdDigitizerPort;
    serial::TApdComPort SMPPort;
    serial::TApdComPort ApdGPSComPort;
    serial::TApdComPort DepthSensorApdComPort;
    // Every port above with its component name, in the order shut-down closes them: the one list
    // that naming, shut-down and closing walk.
    std::array<std::pair<serial::TApdComPort *, const char *>, 4> serialPorts();

    vcl::TTimer MainTickTimer;
    vcl::TTimer AlarmVisibleTimer;
    vcl::TTimer SMPDebugTimer;

    // The settings' view of the ports.
    TSettingsPorts Ports();
    // Writes the settings file from this window's fields.
    void SaveSettingsFile();

    // ---- Start-up and shut-down ----
    void FormCreate();
    void FormShow();
    // Whether the window may close; asks while a sounding is measured, then shuts down.
    bool FormClose();
    // The desktop or the system ends the program (a logout, a shutdown, a termination signal):
    // the window closes as the crew's close closes it, without the question that nobody is there
    // to answer, and the program ends. A dialog or menu open at that moment is cancelled first.
    void EndSession();
    void ExitMenuItemClick();
    // "&Change settings...": the settings dialog, then the settings file is saved.
    void SettingsDlgMenuItemClick();

    // ---- The tick ----
    void MainTickTimerTimer();
    void HandleEnabledItems();

    // ---- Starting and ending a sounding ----
    void StartCptButtonClick();
    void InitCptInfo();
    void StartaNewSounding();
    void SoundDepthReached();
    void NewStopButtonClick();
    void CopyInfoToCurrentCpt();
    void SetMeasurinMRVthode(TCpt &ACpt);
    void SetOffsetCorrections(TCpt &ACpt);
    // The keys "S" and "D" by state (the application's shortcut event).
    void ApplicationEvents1ShortCut(int Key);
    void DisableAlarmValveMenuItemClick();
    void AlarmVisibleTimerTimer();
    // The dissipation commands of their own unit.
    void StartDissButtonClick();
    void StopDissButtonClick();

    // ---- SMP module ----
    // The module's link: the run state's, under the window's name.
    QPointer<TSMPObject> &ASMP = RunState.ASMP;
    void SMPPortTriggerAvail(serial::TApdComPort *CP, int Count);
    void SMPFirstData();
    void SMPdataEvent(TSMPObject &Sender, const TSMPMeasValues &SMPMeasValues);
    void SMPViewSMPCommunication1Click();
    // The module's steps of a sounding: its object for the record (false: none), closing its
    // port, freeing the object.
    bool createSMPObjectForSounding(int Port, TCpt &ACpt);
    void closeSMPPort();
    void freeSMPObject();

    // ---- Instrument library, calibration files from drives, cone statistics ----
    // Opens the instrument library modally, filled from the instruments folder.
    void InstrumentsButtonClick();
    void LoadInstrumentsForm(TInstrumentsForm &AInstrumentsForm);
    // Offers the calibration files of the drives in the drive window's list.
    void ReadCalFilesFromUSBDrive(const QStringList &Strings);
    // After the window was first shown, in sdIdle and sdInfo: the drives are searched again.
    void WMRefreshUSBDriveList();
    // A drive was mounted or unmounted.
    void MountsChanged();
    // Copies a calibration file chosen on any medium into the instruments folder.
    void ReadFloppyMenuItemClick();
    void CalConeStatusMenuItemClick();
    TMountChangeNotifier *MountChangeNotifier = nullptr;
    QFileDialog *ReadFloppyOpenDialog = nullptr;
    QFileDialog *CalFileOpenDialog = nullptr;

    // ---- Serial devices: the logger port's errors, GPS receiver, depth sensor, devices ----
    void ApdDigitizerPortTriggerLineError(serial::TApdComPort *CP, int Error, bool LineBreak);
    void ApdDigitizerPortTriggerStatus(serial::TApdComPort *CP);
    void ApdDigitizerPortTriggerModemStatus(serial::TApdComPort *CP);
    void ApdDigitizerPortPortClose(serial::TApdComPort *CP);
    // Reads the GPS sentences while the info page is open with the GPS in use.
    void ApdGPSComPortTriggerAvail(serial::TApdComPort *CP, int Count);
    // The hidden test button: the position of a built-in GGA sentence.
    void GGAtestButtonClick();
    void DepthSensorApdComPortTriggerAvail(serial::TApdComPort *CP, int Count);
    // A device arrived (0x8000) or went (0x8004): a serial adapter or a stick's volume. Told
    // during a sounding only; before the push it changes nothing.
    void WMDeviceChange(int EventCode);
    // The magnetometer charts' axes by the keys held down: "1" to "3" and the arrow keys.
    void ChartMovingScaling();
    bool GPSCommunicationActive = false;
    TDepthSensor DepthSensor;
    double &SensorHeight = DepthSensor.SensorHeight;
    // Re-entry guard of the depth sensor's handler.
    bool RecCommBusy = false;
    // Watches the device folder for serial adapters; tests point it at a folder of their own.
    sys::TDeviceChangeWatcher *DeviceChangeWatcher = nullptr;
    void WatchDeviceFolder(const QString &DeviceDir);

    // ---- Window, language, settings view and about commands of the menu ----
    QMenu *ZoomMenu = nullptr;
    QMenu *ZoomChartMenu = nullptr;
    QAction *Zoom5mMenuItem = nullptr;
    QAction *Zoom25mMenuItem = nullptr;
    QAction *Zoom50mMenuItem = nullptr;
    QAction *ZoomFitMenuItem = nullptr;
    QAction *ChartSettingsMenuItem = nullptr;
    QAction *ViewValuesMenuItem = nullptr;
    QAction *EnglishMenuItem = nullptr;
    QAction *NederlandsMenuItem = nullptr;
    QAction *DeutschMenuItem = nullptr;
    // "5 m", "25 m", "50 m": the depth window of every sounding window.
    void Zoom5mMenuItemClick();
    void Zoom25mMenuItemClick();
    void Zoom50mMenuItemClick();
    // "Fit" and "Chart settings...": the active sounding window, when there is one.
    void ZoomFitMenuItemClick();
    void ChartSettingsMenuItemClick();
    // Switches the program's language, retranslates this window and keeps the choice.
    void LanguageMenuItemClick(TLanguage ALanguage);
    // Starts the logger and stops it at once, so that it reports its settings.
    void ViewSettingsMenuItemClick();
    void AboutMenuItemClick();
    // The main window's commands that a sounding window's pop-up menu reaches.
    void ConnectWindowCommands(TChartFrm &Window);
    // Hidden diagnostic controls: the logger's lines, and buttons to clear them, to stop the
    // logger and to ask whether Bluetooth is on.
    QWidget *DiagnosticsPanel = nullptr;
    QPlainTextEdit *CommMemo = nullptr;
    QPushButton *ClearButton = nullptr;
    QPushButton *StopCommButton = nullptr;
    QPushButton *BluetoothButton = nullptr;
    void ClearButtonClick();
    void StopCommButtonClick();
    void BluetoothButtonClick();

    // ---- Projects: the projects pop-up, stored files opened into windows, arranging them ----
    QMenu *ProjectsPopupMenu = nullptr;
    QAction *OpencptPopupmenuitem = nullptr;
    QAction *ChartPpdOpenMenuItem = nullptr;
    QAction *ViewBoorplanMenuItem = nullptr;
    QMenu *EmailMenuItem = nullptr;
    QAction *EmailFileMenuItem = nullptr;
    QAction *CascadePopupMenuItem = nullptr;
    QAction *TileVerticalPopupMenuItem = nullptr;
    QAction *TileHorizontalPopupMenuItem = nullptr;
    QAction *CloseAllMenuItem = nullptr;
    QAction *ClosePopUpMenuitem = nullptr;
    // "Open", "Open Chart" and "Preview CPT", in the sounding menu.
    QAction *OpenAction = nullptr;
    QAction *OpenCptChartAction = nullptr;
    QAction *PlotCptAction = nullptr;
    QFileDialog *CptOpenDialog = nullptr;
    QFileDialog *ProjectFileOpenDialog = nullptr;
    QFileDialog *PPD_Vista_FileOpenDialog = nullptr;
    TStoredFileReaders StoredFileReaders = TStoredFileReaders::Program();
    void projectsToolButtonClick();
    void projectsToolButtonMouseMove();
    void projectsToolButtonMouseLeave();
    void ProjectsPopupMenuPopup();
    // "Open cpt": the chosen files, each in a window of its own, until one cannot be read.
    void ProjectsButtonClick();
    // "Open" and "Open Chart": the same without the Mervo log reader and the window's set-up.
    void ChartCptOpenMenItemClick();
    // "Open diss": dissipation tests of stored files, each in a window of its own.
    void ChartPpdOpenMenuItemClick();
    void ViewBoorplanMenuItemClick();
    void CloseAllMenuItemClick();
    void ClosePopUpMenuitemClick();
    // "Preview CPT": reads a chosen file into a window and frees it again; says when it cannot.
    void PrintPreviewMenuItemClick();
    // Opens one stored sounding in a new window; false (after the message) when it cannot.
    bool OpenCptFile(const QString &Filename);
    void SetFileFilter(QFileDialog *Dialog);
    void SetPPDFileFilter(QFileDialog *Dialog);
    // Arranges the sounding windows by WindowShowState; the second sets it first.
    void ArrangeWindows();
    void SetWindowShowState(TWindowShowState State);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createComponents();
    void createMenus();
    void createToolBar();
    // The menu items and buttons of the window, language, settings view and about commands.
    void createMenuCommands();
    void createDiagnosticControls();
    // The projects pop-up, its commands and dialogs, and the window commands that call them.
    void createProjectsCommands();
    // Start-up: the projects folder exists and the open dialog starts in it.
    void checkProjectsFolder();
    // A window with FileName read into it by the readers, not yet shown; null, after the
    // message, when no reader recognised the file or it is damaged.
    TChartFrm *readIntoNewWindow(const QString &FileName, bool WithMervoLog, bool StoredSetUp);
    // Puts a window with its file in the work area and the list of sounding windows.
    void showStoredWindow(TChartFrm *Window, const QString &FileName);
    // Opens one file of "Open diss" in a window of its own; false ends the command.
    bool openDissipationFile(const QString &FileName);
    // Checks the language item of the language in use, and only that one.
    void checkLanguageItem();
    // The active MDI window when it is one of the listed sounding windows.
    TChartFrm *activeListedChartForm() const;

    // The logger link that start-up made; raises when there is none, which the tick reports as
    // the failure of its step.
    static TDigitiserHiddenForm &logger();
    // State actions of the tick; false means "leave the tick" (no HandleEnabledItems).
    bool runStateAction();
    // "Mainloop error! ", the state's description and the failure's reason, one box at a time. A
    // step of the end chain is told once: it is retried on every tick without a box.
    void reportMainLoopError(TSoundingStates State, const QString &Reason = QString());
    // Tells the crew that the end-chain step that failed worked after all.
    void reportChainStepDone(TSoundingStates State);
    void checkCalFileAndUsbDrives();
    // The states whose action works on the measuring window's record, and what the tick does
    // when that window is gone: back to rest.
    static bool needsMeasuringWindow(TSoundingStates State);
    void restWithoutMeasuringWindow();
    // The action of each state, in the order of a sounding.
    void closeLoggerPortAtRest();
    void checkIfThereIsDataNow();
    void checkBaudrate115200();
    void checkBaudrate9600();
    void detectAt(int Baud);
    bool dataLineArrived(bool At9600);
    void openZeroValuesPage();
    void pressZeroReadingInFastCycle();
    bool zeroCalStart();
    bool zeroCalSeabedStart();
    bool zeroCalSeabedEnd();
    void showCurrentTimeInInfoGrid();
    void acceptEndZeroReading();
    void infoAfter();
    // The end chain, one step per tick.
    bool stopHardwareAtEnd();
    void saveDataAtEndGEF();
    void saveDataAtEndMRV();
    void saveDataAtEndQLX();
    void writeCptInTodayLogStep();
    void writeDailyReportStep();
    void writeCalibrationTotalsStep();
    void saveSettingsStep();
    void saveDataAtEndMVO();
    void saveDataAtEnd();
    void endOfSounding();
    // Whether the measuring window's record holds measurements whose result files are not
    // written yet.
    bool resultFilesPending() const;
    // Ending the program mid-sounding: the result files are written from what was measured, as
    // the end chain writes them, without the end zero reading and the after-test form.
    void writeResultFilesBeforeExit();
    // The common start of the zero-reading states (steps 3.2): dialog hidden, buttons enabled.
    void zeroReadingAccepted();
    void positionConeMessage();
    // Shows page 6 for a module-only record, else page 0.
    void showMeasuringPage();
    // The standard the sounding is pushed to, as the settings name it for its cone's family.
    QString soundingStandard(const TCpt &Sounding) const;
    // The info grids of the measuring window when recording starts, but for the standard's cell,
    // which the window's sounding texts write.
    void showInfoGrids(TChartFrm &Window);
    // The end steps shared by the land and offshore stops.
    void endSteps();
    // Whether a key press may act as a command key: no text field has the focus, no modal dialog.
    static bool commandKeyAllowed();

    class DissipationHost;
    void createDissipationHost();
    // The instrument library's view of this window, the drive watch and the calibration commands.
    class InstrumentHost;
    void createInstrumentLibrary();
    std::unique_ptr<TInstrumentLibraryHost> instrumentHost;
    void createBoreholeViewForm();
    void loadBorePlanAtStart();
    // The stored sounding of a measured position, chosen in the plan window.
    void openBoreholeFile(const QString &FileName);
    // The ports' handlers, the key state and the device watch.
    void installSerialDevices();
    void showGpsInfo(const TGpsInfoUpdate &Update);
    vcl::TKeyStateFilter *keyStateFilter = nullptr;
    std::unique_ptr<TDissipationHost> dissipationHost;

    TMainSettings *previousSettings = nullptr;
    TMainRunState *previousRunState = nullptr;
    std::unique_ptr<TCpt> currentCpt;
    // The tick's failure message is open: the tick does nothing until it is closed.
    bool mainLoopErrorActive = false;
    // The end-chain step whose failure the crew was told of, while it is retried.
    std::optional<TSoundingStates> failedChainStep;
    bool infoAfterFormActive = false;
    bool shutDownDone = false;
    // The session ends: the window closes without asking.
    bool sessionEnding = false;
    // Closes the window for the session's end once no dialog or menu waits for an answer.
    void closeForSessionEnd();
};

extern TMainAppForm *MainAppForm;
