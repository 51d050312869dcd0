/*
 * Exercises the instrument library window against a temporary folder of good and bad calibration
 * files. The fixture writes the files, points the global settings and run state at its own record,
 * and registers a host that logs the window's requests. A fill reads the folder into a cone grid
 * and a module grid; choosing a row by cell or by check box then loads that file into the record
 * and the global calibration device. Tests fill first, act on a row, and compare the grids, the
 * shared state and the host's log. Later tests cover closing, watched folders and hostile folder
 * contents.
 */
#include "views/InstrumentsFrm.h"

#include "record/AppStrings.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/CalDevice.h"
#include "record/InstrumentLibrary.h"
#include "record/RecordFixtures.h"
#include "support/ConeFiles.h"
#include "support/LegacyConeFiles.h"
#include "views/UsbDriveFrm.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using S = TSignalIdent;
using C = TSignalSource;

// Records what the library asks of the main window; a refill fills from the test's folder.
struct RecordingHost : TInstrumentLibraryHost
{
    QString folder;
    // Must be set before the form asks for a refill or a save, as both overrides dereference it.
    TCpt *current = nullptr;
    QStringList calls;
    QString caption;

    // Construction makes this the one global host, replacing whichever was registered; destruction
    // leaves null and does not restore the earlier one.
    RecordingHost() { InstrumentLibraryHost = this; }
    ~RecordingHost() override { InstrumentLibraryHost = nullptr; }
    // A copy would not be registered, yet its destructor would still clear the global pointer
    // under the original.
    RecordingHost(const RecordingHost &) = delete;
    RecordingHost &operator=(const RecordingHost &) = delete;

    void LoadInstrumentsForm(TInstrumentsForm &Form) override
    {
        calls << "LoadInstrumentsForm";
        Form.FillFromFolder(folder, current->F_ConeInformation);
    }
    // The cone file the settings were saved with.
    QString savedCone;
    void SaveSettings() override
    {
        // The cone path is noted at the moment of the call, so a test can tell whether the choice
        // still stood when the settings were saved.
        calls << "SaveSettings";
        savedCone = current->F_ConeInformation.FConeFile;
    }
    void ReadSettings() override { calls << "ReadSettings"; }
    void ShowInstrumentInSoundingWindow(const QString &Caption, bool Details) override
    {
        // The flag goes into the logged text, which lets a test tell a choice by box (details)
        // from one by cell.
        calls << (Details ? "ShowInstrument(details)" : "ShowInstrument");
        caption = Caption;
    }
};

// A cell that was never given an item reads as empty text, so checks for an empty cell accept both
// cases.
QString cellText(const QTableWidget *Grid, int Row, int Col)
{
    const QTableWidgetItem *item = Grid->item(Row, Col);
    return item ? item->text() : QString();
}

// Starts at row 1 because row 0 is the heading; the text of grid row 3 is therefore at index 2 of
// the result.
QStringList column(const QTableWidget *Grid, int Col)
{
    QStringList texts;
    for (int row = 1; row < Grid->rowCount(); ++row)
        texts << cellText(Grid, row, Col);
    return texts;
}

// Boxes are found by object name, which ends in their grid row: "InstrCheckBox3" belongs to row 3.
// The result is null when the grid has no such box.
QCheckBox *box(const QTableWidget *Grid, const char *Name)
{
    return Grid->findChild<QCheckBox *>(QLatin1String(Name));
}

// The instruments folder: a cone, a module in a sub-folder, a refused certificate, a malformed
// date, the same name in two sub-folders, an older layout file and a file that is no
// calibration at all.
class InstrumentLibrary : public ::testing::Test
{
protected:
    // The members, the form included, are already constructed when this body runs; the globals are
    // set here before a test's first fill.
    InstrumentLibrary()
    {
        MainRunState->CurrentCPT = &current;
        // A new device for each test, so that no calibration chosen in an earlier one is still
        // loaded.
        MainRunState->ACalDevice = std::make_shared<TCalDevice>();
        MainSettings->InstrumentDirStr = dir.path();
        host.folder = dir.path();
        host.current = &current;

        // CONE1.cal is the cone with u2 on its third channel; later tests recognise its data by
        // that row.
        CalibrationFileSpec cone;
        cone.Signals = {{S::qc, C::ch1}, {S::fs, C::ch2}, {S::u2, C::ch3}};
        WriteCalibrationFile(path("CONE1.cal"), cone);
        CalibrationFileSpec module;
        module.Type = 10;
        module.SerialNumber = "MAG.0042";
        module.CalDate = "01-06-2024";
        WriteCalibrationFile(path("modules/MOD1.cal"), module);
        CalibrationFileSpec refused;
        refused.Certified = false;
        WriteCalibrationFile(path("BADCERT.cal"), refused);
        CalibrationFileSpec badDate;
        badDate.CalDate = "2024/03/14";
        WriteCalibrationFile(path("BADDATE.cal"), badDate);
        // The two SAME.cal files differ in date, so the date column shows which of them was
        // listed: 02-02-2024 means the one in folder a.
        CalibrationFileSpec first;
        first.CalDate = "02-02-2024";
        WriteCalibrationFile(path("a/SAME.cal"), first);
        CalibrationFileSpec second;
        second.CalDate = "03-03-2024";
        WriteCalibrationFile(path("b/SAME.cal"), second);
        LegacyConeFile().write(path("OLD.cal"));
        // The older layout is accepted only for calibrations from before July 2018.
        LegacyConeFile("14-03-2019").write(path("NEWOLD.cal"));
        // The length is passed because the bytes begin with a zero, at which a plain string would
        // end. Seventeen bytes run up to and including the equals sign.
        write("NOISE.cal", QByteArray("\x00\x01\xff[Instrument\r\n=\r\n", 17));
    }

    QString path(const QString &Name) const { return QDir(dir.path()).filePath(Name); }
    // Replaces a file that already exists, which the damage test relies on. A failed ASSERT_TRUE
    // leaves this helper but does not by itself stop the calling test.
    void write(const QString &Name, const QByteArray &Bytes) const
    {
        QFile file(path(Name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
    }
    void fill() { form.FillFromFolder(dir.path(), current.F_ConeInformation); }

    QTemporaryDir dir;
    TCpt current;
    RecordingHost host;
    // Declared last and so destroyed first, while the host, the record and the folder it was used
    // with still exist.
    TInstrumentsForm form;
};

// Of the fixture's nine files four get a row: three cones and one module. The refused certificate,
// the malformed date, the late file of the older layout, the noise and the second SAME.cal are
// left out.
TEST_F(InstrumentLibrary, ListsEachReadableFileOnceAndRebuildsTheSameGridsOnEveryFill)
{
    for (int fill = 0; fill < 2; ++fill) {
        this->fill();
        SCOPED_TRACE(fill);
        EXPECT_EQ(column(form.InstrumentsStringGrid, 1),
            (QStringList {"CONE1.cal", "OLD.cal", "SAME.cal"}));
        EXPECT_EQ(column(form.InstrumentsStringGrid, 2),
            (QStringList {"14-03-2024", "14-03-2017", "02-02-2024"}));
        EXPECT_EQ(column(form.ModuleStringGrid, 1), QStringList {"MOD1.cal"});
        // The first of two files of one name in the finder's order, by its own path.
        EXPECT_EQ(TInstrumentsForm::RowFilePath(form.InstrumentsStringGrid, 3), path("a/SAME.cal"));
        EXPECT_EQ(
            TInstrumentsForm::RowFilePath(form.ModuleStringGrid, 1), path("modules/MOD1.cal"));
        // Boxes left over from the first fill would show here in the second round as six and two
        // instead of three and one.
        EXPECT_EQ(form.InstrumentsStringGrid->findChildren<QCheckBox *>().size(), 3);
        EXPECT_EQ(form.ModuleStringGrid->findChildren<QCheckBox *>().size(), 1);
        EXPECT_NE(box(form.InstrumentsStringGrid, "InstrCheckBox3"), nullptr);
        EXPECT_NE(box(form.ModuleStringGrid, "ModuleCheckBox1"), nullptr);
    }
    // Each file was read into a record of its own: the calibration in use is untouched.
    EXPECT_TRUE(current.FSignalList.empty());
    EXPECT_TRUE(MainRunState->ACalDevice->FSignalList.empty());
}

// The fill takes the choice from the paths in the record, with no click involved, and sets boxes,
// selected rows, captions and channel table to match.
TEST_F(InstrumentLibrary, TheRowsOfTheCalibrationInUseAreChosen)
{
    current.F_ConeInformation.FConeFile = path("CONE1.cal");
    current.F_ConeInformation.FModulefile = path("modules/MOD1.cal");
    fill();
    EXPECT_TRUE(box(form.InstrumentsStringGrid, "InstrCheckBox1")->isChecked());
    EXPECT_FALSE(box(form.InstrumentsStringGrid, "InstrCheckBox3")->isChecked());
    EXPECT_TRUE(box(form.ModuleStringGrid, "ModuleCheckBox1")->isChecked());
    // Selected rows are grid rows counted with the heading, so the first file is 1; no choice is
    // -1.
    EXPECT_EQ(form.SelectedInstrRow, 1);
    EXPECT_EQ(form.SelectedModuleRow, 1);
    EXPECT_EQ(form.SelectedInstrumentPanel->text(), "Selected Instrument: CONE1.cal");
    EXPECT_EQ(form.SelectedModulePanel->text(), "Selected Module: MOD1.cal");
    // The third channel reads u2 just as CONE1.cal defines it, so the fill has also shown the
    // chosen file's channels.
    EXPECT_EQ(cellText(form.Instrument_info_StringGrid, 3, 1), GetSignalName(S::u2));

    // The choice follows the record at the next fill.
    current.F_ConeInformation.FConeFile = path("a/SAME.cal");
    current.F_ConeInformation.FModulefile.clear();
    fill();
    EXPECT_FALSE(box(form.InstrumentsStringGrid, "InstrCheckBox1")->isChecked());
    EXPECT_TRUE(box(form.InstrumentsStringGrid, "InstrCheckBox3")->isChecked());
    EXPECT_FALSE(box(form.ModuleStringGrid, "ModuleCheckBox1")->isChecked());
    EXPECT_EQ(form.SelectedModuleRow, -1);
    EXPECT_TRUE(form.SelectedModulePanel->text().isEmpty());
}

// Moving the current cell into column 0 is what loads a file. The full path matters, since the
// name SAME.cal alone fits two files.
TEST_F(InstrumentLibrary, ChoosingAFirstCellLoadsItsFileOnceByItsFullPath)
{
    fill();
    form.InstrumentsStringGrid->setCurrentCell(3, 0);
    EXPECT_EQ(current.F_ConeInformation.FConeFile, path("a/SAME.cal"));
    EXPECT_EQ(ConeFileNamePath, path("a/SAME.cal"));
    EXPECT_EQ(MainRunState->ACalDevice->FFilename, path("a/SAME.cal"));
    EXPECT_EQ(form.SelectedInstrumentPanel->text(), "Selected Instrument: SAME.cal");
    EXPECT_TRUE(box(form.InstrumentsStringGrid, "InstrCheckBox3")->isChecked());
    EXPECT_EQ(cellText(form.Instrument_info_StringGrid, 1, 1), GetSignalName(S::qc));
    // The fill itself asked nothing of the host; the single entry comes from the cell, and without
    // details.
    EXPECT_EQ(host.calls, QStringList {"ShowInstrument"});

    // Back to the same cell: it holds its row now, so nothing is read again.
    form.InstrumentsStringGrid->setCurrentCell(3, 1);
    form.InstrumentsStringGrid->setCurrentCell(3, 0);
    EXPECT_EQ(host.calls, QStringList {"ShowInstrument"});

    // Another row takes the choice over.
    form.InstrumentsStringGrid->setCurrentCell(1, 0);
    EXPECT_EQ(current.F_ConeInformation.FConeFile, path("CONE1.cal"));
    EXPECT_FALSE(box(form.InstrumentsStringGrid, "InstrCheckBox3")->isChecked());
    // The mark in column 0 that keeps a chosen row from being read again is emptied when another
    // row takes over, so row 3 can be chosen anew.
    EXPECT_TRUE(cellText(form.InstrumentsStringGrid, 3, 0).isEmpty());
}

// The name and path follow the click at once, while the channel table, and with it the call to the
// host, waits for a successful read.
TEST_F(InstrumentLibrary, AChosenFileThatNoReaderAcceptsChangesTheNameButNotTheChannels)
{
    fill();
    form.InstrumentsStringGrid->setCurrentCell(3, 0);
    // SAME.cal has nothing on the third channel, whereas the intact CONE1.cal has u2 there, so the
    // two files' tables differ.
    const QString shown = cellText(form.Instrument_info_StringGrid, 3, 1);
    ASSERT_TRUE(shown.isEmpty());
    // CONE1.cal is damaged after the list was made.
    write("CONE1.cal", "[Instrument]\r\nType=1\r\n");
    // Drops the entry made by choosing SAME.cal, so the empty list at the end speaks for the
    // damaged file alone.
    host.calls.clear();
    form.InstrumentsStringGrid->setCurrentCell(1, 0);
    EXPECT_EQ(current.F_ConeInformation.FConeFile, path("CONE1.cal"));
    EXPECT_EQ(form.SelectedInstrumentPanel->text(), "Selected Instrument: CONE1.cal");
    EXPECT_EQ(cellText(form.Instrument_info_StringGrid, 1, 1), GetSignalName(S::qc));
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(InstrumentLibrary, ABoxChoosesItsRowAndTheChosenRowsBoxDropsTheChoice)
{
    fill();
    // Both pointers are taken once and used through three clicks, so a choice must not rebuild the
    // grid's boxes.
    QCheckBox *first = box(form.InstrumentsStringGrid, "InstrCheckBox1");
    QCheckBox *second = box(form.InstrumentsStringGrid, "InstrCheckBox3");
    second->click();
    EXPECT_EQ(current.F_ConeInformation.FConeFile, path("a/SAME.cal"));
    EXPECT_EQ(form.SelectedInstrRow, 3);
    EXPECT_EQ(host.calls, QStringList {"ShowInstrument(details)"});

    // A click on an unchosen row's box moves the choice: the other box is unchecked and record and
    // device take the new path.
    first->click();
    EXPECT_TRUE(first->isChecked());
    EXPECT_FALSE(second->isChecked());
    EXPECT_EQ(current.F_ConeInformation.FConeFile, path("CONE1.cal"));
    EXPECT_EQ(MainRunState->ACalDevice->FFilename, path("CONE1.cal"));
    EXPECT_EQ(cellText(form.Instrument_info_StringGrid, 3, 1), GetSignalName(S::u2));

    // A click on the box already chosen lets go of everything the choice had set: the record's
    // path, the global path, the caption, and the device's file name and serial number.
    first->click();
    EXPECT_FALSE(first->isChecked());
    EXPECT_TRUE(current.F_ConeInformation.FConeFile.isEmpty());
    EXPECT_TRUE(ConeFileNamePath.isEmpty());
    EXPECT_TRUE(form.SelectedInstrumentPanel->text().isEmpty());
    EXPECT_TRUE(MainRunState->ACalDevice->FFilename.isEmpty());
    EXPECT_TRUE(MainRunState->ACalDevice->FSerialNumber.isEmpty());
}

TEST_F(InstrumentLibrary, AFileOfTheOlderLayoutIsChosenLikeAnyOther)
{
    fill();
    // Row 2 is OLD.cal, between CONE1.cal and SAME.cal. FLegacyFile shows that the older layout
    // was recognised, while record and channel table are filled as for the others.
    box(form.InstrumentsStringGrid, "InstrCheckBox2")->click();
    EXPECT_EQ(current.F_ConeInformation.FConeFile, path("OLD.cal"));
    EXPECT_TRUE(MainRunState->ACalDevice->FLegacyFile);
    EXPECT_EQ(cellText(form.Instrument_info_StringGrid, 1, 1), GetSignalName(S::qc));
}

// The table's row is the channel number: ch1 goes to row 1 and ch8 to row 8. CH9 and chNA have no
// row, so u1 and u3 must not land in another channel's.
TEST_F(InstrumentLibrary, ChannelsWithoutARowOfTheirOwnAreLeftOut)
{
    CalibrationFileSpec spec;
    spec.Signals = {{S::qc, C::ch1}, {S::u1, C::CH9}, {S::u3, C::chNA}, {S::fs, C::ch8}};
    WriteCalibrationFile(path("wide/WIDE.cal"), spec);
    // A device and record of the test's own are filled and handed to the table directly, so no row
    // has to be chosen.
    TCalDevice device;
    TCpt record;
    ASSERT_TRUE(ReadInstrumentFile(device, record, path("wide/WIDE.cal"), true));
    form.FillInstrInfo(device);
    EXPECT_EQ(cellText(form.Instrument_info_StringGrid, 1, 1), GetSignalName(S::qc));
    EXPECT_EQ(cellText(form.Instrument_info_StringGrid, 1, 3), GetSignalEngUnitStr(S::qc));
    EXPECT_EQ(cellText(form.Instrument_info_StringGrid, 8, 1), GetSignalName(S::fs));
    EXPECT_TRUE(cellText(form.Instrument_info_StringGrid, 1, 8).isEmpty());
    // Rows 2 to 7 belong to channels the file does not define; a signal numbered by its place in
    // the list instead of its channel would turn up here.
    for (int row = 2; row < 8; ++row)
        EXPECT_TRUE(cellText(form.Instrument_info_StringGrid, row, 1).isEmpty()) << row;
    EXPECT_EQ(cellText(form.Instrument_info_StringGrid, 1, 0), "Graph channel 1:");
}

// The order is the point: the settings are saved while the choice still stands, then the choice is
// released, then the settings are read. Releasing first would save an empty cone path.
TEST_F(InstrumentLibrary, ClosingSavesTheChoiceThenReloadsTheCalibrationThroughTheSettings)
{
    fill();
    box(form.InstrumentsStringGrid, "InstrCheckBox1")->click();
    ASSERT_FALSE(current.FSignalList.empty());
    host.calls.clear();
    form.Button1->click();
    EXPECT_EQ(host.savedCone, path("CONE1.cal"));
    EXPECT_EQ(host.calls, (QStringList {"SaveSettings", "ShowInstrument", "ReadSettings"}));
    EXPECT_EQ(host.caption, "CONE1.cal ");
    // Between the two the choice is let go; the settings bring it back.
    EXPECT_TRUE(current.FSignalList.empty());
    EXPECT_TRUE(MainRunState->ACalDevice->FSignalList.empty());
    EXPECT_TRUE(ConeFileNamePath.isEmpty());
}

TEST_F(InstrumentLibrary, TheUsbButtonAsksForTheNextDriveAndFolderChangesRefillOnce)
{
    TUsbDriveForm drives;
    // The global points at a local form, so it is set back to null before that form goes out of
    // scope.
    UsbDriveForm = &drives;
    form.CheckUSBButton->click();
    // The button opens nothing here; it raises a flag on the drive form.
    EXPECT_TRUE(drives.HandleUSBConnectForCalFile);
    UsbDriveForm = nullptr;

    form.WatchFolder(dir.path());
    EXPECT_TRUE(form.WatchedFolders().contains(path("modules")));
    // Creates two levels after watching began, so the nested one has to be found by searching the
    // tree again.
    QDir().mkpath(path("new/deeper"));
    // Called directly, so the test does not depend on when, or whether, the system reports the
    // change.
    form.InstrumentFolderChanged();
    EXPECT_EQ(host.calls, QStringList {"LoadInstrumentsForm"});
    // New sub-folders are followed from then on.
    EXPECT_TRUE(form.WatchedFolders().contains(path("new/deeper")));
}

// The host reports another folder change from inside the refill. If that were acted on at once,
// refill and report would call each other without end; the single log entry shows the nested
// report started none.
TEST_F(InstrumentLibrary, AChangeDuringARefillStartsNoSecondOne)
{
    struct ReenteringHost : RecordingHost
    {
        TInstrumentsForm *form = nullptr;
        void LoadInstrumentsForm(TInstrumentsForm &Form) override
        {
            RecordingHost::LoadInstrumentsForm(Form);
            // The refill's own reads change the folder's access times; a copy lands meanwhile.
            form->InstrumentFolderChanged();
        }
    } reentering;
    reentering.folder = dir.path();
    reentering.current = &current;
    reentering.form = &form;
    form.WatchFolder(dir.path());
    form.InstrumentFolderChanged();
    EXPECT_EQ(reentering.calls, QStringList {"LoadInstrumentsForm"});
    // The refill under way still finishes: the three cones are listed in spite of the nested
    // report.
    EXPECT_EQ(column(form.InstrumentsStringGrid, 1).size(), 3);
}

TEST_F(InstrumentLibrary, TheLibraryOpensOverDamagedHugeAndDeepFolders)
{
    QByteArray huge(3 * 1024 * 1024, 'x');
    // A valid beginning in front of 3 MiB of filler, so the file cannot be dismissed by its first
    // lines.
    huge.prepend("[Instrument]\r\nCalDate=14-03-2024\r\n");
    write("HUGE.cal", huge);
    QString deep = dir.path();
    // Sixty nested folders, with a good file in the last one that must still be found.
    for (int level = 0; level < 60; ++level)
        deep += QStringLiteral("/d");
    ASSERT_TRUE(QDir().mkpath(deep));
    WriteCalibrationFile(deep + "/DEEP.cal", {});
    // An empty file stripped of its permissions. Nothing is asserted about its row; the fill just
    // has to come through it.
    QFile unreadable(path("LOCKED.cal"));
    ASSERT_TRUE(unreadable.open(QIODevice::WriteOnly));
    unreadable.close();
    unreadable.setPermissions({});
    fill();
    EXPECT_TRUE(column(form.InstrumentsStringGrid, 1).contains("DEEP.cal"));
    EXPECT_FALSE(column(form.InstrumentsStringGrid, 1).contains("HUGE.cal"));
}

} // namespace
