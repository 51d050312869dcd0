/*
 * Finds, reads and copies "*.cal" calibration files. Listing and choosing both go through
 * ReadInstrumentFile, which tries the current layout before the legacy one and turns an exception
 * into a logged false, so one bad file can't stop a scan. Listing reads into throwaway devices and
 * records, while choosing writes into the calibration and record held in MainRunState. Files on
 * drives are first picked out by a light look at two keys, then copied to the instruments folder,
 * and a successful copy asks the main loop for another drive check.
 */
#include "record/InstrumentLibrary.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/system/FileCopy.h"
#include "platform/system/FileFinder.h"
#include "record/CPTclass.h"
#include "record/CalibrationFiles.h"
#include "record/CalibrationLegacy.h"
#include "record/MainAppFields.h"
#include "record/RecordLog.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// A cheap test that one of two keys has text; the calibration itself is not read or checked here.
bool offersCalibration(const QString &Path)
{
    const QFileInfo info(Path);
    // The size is checked before parsing, so a huge file that merely ends in .cal is never loaded.
    if (!info.isFile() || info.size() > MaxCalibrationFileSize)
        return false;
    try {
        const rtl::TMemIniFile ini(Path);
        return !ini.ReadString(QStringLiteral("Instrument"), QStringLiteral("CalDate"), {})
                    .isEmpty() ||
            !ini.ReadString(QStringLiteral("General"), QStringLiteral("Extra"), {}).isEmpty();
    } catch (const std::exception &) {
        qCWarning(lcRecord).noquote()
            << "Calibration file" << Path << "not read:" << rtl::CaughtExceptionText();
        return false;
    }
}

} // namespace

QStringList FindCalFilesOnDrives(const QStringList &Drives)
{
    QStringList files;
    for (const QString &drive : Drives) {
        // A drive pulled since it was found has no folder any more.
        if (!QFileInfo(drive).isDir())
            continue;
        for (const QString &path :
            TBWFileFinder::SearchForFiles(drive, QStringLiteral("*.cal"), false))
            if (offersCalibration(path))
                files << path;
    }
    return files;
}

bool IsModuleDevice(const TCalDevice &Device)
{
    switch (Device.FDevice) {
    case TDevice::dMagnetometer:
    case TDevice::dMag_Analog:
    case TDevice::d_EC_meter:
    case TDevice::d_Gamma_count:
        return true;
    default:
        return false;
    }
}

// The legacy reader runs only when the first reader returns false. An exception from the first
// reader ends the attempt, so the legacy reader is then not tried.
bool ReadInstrumentFile(TCalDevice &Device, TCpt &Record, const QString &FileName, bool Certified)
{
    try {
        const bool current = Certified ? ReadCalibrationInfo(Device, &Record, FileName, QString())
                                       : ReadCalibrationFile(Device, Record, FileName);
        return current || ReadCalibrationInfoLegacy(Device, &Record, FileName);
    } catch (const std::exception &) {
        qCWarning(lcRecord).noquote()
            << "Instrument file" << FileName << "not read:" << rtl::CaughtExceptionText();
        return false;
    }
}

std::vector<TInstrumentFile> ListInstrumentFiles(const QString &Folder)
{
    std::vector<TInstrumentFile> files;
    // Index 0 holds the cone names and index 1 the module names, so one file name can appear once
    // in each list.
    QSet<QString> listed[2];
    for (const QString &path :
        TBWFileFinder::SearchForFiles(Folder, QStringLiteral("*.cal"), true)) {
        const QFileInfo info(path);
        if (!info.isFile() || info.size() > MaxCalibrationFileSize)
            continue;
        // A fresh device and record for each file keep values of one file from showing up in the
        // next.
        TInstrumentFile file {path, {}, false};
        TCpt record;
        if (!ReadInstrumentFile(file.Device, record, path, true))
            continue;
        file.Module = IsModuleDevice(file.Device);
        QSet<QString> &names = listed[file.Module ? 1 : 0];
        // The name is tested only after a successful read: the kind is unknown before that, and an
        // unreadable file must not block a readable one of the same name in another sub-folder.
        if (names.contains(info.fileName()))
            continue;
        names.insert(info.fileName());
        files.push_back(std::move(file));
    }
    return files;
}

bool ReadChosenInstrumentFile(bool Module, const QString &FileName)
{
    TMainRunState &run = *MainRunState;
    if (!run.CurrentCPT)
        return false;
    // An existing device is updated in place, so other holders of the shared pointer see the newly
    // read calibration.
    if (!run.ACalDevice)
        run.ACalDevice = std::make_shared<TCalDevice>();
    // A module adds to the cone: the record keeps the cone's signals, and the module's join them
    // when the closing library reloads the calibration through the settings.
    if (Module)
        return ReadModuleFile(run.ACalDevice.get(), nullptr, FileName);
    return ReadInstrumentFile(*run.ACalDevice, *run.CurrentCPT, FileName, false);
}

QStringList ImportCalibrationFiles(const QStringList &Files)
{
    const QString folder = MainSettings->InstrumentDirStr;
    QStringList failed;
    bool copied = false;
    for (const QString &file : Files) {
        const QString name = QFileInfo(file).fileName();
        if (sys::CopyFileOver(file, QDir(folder).filePath(name)))
            copied = true;
        else
            failed << name;
    }
    // One successful copy is enough to set the flag; when every copy fails, or Files is empty, it
    // keeps its value.
    if (copied)
        MainRunState->USBDriveCheckOneTime = true;
    return failed;
}
