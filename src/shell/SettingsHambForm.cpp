/*
 * Shows the settings dialog and carries its values between the controls and the main form's
 * settings through a TSettingsFormModel. Construction builds the panels once; Execute then runs a
 * fixed sequence of closing the ports, refilling the lists, loading the model into the controls,
 * running the dialog modally, and reading the controls back for storing. The four COM port lists
 * share one table of change methods, a set of lists with typed but unchecked text, and timers that
 * clear a refused port a second time. The folder and calibration file buttons write their choice
 * to the settings at once, while the other fields wait until the dialog closes. A small colour
 * list with room for one custom colour serves the graph panel.
 */
#include "shell/SettingsHambForm.h"

#include "platform/gettext/gnugettext.h"
#include "platform/serial/ComPortList.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/EventRules.h"
#include "platform/vcl/Named.h"
#include "record/AppStrings.h"
#include "record/CPTUtilRouts.h"
#include "record/MySysUtils.h"
#include "shell/mainform.h"

#include <QCheckBox>
#include <QColor>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolBox>
#include <QVBoxLayout>

#include <array>
#include <tuple>
#include <utility>

using vcl::named;

TSettingsHambForm *SettingsHambForm = nullptr;

namespace {

// The standard colours of the colour lists, as 0x00BBGGRR values.
constexpr std::array<std::pair<const char *, int>, 16> standardColors {{
    {"Black", 0x000000},
    {"Maroon", 0x000080},
    {"Green", 0x008000},
    {"Olive", 0x008080},
    {"Navy", 0x800000},
    {"Purple", 0x800080},
    {"Teal", 0x808000},
    {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},
    {"Red", 0x0000FF},
    {"Lime", 0x00FF00},
    {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},
    {"Fuchsia", 0xFF00FF},
    {"Aqua", 0xFFFF00},
    {"White", 0xFFFFFF},
}};

// Red sits in the lowest byte and blue in the third, the reverse of the usual RRGGBB notation. For
// example 0x000080 gives red 128, green 0, blue 0, which is the list's Maroon.
QColor qColorOf(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// The inverse of qColorOf; the alpha channel is dropped. Red 255, green 255, blue 0 becomes 0xFF |
// 0xFF00 = 0x00FFFF, the value listed as Yellow.
int bgrOf(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QIcon swatch(int bgr)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(qColorOf(bgr));
    return QIcon(pixmap);
}

// An edit with a "Browse..." button beside it.
QWidget *withBrowseButton(QLineEdit *edit, QPushButton *button)
{
    // The row starts without a parent and gets one when the caller adds it to a form layout. The
    // edit and the button were created on the panel; adding them to the row's layout makes them
    // children of the row.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    // Without this the row's own margins would set the edit in from the plain edits in the rows
    // above and below.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit);
    layout->addWidget(button);
    return row;
}

// The list's entry with that text, or the empty first entry. A port whose device is not present
// now gets an entry of its own, marked absent, so that it is kept.
void showPortText(QComboBox *combo, const QString &text)
{
    // findText compares exactly and with case, so a stored "com3" does not find "COM3" and gets an
    // entry of its own below. Entry 0 is the blank one that AddAvailableComPortsToComboboxItems
    // puts first; lists passed in here must have it.
    int index = text.isEmpty() ? 0 : combo->findText(text);
    if (index < 0) {
        combo->addItem(text);
        index = combo->count() - 1;
        combo->setItemData(index, _("Not present now"), Qt::ToolTipRole);
        combo->setItemData(index, QColor(Qt::gray), Qt::ForegroundRole);
    }
    vcl::SetComboIndexSilently(combo, index);
    // The edit text is set as well as the index, because typed text does not move the index. With
    // entry 0 already current, setting index 0 again could leave the typed text standing in the
    // box.
    combo->setEditText(index > 0 ? text : QString());
}

// Leaves the list on its blank entry with an empty edit, which the rest of the form reads as "no
// port".
void clearPortText(QComboBox *combo)
{
    showPortText(combo, QString());
}

// Clears the box as well as setting it, so nothing is left over from the previous showing of the
// dialog.
void setChecked(QCheckBox *box, TCPTFileTypeSet types, TCPTFileType type)
{
    box->setChecked(types.contains(type));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Colour list

TColorBox::TColorBox(QWidget *parent)
    : QComboBox(parent)
{
    // The colour value is stored as the entry's data. SetSelected searches by it and chosen reads
    // it back, so the English name is for display only.
    for (const auto &[name, color] : standardColors)
        addItem(swatch(color), QString::fromLatin1(name), color);
    // This entry has no colour data and must stay last: chosen recognises it by its position, and
    // SetSelected inserts custom colours relative to it.
    addItem(QStringLiteral("Custom..."));
    // QComboBox emits activated when the user picks an entry, not when setCurrentIndex is called,
    // so SetSelected can move the index without opening the colour dialog again.
    connect(this, &QComboBox::activated, this, &TColorBox::chosen);
}

// Selects a colour, adding an entry for it when the list has none. With the 16 standard colours
// and "Custom..." the count is 17, so custom is 16 and nothing is removed; the new colour goes in
// at 16 and "Custom..." moves to 17. For the next unknown colour custom is 17, which is above 16,
// so the entry at 16 is removed before the new one takes its place.
void TColorBox::SetSelected(int Color)
{
    selected = Color;
    int index = findData(Color);
    if (index < 0) {
        // One custom colour at a time, just above "Custom...".
        const int custom = count() - 1;
        if (custom > static_cast<int>(standardColors.size()))
            removeItem(custom - 1);
        // Counted again because the removal above may have shortened the list. This is the present
        // position of "Custom...", and inserting there pushes it down by one.
        index = count() - 1;
        insertItem(index, swatch(Color), qColorOf(Color).name(), Color);
    }
    setCurrentIndex(index);
}

// Handles a choice by the user. An ordinary entry just updates the selected value, whereas the
// last entry opens the colour dialog, starting from the colour selected so far.
void TColorBox::chosen(int index)
{
    if (index != count() - 1) {
        selected = itemData(index).toInt();
        return;
    }
    QColorDialog dialog(qColorOf(selected), this);
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    // By now the list already stands on "Custom...". Both outcomes therefore go through
    // SetSelected: OK moves to the new colour, and any other result moves back to the entry of the
    // colour that was selected before.
    if (vcl::ShowModal(&dialog) == vcl::mrOk)
        SetSelected(bgrOf(dialog.currentColor()));
    else
        SetSelected(selected);
}

// ---------------------------------------------------------------------------------------------
// The form

TSettingsHambForm::TSettingsHambForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SettingsHambForm"));
    setWindowTitle(QStringLiteral("Settings"));
    // Must come before FormCreate, which selects a panel, fills a combo box and translates the
    // controls made here.
    createControls();
    // The timers differ only in name and handler, so a table of member function pointers sets them
    // up in one loop. They start disabled; checkPortConflict enables the one that belongs to the
    // refused port list.
    for (auto [timer, name, handler] : {
             std::tuple {&ComportLoggerTimer, "ComportLoggerTimer",
                 &TSettingsHambForm::ComportLoggerTimerTimer},
             std::tuple {
                 &ComportSMPTimer, "ComportSMPTimer", &TSettingsHambForm::ComportSMPTimerTimer},
             std::tuple {
                 &ComportGPSTimer, "ComportGPSTimer", &TSettingsHambForm::ComportGPSTimerTimer},
             std::tuple {&DepthSensorComportTimer, "DepthSensorComportTimer",
                 &TSettingsHambForm::DepthSensorComportTimerTimer},
         }) {
        timer->setObjectName(QLatin1String(name));
        timer->setParent(this);
        timer->SetEnabled(false);
        timer->SetInterval(300);
        // The handler is copied under a new name in the capture, since a structured binding cannot
        // be captured directly by every compiler. The copy also outlives the loop, which the
        // callback needs.
        timer->OnTimer = [this, onTimer = handler] { (this->*onTimer)(); };
    }
    FormCreate();
}

void TSettingsHambForm::createControls()
{
    auto *layout = new QVBoxLayout(this);
    SettingsCategoryPanelGroup = named(new QToolBox(this), "SettingsCategoryPanelGroup");
    SettingsCategoryPanelGroup->setStyleSheet(
        QStringLiteral("QToolBox::tab { font-family: Calibri; min-height: 30px; }"));
    BasicSettingsCategoryPanel = createBasicPanel();
    GraphSettingsCategoryPanel = createGraphPanel();
    OutputCategoryPanel = createOutputPanel();
    EmailCategoryPanel = createEmailPanel();
    HardwareCategoryPanel = createHardwarePanel();
    // The order of the panels here must match the order of the captions in FormShow, which labels
    // them by index. They are added without text because the captions are translated at each
    // showing.
    for (QWidget *panel : {BasicSettingsCategoryPanel, GraphSettingsCategoryPanel,
             OutputCategoryPanel, EmailCategoryPanel, HardwareCategoryPanel})
        SettingsCategoryPanelGroup->addItem(panel, QString());
    layout->addWidget(SettingsCategoryPanelGroup);

    CloseButton = named(new QPushButton(QStringLiteral("Close"), this), "CloseButton");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    // There is no separate cancel path: Execute calls FormClose whatever the modal result is, so
    // closing the dialog by other means also stores the values.
    connect(CloseButton, &QPushButton::clicked, this, [this] { done(vcl::mrClose); });
}

// Builds the controls only. The three combo boxes stay empty until FormShow fills them, and the
// change methods connected at the end decide whether the edits for an "other" choice are visible.
QWidget *TSettingsHambForm::createBasicPanel()
{
    auto *panel = named(new QWidget(this), "BasicSettingsCategoryPanel");
    auto *form = new QFormLayout(panel);
    LanguageComboBox = named(new QComboBox(panel), "LanguageComboBox");
    CPTUnitNameEdit = named(new QLineEdit(panel), "CPTUnitNameEdit");
    Type_CPT_rigComboBox = named(new QComboBox(panel), "Type_CPT_rigComboBox");
    OtherTypeOfRigEdit = named(new QLineEdit(panel), "OtherTypeOfRigEdit");
    CapacityOffTheRigEdit = named(new QLineEdit(panel), "CapacityOffTheRigEdit");
    ReactionForceComboBox = named(new QComboBox(panel), "ReactionForceComboBox");
    ReactionForceOtherEdit = named(new QLineEdit(panel), "ReactionForceOtherEdit");
    CompanyExcEdit = named(new QLineEdit(panel), "CompanyExcEdit");
    CptCompanyAddressEdit = named(new QLineEdit(panel), "CptCompanyAddressEdit");
    IntTelCodeEdit = named(new QLineEdit(panel), "IntTelCodeEdit");

    form->addRow(QStringLiteral("Select your language:"), LanguageComboBox);
    form->addRow(QStringLiteral("Name of the CPT rig:"), CPTUnitNameEdit);
    form->addRow(QStringLiteral("Type of CPT rig:"), Type_CPT_rigComboBox);
    // The row has no label because the edit belongs to the combo box above it and is hidden unless
    // the last rig type is chosen. The reaction force and coordinate system edits are placed in
    // the same way.
    form->addRow(QString(), OtherTypeOfRigEdit);
    form->addRow(QStringLiteral("Maximum pushing force:"), CapacityOffTheRigEdit);
    form->addRow(QStringLiteral("Reaction force:"), ReactionForceComboBox);
    form->addRow(QString(), ReactionForceOtherEdit);
    form->addRow(QStringLiteral("Company name:"), CompanyExcEdit);
    form->addRow(QStringLiteral("Company address:"), CptCompanyAddressEdit);
    form->addRow(QStringLiteral("Country code:"), IntTelCodeEdit);
    CapacityOffTheRigEdit->setToolTip(QStringLiteral("kN"));

    vcl::onChange(Type_CPT_rigComboBox, this, [this] { Type_CPT_rigComboBoxChange(); });
    vcl::onChange(ReactionForceComboBox, this, [this] { ReactionForceComboBoxChange(); });
    return panel;
}

QWidget *TSettingsHambForm::createGraphPanel()
{
    auto *panel = named(new QWidget(this), "GraphSettingsCategoryPanel");
    auto *form = new QFormLayout(panel);
    BackgroundColorBox = named(new TColorBox(panel), "BackgroundColorBox");
    GridColorBox = named(new TColorBox(panel), "GridColorBox");
    DepthIntervalComboBox = named(new QComboBox(panel), "DepthIntervalComboBox");
    form->addRow(QStringLiteral("Background colour:"), BackgroundColorBox);
    form->addRow(QStringLiteral("Grid colour:"), GridColorBox);
    form->addRow(QStringLiteral("Depth interval:"), DepthIntervalComboBox);
    return panel;
}

// Builds the file format, folder and after-CPT options. The local lambdas give a control its
// parent and object name in one step, so the rows below differ just in name and caption.
QWidget *TSettingsHambForm::createOutputPanel()
{
    auto *panel = named(new QWidget(this), "OutputCategoryPanel");
    auto *form = new QFormLayout(panel);
    auto check = [panel](const char *name, const char *caption) {
        return named(new QCheckBox(QString::fromUtf8(caption), panel), name);
    };
    auto browse = [panel](const char *name) {
        return named(new QPushButton(QStringLiteral("Browse..."), panel), name);
    };
    auto folder = [panel](const char *name) {
        auto *edit = named(new QLineEdit(panel), name);
        // The path can be changed only through the Browse button beside it, whose handler updates
        // the settings and the edit together.
        edit->setReadOnly(true);
        return edit;
    };

    Depth_interval_cmComboBox = named(new QComboBox(panel), "Depth_interval_cmComboBox");
    form->addRow(QStringLiteral("Quillon data interval:"), Depth_interval_cmComboBox);
    GEF_ff_CheckBox = check("GEF_ff_CheckBox", "GEF (non compliant)");
    ZeroOne_ff_CheckBox = check("ZeroOne_ff_CheckBox", "0 and 1 format (non compliant)");
    QLX_ff_CheckBox = check("QLX_ff_CheckBox", "Quillon file (non compliant)");
    ASCII_ff_CheckBox = check("ASCII_ff_CheckBox", "ASCII (non compliant)");
    Excel_ff_CheckBox = check("Excel_ff_CheckBox", "Excel (non compliant)");
    CSV_ff_CheckBox = check("CSV_ff_CheckBox", "CSV (non compliant)");
    Mervo_ff_CheckBox = check("Mervo_ff_CheckBox", "Mervo format (recommended)");
    // Disabled boxes are still filled by ShowValues and read by Values, so a format of these three
    // that is already in the settings is kept when the dialog closes.
    for (QCheckBox *box : {ASCII_ff_CheckBox, Excel_ff_CheckBox, CSV_ff_CheckBox})
        box->setEnabled(false);
    for (QCheckBox *box : {GEF_ff_CheckBox, ZeroOne_ff_CheckBox, QLX_ff_CheckBox, ASCII_ff_CheckBox,
             Excel_ff_CheckBox, CSV_ff_CheckBox, Mervo_ff_CheckBox})
        form->addRow(box);
    ResIncNulOneFileCheckBox =
        check("ResIncNulOneFileCheckBox", "Resultant inclination in one file");
    form->addRow(ResIncNulOneFileCheckBox);

    CoorSysComboBox = named(new QComboBox(panel), "CoorSysComboBox");
    OtherCoorSysEdit = named(new QLineEdit(panel), "OtherCoorSysEdit");
    form->addRow(QStringLiteral("Coordinate system:"), CoorSysComboBox);
    form->addRow(QString(), OtherCoorSysEdit);
    vcl::onChange(CoorSysComboBox, this, [this] { CoorSysComboBoxChange(); });

    InstrumentsDirEdit = folder("InstrumentsDirEdit");
    SetDirInstrumentsButton = browse("SetDirInstrumentsButton");
    ProjectDirEdit = folder("ProjectDirEdit");
    ProjectDirButton = browse("ProjectDirButton");
    LogDirEdit = folder("LogDirEdit");
    LogDirButton = browse("LogDirButton");
    BackupDirEdit = folder("BackupDirEdit");
    BackupDirButton = browse("BackupDirButton");
    form->addRow(QStringLiteral("Instruments folder:"),
        withBrowseButton(InstrumentsDirEdit, SetDirInstrumentsButton));
    form->addRow(
        QStringLiteral("Projects folder:"), withBrowseButton(ProjectDirEdit, ProjectDirButton));
    form->addRow(QStringLiteral("Log files folder:"), withBrowseButton(LogDirEdit, LogDirButton));
    LogFileStoredDaysEdit = named(new QLineEdit(panel), "LogFileStoredDaysEdit");
    // The user sees the number of days but cannot edit it; the text still travels through the
    // model in both directions.
    LogFileStoredDaysEdit->setEnabled(false);
    form->addRow(QStringLiteral("Days the log files are kept:"), LogFileStoredDaysEdit);
    form->addRow(
        QStringLiteral("Backup folder:"), withBrowseButton(BackupDirEdit, BackupDirButton));
    connect(SetDirInstrumentsButton, &QPushButton::clicked, this,
        &TSettingsHambForm::SetDirInstrumentsButtonClick);
    connect(
        ProjectDirButton, &QPushButton::clicked, this, &TSettingsHambForm::ProjectDirButtonClick);
    connect(LogDirButton, &QPushButton::clicked, this, &TSettingsHambForm::LogDirButtonClick);
    connect(BackupDirButton, &QPushButton::clicked, this, &TSettingsHambForm::BackupDirButtonClick);

    SaveToUSBCheckBox = check("SaveToUSBCheckBox", "Copy the files to USB after a CPT");
    CompressToUsbCheckBox = check("CompressToUsbCheckBox", "Compress the copied files");
    EmailCPTCheckBox = check("EmailCPTCheckBox", "E-mail the files after a CPT");
    FilterQuillonCheckBox = check("FilterQuillonCheckBox", "Filter the Quillon data");
    ShiftFsForQuillonCheckbox = check("ShiftFsForQuillonCheckbox", "Shift fs in the Quillon file");
    OffshoreCheckBox = check("OffshoreCheckBox", "Offshore mode");
    FastMagCycleCheckbox = check("FastMagCycleCheckbox", "Fast measurement cycle");
    for (QCheckBox *box :
        {SaveToUSBCheckBox, CompressToUsbCheckBox, EmailCPTCheckBox, FilterQuillonCheckBox,
            ShiftFsForQuillonCheckbox, OffshoreCheckBox, FastMagCycleCheckbox})
        form->addRow(box);
    return panel;
}

QWidget *TSettingsHambForm::createEmailPanel()
{
    auto *panel = named(new QWidget(this), "EmailCategoryPanel");
    auto *form = new QFormLayout(panel);
    // Creates the edit and adds its row in one call, so the order of the calls below is the order
    // on the panel.
    auto edit = [panel, form](const char *name, const char *caption) {
        auto *e = named(new QLineEdit(panel), name);
        form->addRow(QString::fromUtf8(caption), e);
        return e;
    };
    FromEMailAddressEdit = edit("FromEMailAddressEdit", "From address:");
    TO_EMailAddressEdit = edit("TO_EMailAddressEdit", "To address:");
    SMTPEdit = edit("SMTPEdit", "SMTP server:");
    AccountNameEdit = edit("AccountNameEdit", "Account name:");
    PasswordEdit = edit("PasswordEdit", "Password:");
    // Masks the display only; text() still returns the password as entered, and Values relies on
    // that.
    PasswordEdit->setEchoMode(QLineEdit::Password);
    EMailSubjectEdit = edit("EMailSubjectEdit", "Subject:");
    NameEdit = edit("NameEdit", "Name:");
    return panel;
}

// Builds the encoder, SMP, GPS and logger controls, then connects the port checks. The port loop
// has to come last, because portLists returns the four combo box pointers as they are at that
// moment.
QWidget *TSettingsHambForm::createHardwarePanel()
{
    auto *panel = named(new QWidget(this), "HardwareCategoryPanel");
    auto *layout = new QVBoxLayout(panel);
    auto *general = new QFormLayout;
    layout->addLayout(general);
    auto portCombo = [](QWidget *parent, const char *name) {
        auto *combo = named(new QComboBox(parent), name);
        // The crew may type a port the list does not offer.
        combo->setEditable(true);
        // Pressing Enter on a typed port must not add it to the list. The text stays in the edit,
        // and currentText returns it from there.
        combo->setInsertPolicy(QComboBox::NoInsert);
        return combo;
    };

    P_per_CmEdit = named(new QLineEdit(panel), "P_per_CmEdit");
    general->addRow(QStringLiteral("Pulses per cm:"), P_per_CmEdit);
    EncoderMountingPosComboBox = named(new QComboBox(panel), "EncoderMountingPosComboBox");
    general->addRow(QStringLiteral("Encoder mounting position:"), EncoderMountingPosComboBox);
    ComPortSMPComboBox = portCombo(panel, "ComPortSMPComboBox");
    general->addRow(QStringLiteral("SMP COM port:"), ComPortSMPComboBox);
    AlarmConnectedCheckBox =
        named(new QCheckBox(QStringLiteral("Alarm connected"), panel), "AlarmConnectedCheckBox");
    general->addRow(AlarmConnectedCheckBox);
    SMPCalfileEdit = named(new QLineEdit(panel), "SMPCalfileEdit");
    OpenSMPCalFileButton =
        named(new QPushButton(QStringLiteral("Browse..."), panel), "OpenSMPCalFileButton");
    general->addRow(QStringLiteral("SMP calibration file:"),
        withBrowseButton(SMPCalfileEdit, OpenSMPCalFileButton));
    UseTotalFSensorCheckBox = named(
        new QCheckBox(QStringLiteral("Use total force sensor"), panel), "UseTotalFSensorCheckBox");
    general->addRow(UseTotalFSensorCheckBox);
    UseTotalFSensorEdit = named(new QLineEdit(panel), "UseTotalFSensorEdit");
    UseTotalFSensorButton =
        named(new QPushButton(QStringLiteral("Browse..."), panel), "UseTotalFSensorButton");
    general->addRow(QStringLiteral("Total force calibration file:"),
        withBrowseButton(UseTotalFSensorEdit, UseTotalFSensorButton));
    connect(OpenSMPCalFileButton, &QPushButton::clicked, this,
        &TSettingsHambForm::OpenSMPCalFileButtonClick);
    connect(UseTotalFSensorButton, &QPushButton::clicked, this,
        &TSettingsHambForm::UseTotalFSensorButtonClick);

    auto *gpsGroup = named(new QGroupBox(QStringLiteral("GPS"), panel), "GPSGroupBox");
    auto *gps = new QFormLayout(gpsGroup);
    ComPortGPSComboBox = portCombo(gpsGroup, "ComPortGPSComboBox");
    gps->addRow(QStringLiteral("GPS COM port:"), ComPortGPSComboBox);
    UseGPSCheckBox = named(new QCheckBox(QStringLiteral("Use GPS"), gpsGroup), "UseGPSCheckBox");
    gps->addRow(UseGPSCheckBox);
    CoordinateSysComboBox = named(new QComboBox(gpsGroup), "CoordinateSysComboBox");
    gps->addRow(QStringLiteral("Coordinate system:"), CoordinateSysComboBox);
    BaudRateComboBox = named(new QComboBox(gpsGroup), "BaudRateComboBox");
    // Filled once here, not in FormShow like the other lists. ShowValues looks the stored rate up
    // by its text, so the entries must be written the same way as the stored value.
    BaudRateComboBox->addItems(GPSBaudrateItems());
    gps->addRow(QStringLiteral("Baud rate:"), BaudRateComboBox);
    DepthSensorComboBox = portCombo(gpsGroup, "DepthSensorComboBox");
    gps->addRow(QStringLiteral("Depth sensor COM port:"), DepthSensorComboBox);
    GPSAntenneHeightEdit = named(new QLineEdit(gpsGroup), "GPSAntenneHeightEdit");
    gps->addRow(QStringLiteral("Antenna height [m]:"), GPSAntenneHeightEdit);
    AngleBetweenGPSEdit = named(new QLineEdit(gpsGroup), "AngleBetweenGPSEdit");
    gps->addRow(QStringLiteral("Angle between GPS and tower [degrees]:"), AngleBetweenGPSEdit);
    DistanceTowerGPSAntennaEdit = named(new QLineEdit(gpsGroup), "DistanceTowerGPSAntennaEdit");
    gps->addRow(QStringLiteral("Distance tower to GPS antenna [m]:"), DistanceTowerGPSAntennaEdit);
    UsePOSStringCheckBox =
        named(new QCheckBox(QStringLiteral("Use $POS string"), gpsGroup), "UsePOSStringCheckBox");
    gps->addRow(UsePOSStringCheckBox);
    layout->addWidget(gpsGroup);

    auto *loggerGroup =
        named(new QGroupBox(QStringLiteral("CPT-Logger"), panel), "CPTLoggerGroupBox");
    auto *logger = new QFormLayout(loggerGroup);
    ComPortLoggerComboBox = portCombo(loggerGroup, "ComPortLoggerComboBox");
    logger->addRow(QStringLiteral("Logger COM port:"), ComPortLoggerComboBox);
    DigitizerBaudrateRadioGroup =
        named(new vcl::TRadioGroup(loggerGroup), "DigitizerBaudrateRadioGroup");
    DigitizerBaudrateRadioGroup->setTitle(QStringLiteral("Baud rate"));
    // The position of an item is what the model stores: index 0 is 9600 and index 1 is 115200.
    // Reordering the items would change the meaning of stored values.
    DigitizerBaudrateRadioGroup->SetItems({QStringLiteral("9600"), QStringLiteral("115200")});
    DigitizerBaudrateRadioGroup->setEnabled(false);
    FullScaleCountsRadioGroup =
        named(new vcl::TRadioGroup(loggerGroup), "FullScaleCountsRadioGroup");
    FullScaleCountsRadioGroup->setTitle(QStringLiteral("Full scale counts"));
    // Index 1, the 10.000.000 entry, is the one FullScaleCountsRadioGroupClick treats as the fast
    // logger, so the order matters here too.
    FullScaleCountsRadioGroup->SetItems({QStringLiteral("30.000"), QStringLiteral("10.000.000")});
    // The group cannot be operated by the user; its index comes from ShowValues, which then calls
    // the click method itself.
    FullScaleCountsRadioGroup->setEnabled(false);
    FullScaleCountsRadioGroup->OnClick = [this] { FullScaleCountsRadioGroupClick(); };
    logger->addRow(DigitizerBaudrateRadioGroup);
    logger->addRow(FullScaleCountsRadioGroup);
    HighSpeedSamplingCheckBox =
        named(new QCheckBox(QStringLiteral("High speed sampling"), loggerGroup),
            "HighSpeedSamplingCheckBox");
    logger->addRow(HighSpeedSamplingCheckBox);
    LoggerRemark1Label = named(new QLabel(loggerGroup), "LoggerRemark1Label");
    LoggerRemark1Label->setWordWrap(true);
    logger->addRow(LoggerRemark1Label);
    layout->addWidget(loggerGroup);

    for (const auto &portList : portLists()) {
        // Named copies: a lambda cannot capture a structured binding in every compiler.
        QComboBox *combo = portList.first;
        const auto change = portList.second;
        // Choosing an entry checks the port at once. The typed mark is removed first, so that the
        // editingFinished signal that follows later does not run the same check again.
        vcl::onChange(combo, this, [this, combo, change] {
            typedPorts.remove(combo);
            (this->*change)();
        });
        // textEdited is emitted for typing but not for text set by code, so clearing a port or
        // loading the settings does not mark the list as typed.
        connect(combo->lineEdit(), &QLineEdit::textEdited, this,
            [this, combo] { typedPorts.insert(combo); });
        // Checking at every keystroke would be too early: on the way to "COM12" the text is "COM1"
        // for a moment and could be refused as a port already in use.
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this,
            [this, combo, change] { checkTypedPort(combo, change); });
    }
    // The filter treats these four edits alike: eventFilter tests the key and does not look at
    // which edit received it.
    for (QLineEdit *edit :
        {P_per_CmEdit, SMPCalfileEdit, UseTotalFSensorEdit, CapacityOffTheRigEdit})
        edit->installEventFilter(this);
    return panel;
}

void TSettingsHambForm::FormCreate()
{
    SettingsCategoryPanelGroup->setCurrentWidget(BasicSettingsCategoryPanel);
    InitCptStrings();
    CoordinateSysComboBox->addItems({CoorOwnCoorStr, CoorGeoCoorSysStr, CoorSPCSStr, CoorRDStr,
        CoorUTM_3NStr, CoorUTM_9NStr, CoorBelBesselStr, CoorGaussGrugerStr});
    gnugettext::TranslateComponent(this);
}

// The one table that pairs a port list with its change method. Connecting the signals, filling the
// lists and the last check on closing all run over it, so a further port list needs an entry here
// and a larger array size.
std::array<TSettingsHambForm::PortList, 4> TSettingsHambForm::portLists() const
{
    return {{{ComPortLoggerComboBox, &TSettingsHambForm::ComPortLoggerComboBoxChange},
        {ComPortSMPComboBox, &TSettingsHambForm::ComPortSMPComboBoxChange},
        {ComPortGPSComboBox, &TSettingsHambForm::ComPortGPSComboBoxChange},
        {DepthSensorComboBox, &TSettingsHambForm::DepthSensorComboBoxChange}}};
}

// Runs the check at most once for a typed text: remove reports whether the list was marked and
// clears the mark in the same step. The mark is gone before the message box opens, so the loss of
// focus it causes cannot start a second check.
void TSettingsHambForm::checkTypedPort(QComboBox *Combo, void (TSettingsHambForm::*Change)())
{
    // Checked once the typed text is complete; a list's own choice is checked as it is made.
    if (typedPorts.remove(Combo))
        (this->*Change)();
}

// The pointers refer to ports owned by the main form and are listed by position: logger, SMP, GPS,
// depth sensor. Without a main form they are null, so callers test them before use.
TSettingsDialogPorts TSettingsHambForm::ports() const
{
    if (!MainAppForm)
        return {};
    return {&MainAppForm->ApdDigitizerPort, &MainAppForm->SMPPort, &MainAppForm->ApdGPSComPort,
        &MainAppForm->DepthSensorApdComPort};
}

// Runs the dialog once from loading to storing and returns its modal result. FormShow and
// FormClose are called directly around ShowModal, so showing the form by other means neither loads
// nor stores anything.
int TSettingsHambForm::Execute()
{
    // A second call while the dialog is open returns before FormShow. Otherwise it would reload
    // the controls and discard what the user has entered so far.
    if (showing)
        return vcl::mrNone;
    showing = true;
    // The guard resets the flag on every way out, an exception included; a flag left set would
    // make later calls return mrNone without showing the dialog.
    const auto release = qScopeGuard([this] { showing = false; });
    FormShow();
    const int result = vcl::ShowModal(this);
    FormClose();
    return result;
}

// Prepares the form for a showing. The order matters: ports are closed before they are listed,
// lists are filled before ShowValues selects entries by index, and the model is loaded last.
void TSettingsHambForm::FormShow()
{
    // The ports are set up anew when the dialog closes; listing them must not find them busy.
    const TSettingsDialogPorts p = ports();
    for (serial::TApdComPort *port : {p.Logger, p.SMP, p.GPS, p.DepthSensor})
        if (port)
            port->SetOpen(false);

    // Marks left from an earlier showing would otherwise trigger a check of text the user did not
    // type this time.
    typedPorts.clear();
    for (const auto &[combo, change] : portLists())
        AddAvailableComPortsToComboboxItems(combo);

    // The lists are rebuilt for each showing; without clear() their entries would be added a
    // second time. Clearing also loses the current index, which ShowValues sets again further
    // down.
    LanguageComboBox->clear();
    LanguageComboBox->addItems(GetLanguagesItems());
    ReactionForceComboBox->clear();
    ReactionForceComboBox->addItems(GetRecationForceItems());
    CoorSysComboBox->clear();
    CoorSysComboBox->addItems(GetCoorSystemsItems());
    Type_CPT_rigComboBox->clear();
    Type_CPT_rigComboBox->addItems(GetTypeOfRigItems());
    EncoderMountingPosComboBox->clear();
    EncoderMountingPosComboBox->addItems(EncoderMountingItems());
    DepthIntervalComboBox->clear();
    DepthIntervalComboBox->addItems(DepthIntervalItems());
    Depth_interval_cmComboBox->clear();
    Depth_interval_cmComboBox->addItems(QuillonIntervalItems());

    gnugettext::RetranslateComponent(this);
    const std::array<QString, 5> captions {_("Basic Settings"), _("Graph settings"),
        _("Output formats and storage"), _("Email settings"), _("Hardware settings")};
    // The captions are matched to the panels by position. The array holds five texts for the five
    // panels added in createControls; a further panel without a caption would index past its end.
    for (int i = 0; i < SettingsCategoryPanelGroup->count(); ++i)
        SettingsCategoryPanelGroup->setItemText(i, captions[static_cast<std::size_t>(i)]);

    // Without a main form there are no settings to load, and the controls keep what they hold.
    if (MainAppForm)
        ShowValues(LoadSettingsForm(MainAppForm->Settings, p));
    LoggerRemark1Label->setText(_("Now automatic detection of baudrate and full scale counts."));
}

// Reads the controls back and stores them. Without a main form or a current CPT the method returns
// before storing, though choices made with the Browse buttons are in the settings already.
void TSettingsHambForm::FormClose()
{
    if (!MainAppForm || !MainAppForm->CurrentCPT())
        return;
    // A port typed just before closing has not been checked yet.
    for (const auto &[combo, change] : portLists())
        checkTypedPort(combo, change);
    // Values is read after the port checks above, because a check that finds a conflict empties
    // the list; the refused port is then stored as empty and not as typed.
    StoreSettingsForm(Values(), MainAppForm->Settings, *MainAppForm->CurrentCPT(), ports());
}

// Takes a snapshot of the controls without changing them. It is the counterpart of ShowValues: a
// setting added to one needs its line in the other, or its value is lost between loading and
// storing.
TSettingsFormModel TSettingsHambForm::Values() const
{
    TSettingsFormModel m;
    m.LanguageIndex = LanguageComboBox->currentIndex();
    m.CPTUnitName = CPTUnitNameEdit->text();
    m.RigTypeIndex = Type_CPT_rigComboBox->currentIndex();
    m.OtherTypeOfRig = OtherTypeOfRigEdit->text();
    m.CapacityOfTheRig = CapacityOffTheRigEdit->text();
    m.ReactionForceIndex = ReactionForceComboBox->currentIndex();
    m.ReactionForceOther = ReactionForceOtherEdit->text();
    m.CompanyName = CompanyExcEdit->text();
    m.CompanyAddress = CptCompanyAddressEdit->text();
    m.CountryCode = IntTelCodeEdit->text();

    m.BackgroundColor = BackgroundColorBox->Selected();
    m.GridColor = GridColorBox->Selected();
    m.DepthIntervalIndex = DepthIntervalComboBox->currentIndex();

    m.QuillonIntervalIndex = Depth_interval_cmComboBox->currentIndex();
    // The pairs must agree with the setChecked calls in ShowValues. Two are easily mixed up: the
    // "0 and 1" box stands for MRV, and the Mervo box for MERVO.
    const std::array<std::pair<QCheckBox *, TCPTFileType>, 7> formats {{
        {GEF_ff_CheckBox, TCPTFileType::GEF},
        {ZeroOne_ff_CheckBox, TCPTFileType::MRV},
        {QLX_ff_CheckBox, TCPTFileType::Quillon},
        {ASCII_ff_CheckBox, TCPTFileType::ASCII_format},
        {Excel_ff_CheckBox, TCPTFileType::XLSX},
        {CSV_ff_CheckBox, TCPTFileType::CSV},
        {Mervo_ff_CheckBox, TCPTFileType::MERVO},
    }};
    for (const auto &[box, type] : formats)
        if (box->isChecked())
            m.FileTypes.insert(type);
    m.ResultantIncStore = ResIncNulOneFileCheckBox->isChecked();
    m.CoorSysIndex = CoorSysComboBox->currentIndex();
    m.OtherCoorSys = OtherCoorSysEdit->text();
    m.InstrumentsDir = InstrumentsDirEdit->text();
    m.ProjectDir = ProjectDirEdit->text();
    m.LogDir = LogDirEdit->text();
    m.LogFileStoredDays = LogFileStoredDaysEdit->text();
    m.BackupDir = BackupDirEdit->text();
    m.SaveToUSB = SaveToUSBCheckBox->isChecked();
    m.CompressToUsb = CompressToUsbCheckBox->isChecked();
    m.EmailCPT = EmailCPTCheckBox->isChecked();
    m.FilterQuillon = FilterQuillonCheckBox->isChecked();
    m.ShiftFsForQuillon = ShiftFsForQuillonCheckbox->isChecked();
    m.Offshore = OffshoreCheckBox->isChecked();
    m.FastMagCycle = FastMagCycleCheckbox->isChecked();

    m.FromAddress = FromEMailAddressEdit->text();
    m.ToAddress = TO_EMailAddressEdit->text();
    m.SMTP = SMTPEdit->text();
    m.AccountName = AccountNameEdit->text();
    m.Password = PasswordEdit->text();
    m.Subject = EMailSubjectEdit->text();
    m.Name = NameEdit->text();

    m.PulsesPerCm = P_per_CmEdit->text();
    m.EncoderMountingIndex = EncoderMountingPosComboBox->currentIndex();
    // For an editable combo box currentText is the text in the edit, so a typed port that is not
    // in the list is returned too. An index could not express that.
    m.SMPPort = ComPortSMPComboBox->currentText();
    m.AlarmConnected = AlarmConnectedCheckBox->isChecked();
    // After a choice with Browse this edit holds the bare file name, while the full path is in the
    // settings.
    m.SMPCalFile = SMPCalfileEdit->text();
    m.UseTotalForce = UseTotalFSensorCheckBox->isChecked();
    m.TotalForceFile = UseTotalFSensorEdit->text();
    m.GPSPort = ComPortGPSComboBox->currentText();
    m.UseGPS = UseGPSCheckBox->isChecked();
    m.GPSBaudrate = BaudRateComboBox->currentText();
    m.DepthSensorPort = DepthSensorComboBox->currentText();
    m.GPSAntenneHeight = GPSAntenneHeightEdit->text();
    m.AngleBetweenGPS = AngleBetweenGPSEdit->text();
    m.DistanceTowerGPSAntenna = DistanceTowerGPSAntennaEdit->text();
    m.UsePOSString = UsePOSStringCheckBox->isChecked();
    m.LoggerPort = ComPortLoggerComboBox->currentText();
    m.LoggerBaudIndex = DigitizerBaudrateRadioGroup->ItemIndex();
    m.FullScaleIndex = FullScaleCountsRadioGroup->ItemIndex();
    m.HighSpeedSampling = HighSpeedSamplingCheckBox->isChecked();
    // The enabled state goes along with the tick, so the receiver of the model can tell a box the
    // user left clear from one that was not available.
    m.HighSpeedSamplingEnabled = HighSpeedSamplingCheckBox->isEnabled();
    return m;
}

// Loads the model into the controls. The lists must have been filled first, since most of them are
// set by index and two of the change methods called on the way compare that index with the last
// entry.
void TSettingsHambForm::ShowValues(const TSettingsFormModel &m)
{
    vcl::SetComboIndexSilently(LanguageComboBox, m.LanguageIndex);
    CPTUnitNameEdit->setText(m.CPTUnitName);
    vcl::SetComboIndexSilently(Type_CPT_rigComboBox, m.RigTypeIndex);
    OtherTypeOfRigEdit->setText(m.OtherTypeOfRig);
    // The index is set without going through the change signal, so the method is called here by
    // hand to show or hide the edit for the loaded choice. The reaction force and coordinate
    // system lists below need the same call.
    Type_CPT_rigComboBoxChange();
    CapacityOffTheRigEdit->setText(m.CapacityOfTheRig);
    vcl::SetComboIndexSilently(ReactionForceComboBox, m.ReactionForceIndex);
    ReactionForceOtherEdit->setText(m.ReactionForceOther);
    ReactionForceComboBoxChange();
    CompanyExcEdit->setText(m.CompanyName);
    CptCompanyAddressEdit->setText(m.CompanyAddress);
    IntTelCodeEdit->setText(m.CountryCode);

    BackgroundColorBox->SetSelected(m.BackgroundColor);
    GridColorBox->SetSelected(m.GridColor);
    vcl::SetComboIndexSilently(DepthIntervalComboBox, m.DepthIntervalIndex);

    vcl::SetComboIndexSilently(Depth_interval_cmComboBox, m.QuillonIntervalIndex);
    setChecked(GEF_ff_CheckBox, m.FileTypes, TCPTFileType::GEF);
    setChecked(ZeroOne_ff_CheckBox, m.FileTypes, TCPTFileType::MRV);
    setChecked(QLX_ff_CheckBox, m.FileTypes, TCPTFileType::Quillon);
    setChecked(ASCII_ff_CheckBox, m.FileTypes, TCPTFileType::ASCII_format);
    setChecked(Excel_ff_CheckBox, m.FileTypes, TCPTFileType::XLSX);
    setChecked(CSV_ff_CheckBox, m.FileTypes, TCPTFileType::CSV);
    setChecked(Mervo_ff_CheckBox, m.FileTypes, TCPTFileType::MERVO);
    ResIncNulOneFileCheckBox->setChecked(m.ResultantIncStore);
    vcl::SetComboIndexSilently(CoorSysComboBox, m.CoorSysIndex);
    OtherCoorSysEdit->setText(m.OtherCoorSys);
    CoorSysComboBoxChange();
    InstrumentsDirEdit->setText(m.InstrumentsDir);
    ProjectDirEdit->setText(m.ProjectDir);
    LogDirEdit->setText(m.LogDir);
    LogFileStoredDaysEdit->setText(m.LogFileStoredDays);
    BackupDirEdit->setText(m.BackupDir);
    SaveToUSBCheckBox->setChecked(m.SaveToUSB);
    CompressToUsbCheckBox->setChecked(m.CompressToUsb);
    EmailCPTCheckBox->setChecked(m.EmailCPT);
    FilterQuillonCheckBox->setChecked(m.FilterQuillon);
    ShiftFsForQuillonCheckbox->setChecked(m.ShiftFsForQuillon);
    OffshoreCheckBox->setChecked(m.Offshore);
    FastMagCycleCheckbox->setChecked(m.FastMagCycle);

    FromEMailAddressEdit->setText(m.FromAddress);
    TO_EMailAddressEdit->setText(m.ToAddress);
    SMTPEdit->setText(m.SMTP);
    AccountNameEdit->setText(m.AccountName);
    PasswordEdit->setText(m.Password);
    EMailSubjectEdit->setText(m.Subject);
    NameEdit->setText(m.Name);

    P_per_CmEdit->setText(m.PulsesPerCm);
    vcl::SetComboIndexSilently(EncoderMountingPosComboBox, m.EncoderMountingIndex);
    // A port that is not present now is added to the list here, so opening and closing the dialog
    // with a device unplugged does not lose its setting.
    showPortText(ComPortSMPComboBox, m.SMPPort);
    AlarmConnectedCheckBox->setChecked(m.AlarmConnected);
    SMPCalfileEdit->setText(m.SMPCalFile);
    UseTotalFSensorCheckBox->setChecked(m.UseTotalForce);
    UseTotalFSensorEdit->setText(m.TotalForceFile);
    showPortText(ComPortGPSComboBox, m.GPSPort);
    UseGPSCheckBox->setChecked(m.UseGPS);
    // A stored rate that is not in the list gives index -1, which means no selection, and Values
    // then reads an empty text.
    vcl::SetComboIndexSilently(BaudRateComboBox, BaudRateComboBox->findText(m.GPSBaudrate));
    showPortText(DepthSensorComboBox, m.DepthSensorPort);
    GPSAntenneHeightEdit->setText(m.GPSAntenneHeight);
    AngleBetweenGPSEdit->setText(m.AngleBetweenGPS);
    DistanceTowerGPSAntennaEdit->setText(m.DistanceTowerGPSAntenna);
    UsePOSStringCheckBox->setChecked(m.UsePOSString);
    showPortText(ComPortLoggerComboBox, m.LoggerPort);
    DigitizerBaudrateRadioGroup->SetItemIndex(m.LoggerBaudIndex);
    FullScaleCountsRadioGroup->SetItemIndex(m.FullScaleIndex);
    // After the check box is loaded: the slow logger never samples fast.
    HighSpeedSamplingCheckBox->setChecked(m.HighSpeedSampling);
    // Brings the tick in line with the loaded index. With full scale index 0 and a stored tick for
    // high speed sampling, the box ends up cleared and disabled; with index 1 the tick stays and
    // the box can be used.
    FullScaleCountsRadioGroupClick();
}

// Rebuilds the list from the ports present now. This also removes entries that showPortText added
// for absent ports; ShowValues adds them again where the settings still name them.
void TSettingsHambForm::AddAvailableComPortsToComboboxItems(QComboBox *Combo)
{
    Combo->clear();
    // The blank entry must be the first: showPortText uses index 0 for "no port".
    Combo->addItem(QString());
    for (const serial::TPresentComPort &port : serial::PresentComPorts()) {
        Combo->addItem(ComPortText(port.ComNumber));
        // The port number alone does not tell devices apart, so the device text is offered as a
        // tooltip on the entry.
        Combo->setItemData(Combo->count() - 1, port.Device, Qt::ToolTipRole);
    }
}

// Index 1 is the fast logger; index 0 and "nothing selected" (-1) both count as slow. For those
// the tick is removed before the box is disabled, because a disabled box that is still ticked
// would be read as ticked by Values.
void TSettingsHambForm::FullScaleCountsRadioGroupClick()
{
    const bool fastLogger = FullScaleCountsRadioGroup->ItemIndex() == 1;
    if (!fastLogger)
        HighSpeedSamplingCheckBox->setChecked(false);
    HighSpeedSamplingCheckBox->setEnabled(fastLogger);
}

// Compares the list just changed with the others and empties it when one of them has the same
// port; the other list keeps its port. With "COM3" in the logger list, choosing "COM3" for GPS
// empties the GPS list, shows the message and starts the GPS timer. The search stops at the first
// match, so there is one message even if two lists conflict.
void TSettingsHambForm::checkPortConflict(QComboBox *changed,
    std::initializer_list<QComboBox *> others, const QString &message, vcl::TTimer &timer)
{
    // A copy, taken before clearPortText empties the box. An empty text means no port is wanted
    // and cannot conflict.
    const QString text = changed->currentText();
    if (text.isEmpty())
        return;
    // By the number stored: "com1" or any text without a number is port 1 as well.
    for (QComboBox *other : others) {
        // Lists without a port are skipped before the numbers are compared. By the rule above, an
        // empty text would otherwise count as port 1 and block COM1.
        if (other->currentText().isEmpty() ||
            ComNumberOfText(other->currentText()) != ComNumberOfText(text))
            continue;
        // Cleared before the message opens, so the refused port is already gone while the message
        // box runs its own event loop.
        clearPortText(changed);
        vcl::MessageDlg(message, vcl::TMsgDlgType::mtInformation, {vcl::TMsgDlgBtn::mbOK});
        // The timer clears the list once more after the change has been handled, which also
        // removes a text that was put back into the box in the meantime.
        timer.SetEnabled(true);
        return;
    }
}

void TSettingsHambForm::ComPortLoggerComboBoxChange()
{
    // The four change methods differ in the lists they compare with, the message and the timer.
    // The timer must be the one whose handler clears this same list.
    checkPortConflict(ComPortLoggerComboBox, {ComPortSMPComboBox, ComPortGPSComboBox},
        _("CPT logger AD COM port can not be the same as GPS COM port the or the conductivity "
          "module"),
        ComportLoggerTimer);
}

void TSettingsHambForm::ComPortSMPComboBoxChange()
{
    checkPortConflict(ComPortSMPComboBox, {ComPortLoggerComboBox},
        _("SMP COM port can not be the same as the CPT logger AD"), ComportSMPTimer);
}

void TSettingsHambForm::ComPortGPSComboBoxChange()
{
    checkPortConflict(ComPortGPSComboBox, {ComPortLoggerComboBox, ComPortSMPComboBox},
        _("GPS COM port can not be the same as the CPT logger AD or the conductivity module"),
        ComportGPSTimer);
}

void TSettingsHambForm::DepthSensorComboBoxChange()
{
    checkPortConflict(DepthSensorComboBox,
        {ComPortLoggerComboBox, ComPortSMPComboBox, ComPortGPSComboBox},
        _("Depth sensor COM port can not be the same as the CPT logger AD, the conductivity "
          "module or the GPS COM port"),
        DepthSensorComportTimer);
}

void TSettingsHambForm::ComportLoggerTimerTimer()
{
    // Disabling the timer first makes it fire once per conflict. If it kept running, it would go
    // on clearing the list every interval and the user could not choose another port. The three
    // handlers below work the same way.
    ComportLoggerTimer.SetEnabled(false);
    clearPortText(ComPortLoggerComboBox);
}

void TSettingsHambForm::ComportSMPTimerTimer()
{
    ComportSMPTimer.SetEnabled(false);
    clearPortText(ComPortSMPComboBox);
}

void TSettingsHambForm::ComportGPSTimerTimer()
{
    ComportGPSTimer.SetEnabled(false);
    clearPortText(ComPortGPSComboBox);
}

void TSettingsHambForm::DepthSensorComportTimerTimer()
{
    DepthSensorComportTimer.SetEnabled(false);
    clearPortText(DepthSensorComboBox);
}

// Shows the free text edit when the last entry is chosen. The test uses the count, so entries may
// be added in front, but the "other" entry must stay last. In an empty list both sides are -1 and
// the edit shows, so this is meant to run after the list is filled.
void TSettingsHambForm::CoorSysComboBoxChange()
{
    OtherCoorSysEdit->setVisible(CoorSysComboBox->currentIndex() == CoorSysComboBox->count() - 1);
}

void TSettingsHambForm::Type_CPT_rigComboBoxChange()
{
    OtherTypeOfRigEdit->setVisible(
        Type_CPT_rigComboBox->currentIndex() == Type_CPT_rigComboBox->count() - 1);
}

// Unlike the two methods above, this one tests a fixed position: the entry must remain the third
// of GetRecationForceItems, and adding an entry before it means changing the number here.
void TSettingsHambForm::ReactionForceComboBoxChange()
{
    // The last entry, "Other, namely:".
    ReactionForceOtherEdit->setVisible(ReactionForceComboBox->currentIndex() == 2);
}

// Returns whether the character may be entered. Despite its name it decides for all four edits
// that have the event filter installed.
bool TSettingsHambForm::P_per_CmEditKeyPress(QChar Key)
{
    return NumberEditKeyAccepted(Key);
}

// Keeps unwanted characters out of the filtered edits. Returning true ends the handling of the key
// press, so the edit does not see the character; other events go on to QDialog.
bool TSettingsHambForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        // Keys without a character (arrows, Delete) and control characters pass.
        if (text.size() == 1 && text[0].isPrint() && !P_per_CmEditKeyPress(text[0]))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Lets the user choose a folder and returns its path, or an empty string when the dialog is
// cancelled. Callers must test for the empty string, or a cancel would overwrite the stored
// folder.
QString TSettingsHambForm::pickFolder(
    const char *name, const QString &start, const QString &fallback)
{
    QFileDialog dialog(this);
    dialog.setObjectName(QLatin1String(name));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // A start folder that is empty or no longer exists fails isDir, and the dialog then opens in
    // the fallback folder.
    dialog.setDirectory(QFileInfo(start).isDir() ? start : fallback);
    if (vcl::ShowModal(&dialog) != vcl::mrOk)
        return {};
    // value(0) gives an empty string if the selection is empty, so that case looks like a cancel
    // to the caller.
    return dialog.selectedFiles().value(0);
}

// Lets the user choose an existing file and returns its path, or an empty string on cancel. It
// reads the settings through MainAppForm, which must be set before this is called.
QString TSettingsHambForm::pickInstrumentFile(const char *name, const QString &current)
{
    QFileDialog dialog(this);
    dialog.setObjectName(QLatin1String(name));
    dialog.setFileMode(QFileDialog::ExistingFile);
    const TMainSettings &s = MainAppForm->Settings;
    // A file that still exists is preselected, so OK keeps it. Otherwise the dialog opens in the
    // Instruments folder with nothing selected.
    if (QFileInfo(current).isFile()) {
        dialog.setDirectory(s.InstrumentDirStr);
        dialog.selectFile(current);
    } else {
        dialog.setDirectory(GetMyDocsAndSettingsLocationAndMake(QStringLiteral("Instruments")));
    }
    if (vcl::ShowModal(&dialog) != vcl::mrOk)
        return {};
    return dialog.selectedFiles().value(0);
}

// Stores the folder in the settings straight away and copies it to the edit. Both are needed:
// Values reads the edit when the dialog closes, so an edit left unchanged would hand back the old
// folder. The other folder buttons follow the same pattern.
void TSettingsHambForm::ProjectDirButtonClick()
{
    // The fallback is an argument, so it is worked out on every click, even when the stored folder
    // exists and the fallback is not used.
    const QString dir = pickFolder("ProjectDirDialog", MainAppForm->Settings.ProjectDirStr,
        GetMyDocsAndSettingsLocationAndMake(QStringLiteral("Projects")));
    if (dir.isEmpty())
        return;
    MainAppForm->Settings.ProjectDirStr = dir;
    ProjectDirEdit->setText(dir);
}

void TSettingsHambForm::SetDirInstrumentsButtonClick()
{
    const QString dir = pickFolder("InstrumentsDirDialog", MainAppForm->Settings.InstrumentDirStr,
        GetMyDocsAndSettingsLocationAndMake(QStringLiteral("Instruments")));
    if (dir.isEmpty())
        return;
    MainAppForm->Settings.InstrumentDirStr = dir;
    InstrumentsDirEdit->setText(dir);
}

void TSettingsHambForm::LogDirButtonClick()
{
    const QString dir = pickFolder("LogDirDialog", MainAppForm->Settings.LogDir,
        GetMyDocsAndSettingsLocationAndMake(QStringLiteral("log files")));
    if (dir.isEmpty())
        return;
    MainAppForm->Settings.LogDir = dir;
    LogDirEdit->setText(dir);
}

void TSettingsHambForm::BackupDirButtonClick()
{
    // There is no separate default for backups, so the stored folder serves as both start and
    // fallback.
    const QString media = MainAppForm->Settings.MediaDir;
    const QString dir = pickFolder("BackupDirDialog", media, media);
    if (dir.isEmpty())
        return;
    MainAppForm->Settings.MediaDir = dir;
    BackupDirEdit->setText(dir);
}

void TSettingsHambForm::OpenSMPCalFileButtonClick()
{
    // The search starts from the path in the settings, not from the edit, because the edit may
    // hold just a file name that could not be found again on its own.
    const QString file = pickInstrumentFile("SMPCalFileDialog", MainAppForm->Settings.SMPFileName);
    if (file.isEmpty())
        return;
    MainAppForm->Settings.SMPFileName = file;
    // The settings keep the full path and the edit shows the last part: "D:/Instruments/smp.cal"
    // appears as "smp.cal".
    SMPCalfileEdit->setText(QFileInfo(file).fileName());
}

void TSettingsHambForm::UseTotalFSensorButtonClick()
{
    // Works like OpenSMPCalFileButtonClick, with the total force file. Choosing a file does not
    // tick the box that turns the sensor on; that remains a separate choice.
    const QString file =
        pickInstrumentFile("TotalForceFileDialog", MainAppForm->Settings.TotalForceFileName);
    if (file.isEmpty())
        return;
    MainAppForm->Settings.TotalForceFileName = file;
    UseTotalFSensorEdit->setText(QFileInfo(file).fileName());
}
