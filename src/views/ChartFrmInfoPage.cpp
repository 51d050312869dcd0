// The CPT Info page: the test data that the crew enters before a sounding, "Next" with its checks,
// the output file name and the start of the logger detection, and "Stop".
#include "formats/GefRoutines.h"
#include "links/LoggerCommands.h"
#include "links/OffshoreRouts.h"
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/serial/ApdComPort.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Named.h"
#include "record/AppStrings.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/CalDevice.h"
#include "record/MainAppFields.h"
#include "record/MySysUtils.h"
#include "record/ProjectFolders.h"
#include "views/ChartFrm.h"
#include "views/ChartFrmParts.h"
#include "views/DigitiserHiddenFrm.h"
#include "views/MySysUtilsWidgets.h"
#include "views/ViewsLog.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

using vcl::named;

namespace {

// The limit for the project number, the test number and the three client fields. FileNameEdit has
// its own, shorter limit.
constexpr int MaxTextLength = 64;
// Limits only what the crew types into FileNameEdit. ProjectNumberEditChange raises the edit's
// limit when a composed name is longer, and the textEdited handler in connectCptInfoPage brings it
// back.
constexpr int MaxFileNameLength = 56;
// The name with its last three characters replaced: the zero files beside a sounding file.
QString replaceLast3(const QString &FileName, const QString &Ending)
{
    // Expects a name that ends in a three-letter extension, which OutputFilePath guarantees:
    // "P12_3.GEF" with "000" becomes "P12_3.000". The dot stays because only three characters are
    // cut.
    return FileName.left(FileName.size() - 3) + Ending;
}

// The default of 32767 is Qt's own limit for a line edit, so a field made without a length is in
// effect unlimited.
QLineEdit *edit(QWidget *Parent, const char *Name, int MaxLength = 32767)
{
    auto *e = named(new QLineEdit(Parent), Name);
    e->setMaxLength(MaxLength);
    return e;
}

// The label starts without a parent. It gets one, and with it an owner, when it is added to a
// layout that is already set on its group box, so the result must always go into such a layout.
QLabel *label(const char *Caption)
{
    return new QLabel(QString::fromUtf8(Caption));
}

// Makes the group without choosing an item, so each caller sets the index it wants to start with.
// The order of Items matters: the handlers and SetNewCurrentCptInfo work with the index, not with
// the text.
vcl::TRadioGroup *radioGroup(
    QWidget *Parent, const char *Name, const char *Caption, const QStringList &Items, int Columns)
{
    auto *g = named(new vcl::TRadioGroup(Parent), Name);
    g->setTitle(QString::fromUtf8(Caption));
    g->SetColumns(Columns);
    g->SetItems(Items);
    return g;
}

// Qt selects the first item when items are added to an empty combo box. A caller that wants
// another start value, or none, has to set the index afterwards.
QComboBox *combo(QWidget *Parent, const char *Name, const QStringList &Items)
{
    auto *c = named(new QComboBox(Parent), Name);
    c->setEditable(false);
    c->addItems(Items);
    return c;
}

// A combo box index as an enumeration's ordinal: no selection is the first value.
int ordinalOf(const QComboBox *Combo, int Count)
{
    // Qt reports -1 when nothing is selected. With Count 5, -1 becomes 0 and 4 stays 4, so the
    // casts in SetNewCurrentCptInfo never get a value outside 0 to Count - 1.
    return std::clamp(Combo->currentIndex(), 0, Count - 1);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Creation

void TChartFrm::createCptInfoPage()
{
    // The page can be taller than the window, so its content sits in a scroll area that keeps it
    // as wide as the view. The layout on the tab sheet makes the scroll area follow the sheet's
    // size.
    auto *scroll = new QScrollArea(CPTInfoTabSheet);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(CPTInfoTabSheet);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto *columns = new QHBoxLayout(content);

    // The stretch factors 5, 4 and 4 share out the width, so the first column gets about 5/13 of
    // the space. The handlers are connected last because they use controls from all three columns,
    // which must exist by then.
    columns->addWidget(createTestDataColumn(content), 5);
    columns->addLayout(createInstrumentColumn(content), 4);
    columns->addLayout(createLocationColumn(content), 4);
    connectCptInfoPage();
}

// The first column: the test's identity and description.
QGroupBox *TChartFrm::createTestDataColumn(QWidget *content)
{
    auto *testBox = named(new QGroupBox(content), "TestDataGroupBox");
    auto *grid = new QGridLayout(testBox);
    ProjectNumberEdit = edit(testBox, "ProjectNumberEdit", MaxTextLength);
    TestNumberEdit = edit(testBox, "TestNumberEdit", MaxTextLength);
    TestNumberEdit->setToolTip(QStringLiteral("Enter a cpt number"));
    FileNameEdit = edit(testBox, "FileNameEdit", MaxFileNameLength);
    FileNameEdit->setToolTip(QStringLiteral("(xxxxxxxx.1xx)"));
    ProjectNameEdit = edit(testBox, "ProjectNameEdit");
    LocationJobEdit = edit(testBox, "LocationJobEdit");
    OperatorNameEdit = edit(testBox, "OperatorNameEdit");
    ClientEdit = edit(testBox, "ClientEdit", MaxTextLength);
    ClientRepEdit = edit(testBox, "ClientRepEdit", MaxTextLength);
    CPTNumberClientEdit = edit(testBox, "CPTNumberClientEdit", MaxTextLength);
    CPTNumberClientEdit->setToolTip(QStringLiteral("Enter CPT test no. of client"));
    GroundLevelEdit = edit(testBox, "GroundLevelEdit");
    DepthReEdit = edit(testBox, "DepthReEdit");
    CapacityTestEdit = edit(testBox, "CapacityTestEdit");
    // Only these two fields of the column get the check while typing. The capacity is checked by
    // NumberFieldsOK when the crew presses "Next", as these two are again.
    for (QLineEdit *numeric : {GroundLevelEdit, DepthReEdit})
        InstallFloatInputCheck(numeric);
    int row = 0;
    // Captures row by reference and moves it on after each field, so the order of the calls is the
    // order on the page. The caption wraps, which keeps a long one from widening the first column.
    auto addRow = [&](const char *Caption, QWidget *Field, const char *Unit = nullptr) {
        auto *l = label(Caption);
        l->setWordWrap(true);
        grid->addWidget(l, row, 0);
        grid->addWidget(Field, row, 1);
        if (Unit)
            grid->addWidget(label(Unit), row, 2);
        ++row;
    };
    addRow("Project number:", ProjectNumberEdit);
    addRow("CPT test no.:", TestNumberEdit);
    addRow("File name:", FileNameEdit);
    addRow("Project name:", ProjectNameEdit);
    addRow("Location:", LocationJobEdit);
    addRow("Operator name:", OperatorNameEdit);
    addRow("Client:", ClientEdit);
    addRow("Client representative:", ClientRepEdit);
    addRow("CPT test no. of client:", CPTNumberClientEdit);
    addRow("Ground level:", GroundLevelEdit, "[m]");
    addRow("Depth at the start of the CPT test with reference to the ground level:", DepthReEdit,
        "[m]");
    addRow("Capacity of the test:", CapacityTestEdit, "[kN]");
    // The hint takes a row of its own under the capacity, over columns 1 and 2. The counter is
    // advanced by hand here because addRow is not used; without that the description would land on
    // the same row.
    grid->addWidget(label("(Default is the capacity of the CPT rig)"), row++, 1, 1, 2);
    DescriptionCPTMemo = named(new QPlainTextEdit(testBox), "DescriptionCPTMemo");
    RemarksBeforehandMemo = named(new QPlainTextEdit(testBox), "RemarksBeforehandMemo");
    for (QPlainTextEdit *memo : {DescriptionCPTMemo, RemarksBeforehandMemo})
        memo->setMaximumHeight(70);
    addRow("Description of CPT test:", DescriptionCPTMemo);
    addRow("Remarks beforehand:", RemarksBeforehandMemo);
    grid->setColumnStretch(1, 1);
    // After the last addRow the counter points at an empty row (15). Giving that row the stretch
    // collects the spare height at the bottom and keeps the fields together at the top.
    grid->setRowStretch(row, 1);
    return testBox;
}

// The second column: instrument, test type and class, standard, pore pressure.
QLayout *TChartFrm::createInstrumentColumn(QWidget *content)
{
    auto *middle = new QVBoxLayout;
    InstrumentGroupBox =
        named(new QGroupBox(QStringLiteral("Instrument:"), content), "InstrumentGroupBox");
    InstrumentGroupBox->setAutoFillBackground(true);
    InstrumentLabel = named(new QLabel(InstrumentGroupBox), "InstrumentLabel");
    (new QVBoxLayout(InstrumentGroupBox))->addWidget(InstrumentLabel);
    TestTypeRadioGroup = radioGroup(content, "TestTypeRadioGroup",
        "Test type:", {QStringLiteral("TE1"), QStringLiteral("TE2")}, 2);
    TestTypeRadioGroup->SetItemIndex(0);
    ApplicationClassRadioGroup = radioGroup(content, "ApplicationClassRadioGroup",
        "Application class:",
        {QStringLiteral("1 plus"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
            QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")},
        4);
    // Index 2 is the item "2", since "1 plus" takes index 0 and moves the plain numbers up by one.
    ApplicationClassRadioGroup->SetItemIndex(2);
    AnchoringRadioGroup = radioGroup(content, "AnchoringRadioGroup",
        "Anchoring used:", {QStringLiteral("&Yes"), QStringLiteral("&No")}, 2);
    AnchoringRadioGroup->SetItemIndex(1);
    FrictionReducerRadioGroup = radioGroup(content, "FrictionReducerRadioGroup",
        "Will a friction reducer be applied:", {QStringLiteral("&Yes"), QStringLiteral("&No")}, 2);
    FrictionReducerRadioGroup->SetItemIndex(1);
    ConusComplyRadioGroup = radioGroup(content, "ConusComplyRadioGroup",
        "Does the cone comply as to dimensions and seals?:",
        {QStringLiteral("&No"), QStringLiteral("&Yes")}, 2);
    // The group stays hidden. NextAfterInfoButtonClick puts the same question to the crew in a
    // message box instead.
    ConusComplyRadioGroup->setVisible(false);

    StandardGroupBox =
        named(new QGroupBox(QStringLiteral("According to which standard the CPT test will be "
                                           "carried out?:"),
                  content),
            "StandardGroupBox");
    ElecStandardRadioGroup =
        radioGroup(StandardGroupBox, "ElecStandardRadioGroup", "Electrical CPT:",
            {QStringLiteral("ISO 22476-1"), QStringLiteral("ASTM D5778-12"),
                QStringLiteral("Other, namely:")},
            1);
    OtherElectricalEdit = edit(StandardGroupBox, "OtherElectricalEdit");
    MechStandardRadioGroup =
        radioGroup(StandardGroupBox, "MechStandardRadioGroup", "Mechanical CPT:",
            {QStringLiteral("ISO 22476-12 TM4"), QStringLiteral("ASTM D3441-05"),
                QStringLiteral("Other, namely:")},
            1);
    OtherMechanicalEdit = edit(StandardGroupBox, "OtherMechanicalEdit");
    auto *standardLayout = new QGridLayout(StandardGroupBox);
    standardLayout->addWidget(ElecStandardRadioGroup, 0, 0);
    standardLayout->addWidget(MechStandardRadioGroup, 0, 1);
    standardLayout->addWidget(OtherElectricalEdit, 1, 0);
    standardLayout->addWidget(OtherMechanicalEdit, 1, 1);
    // The click handlers are set once both "Other" edits exist, because each handler shows or
    // hides its edit through the member pointer.
    ElecStandardRadioGroup->OnClick = [this] { ElecStandardRadioGroupClick(); };
    MechStandardRadioGroup->OnClick = [this] { MechStandardRadioGroupClick(); };
    ElecStandardRadioGroup->SetItemIndex(0);
    MechStandardRadioGroup->SetItemIndex(0);

    PPGroupBox = named(new QGroupBox(QStringLiteral("Pore pressure:"), content), "PPGroupBox");
    PositionPPFilterRadioGroup = radioGroup(PPGroupBox, "PositionPPFilterRadioGroup",
        "Position filter:", {QStringLiteral("U1"), QStringLiteral("U2"), QStringLiteral("U3")}, 3);
    // Index 1 is U2. SetNewCurrentCptInfo casts this index to TPositionPPfilter, so the items must
    // keep the order of that enumeration.
    PositionPPFilterRadioGroup->SetItemIndex(1);
    auto *useUBox =
        named(new QGroupBox(QStringLiteral("Use pore pressure:"), PPGroupBox), "UsePPGroupBox");
    UsePorePressureToggleSwitch = named(new TToggleSwitch(useUBox), "UsePorePressureToggleSwitch");
    UsePorePressureToggleSwitch->SetOn(true);
    (new QVBoxLayout(useUBox))->addWidget(UsePorePressureToggleSwitch);
    auto *fluidBox =
        named(new QGroupBox(QStringLiteral("Type of saturation fluid used:"), PPGroupBox),
            "SatFluidGroupBox");
    SatFluidComboBox = combo(fluidBox, "SatFluidComboBox",
        {QStringLiteral("Glycerin"), QStringLiteral("Silicone oil"),
            QStringLiteral("Other, namely:")});
    SatFluidComboBox->setCurrentIndex(0);
    SatFluidOtherEdit = edit(fluidBox, "SatFluidOtherEdit");
    // Starts hidden because the fluid starts at index 0. SatFluidComboBoxChange shows it for index
    // 2, "Other, namely:".
    SatFluidOtherEdit->setVisible(false);
    auto *fluidLayout = new QHBoxLayout(fluidBox);
    fluidLayout->addWidget(SatFluidComboBox);
    fluidLayout->addWidget(SatFluidOtherEdit);
    auto *ppLayout = new QVBoxLayout(PPGroupBox);
    ppLayout->addWidget(PositionPPFilterRadioGroup);
    ppLayout->addWidget(useUBox);
    ppLayout->addWidget(fluidBox);

    // The order of this list is the order of the groups from top to bottom. The stretch after it
    // takes the spare height, so the groups are not pulled apart in a tall window.
    for (QWidget *w : std::initializer_list<QWidget *> {InstrumentGroupBox, TestTypeRadioGroup,
             ApplicationClassRadioGroup, AnchoringRadioGroup, FrictionReducerRadioGroup,
             ConusComplyRadioGroup, StandardGroupBox, PPGroupBox})
        middle->addWidget(w);
    middle->addStretch(1);
    return middle;
}

// The third column: hole, levels and coordinates, and the page's buttons.
QLayout *TChartFrm::createLocationColumn(QWidget *content)
{
    auto *right = new QVBoxLayout;
    auto *predrillBox =
        named(new QGroupBox(QStringLiteral("Predrilling or trenching depth:"), content),
            "PredrillingGroupBox");
    PredrillingComboBox = combo(predrillBox, "PredrillingComboBox",
        {QStringLiteral("No pilot hole"), QStringLiteral("Predrilling"),
            QStringLiteral("Core drilling"), QStringLiteral("Trenching"),
            QStringLiteral("Other, namely:")});
    // Adding the items has already selected the first one. Setting -1 takes that choice back, so
    // the crew starts with nothing selected.
    PredrillingComboBox->setCurrentIndex(-1);
    PredrillingComboBox->setPlaceholderText(QStringLiteral("Core drilling\t"));
    PredrillingEdit = edit(predrillBox, "PredrillingEdit");
    PredrillingEdit->setVisible(false);
    PreDrillDepthEdit = edit(predrillBox, "PreDrillDepthEdit");
    InstallFloatInputCheck(PreDrillDepthEdit);
    auto *predrillLayout = new QGridLayout(predrillBox);
    predrillLayout->addWidget(PredrillingComboBox, 0, 0, 1, 3);
    predrillLayout->addWidget(PredrillingEdit, 1, 0, 1, 3);
    predrillLayout->addWidget(label("Pre drilling depth:"), 2, 0);
    predrillLayout->addWidget(PreDrillDepthEdit, 2, 1);
    predrillLayout->addWidget(label("[m]"), 2, 2);

    auto *backfillBox =
        named(new QGroupBox(QStringLiteral("Method of back filling the hole:"), content),
            "BackfillingGroupBox");
    // The index is cast to TFillingHole when the page is stored, and BackfillingComboBoxChange
    // compares it with 4. Inserting or moving an item therefore changes what is stored and when
    // the text field appears. The start value, index 3, is "Grout".
    BackfillingComboBox = combo(backfillBox, "BackfillingComboBox",
        {QStringLiteral("Hole was not filled\t"), QStringLiteral("Original soil\t"),
            QStringLiteral("Coarse sand\t"), QStringLiteral("Grout\t"),
            QStringLiteral("Other, namely:\t")});
    BackfillingComboBox->setCurrentIndex(3);
    BackfillingEdit = edit(backfillBox, "BackfillingEdit");
    BackfillingEdit->setVisible(false);
    auto *backfillLayout = new QVBoxLayout(backfillBox);
    backfillLayout->addWidget(BackfillingComboBox);
    backfillLayout->addWidget(BackfillingEdit);

    auto *refBox =
        named(new QGroupBox(QStringLiteral("Reference level:"), content), "ReferenceLevelGroupBox");
    // Made empty, like the coordinate system's list below. InitRefAndCoorCombobox fills both, and
    // until it has run their index is -1 and their text is empty.
    ReferenceLevelComboBox = combo(refBox, "ReferenceLevelComboBox", {});
    ReferenceLevelEdit = edit(refBox, "ReferenceLevelEdit");
    auto *refLayout = new QVBoxLayout(refBox);
    refLayout->addWidget(ReferenceLevelComboBox);
    refLayout->addWidget(ReferenceLevelEdit);

    CoordinateGroupBox =
        named(new QGroupBox(QStringLiteral("Coordinate system:"), content), "CoordinateGroupBox");
    CoordinateSysComboBox = combo(CoordinateGroupBox, "CoordinateSysComboBox", {});
    OtherCoordinateSystemEdit = edit(CoordinateGroupBox, "OtherCoordinateSystemEdit");
    UseCoorSysCheckBox =
        named(new QCheckBox(QStringLiteral("Use coordinate system"), CoordinateGroupBox),
            "UseCoorSysCheckBox");
    // Set before connectCptInfoPage attaches the handler, so UseCoorSysCheckBoxClick does not run
    // here.
    UseCoorSysCheckBox->setChecked(true);
    CoordinateEastWestLabel =
        named(new QLabel(QStringLiteral("Coordinate East-West:"), CoordinateGroupBox),
            "CoordinateEastWestLabel");
    CoordinateNorthSouthLabel =
        named(new QLabel(QStringLiteral("Coordinate North-South:"), CoordinateGroupBox),
            "CoordinateNorthSouthLabel");
    CoordinateEastWestEdit = edit(CoordinateGroupBox, "CoordinateEastWestEdit");
    CoordinateNorthSouthEdit = edit(CoordinateGroupBox, "CoordinateNorthSouthEdit");
    GpsInfoLabel = named(new QLabel(CoordinateGroupBox), "GpsInfoLabel");
    GPSInfo2Label = named(new QLabel(CoordinateGroupBox), "GPSInfo2Label");
    EastWestEdit = edit(CoordinateGroupBox, "EastWestEdit");
    NorthSouthEdit = edit(CoordinateGroupBox, "NorthSouthEdit");
    EastWestEdit->setVisible(false);
    NorthSouthEdit->setVisible(false);
    LocalGridGroupBox =
        named(new QGroupBox(QStringLiteral("Local grid"), CoordinateGroupBox), "LocalGridGroupBox");
    LocalGridXOffsetEdit = edit(LocalGridGroupBox, "LocalGridXOffsetEdit");
    LocalGridYOffsetEdit = edit(LocalGridGroupBox, "LocalGridYOffsetEdit");
    ViewBoreholesButton =
        named(new QPushButton(QStringLiteral("View"), LocalGridGroupBox), "ViewBoreholesButton");
    auto *localLayout = new QGridLayout(LocalGridGroupBox);
    localLayout->addWidget(label("X-offset"), 0, 0);
    localLayout->addWidget(LocalGridXOffsetEdit, 0, 1);
    localLayout->addWidget(label("Y-offset"), 1, 0);
    localLayout->addWidget(LocalGridYOffsetEdit, 1, 1);
    localLayout->addWidget(ViewBoreholesButton, 0, 2, 2, 1);
    auto *coorLayout = new QGridLayout(CoordinateGroupBox);
    coorLayout->addWidget(UseCoorSysCheckBox, 0, 0, 1, 2);
    coorLayout->addWidget(CoordinateSysComboBox, 1, 0, 1, 2);
    coorLayout->addWidget(OtherCoordinateSystemEdit, 2, 0, 1, 2);
    coorLayout->addWidget(CoordinateEastWestLabel, 3, 0);
    coorLayout->addWidget(CoordinateEastWestEdit, 3, 1);
    coorLayout->addWidget(CoordinateNorthSouthLabel, 4, 0);
    coorLayout->addWidget(CoordinateNorthSouthEdit, 4, 1);
    coorLayout->addWidget(EastWestEdit, 5, 0);
    coorLayout->addWidget(NorthSouthEdit, 5, 1);
    coorLayout->addWidget(GpsInfoLabel, 6, 0, 1, 2);
    coorLayout->addWidget(GPSInfo2Label, 7, 0, 1, 2);
    coorLayout->addWidget(LocalGridGroupBox, 8, 0, 1, 2);

    PrefixCPTnrComboBox = combo(
        content, "PrefixCPTnrComboBox", {QString(), QStringLiteral("CPT"), QStringLiteral("DKM")});
    PrefixCPTnrComboBox->setVisible(false);

    InfoErrorLabel = named(new QLabel(content), "InfoErrorLabel");
    InfoErrorLabel->setWordWrap(true);
    InfoErrorLabel->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    NextAfterInfoButton =
        named(new QPushButton(QStringLiteral("Next"), content), "NextAfterInfoButton");
    StopInfoButton = named(new QPushButton(QStringLiteral("Stop"), content), "StopInfoButton");
    for (QPushButton *b : {NextAfterInfoButton, StopInfoButton})
        b->setMinimumSize(110, 40);
    auto *buttons = new QHBoxLayout;
    // The error label takes all the stretch, so the two buttons stay at the right edge and a long
    // folder message wraps in the space beside them.
    buttons->addWidget(InfoErrorLabel, 1);
    buttons->addWidget(NextAfterInfoButton);
    buttons->addWidget(StopInfoButton);

    for (QWidget *w :
        std::initializer_list<QWidget *> {predrillBox, backfillBox, refBox, CoordinateGroupBox})
        right->addWidget(w);
    right->addStretch(1);
    right->addLayout(buttons);
    return right;
}

// The handlers, as the page's rules say when each runs.
void TChartFrm::connectCptInfoPage()
{
    // The five fields share one handler, which composes the file name again at each change. It
    // replaces whatever FileNameEdit held, so a name typed by the crew lasts only until one of
    // these fields changes.
    for (QLineEdit *e :
        {ProjectNumberEdit, TestNumberEdit, ClientEdit, ClientRepEdit, CPTNumberClientEdit})
        vcl::onChange(e, this, [this] { ProjectNumberEditChange(); });
    // The crew's typing never makes a file name longer than 56 characters, nor longer than the
    // composed name being edited; a name edited down to 56 keeps that limit.
    connect(FileNameEdit, &QLineEdit::textEdited, this, [this](const QString &Text) {
        // The signal comes only from typing, so a composed name set in code does not pass here.
        // With a composed name of 70 characters the limit is 70. Cut down to 60 it is still 70,
        // and at 56 it drops to 56, after which the name can not grow past that again.
        if (Text.size() <= MaxFileNameLength)
            FileNameEdit->setMaxLength(MaxFileNameLength);
    });
    // Listens to typing only: coordinates that code writes into these fields do not switch the
    // coordinate system on.
    for (QLineEdit *e : {CoordinateEastWestEdit, CoordinateNorthSouthEdit})
        connect(e, &QLineEdit::textEdited, this, [this] { CoordinateEditChange(); });
    vcl::onChange(CoordinateSysComboBox, this, [this] { CoordinateSysComboBoxChange(); });
    vcl::onChange(SatFluidComboBox, this, [this] { SatFluidComboBoxChange(); });
    vcl::onChange(PredrillingComboBox, this, [this] { PredrillingComboBoxChange(); });
    vcl::onChange(BackfillingComboBox, this, [this] { BackfillingComboBoxChange(); });
    vcl::onChange(ReferenceLevelComboBox, this, [this] { ReferenceLevelComboBoxChange(); });
    vcl::onClick(UseCoorSysCheckBox, this, [this] { UseCoorSysCheckBoxClick(); });
    // The test type and the pore-pressure switch follow each other on the crew's clicks only;
    // code that sets either one leaves the other alone.
    for (int i = 0; i < 2; ++i)
        connect(TestTypeRadioGroup->button(i), &QAbstractButton::clicked, this, [this, i] {
            // The button's click comes before the group takes it as its choice.
            TestTypeRadioGroup->SetItemIndex(i);
            TestTypeRadioGroupClick();
        });
    connect(UsePorePressureToggleSwitch, &QAbstractButton::clicked, this,
        [this] { UsePorePressureToggleSwitchClick(); });
    connect(
        ViewBoreholesButton, &QPushButton::clicked, this, [this] { ViewBoreholesButtonClick(); });
    connect(
        NextAfterInfoButton, &QPushButton::clicked, this, [this] { NextAfterInfoButtonClick(); });
    connect(StopInfoButton, &QPushButton::clicked, this, [this] { StopInfoButtonClick(); });
}

// Clears both lists before filling them, so a second call adds no duplicates, but it also puts the
// selection back on the first entry. In both lists index 0 must stay the crew's own level or
// system, because the change handlers show the free text field for that index. The reference level
// is also turned into its number by index, so its order counts as a whole.
void TChartFrm::InitRefAndCoorCombobox()
{
    ReferenceLevelComboBox->clear();
    ReferenceLevelComboBox->addItems({RefLevOwnreferencelevelStr, RefLevLowLowWaterSpringStr,
        RefLevNAPStr, RefLevOstendLevelStr, RefLevTAWStr, RefLevNormalNullStr});
    CoordinateSysComboBox->clear();
    CoordinateSysComboBox->addItems({CoorOwnCoorStr, CoorGeoCoorSysStr, CoorSPCSStr, CoorRDStr,
        CoorUTM_3NStr, CoorUTM_9NStr, CoorBelBesselStr, CoorGaussGrugerStr});
}

// ---------------------------------------------------------------------------------------------
// Handlers of the page's controls

void TChartFrm::ProjectNumberEditChange()
{
    // Joins the two filtered numbers with an underscore. Project "P12" and test "3" give
    // "P12_3.GEF" when the filter leaves both as typed. Two full fields of 64 characters can give
    // 64 + 1 + 64 + 4 = 133, well over the typing limit.
    const QString name = FilterNameChars(ProjectNumberEdit->text()) + QLatin1Char('_') +
        FilterNameChars(TestNumberEdit->text()) + QStringLiteral(".GEF");
    // The length limit is for the crew's typing: a composed name is never cut, or two tests of
    // a long project number would write one file.
    FileNameEdit->setMaxLength(std::max<int>(MaxFileNameLength, int(name.size())));
    // Must follow the new limit, because a line edit cuts a text that is longer than its maximum
    // length at the moment it is set.
    FileNameEdit->setText(name);
}

void TChartFrm::CoordinateSysComboBoxChange()
{
    OtherCoordinateSystemEdit->setVisible(CoordinateSysComboBox->currentIndex() == 0);
    writeCoordinateLabels();
}

// Decides by the text of the chosen system and not by its index, so the strings compared here must
// be the ones InitRefAndCoorCombobox put in the list. "X:" and "Y:" are the same in every
// language. The other systems, and an empty choice, get the translated names.
void TChartFrm::writeCoordinateLabels()
{
    const QString text = CoordinateSysComboBox->currentText();
    const bool xy = text == CoorRDStr || text == CoorBelBesselStr || text == CoorUTM_3NStr ||
        text == CoorUTM_9NStr || text == CoorGaussGrugerStr;
    CoordinateNorthSouthLabel->setText(xy ? QStringLiteral("Y:") : _("Coordinate North-South:"));
    CoordinateEastWestLabel->setText(xy ? QStringLiteral("X:") : _("Coordinate East-West:"));
}

// Typing a coordinate means the crew wants it used, so the box is ticked and the setting and the
// current record are changed at once, without waiting for "Next". There may be no current record,
// in which case only the box and the setting change.
void TChartFrm::CoordinateEditChange()
{
    vcl::SetChecked(UseCoorSysCheckBox, true);
    MainSettings->UseXYCoor = true;
    if (TCpt *cpt = MainRunState->CurrentCPT)
        cpt->F_UseXYCoor = true;
}

// Leaves the check box itself visible, so the fields can be brought back. Hiding does not clear
// them: SetNewCurrentCptInfo still stores their texts, and F_UseXYCoor in the record tells whether
// they count.
void TChartFrm::UseCoorSysCheckBoxClick()
{
    const bool on = UseCoorSysCheckBox->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *> {CoordinateEastWestLabel,
             CoordinateNorthSouthLabel, GpsInfoLabel, GPSInfo2Label, CoordinateSysComboBox,
             OtherCoordinateSystemEdit, CoordinateEastWestEdit, CoordinateNorthSouthEdit,
             EastWestEdit, NorthSouthEdit, LocalGridGroupBox})
        w->setVisible(on);
}

// Index 1, TE2, turns the pore pressure on and TE1 turns it off. UsePorePressureToggleSwitchClick
// is the mirror of this. Both are connected to the crew's clicks, so one does not set off the
// other in turn.
void TChartFrm::TestTypeRadioGroupClick()
{
    UsePorePressureToggleSwitch->SetOn(TestTypeRadioGroup->ItemIndex() == 1);
}

void TChartFrm::UsePorePressureToggleSwitchClick()
{
    TestTypeRadioGroup->SetItemIndex(UsePorePressureToggleSwitch->IsOn() ? 1 : 0);
}

void TChartFrm::SatFluidComboBoxChange()
{
    SatFluidOtherEdit->setVisible(SatFluidComboBox->currentIndex() == 2);
}

// Index 4 is "Other, namely:", the last of the five items. SetNewCurrentCptInfo stores the text
// field only for that type, so text left behind in the hidden field does not reach the record.
void TChartFrm::PredrillingComboBoxChange()
{
    PredrillingEdit->setVisible(PredrillingComboBox->currentIndex() == 4);
}

void TChartFrm::BackfillingComboBoxChange()
{
    BackfillingEdit->setVisible(BackfillingComboBox->currentIndex() == 4);
}

// Here the free text belongs to the first entry, the own reference level, and not to the last one
// as in the lists that end in "Other, namely:".
void TChartFrm::ReferenceLevelComboBoxChange()
{
    ReferenceLevelEdit->setVisible(ReferenceLevelComboBox->currentIndex() == 0);
}

void TChartFrm::ElecStandardRadioGroupClick()
{
    OtherElectricalEdit->setVisible(ElecStandardRadioGroup->ItemIndex() == 2);
}

void TChartFrm::MechStandardRadioGroupClick()
{
    OtherMechanicalEdit->setVisible(MechStandardRadioGroup->ItemIndex() == 2);
}

void TChartFrm::ViewBoreholesButtonClick()
{
    // The borehole plan view answers through SetChosenBorehole when the crew confirms one.
    if (OnViewBoreholes)
        OnViewBoreholes();
}

// Fills the page as if the crew had typed the borehole's data: an offset of 12.3 shows as "12.30".
// The user coordinates have no field on the page, so they wait in the window until
// SetNewCurrentCptInfo writes them into the record.
void TChartFrm::SetChosenBorehole(
    double XOffset, double YOffset, const QString &BoreholeNumber, double UserX, double UserY)
{
    // Two decimals and ".", as the offsets are stored: a plan in metres keeps its centimetres.
    LocalGridXOffsetEdit->setText(MyFloatToStrF(XOffset, 2));
    LocalGridYOffsetEdit->setText(MyFloatToStrF(YOffset, 2));
    // ProjectNumberEditChange is attached to changes of this field, because the test number is
    // part of the file name.
    TestNumberEdit->setText(BoreholeNumber);
    BoreholeChosen = true;
    BoreholeUserX = UserX;
    BoreholeUserY = UserY;
}

// ---------------------------------------------------------------------------------------------
// Storing and checking the page

QString TChartFrm::OutputFilePath() const
{
    // Keeps only the last part of what was typed, so a folder in the field can not move the
    // output: "sub/P12_3.GEF" counts as "P12_3.GEF".
    QString name = QFileInfo(FileNameEdit->text()).fileName();
    // Removes the extension in any case and then adds it in capitals. "a.gef", "a.GEF" and "a" all
    // become "a.GEF", while another extension stays part of the name: "a.txt" becomes "a.txt.GEF".
    // ValidateFileName relies on this ending.
    if (name.endsWith(QStringLiteral(".GEF"), Qt::CaseInsensitive))
        name.chop(4);
    name += QStringLiteral(".GEF");
    // Cleaning the path removes doubled separators, for instance when the projects folder itself
    // ends in one. The folder uses the project number alone, so all tests of a project share one
    // folder.
    return QDir::cleanPath(MainSettings->ProjectDirStr + QLatin1Char('/') +
        FilterStringForChars(ProjectNumberEdit->text()) + QLatin1Char('/') + CptDataFolder +
        QLatin1Char('/') + name);
}

// Copies the page into the current sounding's record and into the shared settings. It does not
// judge the input: numbers that can not be read silently become their defaults. That is why "Next"
// calls NumberFieldsOK before it, and IsCPTInfoOK after it to look at the result.
void TChartFrm::SetNewCurrentCptInfo()
{
    TCpt *cpt = MainRunState->CurrentCPT;
    if (!cpt)
        return;
    TMainSettings &settings = *MainSettings;

    cpt->F_Test_type =
        TestTypeRadioGroup->ItemIndex() == 1 ? QStringLiteral("TE2") : QStringLiteral("TE1");
    const int appClass = ApplicationClassRadioGroup->ItemIndex();
    // Guards the cast. With no class chosen the index is below 0 and the record keeps the class it
    // had.
    if (appClass >= 0 && appClass < 5)
        cpt->F_Application_class = static_cast<TApplicationclass>(appClass);
    // An empty depth or level is stored as 0.
    cpt->SetPreDrill(rtl::SingleOr(StrToFloatDef(PreDrillDepthEdit->text(), 0), 0));
    cpt->SetGroundLevel(rtl::SingleOr(StrToFloatDef(GroundLevelEdit->text(), 0), 0));
    // Kept as the text the crew typed, unlike the two numbers above, so an empty field stays empty
    // in the record.
    cpt->F_Start_depth_relative_to_ground_surface = DepthReEdit->text();
    cpt->SetJobNumber(ProjectNumberEdit->text());
    cpt->SetSoundingNr(TestNumberEdit->text());
    cpt->SetLocation(LocationJobEdit->text());
    cpt->FProjectName = ProjectNameEdit->text();
    // IsCPTInfoOK reads these two names from the record to see whether an instrument was selected,
    // so they have to be copied before it runs.
    cpt->F_ConeInformation.FConeFile = ConeFileNamePath;
    cpt->F_ConeInformation.FModulefile = ModuleFileNamePath;

    // The folders of the output file; one that cannot be made is reported by the check.
    const QString path = OutputFilePath();
    // Cleared first, so that a failure from an earlier "Next" does not block this one. mkpath also
    // succeeds when the folders already exist, so the second test of a project passes here.
    projectFolderError.clear();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        projectFolderError = _("The project folder can not be made:") + QLatin1Char(' ') +
            QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    cpt->FFileName = path;

    // The coordinate system is looked up by its text but the reference level by its position in
    // the list, so changing the order of the levels changes the number stored.
    settings.XYIDNumber = GetXYIDNumber(CoordinateSysComboBox->currentText());
    settings.ZIDNumber = GetZIDNumberFromIndex(ReferenceLevelComboBox->currentIndex());
    settings.Saturation_fluid = static_cast<TSaturation_fluid>(ordinalOf(SatFluidComboBox, 3));
    // The clamp to 0..2 turns a group without a choice into the first value of the enumeration.
    // The two standards below are treated the same way.
    settings.PositionPPfilter =
        static_cast<TPositionPPfilter>(std::clamp(PositionPPFilterRadioGroup->ItemIndex(), 0, 2));
    settings.Standard_ECPT =
        static_cast<TStandard_ECPT>(std::clamp(ElecStandardRadioGroup->ItemIndex(), 0, 2));
    settings.Standard_MCPT =
        static_cast<TStandard_MCPT>(std::clamp(MechStandardRadioGroup->ItemIndex(), 0, 2));
    settings.Standard_ECPT_Other = OtherElectricalEdit->text();
    settings.Standard_MCPT_Other = OtherMechanicalEdit->text();
    // Reads the setting written a few lines above, so it has to stay after that assignment.
    cpt->F_Saturation_fluit = GetSaturation_fluitStr(settings.Saturation_fluid);
    settings.OtherSaturation_fluidStr = SatFluidOtherEdit->text();

    cpt->F_Ref_level = ReferenceLevelComboBox->currentText();
    settings.OwnRefLevelValueStr = ReferenceLevelEdit->text();
    cpt->F_Own_ref_level = ReferenceLevelEdit->text();
    settings.OwnCoorSysValueStr = OtherCoordinateSystemEdit->text();
    cpt->F_Own_coor = OtherCoordinateSystemEdit->text();
    cpt->F_Coor_system = CoordinateSysComboBox->currentText();
    settings.CoorSystem = std::max(CoordinateSysComboBox->currentIndex(), 0);
    settings.UseXYCoor = UseCoorSysCheckBox->isChecked();
    cpt->F_UseXYCoor = settings.UseXYCoor;
    settings.CPTOperator = OperatorNameEdit->text();
    cpt->SetOperator(OperatorNameEdit->text());

    // Each coordinate is kept twice: the record holds the text exactly as typed, the settings hold
    // the number, with 0 for an empty field.
    cpt->F_Coor_E_W = CoordinateEastWestEdit->text();
    settings.CoorEastWest = StrToFloatDef(CoordinateEastWestEdit->text(), 0);
    cpt->F_Coor_N_S = CoordinateNorthSouthEdit->text();
    settings.CoorNorthSouth = StrToFloatDef(CoordinateNorthSouthEdit->text(), 0);
    // Copies the GPS texts as they stand at the moment of "Next". The record does not follow later
    // GPS messages through these fields.
    const TMainRunState &run = *MainRunState;
    cpt->F_GPS_GGA_str = run.GPS_GGAStr;
    cpt->F_GPS_HDT_str = run.GPS_HDTStr;
    cpt->F_Coor_E_W_master_GPS_antenna = run.LongitudeStr;
    cpt->F_Coor_N_S_master_GPS_antenna = run.LatidudeStr;
    cpt->F_NortSouthStr = run.NortSouthStr;
    cpt->F_EastWestStr = run.EastWestStr;

    // Offsets always with two decimals and ".", whatever their size.
    auto offset = [](const QLineEdit *Edit) {
        // An empty field gives "0.00" and "12.5" gives "12.50", so the record always has a number
        // here, whatever the crew left open.
        return MyFloatToStrF(StrToFloatDef(Edit->text(), 0), 2);
    };
    cpt->F_LocalGrid_X_Offset = offset(LocalGridXOffsetEdit);
    cpt->F_LocalGrid_Y_Offset = offset(LocalGridYOffsetEdit);
    // Without a borehole picked from the plan, the record's user coordinates are left as they are
    // and not overwritten with the zeros that the window's fields start with.
    if (BoreholeChosen) {
        const rtl::TFormatSettings dot;
        cpt->F_User_X_coordinate = rtl::FloatToStr(BoreholeUserX, dot);
        cpt->F_User_Y_coordinate = rtl::FloatToStr(BoreholeUserY, dot);
    }

    settings.AnchoringUsed = AnchoringRadioGroup->ItemIndex() == 0;
    cpt->f_CPTNumberClient = CPTNumberClientEdit->text();
    cpt->SetClientName(ClientEdit->text());
    cpt->F_Client_representative = ClientRepEdit->text();
    // NumberFieldsOK has limited the capacity to 0..10000 before "Next" comes here, so the rounded
    // value fits an int.
    cpt->f_CapacityTest =
        static_cast<int>(rtl::Round(StrToFloatDef(CapacityTestEdit->text(), 100)));
    cpt->f_CapacityOfTheRig = settings.CapacityOfTheRig;
    cpt->f_FrictionReducerUsed = FrictionReducerRadioGroup->ItemIndex() == 0;
    cpt->f_DescriptionCPT = DescriptionCPTMemo->toPlainText().split(QLatin1Char('\n'));
    cpt->f_RemarksBeforehand = RemarksBeforehandMemo->toPlainText().split(QLatin1Char('\n'));
    // Splitting an empty text gives a list with one empty line, not an empty list. The record must
    // show that there is no description, so the list is cleared; the remarks below get the same
    // treatment.
    if (DescriptionCPTMemo->toPlainText().isEmpty())
        cpt->f_DescriptionCPT.clear();
    if (RemarksBeforehandMemo->toPlainText().isEmpty())
        cpt->f_RemarksBeforehand.clear();
    cpt->F_Manufacturer_unit = settings.Manufacturer_unit;
    cpt->F_Company_executing = settings.Company_executing;
    cpt->SetOperator(OperatorNameEdit->text());

    settings.Use_U_if_pressent = UsePorePressureToggleSwitch->IsOn();
    // The switch decides for all three filter positions at once, whichever one is chosen on the
    // page. The inner loop goes through the whole list, so it skips empty entries and reaches
    // every signal with that identity, not just the first.
    for (TSignalIdent u : {TSignalIdent::u1, TSignalIdent::u2, TSignalIdent::u3})
        for (const TSignalPtr &s : cpt->FSignalList)
            if (s && s->FSignalIdent == u) {
                s->FStore = settings.Use_U_if_pressent;
                s->FView = settings.Use_U_if_pressent;
            }

    // The free text is written only for the "other" type. For another type the record keeps the
    // text it had, so readers of the record must look at the type first.
    const int fill = ordinalOf(BackfillingComboBox, 5);
    cpt->f_BackfillingType = static_cast<TFillingHole>(fill);
    if (cpt->f_BackfillingType == TFillingHole::fh_Other_namely)
        cpt->f_BackfillingText = BackfillingEdit->text();
    cpt->f_PredrillingType = static_cast<TPredrilling>(ordinalOf(PredrillingComboBox, 5));
    if (cpt->f_PredrillingType == TPredrilling::pt_Other_namely)
        cpt->f_PredrillingText = PredrillingEdit->text();
}

// True only when none of the sounding's three possible files exists. For "P12_3.GEF" these are
// that file, "P12_3.000" and "P12_3.MVO", so a leftover zero file alone is enough to refuse the
// number and keep earlier data from being overwritten.
bool TChartFrm::ValidateFileName()
{
    const QString path = OutputFilePath();
    return !QFileInfo::exists(path) &&
        !QFileInfo::exists(replaceLast3(path, QStringLiteral("000"))) &&
        !QFileInfo::exists(replaceLast3(path, QStringLiteral("MVO")));
}

// Stops at the first problem, so the crew sees one message at a time. It must run after
// SetNewCurrentCptInfo, which puts the instrument files in the record and sets projectFolderError.
// The numbers are read from the page, the instrument from the record.
bool TChartFrm::IsCPTInfoOK()
{
    auto fail = [](const QString &Text) {
        vcl::MessageDlg(Text, vcl::TMsgDlgType::mtError, {vcl::TMsgDlgBtn::mbOK});
        return false;
    };
    InfoErrorLabel->clear();
    if (ProjectNumberEdit->text().isEmpty())
        return fail(_("Enter a project number."));
    if (TestNumberEdit->text().isEmpty())
        return fail(TestNumberStr);
    const TCpt *cpt = MainRunState->CurrentCPT;
    // One of the two files is enough: a cone without a module, or a module without a cone, passes.
    // The check fails when both names are empty or when there is no current record.
    if (!cpt ||
        (cpt->F_ConeInformation.FConeFile.isEmpty() &&
            cpt->F_ConeInformation.FModulefile.isEmpty()))
        return fail(_("Select an instrument."));
    // This failure is shown on the page and not in a box, so the folder's path stays readable
    // while the crew puts it right. It comes before the file name check, which has nothing to look
    // at in a folder that could not be made.
    if (!projectFolderError.isEmpty()) {
        InfoErrorLabel->setText(projectFolderError);
        return false;
    }
    if (!ValidateFileName())
        return fail(_("CPT test number already  exits for this project. Choose another number!"));
    return true;
}

bool TChartFrm::NumberFieldsOK()
{
    // The values a sounding can have: the record stores some as single or whole numbers, and
    // the predrill depth makes zero samples, so a slip of the finger must never reach it.
    struct Field
    {
        QLineEdit *edit;
        QString caption;
        double minimum;
        double maximum;
        const char *unit;
    };
    // Built at each call, so the captions are in the language in use. The two coordinates take
    // their caption from the label on the page and are therefore named "X:" or "Coordinate
    // East-West:", just as the crew sees them. The order of the table decides which wrong field is
    // reported first.
    const Field fields[] = {
        {GroundLevelEdit, _("Ground level:"), -10000, 10000, "[m]"},
        {DepthReEdit, _("Depth at the start of the CPT test with reference to the ground level:"),
            -1000, 1000, "[m]"},
        {CapacityTestEdit, _("Capacity of the test:"), 0, 10000, "[kN]"},
        {PreDrillDepthEdit, _("Pre drilling depth:"), 0, 1000, "[m]"},
        {CoordinateEastWestEdit, CoordinateEastWestLabel->text(), -1e8, 1e8, ""},
        {CoordinateNorthSouthEdit, CoordinateNorthSouthLabel->text(), -1e8, 1e8, ""},
        {LocalGridXOffsetEdit, _("X-offset"), -1e8, 1e8, "[m]"},
        {LocalGridYOffsetEdit, _("Y-offset"), -1e8, 1e8, "[m]"},
    };
    for (const Field &f : fields) {
        // An empty field takes its default when stored.
        if (f.edit->text().trimmed().isEmpty())
            continue;
        // Text that is not a number becomes NaN, which isfinite refuses, so "abc" fails just as an
        // infinite value does. A default of 0 would let it pass as a valid number. Both limits
        // belong to the range: a ground level of 10000 passes and 10000.5 does not.
        const double value = StrToFloatDef(f.edit->text(), qQNaN());
        if (std::isfinite(value) && value >= f.minimum && value <= f.maximum)
            continue;
        // Gives, for example, "Ground level: enter a number from -10000 to 10000 [m]." The fixed
        // format without decimals writes 1e8 as 100000000 and not with an exponent.
        QString message = f.caption + QLatin1Char(' ') + _("enter a number from") +
            QLatin1Char(' ') + QString::number(f.minimum, 'f', 0) + QLatin1Char(' ') + _("to") +
            QLatin1Char(' ') + QString::number(f.maximum, 'f', 0);
        if (*f.unit)
            message += QLatin1Char(' ') + QString::fromLatin1(f.unit);
        vcl::MessageDlg(
            message + QLatin1Char('.'), vcl::TMsgDlgType::mtError, {vcl::TMsgDlgBtn::mbOK});
        // Focus and selection let the crew type the right value straight over the wrong one.
        f.edit->setFocus();
        f.edit->selectAll();
        return false;
    }
    return true;
}

// Edits the calibration device's own list in place and keeps the order of the remaining signals.
// Empty entries stay in the list, and without a device there is nothing to do.
void TChartFrm::removeFromCalDevice(TSignalIdent Ident)
{
    TCalDevice *device = MainRunState->ACalDevice.get();
    if (!device)
        return;
    auto &list = device->FSignalList;
    list.erase(std::remove_if(list.begin(), list.end(),
                   [Ident](const TSignalPtr &s) { return s && s->FSignalIdent == Ident; }),
        list.end());
}

void TChartFrm::NextAfterInfoButtonClick()
{
    TCpt *cpt = MainRunState->CurrentCPT;
    // Runs before anything is stored, so a number out of range leaves the record, the settings and
    // the folders untouched.
    if (!cpt || !NumberFieldsOK())
        return;
    // Can be set ahead of the question below: the sounding goes on when the crew answers yes or
    // when the question is left out, and an abort ends it.
    cpt->FDoes_the_cone_comply_to_dimensions_and_seals = true;
    // Storing comes before IsCPTInfoOK because that check looks at the record and at the result of
    // making the folders. When the check then fails, the record keeps what was stored, and the
    // next press of "Next" writes it again.
    SetNewCurrentCptInfo();

    // Sensors that are not fitted leave the record and the calibration's list alike, so that
    // the next sounding does not take them back from there.
    auto remove = [this, cpt](TSignalIdent Ident) {
        // Repeats until no such signal is left, so duplicates go too. The result of RemoveASignal
        // is part of the condition, because a signal that can not be removed would otherwise keep
        // the loop running forever.
        while (GetASignal(cpt, Ident) && RemoveASignal(cpt, Ident)) { }
        removeFromCalDevice(Ident);
    };
    // Adds the signal only when the record does not have it yet. The crew can press "Next" again
    // after a failed check, and each press would otherwise add another one.
    if (!MainSettings->UseTotalForce)
        remove(TSignalIdent::Qt_Hydr);
    else if (!GetASignal(cpt, TSignalIdent::Qt_Hydr))
        AddTotalForceSignal(*cpt);
    // The presence of the first signal stands for the pair when deciding whether to add them,
    // while removal handles each of the two by itself.
    if (!MainSettings->UseFFD) {
        remove(TSignalIdent::ffd_signal1);
        remove(TSignalIdent::ffd_signal2);
    } else if (!GetASignal(cpt, TSignalIdent::ffd_signal1)) {
        AddFFDSignals(*cpt);
    }

    if (!IsCPTInfoOK())
        return;
    // With FastMagCycle on, the condition ends at its first part and the question is not shown.
    // Otherwise an abort takes the same way out as the "Stop" button, and the return keeps the
    // detection from starting on a window that is being closed.
    if (!MainSettings->FastMagCycle &&
        vcl::MessageDlg(_("Does the cone comply as to dimensions and seals?"),
            vcl::TMsgDlgType::mtConfirmation,
            {vcl::TMsgDlgBtn::mbYes, vcl::TMsgDlgBtn::mbAbort}) == vcl::mrAbort) {
        StopInfoButtonClick();
        return;
    }

    // Lowered before the port opens and the detection starts, so that data received earlier is not
    // taken for an answer from the logger now.
    if (DigitiserHiddenForm)
        DigitiserHiddenForm->DataReceived = false;
    serial::TApdComPort *port = LoggerPort();
    // Stays false unless the port itself reports that it is open after SetOpen. A missing port, an
    // exception and a port that stays closed without one all end in the same message.
    bool opened = false;
    if (port) {
        try {
            port->SetOpen(true);
            opened = port->Open();
        } catch (const std::exception &) {
            qCWarning(lcViews).noquote()
                << "The logger's port did not open:" << rtl::CaughtExceptionText();
            opened = false;
        }
    }
    if (!opened) {
        // Shows number 0 when there is no port object at all. Returning here leaves the sounding
        // state as it was and the page open, so the crew can free the port and press "Next" again.
        vcl::MessageDlg(_("The selected COM port: COM") +
                QString::number(port ? port->ComNumber() : 0) + QLatin1Char(' ') +
                _("ís not available"),
            vcl::TMsgDlgType::mtError, {vcl::TMsgDlgBtn::mbOK});
        return;
    }
    // Started before the state changes: the detection takes a running timer to mean that the time
    // is not up yet, so entering the state with the timer still off would look like a timeout.
    StopCommDelayTimer.SetEnabled(true);
    MainRunState->MoveSoundingState(TSoundingStates::sdCheckIfThereIsDataNow);
    if (DigitiserHiddenForm) {
        DigitiserHiddenForm->StopCommunication();
        StartOffshoreLog(DigitiserHiddenForm->buffer_CPT_log_File);
    } else {
        // Without the digitiser form no log is started, so the start time is set here. The tick
        // count is in milliseconds and is kept in seconds: 90500 becomes 90.5.
        MainRunState->StartTijdstip_offshore_cpt = rtl::GetTickCount() / 1000.0;
    }
    // The GPS port belongs to the main window's GPS input, which closes it itself.
}

void TChartFrm::StopInfoButtonClick()
{
    // The state goes to idle and the window gives up its place as the active one before it closes,
    // so closeEvent already finds both settled. The pointer is cleared only when it points to this
    // window; another window that is active keeps its place.
    MainRunState->MoveSoundingState(TSoundingStates::sdIdle);
    if (MainRunState->ActiveChartForm == this)
        MainRunState->ActiveChartForm = nullptr;
    close();
}
