// The sounding window: an MDI child with the sounding's pages (Cone charts, zero values, CPT
// info, dissipation, magnetometer), its own sounding record, the detection timers that the
// sounding state machine reads, and the link peers through which the logger link reaches it
// while it is the measuring window.
#pragma once

#include "links/LinkPeers.h"
#include "platform/vcl/EventRules.h"
#include "platform/vcl/Timer.h"
#include "record/CptTypes.h"
#include "views/ChartFrmPanel.h"
#include "views/DepthChartPages.h"
#include "views/DepthCharts.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TAnalogMeter;
class TCompassChart;
class TCpt;
class TDepthChartsGefTarget;
class TDissipationLinkPeers;
class TDissipationPage;
class TGefReadTarget;
class TMagnetometerCentring;
class TSignal;

// The on/off switch of the info page ("Use pore pressure"): OnClick runs when the state changes
// by a click or in code, as a toggle switch does.
class TToggleSwitch : public QCheckBox
{
    Q_OBJECT

public:
    explicit TToggleSwitch(QWidget *parent = nullptr);
    bool IsOn() const;
    void SetOn(bool On);
    std::function<void()> OnClick;

protected:
    void changeEvent(QEvent *Event) override;

private:
    void showState();
};

// The widths of the Cone page's chart groups on a page W pixels wide; a hidden group is 0 wide.
struct ConeWidths
{
    int qc = 0;
    int fs = 0;
    int u = 0;
    int rf = 0;
    int ires = 0;
};
ConeWidths ConeGroupWidths(int W, bool Mechanical, bool U_pressent);
// The width of a zero-grid column whose longest cell is Longest.
int ZeroColumnWidth(const QFontMetrics &Metrics, const QString &Longest);

class TChartFrm : public QWidget, public TLinkPeers
{
    Q_OBJECT

public:
    // Page indexes of PageControl.
    enum TPageIndex : int {
        ConePageIndex = 0,
        Charts2PageIndex = 1,
        ZeroValuesPageIndex = 2,
        CPTInfoPageIndex = 3,
        PPDPageIndex = 4,
        InstrumentLibraryPageIndex = 5,
        MagnetometerPageIndex = 6
    };

    explicit TChartFrm(QWidget *parent = nullptr);
    ~TChartFrm() override;

    // ---- Window fields ----
    int XStart = 0;
    int YStart = 0;
    int XEnd = 0;
    int YEnd = 0;
    // The window's own record; null once the window has closed.
    std::unique_ptr<TCpt> ASounding;
    QString CanNotCloseCPTStr;
    // Kept for the main window; nothing here depends on it.
    bool ActivePPD = false;
    double Dev_qc_pr = 0;
    double Dev_fs_pr = 0;
    double Dev_U_pr = 0;
    double Dev_qc_during_pr = 0;
    double Dev_fs_during_pr = 0;
    double Dev_U_during_pr = 0;
    bool U_pressent = false;

    bool ActiveCPT() const { return FActiveCPT; }

    // ---- Pages ----
    QTabWidget *PageControl;
    QWidget *Charts1TabSheet;
    QWidget *Charts2TabSheet;
    QWidget *ZeroValuesTabSheet;
    QWidget *CPTInfoTabSheet;
    // The dissipation page: an empty container that the dissipation charts fill.
    QWidget *PPDTabSheet;
    // The dissipation page's content, in PPDTabSheet.
    TDissipationPage *PPDPage;
    QWidget *TabSheet2;
    QWidget *MagnetometerTabSheet;

    // ---- Cone page ----
    TConePage *ConePage;
    TMagnetometerPage *MagnetometerPage;
    // Keeps the magnetometer charts centred on their signals.
    TMagnetometerCentring *MagCentring;
    TDepthCharts *DepthCharts;
    TPanel *BottomPanel;
    TPanel *CPTLengthPanel;
    TPanel *VelocityPanel;
    TPanel *TemperaturePanel;
    TCompassChart *XYCompassChart;
    TAnalogMeter *VelocityAnalogMeter;
    QTableWidget *CPTInfo1StringGrid;
    QTableWidget *CPTInfo2StringGrid;
    QFrame *SMPCommShape;
    QPushButton *StoreMaxButton;
    TPanel *LoggerDataPanel;
    QLineEdit *LoggerDataEdit;
    QLabel *DiepteSimLabel;
    TPanel *DebugButtonsPanel;
    QPushButton *STButton;
    QPushButton *SPButton;
    vcl::TTimer StoreMaxTimer;
    vcl::TTimer SMPCommLedTimer;

    // ---- Magnetometer page's bottom panel ----
    TPanel *MagBottomPanel;
    TPanel *LengthMagPagePanel;
    TPanel *SpeedMagPagePanel;
    TPanel *QcValueInMagPanel;
    TCompassChart *XYCompassMagPageChart;
    TAnalogMeter *VelocityMagPageAnalogMeter;
    QTableWidget *CPTInfo1PageMagStringGrid;
    QTableWidget *CPTInfo2PageMagStringGrid;

    // ---- Popup menu items of the window (the depth-window items are DepthCharts') ----
    QAction *PrintChartMenuItem;
    QAction *CPTChartMenuItem;
    QAction *MagneticChartMenuItem;
    QAction *TilehorizontalMenuItem;
    QAction *TileverticalMenuItem;
    QAction *ChartSettingsMenuItem;
    QAction *CloseMenuItem;
    QAction *CloseAllMenuItem;

    // ---- Zero Values page ----
    QGroupBox *ZeroValuesGroupBox;
    QTableWidget *ZeroValuesStringGrid;
    QPlainTextEdit *ZeroReadingAfterMemo;
    TPanel *ZeroValueInfoPanel;
    QLabel *BaudrateLabel;
    QLabel *FullScaleCountsLabel;
    QLabel *ComPortNumberLabel;
    TPanel *UseZeroValuesPanel;
    QCheckBox *UseZeroFromFileCheckBox;
    QProgressBar *CalProgressBar;
    QPushButton *CalibrateButton;
    TPanel *CalMessagePanel;
    QPushButton *BackZeroBeforeButton;
    QFileDialog *SelectCptFileForZeroValuesOpenDialog;
    QFileDialog *SelectCptFileForZeroValuesVistaFileOpenDialog;

    // ---- Detection timers (the state machine reads Enabled: still running = not timed out) ----
    vcl::TTimer sdCheckbautrate115200Timeout_Timer;
    vcl::TTimer sdCheckbautrate9600Timeout_Timer;
    vcl::TTimer StopCommDelayTimer;
    vcl::TTimer GetFullscaleCountsTimeoutTimer;

    // ---- CPT Info page ----
    QLineEdit *ProjectNumberEdit;
    QLineEdit *TestNumberEdit;
    QLineEdit *FileNameEdit;
    QLineEdit *ProjectNameEdit;
    QLineEdit *LocationJobEdit;
    QLineEdit *OperatorNameEdit;
    QLineEdit *ClientEdit;
    QLineEdit *ClientRepEdit;
    QLineEdit *CPTNumberClientEdit;
    QLineEdit *GroundLevelEdit;
    QLineEdit *DepthReEdit;
    QLineEdit *CapacityTestEdit;
    QPlainTextEdit *DescriptionCPTMemo;
    QPlainTextEdit *RemarksBeforehandMemo;
    QGroupBox *InstrumentGroupBox;
    QLabel *InstrumentLabel;
    vcl::TRadioGroup *TestTypeRadioGroup;
    vcl::TRadioGroup *ApplicationClassRadioGroup;
    vcl::TRadioGroup *AnchoringRadioGroup;
    vcl::TRadioGroup *FrictionReducerRadioGroup;
    vcl::TRadioGroup *ConusComplyRadioGroup;
    QGroupBox *StandardGroupBox;
    vcl::TRadioGroup *ElecStandardRadioGroup;
    QLineEdit *OtherElectricalEdit;
    vcl::TRadioGroup *MechStandardRadioGroup;
    QLineEdit *OtherMechanicalEdit;
    QGroupBox *PPGroupBox;
    vcl::TRadioGroup *PositionPPFilterRadioGroup;
    TToggleSwitch *UsePorePressureToggleSwitch;
    QComboBox *SatFluidComboBox;
    QLineEdit *SatFluidOtherEdit;
    QComboBox *PredrillingComboBox;
    QLineEdit *PredrillingEdit;
    QLineEdit *PreDrillDepthEdit;
    QComboBox *BackfillingComboBox;
    QLineEdit *BackfillingEdit;
    QComboBox *ReferenceLevelComboBox;
    QLineEdit *ReferenceLevelEdit;
    QGroupBox *CoordinateGroupBox;
    QComboBox *CoordinateSysComboBox;
    QLineEdit *OtherCoordinateSystemEdit;
    QCheckBox *UseCoorSysCheckBox;
    QLabel *CoordinateEastWestLabel;
    QLabel *CoordinateNorthSouthLabel;
    QLineEdit *CoordinateEastWestEdit;
    QLineEdit *CoordinateNorthSouthEdit;
    QLabel *GpsInfoLabel;
    QLabel *GPSInfo2Label;
    QLineEdit *EastWestEdit;
    QLineEdit *NorthSouthEdit;
    QGroupBox *LocalGridGroupBox;
    QLineEdit *LocalGridXOffsetEdit;
    QLineEdit *LocalGridYOffsetEdit;
    QPushButton *ViewBoreholesButton;
    QComboBox *PrefixCPTnrComboBox;
    QPushButton *NextAfterInfoButton;
    QPushButton *StopInfoButton;
    // Set when the crew picked a borehole from the plan for this sounding (SetChosenBorehole):
    // only then are the plan's user coordinates written into the record.
    bool BoreholeChosen = false;
    double BoreholeUserX = 0;
    double BoreholeUserY = 0;
    // The project-folder failure of the last "Next", shown on the page; empty when none.
    QLabel *InfoErrorLabel;

    // ---- The window's operations ----
    void SetActiveCPT(bool Value);
    void ViewTabs(bool Enable);
    void FormResize();
    void FormShow();
    void ConnectSignalsToChart(bool U_used, bool MVOImport);
    void Set5mInterval();
    void Set25mInterval();
    void Set50mInterval();
    void SetFitInterval();

    // Zero Values page.
    void StartsdZeroValue();
    void ShowZeroValues(const QString &AValue) override;
    void ShowZeroStartValues();
    void ShowZeroendValues();
    void ShowZeroSeadbedStartValues();
    void ShowZeroSeadbedEndValues();
    void CalibrateButtonClick();
    void BackZeroBeforeButtonClick();
    void CalcAndShowZeroValuesBefore(TSignal *ASignal, double Value);
    void CalcAndShowZeroValuesAfter(TSignal *ASignal, double Value);
    double GetzeroCalValue(const TSignal *ASignal) const;
    void InitCone(TCpt *ACpt);
    void ClearGrid();
    void ZeroValuesFormatColWidths();
    // Whether the zero grid paints that cell red (deviation over its limit).
    bool ZeroCellRed(int ACol, int ARow) const;
    void sdCheckbautrate115200Timeout_TimerTimer();
    void sdCheckbautrate9600Timeout_TimerTimer();
    void StopCommDelayTimerTimer();
    void GetFullscaleCountsTimeoutTimerTimer();

    // CPT Info page.
    void SetNewCurrentCptInfo();
    bool IsCPTInfoOK();
    bool ValidateFileName();
    // Every number field of the page holds a number within its range, or is empty; else an
    // error box names the first field that does not, and that field takes the focus.
    bool NumberFieldsOK();
    void NextAfterInfoButtonClick();
    void StopInfoButtonClick();
    void ElecStandardRadioGroupClick();
    void MechStandardRadioGroupClick();
    void ProjectNumberEditChange();
    void CoordinateSysComboBoxChange();
    void UseCoorSysCheckBoxClick();
    void CoordinateEditChange();
    void TestTypeRadioGroupClick();
    void UsePorePressureToggleSwitchClick();
    void SatFluidComboBoxChange();
    void PredrillingComboBoxChange();
    void BackfillingComboBoxChange();
    void ReferenceLevelComboBoxChange();
    void ViewBoreholesButtonClick();
    // The borehole the crew confirmed in the plan view: its local-grid offsets and number go
    // into the page, its user coordinates into the record at "Next".
    void SetChosenBorehole(
        double XOffset, double YOffset, const QString &BoreholeNumber, double UserX, double UserY);
    void InitRefAndCoorCombobox();
    // The path "Next" writes to: the projects folder, the filtered project number, "CPT data"
    // and the name part of the file-name edit, always ending in ".GEF".
    QString OutputFilePath() const;

    // Cone page's small controls.
    void StoreMaxButtonClick();
    void StoreMaxTimerTimer();
    void SMPCommLedTimerTimer();
    void QcStrPanelClick();

    // The main window's commands that the popup menu and the zero page reach; the main window
    // sets them (none: the item does nothing).
    std::function<void()> OnCloseAll;
    std::function<void()> OnTileHorizontal;
    std::function<void()> OnTileVertical;
    std::function<void()> OnChartSettings;
    // "Back" on the zero page: the main window disables its start tool button and enables its
    // instruments tool button.
    std::function<void()> OnBackToInfo;
    // "View" on the info page: the borehole plan view, which sets BoreholeChosen and the
    // borehole's fields when the crew picks one.
    std::function<void()> OnViewBoreholes;
    // Reads the start zeros of a stored sounding file into the record (the file readers) and
    // says why a file gave none (empty: taken); none: a chosen file changes nothing.
    std::function<QString(const QString &FileName, TCpt &ACpt)> LoadZeroValuesFromFile;

    // Writes the texts that the window's sounding decides (the captions over its charts, the tab
    // of its module's page, ...) in the language in use. Whoever fills the window with a sounding
    // sets it and calls it; the window calls it again after a change of language.
    std::function<void()> WriteSoundingTexts;
    // Shows the zero page's message to the crew: Msgid in the language in use, now and after a
    // change of language.
    void ShowCalMessage(const char *Msgid);

    // What a stored file's reader fills: this window's depth charts.
    TGefReadTarget &GefReadTarget();

    // ---- TLinkPeers: what the logger link shows on the measuring window ----
    void HideLoggerDataPanel() override;
    void ShowLoggerDataEdit(const QString &Line) override;
    bool DepthSymChecked() const override;
    void ShowDiepteSimLabel(bool Visible) override;
    // The height of the Cone charts' depth window, metres (the depth charts hold it).
    int DepthInterval() const override;
    void SetDepthAxis(double Minimum, double Maximum) override;
    void SetPanelText(TLinkPanel Panel, const QString &Text) override;
    void AppendPanelText(TLinkPanel Panel, const QString &Text) override;
    void SetPanelColor(TLinkPanel Panel, TColor Color) override;
    void SetAnalogMeter(TLinkMeter Meter, double Value) override;
    void SetCompassPosition(TLinkCompass Compass, double X, double Y) override;
    void SetCalProgressBar(int Position) override;
    void AddZeroReadingAfterMemo(const QString &Line) override;
    // The dissipation test's lines, first pore pressure and status bar go to the dissipation page.
    void PPDAddDigitiserLine(TPPDTest &APPD, const QString &Line) override;
    double UbeginValue() const override;
    void SetValuePanelPPDStatusBar(int Index, const QString &Text) override;

protected:
    void changeEvent(QEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // Construction, one function per page.
    void createConePage();
    void createDissipationPage();
    void createMagnetometerBottom();
    void createZeroValuesPage();
    void createCptInfoPage();
    // The CPT Info page's three columns, made in the page's order, and its handlers.
    QGroupBox *createTestDataColumn(QWidget *content);
    QLayout *createInstrumentColumn(QWidget *content);
    QLayout *createLocationColumn(QWidget *content);
    void connectCptInfoPage();
    void createPopupItems();
    void fillInfoGridCaptions();
    void fillZeroGridHeaders();
    void fillZeroReadingAfterMemo();
    // The zero page's title: the cone and module files, the project and the test number.
    void writeZeroValuesTitle();
    // The coordinate labels of the chosen system: "X:" and "Y:", or their names.
    void writeCoordinateLabels();
    // The translated texts the window writes itself, again in the language in use: the
    // translation walk reaches no grid cell or memo, nor a text the window set in code.
    void writeOwnTexts();
    QWidget *linkPanel(TLinkPanel Panel) const;
    void setZeroCell(int ACol, int ARow, const QString &Text);
    QString zeroCell(int ACol, int ARow) const;
    void placeBottomPanel(TPanel *Panel, TCompassChart *Compass, TAnalogMeter *Meter, int W);
    void removeFromCalDevice(TSignalIdent Ident);

    bool FActiveCPT = false;
    bool firstShowDone = false;
    // The zero page's message to the crew (a msgid), once one is shown.
    const char *calMessage = nullptr;
    // The names of the cone and module files in the zero page's title, once a zero reading of
    // this window has started.
    std::optional<QString> zeroValuesFiles;
    QString projectFolderError;
    std::unique_ptr<TDissipationLinkPeers> ppdPeers;
    std::unique_ptr<TDepthChartsGefTarget> gefTarget;
    // The link peers this window replaced while it is the measuring window.
    TLinkPeers *previousPeers = nullptr;
};
