// The cone and module calibration in use: their identity and the signals their files define.
#pragma once

#include "platform/rtl/DateTime.h"
#include "record/ConeInformation.h"
#include "record/CptTypes.h"

#include <QString>

#include <optional>

class TCalDevice
{
public:
    // The signals read from the cone and module files, in file order. The sounding record that
    // received the same signals holds them as well.
    TSignalList FSignalList;
    QString FSerialNumber;
    QString FModuleSerialNumber;
    TDevice FDevice = TDevice::dUnknown;
    // Full paths of the files read.
    QString FFilename;
    QString FModuleFilename;
    // "dd-mm-yyyy", as the files hold them.
    QString FCalDateStr;
    QString FModuleCalDateStr;
    QString FCertificate;
    QString FModuleCertificate;
    // Read from the older file layout; only that reader sets FCalDate.
    bool FLegacyFile = false;
    rtl::TDateTime FCalDate = 0;
    int FDist_tip_sleeve_mm = 0;
    double FNet_area_ratio = 0;
    double FNet_area_ratio_sleeve = 0;
    // What the last reads found for the main window's settings; only the loads of the
    // calibration in use apply them (ApplyCalibrationToSettings). Empty: no such file was read.
    std::optional<bool> FEc_Module;         // cone file: an SMP module is fitted
    std::optional<int> FDist_tip_module_mm; // module file: tip to extra sensor module

    // Drops the list's share of every signal; the records holding them keep theirs.
    void ClearSignalList();
    // Copies the identity and the signal list (the same signals) onto Dest; the module's file
    // name, both certificates, the sleeve's net area ratio and the settings found are not copied.
    void AssignTo(TCalDevice &Dest) const;
};
