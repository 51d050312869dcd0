// The instrument library's files: the cone and module calibration files of the instruments
// folder, the calibration files that removable drives offer, and their copying into the folder.
#pragma once

#include "record/CalDevice.h"

#include <QString>
#include <QStringList>

#include <vector>

class TCpt;

// Reads one calibration file of the library into Device and Record, either layout; false when no
// reader accepts it or reading it fails. Certified: the current layout's file must carry a valid
// certificate (as the set-up of a sounding requires). An older layout's file must be dated before
// July 2018 either way.
bool ReadInstrumentFile(TCalDevice &Device, TCpt &Record, const QString &FileName, bool Certified);
// Whether the device belongs in the module list.
bool IsModuleDevice(const TCalDevice &Device);

// One file of the library, as read.
struct TInstrumentFile
{
    QString Path;
    TCalDevice Device;
    bool Module = false;
};

// The certified calibration files of Folder and its sub-folders, in the order found. Each file is
// read into a device and record of its own; a file no reader accepts is left out, and a file whose
// name is listed already among the cones (or the modules) is listed once.
std::vector<TInstrumentFile> ListInstrumentFiles(const QString &Folder);

// Reads a file chosen in the library: a cone into the calibration in use and the record for the
// next sounding, a module into the calibration's module identity only. False when no reader takes
// it or there is no record.
bool ReadChosenInstrumentFile(bool Module, const QString &FileName);

// The "*.cal" files at the top level of each drive's root whose [Instrument] "CalDate" or
// [General] "Extra" is set, in drive order; a root that no longer exists and a file that cannot
// be read are passed over.
QStringList FindCalFilesOnDrives(const QStringList &Drives);

// Copies each file into the instruments folder, replacing a file of the same name, and returns
// the names of the files that could not be copied. A drive that copied anything is searched
// again; the files just copied are not offered a second time.
QStringList ImportCalibrationFiles(const QStringList &Files);
