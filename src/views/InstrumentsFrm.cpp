/*
 * Lists calibration files in a cone grid and a module grid, and makes the chosen one the current
 * calibration. A choice comes from a row's check box or its first cell; both paths store the file
 * path in the current record and in ConeFileNamePath or ModuleFileNamePath, read the file, and
 * then update the info grid and the measuring window. A folder watcher starts a timer whose
 * timeout has the host refill the grids. Closing saves the settings through the host, clears the
 * choice and the signals, and has the settings read again.
 */
#include "views/InstrumentsFrm.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/SysUtils.h"
#include "platform/system/FileFinder.h"
#include "platform/vcl/Named.h"
#include "record/AppStrings.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/CalDevice.h"
#include "record/CalibrationFiles.h"
#include "record/InstrumentLibrary.h"
#include "record/MainAppFields.h"
#include "views/MySysUtilsWidgets.h"
#include "views/UsbDriveFrm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

TInstrumentLibraryHost *InstrumentLibraryHost = nullptr;

namespace {

using vcl::named;

// A box's object name is its prefix plus its row number, such as InstrCheckBox4. The click handler
// gets both the grid and the row back from that name, so the prefixes must stay distinct.
const QString InstrPrefix = QStringLiteral("InstrCheckBox");
const QString ModulePrefix = QStringLiteral("ModuleCheckBox");
// The row's file path is kept with the name in column 1.
constexpr int PathRole = Qt::UserRole + 1;
// A burst of folder changes (a stick's files being copied in) refills the window once.
constexpr int RefillDelayMs = 300;
// One header row plus eight channel rows. The same number serves as the column count, so the
// header list in the constructor must have nine entries too.
constexpr int InfoRows = 9;

QString cellText(const QTableWidget *Grid, int Row, int Col)
{
    // A cell that was never written has no item and reads as empty text, which chooseByCell takes
    // as "not chosen yet".
    const QTableWidgetItem *item = Grid->item(Row, Col);
    return item ? item->text() : QString();
}

QTableWidgetItem *cell(QTableWidget *Grid, int Row, int Col)
{
    QTableWidgetItem *item = Grid->item(Row, Col);
    // Makes the item on first use, without the editable flag. The grid owns it after setItem, so
    // callers must not delete it.
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        Grid->setItem(Row, Col, item);
    }
    return item;
}

void setCell(QTableWidget *Grid, int Row, int Col, const QString &Text)
{
    cell(Grid, Row, Col)->setText(Text);
}

// A string grid: plain cells, the first row as header, no headers of the view's own.
QTableWidget *stringGrid(QWidget *parent, const char *name, int Rows, int Cols)
{
    auto *grid = named(new QTableWidget(Rows, Cols, parent), name);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    return grid;
}

QString fixed5(double Value)
{
    // Precision 5 and 0 decimals, with the user's own format settings.
    return rtl::FloatToStrF(Value, rtl::TFloatFormat::ffFixed, 5, 0, rtl::UserFormatSettings());
}

// Every check box of a grid, in row order.
QList<QCheckBox *> rowCheckBoxes(const QTableWidget *Grid)
{
    QList<QCheckBox *> boxes;
    // Starts at 1 because row 0 is the header. Rows without a check box in their first cell are
    // skipped.
    for (int row = 1; row < Grid->rowCount(); ++row)
        if (auto *box = qobject_cast<QCheckBox *>(Grid->cellWidget(row, 0)))
            boxes << box;
    return boxes;
}

} // namespace

TInstrumentsForm::TInstrumentsForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("InstrumentsForm"));
    setWindowTitle(QStringLiteral("Instrument library"));

    InstrTitlePanel = named(new QLabel(QStringLiteral("The calibration files of the following "
                                                      "instruments are stored in the library:"),
                                this),
        "InstrTitlePanel");
    InstrumentPageControl = named(new QTabWidget(this), "InstrumentPageControl");
    TabSheet1 = named(new QWidget, "TabSheet1");
    TabSheet2 = named(new QWidget, "TabSheet2");
    InstrumentPageControl->addTab(TabSheet1, QStringLiteral("Cones"));
    InstrumentPageControl->addTab(TabSheet2, QStringLiteral("Module"));
    InstrumentsStringGrid = stringGrid(TabSheet1, "InstrumentsStringGrid", 1, 3);
    ModuleStringGrid = stringGrid(TabSheet2, "ModuleStringGrid", 1, 3);
    (new QVBoxLayout(TabSheet1))->addWidget(InstrumentsStringGrid);
    (new QVBoxLayout(TabSheet2))->addWidget(ModuleStringGrid);
    for (QTableWidget *grid : {InstrumentsStringGrid, ModuleStringGrid}) {
        setCell(grid, 0, 0,
            grid == InstrumentsStringGrid ? _("Select Instrument") : _("Select Module"));
        setCell(grid, 0, 1, _("Name of Instrument"));
        setCell(grid, 0, 2, _("Last calibration date"));
    }

    Instrument_info_StringGrid = stringGrid(this, "Instrument_info_StringGrid", InfoRows, InfoRows);
    const QStringList infoHeader {QString(), _("Parameter"), _("Measuring ranges"), _("Unit"),
        _("Area"), _("FS  mV"), _("zero value mV"), _("Default alarm values"),
        _("Modified alarm values")};
    // Reads infoHeader[0] to infoHeader[8]; a shorter list would be read past its end.
    for (int col = 0; col < InfoRows; ++col)
        setCell(Instrument_info_StringGrid, 0, col, infoHeader[col]);
    for (int row = 1; row < InfoRows; ++row)
        setCell(Instrument_info_StringGrid, row, 0, _("Graph channel %1:").arg(row));

    SelectedInstrumentPanel = named(new QLabel(this), "SelectedInstrumentPanel");
    SelectedModulePanel = named(new QLabel(this), "SelectedModulePanel");
    CheckUSBButton =
        named(new QPushButton(QStringLiteral("Check USB device for calibration files"), this),
            "CheckUSBButton");
    ResetDefaultAlarmValuesButton =
        named(new QPushButton(QStringLiteral("Restore default alarm settings"), this),
            "ResetDefaultAlarmValuesButton");
    Button1 = named(new QPushButton(QStringLiteral("Close"), this), "Button1");
    VoorbeeldCheckBox = named(new QCheckBox(this), "VoorbeeldCheckBox");
    VoorbeeldCheckBox->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(InstrTitlePanel);
    layout->addWidget(InstrumentPageControl, 2);
    layout->addWidget(Instrument_info_StringGrid, 1);
    layout->addWidget(SelectedInstrumentPanel);
    layout->addWidget(SelectedModulePanel);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CheckUSBButton);
    buttons->addWidget(ResetDefaultAlarmValuesButton);
    buttons->addStretch();
    buttons->addWidget(Button1);
    layout->addLayout(buttons);
    resize(900, 600);

    // The signal gives row before column while the handlers take column before row, hence the
    // swap. It fires only when the current cell changes, by mouse, keyboard or code, which is why
    // the filling code blocks the grids' signals.
    connect(InstrumentsStringGrid, &QTableWidget::currentCellChanged, this,
        [this](int Row, int Col) { InstrumentsStringGridSelectCell(Col, Row); });
    connect(ModuleStringGrid, &QTableWidget::currentCellChanged, this,
        [this](int Row, int Col) { ModuleStringGridSelectCell(Col, Row); });
    // Connected after both tabs are added: the first addTab already changes the current page, and
    // at that moment the information grid does not exist yet.
    connect(InstrumentPageControl, &QTabWidget::currentChanged, this, [this](int Page) {
        // The information grid shows the cones' channels only.
        Clear_Instrument_info_StringGrid();
        if (Page == 0 && MainRunState->ACalDevice)
            FillInstrInfo(*MainRunState->ACalDevice);
    });
    // A drive found from now on offers its calibration files.
    connect(CheckUSBButton, &QPushButton::clicked, this, [] {
        if (UsbDriveForm)
            UsbDriveForm->HandleUSBConnectForCalFile = true;
    });
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    // WatchFolder connects its watcher to this timer, so the timer must exist before the first
    // call of WatchFolder.
    refillTimer = new QTimer(this);
    refillTimer->setSingleShot(true);
    refillTimer->setInterval(RefillDelayMs);
    connect(refillTimer, &QTimer::timeout, this, &TInstrumentsForm::InstrumentFolderChanged);

    AutoSizeStringGrid(ModuleStringGrid);
    gnugettext::TranslateComponent(this);
}

TInstrumentsForm::~TInstrumentsForm() = default;

void TInstrumentsForm::CreateCheckboxForInstrument(
    int InstCounter, QTableWidget *AOwner, const QString &Checkboxname)
{
    const QString name = Checkboxname + QString::number(InstCounter);
    // A box left over under the same name would make this return early and leave the new row
    // without one. ClearLists therefore deletes the boxes before a refill.
    if (CheckBoxExistsOnName(name, AOwner))
        return;
    auto *box = new QCheckBox(AOwner);
    box->setObjectName(name);
    // clicked comes from the user's action and not from setChecked, so SelectInstCheckbox can tick
    // boxes without starting a choice. The order matters: the first handler updates the choice,
    // the second then looks at the highlight.
    connect(box, &QCheckBox::clicked, this, [this, box] {
        VoorbeeldCheckBoxMouseUp(box);
        ACheckBoxClick(box);
    });
    // Placed over the row's first cell.
    AOwner->setCellWidget(InstCounter, 0, box);
}

void TInstrumentsForm::SelectInstCheckbox(
    int InstCounter, QTableWidget *AOwner, const QString &Checkboxname)
{
    const QString name = Checkboxname + QString::number(InstCounter);
    // Walks the boxes in row order and stops at the match, so boxes further down keep their state.
    // With boxes 1 to 4 and a match at 3, boxes 1 and 2 go off, 3 goes on and 4 is not touched.
    // chooseByCell unticks the rest itself; in FillFromFolder the matched row is the last one so
    // far.
    for (QCheckBox *box : rowCheckBoxes(AOwner)) {
        if (box->objectName() == name) {
            box->setChecked(true);
            box->setText(QStringLiteral(" "));
            return;
        }
        box->setChecked(false);
    }
}

void TInstrumentsForm::Clear_Instrument_info_StringGrid()
{
    for (int row = 1; row < InfoRows; ++row)
        for (int col = 1; col < InfoRows; ++col)
            setCell(Instrument_info_StringGrid, row, col, QString());
}

void TInstrumentsForm::FillInstrInfo(const TCalDevice &ACalDevice)
{
    // Cleared first, because a device need not have a signal for each channel and the rows it
    // lacks would keep the previous device's values.
    Clear_Instrument_info_StringGrid();
    for (const TSignalPtr &signal : ACalDevice.FSignalList) {
        if (!signal)
            continue;
        // The grid has a row per logger channel 1 to 8; other sources have none.
        const int row = static_cast<int>(signal->FSignalSource) + 1;
        // A source value of 0 lands in row 1 and 7 in row 8; 8 would give row 9, which the grid
        // does not have.
        if (row >= InfoRows)
            continue;
        QTableWidget *grid = Instrument_info_StringGrid;
        setCell(grid, row, 1, GetSignalName(signal->FSignalIdent));
        setCell(grid, row, 2, fixed5(GetFullScaleValue(signal.get())));
        setCell(grid, row, 7, fixed5(signal->FMaxValue));
        setCell(grid, row, 3, GetSignalEngUnitStr(signal->FSignalIdent));
        setCell(grid, row, 5, GetFullScaleValue_mV(signal.get()));
        setCell(grid, row, 6, GetZeroValue_mV(signal.get()));
        setCell(grid, row, 4, GetArea(signal.get()));
    }
    AutoSizeStringGrid(Instrument_info_StringGrid);
}

void TInstrumentsForm::AutoSizeStringGrid(QTableWidget *Grid)
{
    // Measures cell text only, the header row included; check boxes laid over cells do not count.
    // A column without text becomes 25 pixels wide.
    const QFontMetrics metrics(Grid->font());
    for (int col = 0; col < Grid->columnCount(); ++col) {
        int widest = 0;
        for (int row = 0; row < Grid->rowCount(); ++row)
            widest = std::max(widest, metrics.horizontalAdvance(cellText(Grid, row, col)));
        Grid->setColumnWidth(col, widest + 25);
    }
}

bool TInstrumentsForm::IsModule(const QString &Name)
{
    return Name.contains(ModulePrefix);
}

bool TInstrumentsForm::FileNameExitstInGrid(
    const QString &FileName, const QTableWidget *AStringGrid)
{
    // Compares the bare file name shown in column 1, case included, so files of the same name in
    // different folders count as the same.
    for (int row = 1; row < AStringGrid->rowCount(); ++row)
        if (cellText(AStringGrid, row, 1) == FileName)
            return true;
    return false;
}

QString TInstrumentsForm::RowFilePath(const QTableWidget *Grid, int Row)
{
    // Row 0 is the header and has no file, so it gives an empty path just like a row out of range.
    if (Row < 1 || Row >= Grid->rowCount())
        return {};
    const QTableWidgetItem *item = Grid->item(Row, 1);
    return item ? item->data(PathRole).toString() : QString();
}

void TInstrumentsForm::InstrumentsStringGridSelectCell(int ACol, int ARow)
{
    if (ACol == 0)
        chooseByCell(InstrumentsStringGrid, ARow);
}

void TInstrumentsForm::ModuleStringGridSelectCell(int ACol, int ARow)
{
    if (ACol == 0)
        chooseByCell(ModuleStringGrid, ARow);
}

QString TInstrumentsForm::chosenCaption(bool Module) const
{
    if (Module)
        return QFileInfo(ModuleFileNamePath).fileName();
    // A cone caption also names the module: /lib/C1.cal and /lib/M2.cal give "C1.cal M2.cal". A
    // module caption is "M2.cal" alone.
    return QFileInfo(ConeFileNamePath).fileName() + QLatin1Char(' ') +
        QFileInfo(ModuleFileNamePath).fileName();
}

void TInstrumentsForm::showChosenRow(QTableWidget *Grid, int Row)
{
    const bool module = Grid == ModuleStringGrid;
    const QString path = RowFilePath(Grid, Row);
    const QString text = (module ? _("Selected Module:") : _("Selected Instrument:")) +
        QLatin1Char(' ') + QFileInfo(path).fileName();
    // Needs a current record, since the chosen path is written straight into its cone information.
    // The record, the global path and the selected row are set together so that they name the same
    // file.
    TConeInfoObject &cone = MainRunState->CurrentCPT->F_ConeInformation;
    if (module) {
        SelectedModulePanel->setText(text);
        cone.FModulefile = ModuleFileNamePath = path;
        SelectedModuleRow = Row;
    } else {
        SelectedInstrumentPanel->setText(text);
        cone.FConeFile = ConeFileNamePath = path;
        SelectedInstrRow = Row;
    }
    // The first cell of the chosen row is no longer empty, so choosing it again does nothing.
    setCell(Grid, Row, 0, QString::number(Row));
}

void TInstrumentsForm::chooseByCell(QTableWidget *Grid, int ARow)
{
    // Skips the header, rows out of range and a row that already carries its number, so moving
    // back onto the chosen row does not read its file again.
    if (ARow < 1 || ARow >= Grid->rowCount() || !cellText(Grid, ARow, 0).isEmpty())
        return;
    const bool module = Grid == ModuleStringGrid;
    const QString prefix = module ? ModulePrefix : InstrPrefix;
    SelectInstCheckbox(ARow, Grid, prefix);
    // One row of a grid is chosen: the boxes after this one go off as well.
    UnselectOthenCheckboxes(prefix + QString::number(ARow), Grid);
    showChosenRow(Grid, ARow);
    // The file is read after showChosenRow has stored its path. The information grid and the
    // measuring window change only when the read succeeds; the row's mark stays either way.
    if (ReadChosenInstrumentFile(module, RowFilePath(Grid, ARow))) {
        if (!module)
            FillInstrInfo(*MainRunState->ACalDevice);
        if (InstrumentLibraryHost)
            InstrumentLibraryHost->ShowInstrumentInSoundingWindow(chosenCaption(module), false);
    }
    // Empties the number of the row chosen before, which lets that row be chosen by its cell
    // again.
    clearFirstColumnExcept(Grid, ARow);
    highlightChosenRows();
}

void TInstrumentsForm::clearFirstColumnExcept(QTableWidget *Grid, int Row)
{
    // Row 0 holds the header and is never cleared, so passing 0 as the row to keep empties all
    // file rows. dropChoice uses it that way.
    for (int row = 1; row < Grid->rowCount(); ++row)
        if (row != Row)
            setCell(Grid, row, 0, QString());
}

void TInstrumentsForm::dropChoice(bool Module)
{
    TConeInfoObject &cone = MainRunState->CurrentCPT->F_ConeInformation;
    // There may be no device loaded; the record, the global path and the panel are cleared all the
    // same. The selected row number is kept, and highlightChosenRows ignores it once its box is
    // off.
    TCalDevice *device = MainRunState->ACalDevice.get();
    if (Module) {
        ModuleFileNamePath.clear();
        cone.FModulefile.clear();
        SelectedModulePanel->clear();
        if (device) {
            device->FModuleFilename.clear();
            device->FModuleSerialNumber.clear();
        }
        clearFirstColumnExcept(ModuleStringGrid, 0);
    } else {
        ConeFileNamePath.clear();
        cone.FConeFile.clear();
        SelectedInstrumentPanel->clear();
        if (device) {
            device->FFilename.clear();
            device->FModuleSerialNumber.clear();
            device->FSerialNumber.clear();
        }
        clearFirstColumnExcept(InstrumentsStringGrid, 0);
    }
}

void TInstrumentsForm::VoorbeeldCheckBoxMouseUp(QCheckBox *Sender)
{
    const bool module = IsModule(Sender->objectName());
    QTableWidget *grid = module ? ModuleStringGrid : InstrumentsStringGrid;
    const QString prefix = module ? ModulePrefix : InstrPrefix;
    bool isNumber = false;
    // For InstrCheckBox3 the text after the prefix is "3", so row 3 is meant. A name without a
    // number falls back to row 1.
    int row = Sender->objectName().mid(prefix.size()).toInt(&isNumber);
    if (!isNumber)
        row = 1;

    // The click has already turned the box over: checked now means chosen.
    if (!Sender->isChecked()) {
        dropChoice(module);
    } else {
        showChosenRow(grid, row);
        if (ReadChosenInstrumentFile(module, RowFilePath(grid, row))) {
            if (!module)
                FillInstrInfo(*MainRunState->ACalDevice);
            // A click on a box asks for the details as well (true), while a choice by cell only
            // passes the caption (false).
            if (InstrumentLibraryHost)
                InstrumentLibraryHost->ShowInstrumentInSoundingWindow(chosenCaption(module), true);
        }
        clearFirstColumnExcept(grid, row);
    }
    UnselectOthenCheckboxes(Sender->objectName(), grid);
    highlightChosenRows();
}

void TInstrumentsForm::ACheckBoxClick(QCheckBox *Sender)
{
    // A module box turned off takes its row's highlight with it.
    if (IsModule(Sender->objectName()) && !Sender->isChecked())
        highlightChosenRows();
}

void TInstrumentsForm::highlightChosenRows()
{
    for (QTableWidget *grid : {InstrumentsStringGrid, ModuleStringGrid}) {
        const int chosen = grid == ModuleStringGrid ? SelectedModuleRow : SelectedInstrRow;
        const auto *box = qobject_cast<QCheckBox *>(grid->cellWidget(chosen, 0));
        // A row is highlighted only while its box exists and is ticked. The start values 0 and -1
        // point at no box, so nothing is highlighted then.
        const bool shown = chosen >= 1 && box && box->isChecked();
        for (int row = 1; row < grid->rowCount(); ++row)
            for (int col = 0; col < 3; ++col) {
                QTableWidgetItem *item = cell(grid, row, col);
                if (shown && row == chosen) {
                    item->setBackground(Qt::yellow);
                    item->setForeground(Qt::black);
                } else {
                    // An empty value removes the stored colour, so the cell goes back to the
                    // view's own palette instead of a fixed white.
                    item->setData(Qt::BackgroundRole, {});
                    item->setData(Qt::ForegroundRole, {});
                }
            }
    }
}

void TInstrumentsForm::ClearLists()
{
    for (QTableWidget *grid : {InstrumentsStringGrid, ModuleStringGrid}) {
        // Removing rows can move the current cell, and that signal would otherwise start a choice
        // in the middle of clearing.
        const QSignalBlocker blocker(grid);
        // The boxes go at once: a refill makes boxes of the same names.
        for (QCheckBox *box : rowCheckBoxes(grid))
            delete box;
        grid->setRowCount(1);
    }
    // Only the display is reset. ConeFileNamePath, ModuleFileNamePath and the record keep their
    // values, so a refill does not lose the choice.
    SelectedInstrRow = 0;
    SelectedModuleRow = -1;
    SelectedInstrumentPanel->clear();
    SelectedModulePanel->clear();
    Clear_Instrument_info_StringGrid();
}

int TInstrumentsForm::addRow(QTableWidget *Grid, const QString &FilePath, const QString &CalDate)
{
    // The old row count is the index of the new last row: a grid with only its header has count 1,
    // so the first file gets row 1.
    const int row = Grid->rowCount();
    Grid->setRowCount(row + 1);
    CreateCheckboxForInstrument(row, Grid, Grid == ModuleStringGrid ? ModulePrefix : InstrPrefix);
    QTableWidgetItem *name = cell(Grid, row, 1);
    name->setText(QFileInfo(FilePath).fileName());
    name->setData(PathRole, FilePath);
    setCell(Grid, row, 2, CalDate);
    setCell(Grid, row, 0, QString());
    return row;
}

void TInstrumentsForm::FillFromFolder(const QString &Folder, const TConeInfoObject &Chosen)
{
    // Blocked for the whole fill, so that adding and marking rows does not read calibration files
    // or change the record. ClearLists blocks the grids too; its blockers put back the state they
    // found, so the signals stay blocked here.
    const QSignalBlocker instruments(InstrumentsStringGrid);
    const QSignalBlocker modules(ModuleStringGrid);
    ClearLists();
    const auto samePath = [](const QString &a, const QString &b) {
        // Two empty paths would compare equal, so an empty one never matches. cleanPath works on
        // the text alone: /lib/a/../C1.cal equals /lib/C1.cal, but symbolic links are not
        // followed.
        return !a.isEmpty() && !b.isEmpty() && QDir::cleanPath(a) == QDir::cleanPath(b);
    };
    for (const TInstrumentFile &file : ListInstrumentFiles(Folder)) {
        const QString &path = file.Path;
        const bool module = file.Module;
        QTableWidget *grid = module ? ModuleStringGrid : InstrumentsStringGrid;
        const int row = addRow(grid, path, file.Device.FCalDateStr);
        // Marks the row by hand instead of through showChosenRow, which would write to the current
        // record. The channels come from the device read for this listing, not from the one in
        // use. If no path matches, nothing is chosen.
        if (samePath(path, module ? Chosen.FModulefile : Chosen.FConeFile)) {
            SelectInstCheckbox(row, grid, module ? ModulePrefix : InstrPrefix);
            if (!module)
                FillInstrInfo(file.Device);
            const QString text = (module ? _("Selected Module:") : _("Selected Instrument:")) +
                QLatin1Char(' ') + QFileInfo(path).fileName();
            (module ? SelectedModulePanel : SelectedInstrumentPanel)->setText(text);
            (module ? SelectedModuleRow : SelectedInstrRow) = row;
            setCell(grid, row, 0, QString::number(row));
        }
    }
    AutoSizeStringGrid(InstrumentsStringGrid);
    AutoSizeStringGrid(ModuleStringGrid);
    highlightChosenRows();
}

void TInstrumentsForm::WatchFolder(const QString &Folder)
{
    watchedRoot = Folder;
    // A new watcher replaces the old one, so folders that have gone drop out of the watched set.
    // Deleting a null watcher on the first call does nothing.
    delete watcher;
    watcher = new QFileSystemWatcher(this);
    // Each change restarts the 300 ms interval: changes at 0, 100 and 250 ms lead to one refill at
    // about 550 ms.
    connect(
        watcher, &QFileSystemWatcher::directoryChanged, refillTimer, qOverload<>(&QTimer::start));
    QStringList folders {Folder};
    folders << TBWFileFinder::SearchForFiles(
        Folder, QStringLiteral("*"), true, {TFileAttrKind::ffaDirectory});
    // Keeps directories only, because the watcher is connected for directory changes and not for
    // single files.
    folders.erase(std::remove_if(folders.begin(), folders.end(),
                      [](const QString &path) { return !QFileInfo(path).isDir(); }),
        folders.end());
    if (QFileInfo(Folder).isDir())
        watcher->addPaths(folders);
}

QStringList TInstrumentsForm::WatchedFolders() const
{
    return watcher ? watcher->directories() : QStringList();
}

void TInstrumentsForm::InstrumentFolderChanged()
{
    // A refill already running must not be entered again, and a closed window no longer refills.
    if (refilling || closed)
        return;
    // Resets the flag on every way out, an exception included; otherwise one failed refill would
    // block all later ones.
    const auto done = qScopeGuard([this] { refilling = false; });
    refilling = true;
    // Drops a pending timeout when this is called directly, as the refill below already covers
    // that change.
    refillTimer->stop();
    refillFromHost();
    // New sub-folders are followed as well.
    WatchFolder(watchedRoot);
}

void TInstrumentsForm::refillFromHost()
{
    if (InstrumentLibraryHost)
        InstrumentLibraryHost->LoadInstrumentsForm(*this);
}

void TInstrumentsForm::FormClose()
{
    // Closing can pass through here twice, since QDialog's closeEvent may reject the dialog and so
    // call done. The flag makes the save and the clearing run once.
    if (closed)
        return;
    closed = true;
    refillTimer->stop();
    TMainRunState &run = *MainRunState;
    // The order counts: the settings are saved and the caption is built while the chosen paths are
    // still set. Only then are the paths and signals cleared, and ReadSettings at the end starts
    // from that empty state. Saving after the clearing would store an empty choice.
    if (InstrumentLibraryHost) {
        InstrumentLibraryHost->SaveSettings();
        InstrumentLibraryHost->ShowInstrumentInSoundingWindow(chosenCaption(false), false);
    }
    if (TCpt *cpt = run.CurrentCPT) {
        cpt->F_ConeInformation.FModulefile.clear();
        cpt->F_ConeInformation.FConeFile.clear();
        if (run.ACalDevice) {
            // The record gets the device's signal list before that list is emptied; after
            // ClearSignalList there would be nothing left to match.
            cpt->RemoveSignalsfromCalDevice(run.ACalDevice->FSignalList);
            run.ACalDevice->ClearSignalList();
        }
        cpt->ClearSignalList();
    }
    ModuleFileNamePath.clear();
    ConeFileNamePath.clear();
    if (InstrumentLibraryHost)
        InstrumentLibraryHost->ReadSettings();
}

void TInstrumentsForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    QDialog::closeEvent(event);
}

void TInstrumentsForm::done(int result)
{
    // The Close button and the Escape key arrive here without a close event, so the closing work
    // has to run from this place as well.
    FormClose();
    QDialog::done(result);
}
