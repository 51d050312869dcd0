/*
 * Builds the main window, starts it up and takes it down again. The constructor points the
 * settings and run-state globals at its own fields, creates the components and ends with
 * FormCreate, which sets the language, the sounding record and the stored settings. A close by the
 * crew or by the end of the session passes through closeEvent and FormClose to shutDown, which
 * stops timers and port handlers before it writes files, closes the sounding windows, frees the
 * record and closes the ports. That order matters, because the earlier steps still need what the
 * later ones release.
 */
#include "shell/mainform.h"

#include "formats/GefRoutines.h"
#include "links/LoggerCommands.h"
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Exceptions.h"
#include "platform/system/UserFolders.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Named.h"
#include "record/AppStrings.h"
#include "record/CPTclass.h"
#include "record/MySysUtils.h"
#include "shell/DissipationControl.h"
#include "shell/SettingsHambForm.h"
#include "shell/ShellLog.h"
#include "shell/worklog.h"
#include "views/ChartFrm.h"
#include "views/DigitiserHiddenFrm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using vcl::named;

// The constructor leaves this pointer alone; the destructor clears it when it points at the window
// being destroyed.
TMainAppForm *MainAppForm = nullptr;

TMainAppForm::TMainAppForm(QWidget *parent)
    : QMainWindow(parent)
    , previousSettings(MainSettings)
    , previousRunState(MainRunState)
{
    setObjectName(QStringLiteral("MainAppForm"));
    // The globals move to this window's fields before any component is built, so code that reads
    // them during construction meets this window's values. The earlier pointers were kept in the
    // initialiser list for the destructor.
    MainSettings = &Settings;
    MainRunState = &RunState;
    createComponents();
    createDissipationHost();
    createInstrumentLibrary();
    installSerialDevices();
    // Comes last because it uses what the steps above made: the menus it shows and translates, and
    // the ports it hands to ReadSettings.
    FormCreate();
}

TMainAppForm::~TMainAppForm()
{
    // Runs before the globals go back, while they still point at this window's fields. After a
    // normal close it returns at once; otherwise it cleans up here without writing result files.
    shutDown();
    if (MainAppForm == this)
        MainAppForm = nullptr;
    MainSettings = previousSettings;
    MainRunState = previousRunState;
}

void TMainAppForm::ShowStepWriteFailure(const QString &Message)
{
    // A modal box would hold up the tick and the logger's lines until the crew answers it.
    vcl::ShowMessageBeside(
        this, Message, vcl::TMsgDlgType::mtWarning, QStringLiteral("StepWriteFailureMessage"));
}

QString TMainAppForm::captionText()
{
    // The version is appended outside the translated text, so a new version number needs no new
    // translation.
    return _("Sondara - Data Acquisition Software for Cone Penetration Testing") +
        QStringLiteral(" V0.86");
}

void TMainAppForm::createComponents()
{
    MdiArea = named(new QMdiArea(this), "MdiArea");
    setCentralWidget(MdiArea);

    // The ports are members, yet they get a parent. Members are destroyed before the base class
    // deletes its children, and a QObject leaves its parent's list as it goes, so no port is
    // deleted twice.
    for (auto [port, name] : serialPorts()) {
        port->setObjectName(QLatin1String(name));
        port->setParent(this);
    }
    ApdDigitizerPort.SetBaud(9600);
    SMPPort.SetBaud(1200);
    SMPPort.SetDataBits(7);
    SMPPort.OnTriggerAvail = [this](serial::TApdComPort *CP, int Count) {
        SMPPortTriggerAvail(CP, Count);
    };
    DepthSensorApdComPort.SetBaud(57600);

    for (auto [timer, name] : {std::pair {&MainTickTimer, "MainTickTimer"},
             std::pair {&AlarmVisibleTimer, "AlarmVisibleTimer"},
             std::pair {&SMPDebugTimer, "SMPDebugTimer"}}) {
        timer->setObjectName(QLatin1String(name));
        timer->setParent(this);
    }
    MainTickTimer.SetInterval(500);
    MainTickTimer.OnTimer = [this] { MainTickTimerTimer(); };
    AlarmVisibleTimer.SetEnabled(false);
    AlarmVisibleTimer.SetInterval(3000);
    AlarmVisibleTimer.OnTimer = [this] { AlarmVisibleTimerTimer(); };
    SMPDebugTimer.SetEnabled(false);
    SMPDebugTimer.SetInterval(1000);

    // The menus come before the tool bar, because the alarm button takes DisableAlarmValveMenuItem
    // as its default action.
    createMenus();
    createToolBar();
    createMenuCommands();
    createProjectsCommands();
}

void TMainAppForm::createMenus()
{
    MainMenu1 = named(new QMenuBar(this), "MainMenu1");
    LeegMainMenu = named(new QMenuBar(this), "LeegMainMenu");
    LeegMainMenu->hide();

    // Makes an action owned by the window and adds it to the menu. The menu merely refers to it,
    // so the same action can also serve a tool button.
    auto item = [this](QMenu *menu, const char *name, const char *caption) {
        auto *action = named(new QAction(QString::fromUtf8(caption), this), name);
        menu->addAction(action);
        return action;
    };

    SoundingMenu = named(MainMenu1->addMenu(QStringLiteral("&CPT")), "SoundingMenu");
    NewSoundingMenuItem = item(SoundingMenu, "NewSoundingMenuItem", "&New CPT");
    StopMenuItem = item(SoundingMenu, "StopMenuItem", "&Stop CPT");
    SoundingMenu->addSeparator();
    StartPPDMenuItem = item(SoundingMenu, "StartPPDMenuItem", "S&tart PPD test");
    StopPPDMenuItem = item(SoundingMenu, "StopPPDMenuItem", "St&op PPD test");
    DisableAlarmValveMenuItem = item(SoundingMenu, "DisableAlarmValveMenuItem", "Disable alarm");
    DisableAlarmValveMenuItem->setCheckable(true);
    SoundingMenu->addSeparator();
    ExitMenuItem = item(SoundingMenu, "ExitMenuItem", "Exit");

    // A start caption: InitStrings replaces it with the translated "&Calibration", as it replaces
    // the title of ExtraMenu.
    CalibrationMenu = named(MainMenu1->addMenu(QStringLiteral("&t3")), "CalibrationMenu");
    QMenu *addMenu = CalibrationMenu->addMenu(QStringLiteral("&Add"));
    CAl_AddMenuItem = item(addMenu, "CAl_AddMenuItem", "&Extended format...");
    CalChangeMenuItem = item(CalibrationMenu, "CalChangeMenuItem", "&Change...");
    QMenu *viewMenu = CalibrationMenu->addMenu(QStringLiteral("&View"));
    CalViewMenuItem = item(viewMenu, "CalViewMenuItem", "Extended View...");
    ReadFloppyMenuItem =
        item(CalibrationMenu, "ReadFloppyMenuItem", "&Load calibration from media...");
    CalConeStatusMenuItem = item(CalibrationMenu, "CalConeStatusMenuItem", "C&one statistics...");
    SMPViewSMPCommunication1 =
        item(CalibrationMenu, "SMPViewSMPCommunication1", "View SMP communication...");

    WindowMenu = named(MainMenu1->addMenu(QStringLiteral("&Window")), "WindowMenu");
    item(WindowMenu, "CascadeMenuItem", "&Cascade");
    item(WindowMenu, "TileVerticallyMenuItem", "Tile &vertically");
    item(WindowMenu, "TileHorizontallyMenuItem", "Tile &horizontally");

    ExtraMenu = named(MainMenu1->addMenu(QStringLiteral("&Extra")), "ExtraMenu");
    SettingsDlgMenuItem = item(ExtraMenu, "SettingsDlgMenuItem", "&Change settings...");
    ViewSettingsMenuItem = item(ExtraMenu, "ViewSettingsMenuItem", "&View settings...");
    DigitiserCommMenuItem = item(ExtraMenu, "DigitiserCommMenuItem", "Digitiser communication...");

    LanguageMenu = named(MainMenu1->addMenu(QStringLiteral("&Language")), "LanguageMenu");
    item(LanguageMenu, "EnglishMenuItem", "&English");
    item(LanguageMenu, "NederlandsMenuItem", "&Nederlands");
    item(LanguageMenu, "DeutschMenuItem", "&Deutsch");

    HelpMenu = named(MainMenu1->addMenu(QStringLiteral("&Help")), "HelpMenu");
    AboutMenuItem = item(HelpMenu, "AboutMenuItem", "&About...");

    StopCPTAction = named(new QAction(QStringLiteral("Stop CPT"), this), "StopCPTAction");
    CloseApplicationAction =
        named(new QAction(QStringLiteral("Exit"), this), "CloseApplicationAction");

    // Menu items, separate actions and tool buttons share their handlers, so a sounding starts or
    // stops along the same path wherever the command was given.
    connect(NewSoundingMenuItem, &QAction::triggered, this, &TMainAppForm::StartCptButtonClick);
    connect(StopMenuItem, &QAction::triggered, this, &TMainAppForm::NewStopButtonClick);
    connect(StopCPTAction, &QAction::triggered, this, &TMainAppForm::NewStopButtonClick);
    connect(DisableAlarmValveMenuItem, &QAction::triggered, this,
        &TMainAppForm::DisableAlarmValveMenuItemClick);
    connect(ExitMenuItem, &QAction::triggered, this, &TMainAppForm::ExitMenuItemClick);
    connect(SMPViewSMPCommunication1, &QAction::triggered, this,
        &TMainAppForm::SMPViewSMPCommunication1Click);
    connect(
        SettingsDlgMenuItem, &QAction::triggered, this, &TMainAppForm::SettingsDlgMenuItemClick);
    connect(CloseApplicationAction, &QAction::triggered, this, &TMainAppForm::ExitMenuItemClick);
    // "S&tart PPD test" and "St&op PPD test" have a handler that does nothing; only their states
    // are managed.
}

void TMainAppForm::createToolBar()
{
    MainToolBar = named(new QToolBar(this), "MainToolBar");
    MainToolBar->setMovable(false);
    addToolBar(Qt::TopToolBarArea, MainToolBar);

    auto button = [this](const char *name, const char *caption) {
        auto *toolButton = named(new QToolButton(MainToolBar), name);
        toolButton->setText(QString::fromUtf8(caption));
        toolButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
        MainToolBar->addWidget(toolButton);
        return toolButton;
    };
    StartcptToolButton = button("StartcptToolButton", "Start CPT");
    stopcptToolButton = button("stopcptToolButton", "Stop CPT");
    startdissToolButton = button("startdissToolButton", "Start diss.");
    stopdissToolButton = button("stopdissToolButton", "Stop diss.");
    // The alarm override follows the menu item: enabled, checked and translated with it.
    AlarmDisableToolButton = button("AlarmDisableToolButton", "Disable alarm");
    AlarmDisableToolButton->setDefaultAction(DisableAlarmValveMenuItem);
    MainToolBar->addSeparator();
    instrumentsToolButton = button("instrumentsToolButton", "Instruments");
    projectsToolButton = button("projectsToolButton", "Projects");
    SettingsToolButton = button("SettingsToolButton", "Settings");
    InformationToolButton = button("InformationToolButton", "Information");

    FastLoggingGroupBox = named(new QGroupBox(MainToolBar), "FastLoggingGroupBox");
    FastLoggingGroupBox->setTitle(QStringLiteral("Fast logging"));
    FastLOGGINgToggleSwitch = named(new QCheckBox(FastLoggingGroupBox), "FastLOGGINgToggleSwitch");
    auto *fastLayout = new QHBoxLayout(FastLoggingGroupBox);
    fastLayout->addWidget(FastLOGGINgToggleSwitch);
    MainToolBar->addWidget(FastLoggingGroupBox);
    // Shown by no state; clicking it does nothing.
    FastLoggingGroupBox->setVisible(false);

    ViewStatePanel = named(new QLabel(MainToolBar), "ViewStatePanel");
    DigitizerstringdebugPanel = named(new QLabel(MainToolBar), "DigitizerstringdebugPanel");
    // Diagnostic panels: hidden unless shown for diagnosis.
    MainToolBar->addWidget(ViewStatePanel)->setVisible(false);
    // A tool bar shows its widgets through their actions, so the panel is hidden by way of the
    // action that addWidget returns.
    MainToolBar->addWidget(DigitizerstringdebugPanel)->setVisible(false);

    connect(StartcptToolButton, &QToolButton::clicked, this, &TMainAppForm::StartCptButtonClick);
    connect(stopcptToolButton, &QToolButton::clicked, this, &TMainAppForm::NewStopButtonClick);
    connect(startdissToolButton, &QToolButton::clicked, this, &TMainAppForm::StartDissButtonClick);
    connect(stopdissToolButton, &QToolButton::clicked, this, &TMainAppForm::StopDissButtonClick);
    connect(
        SettingsToolButton, &QToolButton::clicked, this, &TMainAppForm::SettingsDlgMenuItemClick);
}

void TMainAppForm::InitStrings()
{
    // These members hold the text in the language in use at this moment. After a change of
    // language InitStrings has to run again, or the old texts stay.
    Can_not_closeStr =
        _("You are about to stop the CPT testing procedure. Are you sure you want to stop? Yes/No");
    DoYouReallyStr = Can_not_closeStr;
    ConePanelStr = _("Cone:");
    CptPanelStr = _("CPT:");
    PPDPanelStr = _("PPD:");
    DepthStr = _("Depth:");
    CPTFileStr = _("CPT file");
    ProjectNumberPanelStr = _("Project number:");
    ErrorReadMRVFileStr = _("Unknown file type.");
    CptIsFinishedStr = _("Cpt is finished.");
    ChartFormLengthStr = _("Sounding length [m]");
    NewCPTBtnStr = _("New F2");
    StopCPTBtnStr = _("Stop F3");
    StartPPDBtnStr = _("Start PPD F4");
    StopPPDBtnStr = _("Stop PPD F5");
    NewCalibrationfileStr = _("This is a new Calibration file:");
    InsertMediaInDriveStr = _("Insert USB Stick or connect an external hard disk.");
    InsertMediaInDriveStr1 = _("Press <OK> when ready.");
    DiskFullStr1 = InsertMediaInDriveStr1;
    DiskFullStr = _("Media full:  Insert new media");
    // The projects folder keeps its one name ("Projects/") whatever the language, so that a
    // language change never moves the crew's soundings.
    AreYouSureDelStr = _("Are you sure you want to delete:");
    RunState.CanNotFindHeaderFileStr = _("Can not find the MRV header file");
    FileCopyErrorStr = _("File not copied");
    CalibrationMenu->setTitle(_("&Calibration"));
    ExtraMenu->setTitle(_("&Settings"));
}

std::array<std::pair<serial::TApdComPort *, const char *>, 4> TMainAppForm::serialPorts()
{
    return {{{&SMPPort, "SMPPort"}, {&ApdDigitizerPort, "ApdDigitizerPort"},
        {&ApdGPSComPort, "ApdGPSComPort"}, {&DepthSensorApdComPort, "DepthSensorApdComPort"}}};
}

TSettingsPorts TMainAppForm::Ports()
{
    // The SMP module's port is not among the ports handed to the settings.
    return {&ApdDigitizerPort, &ApdGPSComPort, &DepthSensorApdComPort};
}

void TMainAppForm::SaveSettingsFile()
{
    // Once shut down, the settings are saved already.
    if (currentCpt)
        SaveSettings(Settings, *currentCpt, Ports());
}

void TMainAppForm::SetActiveChartForm(TChartFrm *Form)
{
    // ActiveChartForm is a reference to the run state's field, so this sets both. Window and
    // record pointer change together here; setting one alone would leave the data code reading
    // another sounding's record.
    ActiveChartForm = Form;
    // The window clears the record pointer itself when it closes or goes.
    RunState.ActiveChartFormSounding = Form ? Form->ASounding.get() : nullptr;
}

void TMainAppForm::FormCreate()
{
    CurrentBorehole = nullptr;
    FastLogMode = false;
    FastLogStart = false;
    fsNeglectionValueEnable = false;
    Appstarted = false;
    // Every command of the main window is reachable from its menu, not from the tool bar only.
    setMenuBar(MainMenu1);
    Settings.SpecialeModuleShiftValue = 36;
    SMPDebugValue = 0;
    OffshoreEnable = false;
    Settings.SMPType = TSMPType::SMP_one_ring;
    Usbcomactive = false;
    WindowShowState = TWindowShowState::wstCascade;
    RunState.MoveSoundingState(TSoundingStates::sdIdle);
    LoggerCheckState = TLoggerCheckState::lcIdle;
    SetActiveChartForm(nullptr);
    // The record has to exist before ReadSettings, which takes it by reference. SaveSettingsFile
    // also uses its presence as the sign that the window has not been shut down.
    currentCpt = std::make_unique<TCpt>();
    RunState.CurrentCPT = currentCpt.get();

    RunState.RootDir = GetMyDocsAndSettingsLocationAndMake(QString());

    // The language is read ahead of the other settings, so that components and message texts are
    // already translated when the remaining start-up steps run. UseLanguage must precede
    // InitStrings, which looks its texts up in the chosen language.
    ReadLanguageSetting(Settings);
    gnugettext::UseLanguage(GetLanguageStr(Settings.LanguageGlobal));
    gnugettext::TranslateComponent(this);
    InitStrings();
    checkLanguageItem();

    ReadSettings(Settings, *currentCpt, RunState, Ports());
    checkProjectsFolder();

    RunState.MoveSoundingState(TSoundingStates::sdIdle);
    RunState.ZeroCheckActive = false;
    EmailFileList.clear();
    SendToday_log = false;
    SendFiles = false;
    createBoreholeViewForm();

    // Translates once more, now that the steps since the first translation have run.
    gnugettext::RetranslateComponent(this);
    setWindowTitle(captionText());
    HandleEnabledItems();
}

void TMainAppForm::FormShow()
{
    // Read before Appstarted is set. A window that is hidden and shown again refreshes its strings
    // but does not load the borehole plan or report broken-off soundings a second time.
    const bool firstShow = !Appstarted;
    Appstarted = true;
    RunState.USBDriveCheckOneTime = true;
    InitCptStrings();
    if (firstShow) {
        loadBorePlanAtStart();
        worklog::TellOfBrokenOffSoundings();
    }
}

void TMainAppForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A spontaneous show event comes from the window system, for example when a minimised window
    // is restored; it must not repeat the start-up work.
    if (!event->spontaneous())
        FormShow();
}

bool TMainAppForm::FormClose()
{
    // The question is asked just when a sounding is being measured and the session is not ending.
    // In other cases the window closes without it.
    if (!sessionEnding && ActiveChartForm && ActiveChartForm->ActiveCPT()) {
        QString question = Can_not_closeStr;
        if (resultFilesPending())
            question += QStringLiteral("\n\n") +
                _("What was measured is written to the result files before the program ends.");
        // Any result other than Yes, a dismissed box included, keeps the window open, and nothing
        // has been shut down yet.
        if (vcl::MessageDlg(question, vcl::TMsgDlgType::mtWarning,
                {vcl::TMsgDlgBtn::mbYes, vcl::TMsgDlgBtn::mbNo}) != vcl::mrYes)
            return false;
    }
    shutDown(true);
    return true;
}

void TMainAppForm::closeEvent(QCloseEvent *event)
{
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

void TMainAppForm::ExitMenuItemClick()
{
    close();
}

void TMainAppForm::EndSession()
{
    // A second request, such as another termination signal, must not start a second chain of
    // retries.
    if (sessionEnding)
        return;
    // Set before the window closes, because FormClose reads it to leave out its question.
    sessionEnding = true;
    // A failed write told in a box while the files are written would hold the program until the
    // system kills it: such a box goes to the log.
    vcl::SetNobodyToAnswer(true);
    closeForSessionEnd();
}

void TMainAppForm::closeForSessionEnd()
{
    // A dialog or a menu runs an event loop of its own, and whatever opened it goes on once it
    // returns: each is cancelled, and the window closes when the last of them has returned.
    QWidget *open = QApplication::activeModalWidget();
    // A menu is looked for when no modal dialog is open; a dialog is cancelled before it.
    if (!open)
        open = QApplication::activePopupWidget();
    // Level 1 is the main event loop. With a message box over a dialog the level is 3: one call
    // rejects the box, a later one the dialog, and the window closes once level 1 is reached. A
    // nested loop without a dialog or menu is simply waited for.
    if (open || QThread::currentThread()->loopLevel() > 1) {
        if (auto *dialog = qobject_cast<QDialog *>(open))
            dialog->reject();
        else if (open)
            open->close();
        constexpr int RetryMs = 50;
        // Returning to the event loop lets the cancelled dialog's caller finish; closing the
        // window from here would take down objects that caller may still use.
        QTimer::singleShot(RetryMs, this, &TMainAppForm::closeForSessionEnd);
        return;
    }
    // Goes through closeEvent and FormClose, which now shuts down without asking.
    close();
    // A window beside this one must not keep the program running.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void TMainAppForm::SettingsDlgMenuItemClick()
{
    if (SettingsHambForm)
        SettingsHambForm->Execute();
    // Saves whether the dialog was accepted or cancelled, and also when there is no dialog.
    SaveSettingsFile();
}

void TMainAppForm::shutDown(bool WriteResultFiles)
{
    if (shutDownDone)
        return;
    // Set before the work starts, so a call that arrives during shut-down, or the destructor's
    // call afterwards, returns at once instead of freeing things twice.
    shutDownDone = true;
    // Nothing may act on the sounding while it is taken down.
    MainTickTimer.SetEnabled(false);
    AlarmVisibleTimer.SetEnabled(false);
    // Relies on the order of TSoundingStates: the states from sdStarted up to and including
    // sdDepthReached count as a running push. It is worked out now, before the later steps drop
    // the measuring window.
    const bool pushRunning = ActiveChartForm &&
        (RunState.SoundingStates >= TSoundingStates::sdStarted &&
            RunState.SoundingStates <= TSoundingStates::sdDepthReached);
    // The handlers call into this window, so bytes arriving from here on must not reach a record
    // that is about to be freed. The ports themselves stay open for the stop command below.
    for (auto [port, name] : serialPorts())
        port->OnTriggerAvail = nullptr;
    ApdDigitizerPort.OnTriggerLineError = nullptr;
    ApdDigitizerPort.OnTriggerStatus = nullptr;
    if (pushRunning && ApdDigitizerPort.Open())
        SendString(QStringLiteral("Q"));
    // The measuring window and its record must still exist here; both are gone further down.
    if (WriteResultFiles)
        writeResultFilesBeforeExit();

    // Has to come before currentCpt is reset, since SaveSettingsFile does nothing without a
    // record.
    SaveSettingsFile();

    // The measuring window may be missing from the list; adding it lets the loop below close and
    // free it as well.
    if (ActiveChartForm && !ChartFormList.contains(ActiveChartForm))
        ChartFormList.append(ActiveChartForm);
    ChartFormList.removeAll(QPointer<TChartFrm>());
    while (!ChartFormList.isEmpty()) {
        // Taken off the list first, so the loop gets shorter even if closing a window changes the
        // list. The QPointer turns null when its window is destroyed.
        QPointer<TChartFrm> form = ChartFormList.takeFirst();
        if (!form)
            continue;
        // The window stops counting as measuring before it closes. If close() already destroys it,
        // the pointer is null and the delete does nothing.
        form->SetActiveCPT(false);
        form->close();
        delete form.data();
        ChartFormList.removeAll(QPointer<TChartFrm>());
    }
    SetActiveChartForm(nullptr);
    // Cleared before the record is freed, so that nothing reaches a deleted record through the run
    // state.
    RunState.CurrentCPT = nullptr;
    if (currentCpt)
        currentCpt->ClearSignalList();
    currentCpt.reset();

    // Ports close last, because the stop command and the saving of the settings above still use
    // them.
    for (auto [port, name] : serialPorts()) {
        // The try stands inside the loop, so one port that fails to close does not keep the others
        // open. It also holds the exception back from the destructor, where one that escaped would
        // end the program.
        try {
            port->SetOpen(false);
        } catch (...) {
            // The program ends all the same; the system closes what is left open.
            qCWarning(lcShell).noquote()
                << "A port did not close at the end:" << rtl::CaughtExceptionText();
        }
    }
    EmailFileList.clear();
}
