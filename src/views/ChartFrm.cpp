// The sounding window as a whole: creation, showing, closing, layout, page switching, the popup
// menu, the small controls of the Cone page and the link peers of the measuring window.
#include "views/ChartFrm.h"

#include "formats/GEF_Import.h"
#include "formats/MRVLogFile_Import.h"
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Named.h"
#include "record/AppStrings.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/MainAppFields.h"
#include "views/AnalogMeter.h"
#include "views/ChartFrmParts.h"
#include "views/CompassUnit.h"
#include "views/DepthChartsGefTarget.h"
#include "views/DigitiserHiddenFrm.h"
#include "views/DissipationCharts.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using vcl::named;

namespace {

// Page widths are worked out as fractions of the space at hand, and Qt geometry takes whole
// pixels, so such products pass through here. The value is narrowed to int, which leaves ample
// room for pixel sizes.
int roundInt(double Value)
{
    return static_cast<int>(rtl::Round(Value));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The pore-pressure switch

TToggleSwitch::TToggleSwitch(QWidget *parent)
    : QCheckBox(parent)
{
    // A new check box is unchecked and emits no signal for it, so the first text is written by
    // hand; later ones come from showState.
    setText(QStringLiteral("Off"));
    // Qt emits toggled for each change of state, by the user or through SetOn, so OnClick runs for
    // both. The text is renewed first, so the handler finds the switch already showing its new
    // state.
    connect(this, &QCheckBox::toggled, this, [this] {
        showState();
        if (OnClick)
            OnClick();
    });
}

void TToggleSwitch::showState()
{
    // The switch shows its state beside it.
    setText(isChecked() ? _("On") : _("Off"));
}

void TToggleSwitch::changeEvent(QEvent *Event)
{
    // The text was stored already translated, so a language change has to write it again from the
    // current state.
    QCheckBox::changeEvent(Event);
    if (Event->type() == QEvent::LanguageChange)
        showState();
}

bool TToggleSwitch::IsOn() const
{
    return isChecked();
}

void TToggleSwitch::SetOn(bool On)
{
    // Setting the state the switch already has emits nothing, so OnClick stays quiet; a real
    // change runs it just as a click would.
    setChecked(On);
}

// ---------------------------------------------------------------------------------------------
// Creation

TChartFrm::TChartFrm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ChartFrm"));
    // An accepted close deletes the window later, from the event loop. Between closeEvent and the
    // destructor the window therefore still exists without its sounding, and methods that may run
    // then must allow for a null ASounding.
    setAttribute(Qt::WA_DeleteOnClose);

    // The timers are stopped before they get intervals and handlers, so none can tick while the
    // controls its handler touches are still to be built.
    for (vcl::TTimer *timer : {&StoreMaxTimer, &SMPCommLedTimer,
             &sdCheckbautrate115200Timeout_Timer, &sdCheckbautrate9600Timeout_Timer,
             &StopCommDelayTimer, &GetFullscaleCountsTimeoutTimer})
        timer->SetEnabled(false);
    StoreMaxTimer.setObjectName(QStringLiteral("StoreMaxTimer"));
    // This is how long a click on "Save current" keeps SimulationMode on: 0.7 s, after which the
    // handler puts everything back.
    StoreMaxTimer.SetInterval(700);
    StoreMaxTimer.OnTimer = [this] { StoreMaxTimerTimer(); };
    SMPCommLedTimer.setObjectName(QStringLiteral("SMPCommLedTimer"));
    SMPCommLedTimer.SetInterval(300);
    SMPCommLedTimer.OnTimer = [this] { SMPCommLedTimerTimer(); };
    sdCheckbautrate115200Timeout_Timer.setObjectName(
        QStringLiteral("sdCheckbautrate115200Timeout_Timer"));
    sdCheckbautrate115200Timeout_Timer.SetInterval(1500);
    sdCheckbautrate115200Timeout_Timer.OnTimer = [this] {
        sdCheckbautrate115200Timeout_TimerTimer();
    };
    sdCheckbautrate9600Timeout_Timer.setObjectName(
        QStringLiteral("sdCheckbautrate9600Timeout_Timer"));
    sdCheckbautrate9600Timeout_Timer.SetInterval(1500);
    sdCheckbautrate9600Timeout_Timer.OnTimer = [this] { sdCheckbautrate9600Timeout_TimerTimer(); };
    StopCommDelayTimer.setObjectName(QStringLiteral("StopCommDelayTimer"));
    StopCommDelayTimer.SetInterval(15000);
    StopCommDelayTimer.OnTimer = [this] { StopCommDelayTimerTimer(); };
    GetFullscaleCountsTimeoutTimer.setObjectName(QStringLiteral("GetFullscaleCountsTimeoutTimer"));
    GetFullscaleCountsTimeoutTimer.SetInterval(500);
    GetFullscaleCountsTimeoutTimer.OnTimer = [this] { GetFullscaleCountsTimeoutTimerTimer(); };

    PageControl = named(new QTabWidget(this), "PageControl");
    PageControl->setTabPosition(QTabWidget::West);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl);
    // The order of the calls gives each page its index. Pages are selected by constants such as
    // ConePageIndex, so a page added in the middle would shift all those after it.
    auto addPage = [this](const char *Name, const char *Caption) {
        auto *page = named(new QWidget, Name);
        PageControl->addTab(page, QString::fromUtf8(Caption));
        return page;
    };
    Charts1TabSheet = addPage("Charts1TabSheet", "Cone");
    Charts2TabSheet = addPage("Charts2TabSheet", "2");
    ZeroValuesTabSheet = addPage("ZeroValuesTabSheet", "Zero Values");
    CPTInfoTabSheet = addPage("CPTInfoTabSheet", "CPT Info");
    PPDTabSheet = addPage("PPDTabSheet", "Dissipation test");
    TabSheet2 = addPage("TabSheet2", "Instrument Library");
    MagnetometerTabSheet = addPage("MagnetometerTabSheet", "Magnetometer");
    // Every tab starts hidden; ViewTabs, for one, brings back the Cone and Magnetometer tabs when
    // it is called with true.
    for (int i = 0; i < PageControl->count(); ++i)
        PageControl->setTabVisible(i, false);

    // FormCreate, in its order.
    ASounding = std::make_unique<TCpt>();
    // The order matters. The cone step also makes MagnetometerPage and DepthCharts, which the next
    // two steps use, and the dissipation step hands out ASounding, so the sounding must exist
    // before it.
    createConePage();
    createDissipationPage();
    createMagnetometerBottom();
    createZeroValuesPage();
    createCptInfoPage();
    // DepthCharts only borrows the sounding; this window owns it. closeEvent takes the pointer
    // back before the sounding is freed.
    DepthCharts->ASounding = ASounding.get();
    DepthCharts->DepthInterval = MainSettings->DepthInterval;
    DepthCharts->FormResize = [this] { FormResize(); };
    createPopupItems();
    // The start zeros of a Mervo log, a stored GEF file or an MRV header file.
    LoadZeroValuesFromFile = [](const QString &FileName, TCpt &ACpt) {
        // The handler returns the message to show, and an empty string means success. Logs are
        // tried first; any other file goes to InitZeroValuesFromFile, whose text is passed on as
        // it is.
        if (IsItAMRVLogfileFile(FileName)) {
            // A calibration file passes as a log too; it holds no zeros.
            return InitZeroValues_MVO_File(ACpt, FileName)
                ? QString()
                : _("The file holds no zero readings for this cone.");
        }
        return InitZeroValuesFromFile(&ACpt, FileName);
    };
    GpsInfoLabel->clear();
    GPSInfo2Label->clear();

    // This pass covers the controls made so far. The second one below takes in the texts that the
    // combo boxes and the info grids get in between.
    gnugettext::TranslateComponent(this);
    CanNotCloseCPTStr = _("Can not close a sounding in progress.");
    for (chart::TChart *c : {ConePage->qcChart, ConePage->fsChart, ConePage->RfChart,
             ConePage->UChart, ConePage->IResChart})
        c->SetTitle(QString());
    InitRefAndCoorCombobox();
    fillInfoGridCaptions();
    gnugettext::TranslateComponent(this);
    ConePage->DepthSimulationCheckBox->setVisible(MainSettings->DepthSimulationFunction);

    // Connected last: adding the first tab already changes the current page, and FormResize reads
    // controls of both chart pages, which must all exist by then.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { FormResize(); });
}

TChartFrm::~TChartFrm()
{
    // The pages go after this window's own part: nothing of theirs may call back into it. The
    // depth charts watch the chart pages' events, so they go first.
    disconnect(PageControl, nullptr, this, nullptr);
    delete DepthCharts;
    DepthCharts = nullptr;
    // The link must never reach a window that is gone.
    if (LinkPeers == this)
        SetLinkPeers(nullptr);
    // After a normal close ASounding is already null and closeEvent has cleared the global
    // pointer. This serves a window destroyed without being closed, for example together with its
    // parent.
    if (ASounding && MainRunState->ActiveChartFormSounding == ASounding.get())
        MainRunState->ActiveChartFormSounding = nullptr;
    // The first call drops this window. The second drops entries whose windows are already gone,
    // since a QPointer reads null once its object is deleted.
    MainRunState->ChartFormList.removeAll(QPointer<TChartFrm>(this));
    MainRunState->ChartFormList.removeAll(QPointer<TChartFrm>());
}

void TChartFrm::createDissipationPage()
{
    // Needs the sounding, MagnetometerPage and DepthCharts, so it runs after createConePage.
    PPDPage = new TDissipationPage(PPDTabSheet);
    auto *layout = new QVBoxLayout(PPDTabSheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PPDPage);
    PPDPage->ASounding = ASounding.get();
    // PPDAddDigitiserLine, UbeginValue and SetValuePanelPPDStatusBar hand their calls straight to
    // this object without a null check, so they work only from here on.
    ppdPeers = std::make_unique<TDissipationLinkPeers>(*PPDPage);

    MagCentring = new TMagnetometerCentring(*MagnetometerPage, this);
    MagCentring->setObjectName(QStringLiteral("MagCentring"));
    MagCentring->ASounding = ASounding.get();
    MagCentring->AddFullScaleMenuItems(*DepthCharts->ChartPopupMenu);
    // The charts reach the centring through this callback, so DepthCharts needs no pointer to
    // MagCentring.
    DepthCharts->DefaultMagnetoSignalCentering = [this] {
        MagCentring->DefaultMagnetoSignalCentering();
    };
}

TGefReadTarget &TChartFrm::GefReadTarget()
{
    // Made at the first request and reused afterwards. It works on this window's DepthCharts, so a
    // caller must not keep the reference beyond the life of the window.
    if (!gefTarget)
        gefTarget = std::make_unique<TDepthChartsGefTarget>(*DepthCharts);
    return *gefTarget;
}

void TChartFrm::PPDAddDigitiserLine(TPPDTest &APPD, const QString &Line)
{
    ppdPeers->PPDAddDigitiserLine(APPD, Line);
}

double TChartFrm::UbeginValue() const
{
    return ppdPeers->UbeginValue();
}

void TChartFrm::SetValuePanelPPDStatusBar(int Index, const QString &Text)
{
    ppdPeers->SetValuePanelPPDStatusBar(Index, Text);
}

void TChartFrm::createConePage()
{
    // Both pages are made without a parent. They get one when they are added to a tab's layout:
    // ConePage at the end of this method, MagnetometerPage in createMagnetometerBottom. Until then
    // nothing deletes them.
    ConePage = new TConePage;
    MagnetometerPage = new TMagnetometerPage;
    DepthCharts = new TDepthCharts(ConePage, MagnetometerPage, this);
    DepthCharts->setObjectName(QStringLiteral("DepthCharts"));

    BottomPanel = makePanel(Charts1TabSheet, "BottomPanel");
    // The children of this panel have no layout; FormResize and placeBottomPanel set their
    // geometry from the panel's height and the page's width.
    BottomPanel->setFixedHeight(150);
    CPTLengthPanel = makePanel(BottomPanel, "CPTLengthPanel");
    VelocityPanel = makePanel(BottomPanel, "VelocityPanel");
    TemperaturePanel = makePanel(BottomPanel, "TemperaturePanel");
    for (TPanel *p : {CPTLengthPanel, VelocityPanel, TemperaturePanel}) {
        p->SetBevelOuter(TPanel::TBevelCut::bvLowered);
        p->SetColor(Qt::white);
    }
    CPTInfo1StringGrid = makeInfoGrid(BottomPanel, "CPTInfo1StringGrid");
    CPTInfo2StringGrid = makeInfoGrid(BottomPanel, "CPTInfo2StringGrid");
    XYCompassChart = named(new TCompassChart(BottomPanel), "XYCompassChart");
    VelocityAnalogMeter = named(new TAnalogMeter(BottomPanel), "VelocityAnalogMeter");
    makeInclinationTarget(*XYCompassChart);
    makeSpeedGauge(*VelocityAnalogMeter);
    SMPCommShape = named(new QFrame(BottomPanel), "SMPCommShape");
    SMPCommShape->setFrameShape(QFrame::Box);
    // Without a filled background the palette colour that SMPCommLedTimerTimer sets would not
    // show, and the little square would stay an empty frame.
    SMPCommShape->setAutoFillBackground(true);
    SMPCommShape->setGeometry(2, 2, 12, 12);
    SMPCommShape->setVisible(false);

    // "Save current" sits beside the qc value panel and no taller than it, so that the qc chart
    // keeps the height of its neighbours and one depth lies on one row across the page.
    auto *qcValueRow = new QWidget(ConePage->QcGroupBox);
    auto *qcValueRowLayout = new QHBoxLayout(qcValueRow);
    qcValueRowLayout->setContentsMargins(0, 0, 0, 0);
    qcValueRowLayout->setSpacing(2);
    // replaceWidget puts the new row in the panel's place and returns the old layout item, which
    // then belongs to the caller; hence the delete. It frees only the item: QcValuePanel lives on
    // and moves into the row just below.
    delete ConePage->QcGroupBox->layout()->replaceWidget(ConePage->QcValuePanel, qcValueRow);
    qcValueRowLayout->addWidget(ConePage->QcValuePanel, 1);
    StoreMaxButton =
        named(new QPushButton(QStringLiteral("Save current"), qcValueRow), "StoreMaxButton");
    StoreMaxButton->setToolTip(
        QStringLiteral("Here you can save the current value when you hit an obstacle"));
    // Ignored drops the button's own height hint, so the value panel alone decides how tall the
    // row is and the button stretches to fit it.
    StoreMaxButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    qcValueRowLayout->addWidget(StoreMaxButton);
    connect(StoreMaxButton, &QPushButton::clicked, this, [this] { StoreMaxButtonClick(); });
    // The strip panels are watched from outside: eventFilter turns a mouse release on either of
    // them into QcStrPanelClick.
    ConePage->QcStrPanel->installEventFilter(this);
    MagnetometerPage->MagXStrPanel->installEventFilter(this);

    // The panel and the label below it are children of the chart and lie over its drawing area at
    // fixed places, outside any layout, so showing or hiding them never moves the chart.
    LoggerDataPanel = makePanel(ConePage->qcChart, "LoggerDataPanel");
    LoggerDataPanel->setGeometry(20, 24, 260, 28);
    LoggerDataEdit = named(new QLineEdit(LoggerDataPanel), "LoggerDataEdit");
    LoggerDataEdit->setGeometry(2, 2, 256, 24);
    LoggerDataEdit->setReadOnly(true);
    LoggerDataPanel->setVisible(false);
    DiepteSimLabel =
        named(new QLabel(QStringLiteral("Depth simulation"), ConePage->qcChart), "DiepteSimLabel");
    DiepteSimLabel->move(20, 56);
    DiepteSimLabel->setVisible(false);

    DebugButtonsPanel = makePanel(BottomPanel, "DebugButtonsPanel");
    DebugButtonsPanel->setGeometry(0, 0, 60, 28);
    STButton = named(new QPushButton(QStringLiteral("ST"), DebugButtonsPanel), "STButton");
    SPButton = named(new QPushButton(QStringLiteral("SP"), DebugButtonsPanel), "SPButton");
    STButton->setGeometry(2, 2, 27, 24);
    SPButton->setGeometry(31, 2, 27, 24);
    DebugButtonsPanel->setVisible(false);
    // The form is looked up at each click, not when the button is made, so the button does nothing
    // while there is no digitiser form.
    connect(STButton, &QPushButton::clicked, this, [] {
        if (DigitiserHiddenForm)
            DigitiserHiddenForm->DigitiserContinue();
    });
    connect(SPButton, &QPushButton::clicked, this, [] {
        if (DigitiserHiddenForm)
            DigitiserHiddenForm->StopCommunication();
    });

    auto *layout = new QVBoxLayout(Charts1TabSheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch of 1 gives the charts all the height that is left; the bottom panel keeps its
    // fixed 150 pixels.
    layout->addWidget(ConePage, 1);
    layout->addWidget(BottomPanel);
    // The panel can change size without a resize of the window itself, for example when its page
    // is first laid out. Its children are placed by hand, so the filter calls FormResize for that
    // case too.
    BottomPanel->installEventFilter(this);
}

void TChartFrm::createMagnetometerBottom()
{
    MagBottomPanel = makePanel(MagnetometerTabSheet, "MagBottomPanel");
    MagBottomPanel->setFixedHeight(150);
    LengthMagPagePanel = makePanel(MagBottomPanel, "LengthMagPagePanel");
    SpeedMagPagePanel = makePanel(MagBottomPanel, "SpeedMagPagePanel");
    QcValueInMagPanel = makePanel(MagBottomPanel, "QcValueInMagPanel");
    for (TPanel *p : {LengthMagPagePanel, SpeedMagPagePanel, QcValueInMagPanel}) {
        p->SetBevelOuter(TPanel::TBevelCut::bvLowered);
        p->SetColor(Qt::white);
    }
    CPTInfo1PageMagStringGrid = makeInfoGrid(MagBottomPanel, "CPTInfo1PageMagStringGrid");
    CPTInfo2PageMagStringGrid = makeInfoGrid(MagBottomPanel, "CPTInfo2PageMagStringGrid");
    XYCompassMagPageChart = named(new TCompassChart(MagBottomPanel), "XYCompassMagPageChart");
    VelocityMagPageAnalogMeter =
        named(new TAnalogMeter(MagBottomPanel), "VelocityMagPageAnalogMeter");
    makeInclinationTarget(*XYCompassMagPageChart);
    makeSpeedGauge(*VelocityMagPageAnalogMeter);

    auto *layout = new QVBoxLayout(MagnetometerTabSheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(MagnetometerPage, 1);
    layout->addWidget(MagBottomPanel);
    MagBottomPanel->installEventFilter(this);
}

void TChartFrm::createPopupItems()
{
    QMenu *menu = DepthCharts->ChartPopupMenu;
    // The entries join the menu that DepthCharts owns, after those that MagCentring put there.
    // With this window as the context object, the connections end when the window goes.
    auto item = [this, menu](const char *Name, const char *Caption, auto Handler) {
        QAction *a = menu->addAction(QString::fromUtf8(Caption));
        a->setObjectName(QString::fromLatin1(Name));
        connect(a, &QAction::triggered, this, Handler);
        return a;
    };
    PrintChartMenuItem = item("PrintChartMenuItem", "Print chart", [this] {
        QPrinter printer;
        QPrintDialog dialog(&printer, this);
        if (vcl::ShowModal(&dialog) != vcl::mrOk)
            return;
        // Fit to page: the window scaled into the printable area.
        QPainter painter(&printer);
        const QRectF page = printer.pageRect(QPrinter::DevicePixel);
        // The smaller ratio makes both sides fit and keeps the proportions. A page of 4800 × 6800
        // dots and a window of 1200 × 800 give 4 and 8.5, so the scale is 4 and the print is 4800
        // × 3200.
        const double scale = std::min(page.width() / width(), page.height() / height());
        painter.scale(scale, scale);
        render(&painter);
    });
    CPTChartMenuItem = item(
        "CPTChartMenuItem", "CPT Chart", [this] { PageControl->setCurrentIndex(ConePageIndex); });
    MagneticChartMenuItem = item("MagneticChartMenuItem", "Magnetic chart",
        [this] { PageControl->setCurrentIndex(MagnetometerPageIndex); });
    TilehorizontalMenuItem = item("TilehorizontalMenuItem", "Tile horizontal", [this] {
        if (OnTileHorizontal)
            OnTileHorizontal();
    });
    TileverticalMenuItem = item("TileverticalMenuItem", "Tile vertical", [this] {
        if (OnTileVertical)
            OnTileVertical();
    });
    ChartSettingsMenuItem = item("ChartSettingsMenuItem", "Chart settings...", [this] {
        if (OnChartSettings)
            OnChartSettings();
    });
    CloseMenuItem = item("CloseMenuItem", "&Close", [this] { close(); });
    CloseAllMenuItem = item("CloseAllMenuItem", "Close &all", [this] {
        if (OnCloseAll)
            OnCloseAll();
    });
    // Hidden actions keep their handlers, so making one visible is enough to offer it.
    // SetActiveCPT hides the two close entries again when a sounding starts here.
    for (QAction *hidden : {TilehorizontalMenuItem, TileverticalMenuItem, ChartSettingsMenuItem,
             CloseMenuItem, CloseAllMenuItem, DepthCharts->FitMenuItem})
        hidden->setVisible(false);
}

void TChartFrm::fillInfoGridCaptions()
{
    const QStringList first {
        _("Project name:"), _("Location:"), _("CPT test no.:"), _("CPT according to:")};
    const QStringList second {_("Connected instrument:"), _("Date of last calibration:"),
        _("Date & time:"), _("Start time CPT:")};
    // The Cone and Magnetometer pages show the same captions, so both grids of a pair are filled
    // from one list. Each list needs at least as many entries as the loop has rows.
    for (int row = 0; row < 4; ++row) {
        setGridText(CPTInfo1StringGrid, 0, row, first[row]);
        setGridText(CPTInfo1PageMagStringGrid, 0, row, first[row]);
        setGridText(CPTInfo2StringGrid, 0, row, second[row]);
        setGridText(CPTInfo2PageMagStringGrid, 0, row, second[row]);
    }
    // The captions column as wide as its widest caption, in whatever language.
    for (QTableWidget *grid : {CPTInfo1StringGrid, CPTInfo1PageMagStringGrid, CPTInfo2StringGrid,
             CPTInfo2PageMagStringGrid})
        grid->resizeColumnToContents(0);
}

// ---------------------------------------------------------------------------------------------
// Showing and closing

void TChartFrm::FormShow()
{
    fillZeroGridHeaders();
    TestNumberStr = _("Enter a cpt test no.");
    fillZeroReadingAfterMemo();
    vcl::SetChecked(UseZeroFromFileCheckBox, false);
    gnugettext::TranslateComponent(this);
    // The switch comes last: if the setting differs from its present state, this also runs
    // OnClick, which then finds the other texts in place.
    UsePorePressureToggleSwitch->SetOn(MainSettings->Use_U_if_pressent);
}

void TChartFrm::changeEvent(QEvent *Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::LanguageChange)
        writeOwnTexts();
}

void TChartFrm::writeOwnTexts()
{
    // Strings kept after translation do not follow a change of language, so each is looked up
    // again. calMessage holds the untranslated text for this purpose; the captions and titles are
    // rebuilt by the methods that first wrote them.
    CanNotCloseCPTStr = _("Can not close a sounding in progress.");
    fillInfoGridCaptions();
    writeCoordinateLabels();
    // What showing the window writes, once it has been shown.
    if (firstShowDone) {
        TestNumberStr = _("Enter a cpt test no.");
        fillZeroGridHeaders();
        fillZeroReadingAfterMemo();
    }
    // What the zero readings and the sounding wrote.
    if (calMessage)
        CalMessagePanel->SetCaption(_(calMessage));
    if (zeroValuesFiles)
        writeZeroValuesTitle();
    if (WriteSoundingTexts)
        WriteSoundingTexts();
}

void TChartFrm::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    // Only the first show sets the page up: restoring a minimised window shows it again, and
    // must leave the crew's choices (pore pressure, zero values from file) as they are.
    if (!Event->spontaneous() && !firstShowDone) {
        firstShowDone = true;
        FormShow();
    }
}

void TChartFrm::closeEvent(QCloseEvent *Event)
{
    // The state belongs to the whole program, not to one window, so it counts only together with
    // FActiveCPT. A window without the active sounding can be closed while another one measures.
    const TSoundingStates state = MainRunState->SoundingStates;
    // With an active sounding, only the idle and info states let the window go. Ignoring the event
    // also keeps WA_DeleteOnClose from deleting it.
    if (FActiveCPT && state != TSoundingStates::sdIdle && state != TSoundingStates::sdInfo) {
        // A sounding in progress keeps its window; the refusal is silent.
        Event->ignore();
        return;
    }
    if (FActiveCPT && state == TSoundingStates::sdInfo) {
        // Closing the info page abandons the sounding as "Stop" does.
        MainRunState->MoveSoundingState(TSoundingStates::sdIdle);
        if (MainRunState->ActiveChartForm == this)
            MainRunState->ActiveChartForm = nullptr;
    }
    // The link is let go before the sounding is freed below, so no reading can arrive for a
    // sounding that no longer exists.
    SetActiveCPT(false);
    MainRunState->ChartFormList.removeAll(QPointer<TChartFrm>(this));
    // Compared while ASounding still holds its pointer; after the reset the test could no longer
    // recognise this window's sounding and the global would be left dangling.
    if (MainRunState->ActiveChartFormSounding == ASounding.get())
        MainRunState->ActiveChartFormSounding = nullptr;
    // These three hold plain pointers to the sounding and would not notice its end, so they are
    // cleared before it is freed.
    DepthCharts->ASounding = nullptr;
    PPDPage->ASounding = nullptr;
    MagCentring->ASounding = nullptr;
    ASounding.reset();
    // The frame of the work area goes with the window, so no empty frame (or the controls of a
    // maximised one) stays behind.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->deleteLater();
    Event->accept();
}

void TChartFrm::SetActiveCPT(bool Value)
{
    // Turning it on hides the close entries, takes over the link and publishes the sounding.
    // Turning it off gives up only the link; ActiveChartFormSounding is left to closeEvent and the
    // destructor.
    FActiveCPT = Value;
    if (Value) {
        CloseMenuItem->setVisible(false);
        CloseAllMenuItem->setVisible(false);
        if (LinkPeers != this)
            SetLinkPeers(this);
        MainRunState->ActiveChartFormSounding = ASounding.get();
    } else if (LinkPeers == this) {
        // Done only while this window still holds the link, so closing an older window does not
        // cut off one that has taken over since.
        SetLinkPeers(nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// Pages and layout

void TChartFrm::ViewTabs(bool Enable)
{
    // Only the tabs go: the measuring page stays on show without its tab. (The tab widget's own
    // call would hide the page with its tab, leaving a blank window during the push.)
    QTabBar *tabs = PageControl->tabBar();
    // Enable governs only the two chart tabs. The info and zero value tabs are hidden either way,
    // since this call moves the window on to measuring.
    tabs->setTabVisible(ConePageIndex, Enable);
    tabs->setTabVisible(MagnetometerPageIndex, Enable);
    tabs->setTabVisible(CPTInfoPageIndex, false);
    tabs->setTabVisible(ZeroValuesPageIndex, false);
    // The page is chosen from the sounding, not from what was on show: the Magnetometer page when
    // OnlyModule holds, else the Cone page.
    PageControl->setCurrentIndex(
        OnlyModule(ASounding.get()) ? MagnetometerPageIndex : ConePageIndex);
}

void TChartFrm::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    FormResize();
}

bool TChartFrm::eventFilter(QObject *Watched, QEvent *Event)
{
    // The filter only listens. The event goes on to the base class and then to the widget, so the
    // panels still handle their own resizes and clicks.
    if ((Watched == BottomPanel || Watched == MagBottomPanel) && Event->type() == QEvent::Resize)
        FormResize();
    else if ((Watched == ConePage->QcStrPanel || Watched == MagnetometerPage->MagXStrPanel) &&
        Event->type() == QEvent::MouseButtonRelease)
        QcStrPanelClick();
    return QWidget::eventFilter(Watched, Event);
}

void TChartFrm::FormResize()
{
    // closeEvent frees the sounding while the window still exists, and a late resize or page
    // change can still end up here.
    if (!ASounding)
        return;
    // Kept in the member and passed to both SetConeLayout and ConeGroupWidths, so the groups on
    // the page and the panels below them agree on whether there is a u column.
    U_pressent = UPressent_and_used(ASounding.get());

    // Magnetometer page.
    const int wm = MagnetometerTabSheet->contentsRect().width();
    // The EC signal is looked for in the sounding being measured, which may belong to another
    // window or be absent; the null test in the next statement covers the latter.
    const TCpt *measuring = MainRunState->ActiveChartFormSounding;
    const bool smpOrEc = MainSettings->UseSMP ||
        (measuring && GetASignal(measuring, TSignalIdent::EC_MRV_EC) != nullptr);
    // A width of 0 hides the box as well, so that no frame or margin of it is left on the page.
    auto fixWidth = [](QWidget *Box, int Width) {
        Box->setVisible(Width > 0);
        Box->setFixedWidth(std::max(Width, 0));
    };
    // Three boxes take 32.5 % each: on a page of 1000 pixels 325 each, 975 together. With SMP or
    // an EC signal, X and Y take 490 each and Z is hidden. In neither case are the widths touched.
    if (MainRunState->MAG_CPT_Force_MRV_format) {
        fixWidth(MagnetometerPage->MagXGroupBox, roundInt(0.325 * wm));
        fixWidth(MagnetometerPage->MagYGroupBox, roundInt(0.325 * wm));
        fixWidth(MagnetometerPage->MagZGroupBox, roundInt(0.325 * wm));
    } else if (smpOrEc) {
        fixWidth(MagnetometerPage->MagXGroupBox, roundInt(0.49 * wm));
        fixWidth(MagnetometerPage->MagYGroupBox, roundInt(0.49 * wm));
        fixWidth(MagnetometerPage->MagZGroupBox, 0);
    }
    placeBottomPanel(MagBottomPanel, XYCompassMagPageChart, VelocityMagPageAnalogMeter, wm);

    // Cone page: the groups share the page's width (the page lays them out the same way).
    const bool mechanical = ASounding->F_ConeInformation.F_ConeType == TConeType::ctMechanical;
    // The page and ConeGroupWidths get the same two flags, so the panels placed below line up with
    // the groups above them.
    ConePage->SetConeLayout(mechanical, U_pressent);
    const int w = Charts1TabSheet->contentsRect().width();
    const ConeWidths widths = ConeGroupWidths(w, mechanical, U_pressent);

    // Bottom panel of the Cone page.
    const int fontSize = width() <= 1280 ? 14 : 18;
    for (TPanel *p : {CPTLengthPanel, VelocityPanel}) {
        QFont f = p->font();
        f.setPointSize(fontSize);
        p->setFont(f);
    }
    placeBottomPanel(BottomPanel, XYCompassChart, VelocityAnalogMeter, w);
    const int h = BottomPanel->contentsRect().height();
    // The value row is 40 pixels high unless a third of the panel is less. A height of 150 gives
    // min(40, 50) = 40 and leaves 110 for the grids; a height of 90 gives 30 and leaves 60.
    const int rowH = std::min(40, h / 3);
    CPTLengthPanel->setGeometry(0, 0, widths.qc, rowH);
    CPTInfo1StringGrid->setGeometry(0, rowH, widths.qc, h - rowH);
    VelocityPanel->setGeometry(widths.qc, 0, widths.fs, rowH);
    // The second grid spans the fs and u columns. Without a u column widths.u is 0, so the grid
    // shrinks to fs and the temperature panel, which sits in that column, is hidden.
    CPTInfo2StringGrid->setGeometry(widths.qc, rowH, widths.fs + widths.u, h - rowH);
    TemperaturePanel->setGeometry(widths.qc + widths.fs, 0, widths.u, rowH);
    TemperaturePanel->setVisible(widths.u > 0);
    // The magnetometer page's bottom panel follows the same pattern on its own width.
    const int hm = MagBottomPanel->contentsRect().height();
    // The first third holds the length and the first grid; the second is split between speed and
    // qc, with the second grid below. A width of 1200 puts speed at 400, qc at 600 and the grid
    // from 400 to 800.
    const int third = roundInt(wm / 3.0);
    LengthMagPagePanel->setGeometry(0, 0, third, rowH);
    CPTInfo1PageMagStringGrid->setGeometry(0, rowH, third, hm - rowH);
    SpeedMagPagePanel->setGeometry(third, 0, roundInt(third / 2.0), rowH);
    QcValueInMagPanel->setGeometry(third + roundInt(third / 2.0), 0, roundInt(third / 2.0), rowH);
    CPTInfo2PageMagStringGrid->setGeometry(third, rowH, third, hm - rowH);
}

void TChartFrm::placeBottomPanel(TPanel *Panel, TCompassChart *Compass, TAnalogMeter *Meter, int W)
{
    // Both instruments are placed from the right edge, the compass as a square. For W = 1000 and h
    // = 100 the compass starts at 898 and ends at 998; the meter is 109 wide, starts at 786 and
    // ends at 895, 3 pixels before the compass.
    const int h = Panel->contentsRect().height();
    Compass->setGeometry(W - h - 2, 0, h, h);
    const int meterWidth = roundInt(1.09 * h);
    Meter->setGeometry(W - meterWidth - h - 5, 0, meterWidth, h);
}

void TChartFrm::ConnectSignalsToChart(bool U_used, bool MVOImport)
{
    // The pointer is set anew before the signals are connected, so the charts cannot be wired to a
    // sounding they were given earlier.
    DepthCharts->ASounding = ASounding.get();
    DepthCharts->ConnectSignalsToChart(U_used, MVOImport);
}

void TChartFrm::Set5mInterval()
{
    DepthCharts->Set5mInterval();
}

void TChartFrm::Set25mInterval()
{
    DepthCharts->Set25mInterval();
}

void TChartFrm::Set50mInterval()
{
    DepthCharts->Set50mInterval();
}

void TChartFrm::SetFitInterval()
{
    DepthCharts->SetFitInterval();
}

// ---------------------------------------------------------------------------------------------
// Small controls of the Cone page

void TChartFrm::StoreMaxButtonClick()
{
    // The button stays disabled until StoreMaxTimerTimer has ended the simulation, so a second
    // click cannot fall within the first.
    StoreMaxTimer.SetEnabled(true);
    StoreMaxButton->setEnabled(false);
    if (DigitiserHiddenForm)
        DigitiserHiddenForm->SimulationMode = true;
}

void TChartFrm::StoreMaxTimerTimer()
{
    // The form is tested again, as it may have gone since the click. The button is enabled in any
    // case, so it cannot stay locked.
    if (DigitiserHiddenForm)
        DigitiserHiddenForm->SimulationMode = false;
    StoreMaxButton->setEnabled(true);
    StoreMaxTimer.SetEnabled(false);
}

void TChartFrm::SMPCommLedTimerTimer()
{
    QPalette p = SMPCommShape->palette();
    p.setColor(QPalette::Window, QColor(0, 255, 0));
    SMPCommShape->setPalette(p);
    // The timer repeats by itself, so the handler stops it to make one tick out of each start.
    SMPCommLedTimer.SetEnabled(false);
}

void TChartFrm::QcStrPanelClick()
{
    ConePage->QcStrPanel->setFixedWidth(250);
}

// ---------------------------------------------------------------------------------------------
// What the logger link shows on the measuring window

void TChartFrm::HideLoggerDataPanel()
{
    LoggerDataPanel->setVisible(false);
}

void TChartFrm::ShowLoggerDataEdit(const QString &Line)
{
    LoggerDataEdit->setText(Line);
}

bool TChartFrm::DepthSymChecked() const
{
    return ConePage->DepthSimulationCheckBox->isChecked();
}

void TChartFrm::ShowDiepteSimLabel(bool Visible)
{
    DiepteSimLabel->setVisible(Visible);
}

int TChartFrm::DepthInterval() const
{
    return DepthCharts->DepthInterval;
}

void TChartFrm::SetDepthAxis(double Minimum, double Maximum)
{
    // Only charts whose Tag is 0 take the depth range; the others keep the left axis they have.
    for (chart::TChart *c : DepthCharts->AllCharts())
        if (c->Tag == 0)
            c->LeftAxis().SetMinMax(Minimum, Maximum);
}

QWidget *TChartFrm::linkPanel(TLinkPanel Panel) const
{
    // The logger link names panels by enum value and never sees the widgets, which are spread over
    // this window and its two chart pages. A new TLinkPanel value needs a case here, or its texts
    // have nowhere to go.
    switch (Panel) {
    case TLinkPanel::CPTLengthPanel:
        return CPTLengthPanel;
    case TLinkPanel::LengthMagPagePanel:
        return LengthMagPagePanel;
    case TLinkPanel::VelocityPanel:
        return VelocityPanel;
    case TLinkPanel::SpeedMagPagePanel:
        return SpeedMagPagePanel;
    case TLinkPanel::QcValuePanel:
        return ConePage->QcValuePanel;
    case TLinkPanel::QcValueInMagPanel:
        return QcValueInMagPanel;
    case TLinkPanel::FsValuePanel:
        return ConePage->FsValuePanel;
    case TLinkPanel::RfValuePanel:
        return ConePage->RfValuePanel;
    case TLinkPanel::UValuePanel:
        return ConePage->UValuePanel;
    case TLinkPanel::TemperaturePanel:
        return TemperaturePanel;
    case TLinkPanel::IresValuePanel:
        return ConePage->IresValuePanel;
    case TLinkPanel::MagxValuePanel:
        return MagnetometerPage->MagxValuePanel;
    case TLinkPanel::MAGYValuePanel:
        return MagnetometerPage->MAGYValuePanel;
    case TLinkPanel::MAGZValuePanel:
        return MagnetometerPage->MAGZValuePanel;
    }
    // Reached only by a value without a case above. With no default label, a compiler can warn
    // about an enumerator that was left out.
    return nullptr;
}

void TChartFrm::SetPanelText(TLinkPanel Panel, const QString &Text)
{
    SetCaptionOf(linkPanel(Panel), Text);
}

void TChartFrm::AppendPanelText(TLinkPanel Panel, const QString &Text)
{
    // The text is added to whatever the panel shows, so repeated calls make it grow until
    // SetPanelText replaces it.
    QWidget *w = linkPanel(Panel);
    SetCaptionOf(w, CaptionOf(w) + Text);
}

void TChartFrm::SetPanelColor(TLinkPanel Panel, TColor Color)
{
    SetColorOf(linkPanel(Panel), QColor::fromRgb(Color));
}

// Any meter other than VelocityAnalogMeter means the one on the Magnetometer page. The link fills
// each page's meter by its own call, and the value is narrowed to float for the gauge.
void TChartFrm::SetAnalogMeter(TLinkMeter Meter, double Value)
{
    (Meter == TLinkMeter::VelocityAnalogMeter ? VelocityAnalogMeter : VelocityMagPageAnalogMeter)
        ->SetValue(static_cast<float>(Value));
}

void TChartFrm::SetCompassPosition(TLinkCompass Compass, double X, double Y)
{
    (Compass == TLinkCompass::XYCompassChart ? XYCompassChart : XYCompassMagPageChart)
        ->SetPosition(X, Y);
}

void TChartFrm::SetCalProgressBar(int Position)
{
    CalProgressBar->setValue(Position);
}

void TChartFrm::AddZeroReadingAfterMemo(const QString &Line)
{
    // Each call adds a paragraph of its own, so Line needs no line break at its end.
    ZeroReadingAfterMemo->appendPlainText(Line);
}
