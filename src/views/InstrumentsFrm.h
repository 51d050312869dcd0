// The instrument library window: the cone and module calibration files of the instruments
// folder, the choice of the cone and the module for the next sounding, and the chosen cone's
// channels.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QFileSystemWatcher;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class TCalDevice;
class TConeInfoObject;
class TCpt;
class TInstrumentsForm;

// What the library asks of the main window.
class TInstrumentLibraryHost
{
public:
    virtual ~TInstrumentLibraryHost() = default;
    // Fills the library's lists from the instruments folder.
    virtual void LoadInstrumentsForm(TInstrumentsForm &AInstrumentsForm) = 0;
    virtual void SaveSettings() = 0;
    // Reads the settings again, which loads the chosen calibration files.
    virtual void ReadSettings() = 0;
    // The measuring window, when one is open, names the instrument in Caption; with Details it
    // also shows the pore-pressure group and the standards that suit the record's cone.
    virtual void ShowInstrumentInSoundingWindow(const QString &Caption, bool Details) = 0;
};

// Set by the main window for as long as it exists; null: no window to ask.
extern TInstrumentLibraryHost *InstrumentLibraryHost;

class TInstrumentsForm : public QDialog
{
    Q_OBJECT

public:
    explicit TInstrumentsForm(QWidget *parent = nullptr);
    ~TInstrumentsForm() override;

    QLabel *InstrTitlePanel;
    QTabWidget *InstrumentPageControl;
    QWidget *TabSheet1;
    QWidget *TabSheet2;
    QTableWidget *InstrumentsStringGrid;
    QTableWidget *ModuleStringGrid;
    QTableWidget *Instrument_info_StringGrid;
    QLabel *SelectedInstrumentPanel;
    QLabel *SelectedModulePanel;
    QPushButton *CheckUSBButton;
    QPushButton *ResetDefaultAlarmValuesButton;
    QPushButton *Button1;
    QCheckBox *VoorbeeldCheckBox;

    // The chosen rows (from 1); no module row is chosen at first.
    int SelectedModuleRow = -1;
    int SelectedInstrRow = 0;

    // Makes the row's check box (named Checkboxname + row) on AOwner, unless it exists.
    void CreateCheckboxForInstrument(
        int InstCounter, QTableWidget *AOwner, const QString &Checkboxname);
    // Checks the box Checkboxname + InstCounter of AOwner and unchecks the ones before it.
    void SelectInstCheckbox(int InstCounter, QTableWidget *AOwner, const QString &Checkboxname);
    // The device's signals in the information grid, one row per logger channel.
    void FillInstrInfo(const TCalDevice &ACalDevice);
    void Clear_Instrument_info_StringGrid();
    // Each column as wide as its widest text + 25 pixels.
    static void AutoSizeStringGrid(QTableWidget *Grid);
    static bool IsModule(const QString &Name);
    // Whether the grid lists a file of that name.
    static bool FileNameExitstInGrid(const QString &FileName, const QTableWidget *AStringGrid);

    // Choosing by the grids' first column and by the row check boxes.
    void InstrumentsStringGridSelectCell(int ACol, int ARow);
    void ModuleStringGridSelectCell(int ACol, int ARow);
    void VoorbeeldCheckBoxMouseUp(QCheckBox *Sender);
    void ACheckBoxClick(QCheckBox *Sender);
    // Saves the choice and reloads the calibration in use through the settings.
    void FormClose();

    // ---- Filling (the main window's LoadInstrumentsForm) ----
    // Empties both grids and their check boxes; nothing is chosen.
    void ClearLists();
    // Fills both grids from the calibration files of Folder and its sub-folders. Each file is
    // read into a device and record of its own; a file no reader accepts is left out, and a file
    // name already in its grid is listed once. The rows of Chosen's cone and module files are
    // chosen.
    void FillFromFolder(const QString &Folder, const TConeInfoObject &Chosen);
    // The full path of a row's file; empty for a row the grid does not have.
    static QString RowFilePath(const QTableWidget *Grid, int Row);

    // Follows the instruments folder and its sub-folders: a change refills the window once the
    // burst of changes is over.
    void WatchFolder(const QString &Folder);
    QStringList WatchedFolders() const;
    // The refill that a change of the folder asked for (also run by its timer).
    void InstrumentFolderChanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    int addRow(QTableWidget *Grid, const QString &FilePath, const QString &CalDate);
    void chooseByCell(QTableWidget *Grid, int ARow);
    void dropChoice(bool Module);
    void showChosenRow(QTableWidget *Grid, int Row);
    void highlightChosenRows();
    void clearFirstColumnExcept(QTableWidget *Grid, int Row);
    QString chosenCaption(bool Module) const;
    void refillFromHost();

    QFileSystemWatcher *watcher = nullptr;
    QTimer *refillTimer = nullptr;
    QString watchedRoot;
    bool refilling = false;
    bool closed = false;
};
