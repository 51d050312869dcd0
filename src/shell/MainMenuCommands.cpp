// The main window's menu commands that are not file commands: the zoom of the sounding windows,
// the chart scale dialog, the language switch, the logger's settings view and the about box.
#include "links/LoggerCommands.h"
#include "platform/gettext/gnugettext.h"
#include "platform/serial/ApdComPort.h"
#include "platform/system/BluetoothAdapter.h"
#include "platform/vcl/Dialogs.h"
#include "record/AppStrings.h"
#include "record/SettingsChanged.h"
#include "shell/Settings.h"
#include "shell/SplashFrm.h"
#include "shell/mainform.h"
#include "views/ChartFrm.h"
#include "views/ChartScaleDlg.h"
#include "views/DigitiserHiddenFrm.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The menu owns the new action, so the returned pointer is good for as long as the menu lives. The
// object name is not shown to the user; findChild looks actions up by it.
QAction *namedItem(QMenu *Menu, const char *Name, const char *Caption)
{
    QAction *action = Menu->addAction(QString::fromUtf8(Caption));
    action->setObjectName(QLatin1String(Name));
    return action;
}

// The same depth window on every sounding window, as each window's own pop-up sets it.
void setIntervalOfAll(const QList<QPointer<TChartFrm>> &Windows, void (TChartFrm::*SetInterval)())
{
    // A QPointer turns null once its window is destroyed, so the list may hold empty entries and
    // each one is tested before the call.
    for (const QPointer<TChartFrm> &window : Windows)
        if (window)
            (window->*SetInterval)();
}

} // namespace

// Builds on what the form already has: WindowMenu, ViewSettingsMenuItem, AboutMenuItem and
// InformationToolButton must exist before this runs, and so must the three language items, as
// children of the form under exactly the names looked up below.
void TMainAppForm::createMenuCommands()
{
    WindowMenu->addSeparator();
    ZoomMenu = WindowMenu->addMenu(QStringLiteral("&Zoom"));
    ZoomMenu->setObjectName(QStringLiteral("ZoomMenu"));
    ZoomChartMenu = ZoomMenu->addMenu(QStringLiteral("Chart"));
    ZoomChartMenu->setObjectName(QStringLiteral("ZoomChartMenu"));
    Zoom5mMenuItem = namedItem(ZoomChartMenu, "Zoom5mMenuItem", "5 m");
    Zoom25mMenuItem = namedItem(ZoomChartMenu, "Zoom25mMenuItem", "25 m");
    Zoom50mMenuItem = namedItem(ZoomChartMenu, "Zoom50mMenuItem", "50 m");
    ZoomFitMenuItem = namedItem(ZoomChartMenu, "ZoomFitMenuItem", "Fit");
    ChartSettingsMenuItem = namedItem(ZoomChartMenu, "ChartSettingsMenuItem", "Chart settings...");
    ViewValuesMenuItem = namedItem(WindowMenu, "ViewValuesMenuItem", "View values");
    ViewValuesMenuItem->setCheckable(true);

    connect(Zoom5mMenuItem, &QAction::triggered, this, &TMainAppForm::Zoom5mMenuItemClick);
    connect(Zoom25mMenuItem, &QAction::triggered, this, &TMainAppForm::Zoom25mMenuItemClick);
    connect(Zoom50mMenuItem, &QAction::triggered, this, &TMainAppForm::Zoom50mMenuItemClick);
    connect(ZoomFitMenuItem, &QAction::triggered, this, &TMainAppForm::ZoomFitMenuItemClick);
    connect(ChartSettingsMenuItem, &QAction::triggered, this,
        &TMainAppForm::ChartSettingsMenuItemClick);

    EnglishMenuItem = findChild<QAction *>(QStringLiteral("EnglishMenuItem"));
    NederlandsMenuItem = findChild<QAction *>(QStringLiteral("NederlandsMenuItem"));
    DeutschMenuItem = findChild<QAction *>(QStringLiteral("DeutschMenuItem"));
    for (auto [item, language] :
        {std::pair {EnglishMenuItem, TLanguage::en}, std::pair {NederlandsMenuItem, TLanguage::nl},
            std::pair {DeutschMenuItem, TLanguage::de}}) {
        // Qt flips the tick of a checkable item by itself before it emits triggered, so choosing
        // the language already in use would clear its tick. LanguageMenuItemClick therefore ends
        // by setting all three ticks again through checkLanguageItem.
        item->setCheckable(true);
        // The language is copied into the lambda, since the loop variable is gone by the time the
        // item is chosen.
        connect(item, &QAction::triggered, this,
            [this, language = language] { LanguageMenuItemClick(language); });
    }

    connect(
        ViewSettingsMenuItem, &QAction::triggered, this, &TMainAppForm::ViewSettingsMenuItemClick);
    connect(AboutMenuItem, &QAction::triggered, this, &TMainAppForm::AboutMenuItemClick);
    connect(InformationToolButton, &QToolButton::clicked, this, &TMainAppForm::AboutMenuItemClick);
    createDiagnosticControls();
}

void TMainAppForm::createDiagnosticControls()
{
    // The form owns the panel, and the panel owns the memo, the buttons and the layout, so they
    // all go with the form and hiding the panel hides them together.
    DiagnosticsPanel = new QWidget(this);
    DiagnosticsPanel->setObjectName(QStringLiteral("DiagnosticsPanel"));
    CommMemo = new QPlainTextEdit(DiagnosticsPanel);
    CommMemo->setObjectName(QStringLiteral("CommMemo"));
    CommMemo->setReadOnly(true);
    auto button = [this](const char *Name, const char *Caption) {
        auto *pushButton = new QPushButton(QString::fromUtf8(Caption), DiagnosticsPanel);
        pushButton->setObjectName(QLatin1String(Name));
        return pushButton;
    };
    ClearButton = button("ClearButton", "Clear");
    StopCommButton = button("StopCommButton", "Stop comm.");
    BluetoothButton = button("BluetoothButton", "Bluetooth");
    auto *layout = new QVBoxLayout(DiagnosticsPanel);
    for (QWidget *widget : {static_cast<QWidget *>(CommMemo), static_cast<QWidget *>(ClearButton),
             static_cast<QWidget *>(StopCommButton), static_cast<QWidget *>(BluetoothButton)})
        layout->addWidget(widget);
    // Only for diagnosis: never shown in normal use. Not on the tool bar, where a hidden item
    // is a disabled one too.
    DiagnosticsPanel->hide();

    connect(ClearButton, &QPushButton::clicked, this, &TMainAppForm::ClearButtonClick);
    connect(StopCommButton, &QPushButton::clicked, this, &TMainAppForm::StopCommButtonClick);
    connect(BluetoothButton, &QPushButton::clicked, this, &TMainAppForm::BluetoothButtonClick);
}

void TMainAppForm::ClearButtonClick()
{
    CommMemo->clear();
}

void TMainAppForm::StopCommButtonClick()
{
    if (DigitiserHiddenForm)
        DigitiserHiddenForm->StopCommunication();
}

void TMainAppForm::BluetoothButtonClick()
{
    vcl::ShowMessage(
        IsBluetoothLEAdapterEnabled() ? _("Bluetooth is enabled.") : _("Bluetooth is disabled."));
}

// Called for each new window before it is put in the MDI area. The callbacks are kept in the
// window itself, so the captured reference to it cannot outlive it; those that capture the main
// form need that form to be alive when they run.
void TMainAppForm::ConnectWindowCommands(TChartFrm &Window)
{
    // The dialog pointer is tested when the command is chosen, not here, so the dialog may be
    // created after the window.
    Window.OnChartSettings = [&Window] {
        if (CPTChartScaleDlg)
            CPTChartScaleDlg->Execute(&Window);
    };
    Window.OnCloseAll = [this] { CloseAllMenuItemClick(); };
    Window.OnTileHorizontal = [this] { SetWindowShowState(TWindowShowState::wstTileHori); };
    Window.OnTileVertical = [this] { SetWindowShowState(TWindowShowState::wstTileVert); };
}

TChartFrm *TMainAppForm::activeListedChartForm() const
{
    // The current sub-window stays current while another program has the focus.
    const QMdiSubWindow *frame = MdiArea->currentSubWindow();
    // Gives null in three cases: no sub-window is current, its widget is not a TChartFrm, or the
    // window is not in ChartFormList. The last holds for a window from openDissipationFile, which
    // is in the MDI area but never enters the list.
    auto *window = frame ? qobject_cast<TChartFrm *>(frame->widget()) : nullptr;
    return window && ChartFormList.contains(window) ? window : nullptr;
}

// The fixed depths go to every listed window, whichever one is current; dissipation windows are
// not in the list and keep their scale.
void TMainAppForm::Zoom5mMenuItemClick()
{
    setIntervalOfAll(ChartFormList, &TChartFrm::Set5mInterval);
}

void TMainAppForm::Zoom25mMenuItemClick()
{
    setIntervalOfAll(ChartFormList, &TChartFrm::Set25mInterval);
}

void TMainAppForm::Zoom50mMenuItemClick()
{
    setIntervalOfAll(ChartFormList, &TChartFrm::Set50mInterval);
}

// Unlike the fixed depths, the fit is applied to the current sounding window alone, and nothing
// happens when there is none.
void TMainAppForm::ZoomFitMenuItemClick()
{
    if (TChartFrm *window = activeListedChartForm())
        window->SetFitInterval();
}

void TMainAppForm::ChartSettingsMenuItemClick()
{
    if (TChartFrm *window = activeListedChartForm(); window && CPTChartScaleDlg)
        CPTChartScaleDlg->Execute(window);
}

// All three items are compared with the same setting, so at most one gets the tick: with nl the
// results are false, true, false.
void TMainAppForm::checkLanguageItem()
{
    EnglishMenuItem->setChecked(Settings.LanguageGlobal == TLanguage::en);
    NederlandsMenuItem->setChecked(Settings.LanguageGlobal == TLanguage::nl);
    DeutschMenuItem->setChecked(Settings.LanguageGlobal == TLanguage::de);
}

// The order matters: both settings come first because UseLanguage takes LanguageStr and
// checkLanguageItem reads LanguageGlobal, and UseLanguage precedes the steps that fetch texts
// again, which would otherwise still find the old language.
void TMainAppForm::LanguageMenuItemClick(TLanguage ALanguage)
{
    Settings.LanguageGlobal = ALanguage;
    Settings.LanguageStr = GetLanguageStr(ALanguage);
    gnugettext::UseLanguage(Settings.LanguageStr);
    // The names of the reference levels and coordinate systems that the windows compare with.
    InitCptStrings();
    // Every window, also one made once and shown again later, not only this one.
    gnugettext::RetranslateWindows();
    // The title holds the version beside its text, so the walk leaves it to the program.
    setWindowTitle(captionText());
    InitStrings();
    checkLanguageItem();
    update();
    // Comes last, when both language settings already hold the new choice.
    SettingsChanged();
}

void TMainAppForm::ViewSettingsMenuItemClick()
{
    // The state is sdCommCheck while the port is tried and the logger commands are given.
    RunState.MoveSoundingState(TSoundingStates::sdCommCheck);
    // A closed or missing logger port has nothing to report: no message for it here.
    if (DigitiserHiddenForm && ApdDigitizerPort.Open()) {
        DigitiserHiddenForm->DigitiserStart100or50ms();
        DigitiserHiddenForm->StopCommunication();
    }
    // Reached whether or not the port opened. The state from before the command is not remembered:
    // it ends at sdIdle.
    RunState.MoveSoundingState(TSoundingStates::sdIdle);
}

void TMainAppForm::AboutMenuItemClick()
{
    TStartupScreen::ShowAboutBox(this);
}
