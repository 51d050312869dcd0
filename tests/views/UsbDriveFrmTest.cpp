/*
 * Tests the import of calibration files from a USB drive into the instruments folder, and the
 * search that finds such files on drives. One temporary folder stands in for both sides, with a
 * "stick" and an "Instruments" sub-folder. The form is given a list of files, its import button
 * copies them, and the tests compare bytes, the run state's flags, the scripted error dialogs and
 * the number of refills asked of the host. The final test calls the search directly.
 */
#include "views/UsbDriveFrm.h"

#include "record/InstrumentLibrary.h"
#include "record/RecordFixtures.h"
#include "support/ConeFiles.h"
#include "support/ScriptedDialogs.h"
#include "views/InstrumentsFrm.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives an empty array, which differs from the contents of any file
// written by these tests.
QByteArray bytesOf(const QString &Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Stands in as the global library host for as long as it lives and counts refills; the other
// requests do nothing.
struct RefillCounter : TInstrumentLibraryHost
{
    int refills = 0;
    RefillCounter() { InstrumentLibraryHost = this; }
    ~RefillCounter() override { InstrumentLibraryHost = nullptr; }
    RefillCounter(const RefillCounter &) = delete;
    RefillCounter &operator=(const RefillCounter &) = delete;
    void LoadInstrumentsForm(TInstrumentsForm &) override { ++refills; }
    void SaveSettings() override { }
    void ReadSettings() override { }
    void ShowInstrumentInSoundingWindow(const QString &, bool) override { }
};

class UsbImport : public ::testing::Test
{
protected:
    UsbImport()
    {
        // The temporary folder starts out empty, so the target of the copies has to be made before
        // a test imports anything.
        QDir().mkpath(instruments());
        MainSettings->InstrumentDirStr = instruments();
    }
    QString instruments() const { return dir.filePath(QStringLiteral("Instruments")); }
    QString stick(const QString &Name) const { return dir.filePath("stick/" + Name); }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    RefillCounter host;
    TUsbDriveForm form;
};

TEST_F(UsbImport, CopiesEveryFileReplacingOneOfTheSameNameAndRefillsTheOpenLibrary)
{
    // The stick's CONE1.cal gets its own date, so its bytes differ from the one already installed
    // and equality afterwards proves the replacement.
    CalibrationFileSpec newer;
    newer.CalDate = "01-09-2024";
    WriteCalibrationFile(stick("CONE1.cal"), newer);
    WriteCalibrationFile(stick("CONE2.cal"), {});
    WriteCalibrationFile(QDir(instruments()).filePath("CONE1.cal"), {});
    TInstrumentsForm library;
    library.show();
    form.SetCalibrationFiles({stick("CONE1.cal"), stick("CONE2.cal")});
    form.HandleUSBConnectForCalFile = true;

    form.ImportButton->click();
    for (const char *name : {"CONE1.cal", "CONE2.cal"})
        EXPECT_EQ(bytesOf(QDir(instruments()).filePath(name)), bytesOf(stick(name))) << name;
    EXPECT_TRUE(MainRunState->USBDriveCheckOneTime);
    EXPECT_FALSE(form.HandleUSBConnectForCalFile);
    EXPECT_EQ(form.result(), vcl::mrOk);
    // Two files were copied, yet the open library is refilled once, after the batch and not per
    // file.
    EXPECT_EQ(host.refills, 1);
}

// The first source is its own target. A copy that removed the target before reading the source
// would destroy it, hence the comparison with the bytes from before.
TEST_F(UsbImport, OneFailedCopyNeitherStopsTheOthersNorDamagesItsTarget)
{
    WriteCalibrationFile(stick("CONE2.cal"), {});
    const QString inUse = WriteCalibrationFile(QDir(instruments()).filePath("CONE1.cal"), {});
    const QByteArray before = bytesOf(inUse);
    // The first entry is the instruments folder's own file; the second was pulled.
    form.SetCalibrationFiles({inUse, stick("GONE.cal"), stick("CONE2.cal")});
    // Expected before the click, since the message appears during it. Both failures come in one
    // message, in list order, and CONE2.cal is still copied after them.
    dialogs.expect(vcl::TMsgDlgType::mtError, "File not copied (CONE1.cal, GONE.cal)", vcl::mrOk);
    form.ImportButton->click();
    EXPECT_EQ(bytesOf(inUse), before);
    EXPECT_EQ(bytesOf(QDir(instruments()).filePath("CONE2.cal")), bytesOf(stick("CONE2.cal")));
    EXPECT_TRUE(MainRunState->USBDriveCheckOneTime);
}

// USBDriveCheckOneTime follows a successful copy; with the single file gone it stays false.
// Closing withdraws the request for calibration files.
TEST_F(UsbImport, NothingCopiedAsksForNoNewSearchAndCloseDropsTheOffer)
{
    form.SetCalibrationFiles({stick("GONE.cal")});
    dialogs.expect(vcl::TMsgDlgType::mtError, "File not copied", vcl::mrOk);
    form.ImportButton->click();
    EXPECT_FALSE(MainRunState->USBDriveCheckOneTime);

    form.HandleUSBConnectForCalFile = true;
    form.CloseButton->click();
    EXPECT_FALSE(form.HandleUSBConnectForCalFile);
    EXPECT_EQ(form.result(), vcl::mrClose);
}

TEST_F(UsbImport, TheDrivesOfferTheirTopLevelCalibrationFilesWithADateOrAnExtraKey)
{
    QDir().mkpath(stick(""));
    // A failed assertion in here ends the lambda alone, not the test.
    const auto write = [](const QString &Path, const QByteArray &Bytes) {
        QFile file(Path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
    };
    write(stick("A.cal"), "[Instrument]\r\nCalDate=14-03-2024\r\n");
    write(stick("B.CAL"), "[General]\r\nExtra=1\r\n");
    // Both keys are present but empty, which does not count as a date or an extra key.
    write(stick("C.cal"), "[Instrument]\r\nCalDate=\r\n[General]\r\nExtra=\r\n");
    // The length is given because the third byte is zero and would cut a plain string short.
    write(stick("D.cal"), QByteArray("\xff\xfe\x00\x01", 4));
    QByteArray huge(2 * 1024 * 1024, 'x');
    // Starts like A.cal, but 2 MiB of filler follow, and it is not offered.
    write(stick("E.cal"), "[Instrument]\r\nCalDate=14-03-2024\r\n" + huge);
    write(stick("notes.txt"), "[Instrument]\r\nCalDate=14-03-2024\r\n");
    WriteCalibrationFile(stick("sub/F.cal"), {});
    QDir().mkpath(dir.filePath("other"));
    write(dir.filePath("other/G.cal"), "[Instrument]\r\nCalDate=01-01-2020\r\n");

    // The first folder does not exist and is passed over. The results keep the order of the
    // drives, B.CAL counts despite its capitals, and the text file and the one in the sub-folder
    // are left out.
    EXPECT_EQ(FindCalFilesOnDrives({dir.filePath("pulled"), stick(""), dir.filePath("other")}),
        (QStringList {stick("A.cal"), stick("B.CAL"), dir.filePath("other/G.cal")}));
}

} // namespace
