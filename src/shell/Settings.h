// The settings file "Sondara.ini": every setting of the program and the header of the last
// sounding, read into and saved from the main window's settings fields, and the language setting.
#pragma once

#include "record/MainAppFields.h"

#include <QString>

class TCpt;

namespace rtl {
class TCustomIniFile;
}
namespace serial {
class TApdComPort;
}

// The main window's ports that the settings configure. A null port is left alone: its keys are
// not applied on reading and keep their old values in the file on saving.
struct TSettingsPorts
{
    serial::TApdComPort *ApdDigitizerPort = nullptr;
    serial::TApdComPort *ApdGPSComPort = nullptr;
    serial::TApdComPort *DepthSensorApdComPort = nullptr;
};

// The settings file's name in the program's application-data folder (created when missing).
QString SettingsFileName();

// Fills the settings, the header fields of CurrentCPT, the counts factor, the chart-scale limits
// and the ports from the settings file; loads the calibration files it names into CurrentCPT and
// RunState.ACalDevice (for the time of that load the global MainSettings points at Settings,
// since the calibration readers work on it). Keys that are absent or cannot be read give their
// defaults; a file that cannot be read at all gives every default. Creates the default projects
// folder and the configured log and instruments folders when they are missing. The default
// folders lie below RunState.RootDir, which is set to the data folder below the user's documents
// when empty. Shows one message, when the depth sensor's port cannot be opened; never raises.
void ReadSettings(TMainSettings &Settings, TCpt &CurrentCPT, TMainRunState &RunState,
    const TSettingsPorts &Ports);
// The same from ini text already loaded, without making the projects, log or instruments folder
// (an empty RootDir is still set to the data folder, which is made when missing).
void ReadSettings(const rtl::TCustomIniFile &Ini, TMainSettings &Settings, TCpt &CurrentCPT,
    TMainRunState &RunState, const TSettingsPorts &Ports);

// Writes every setting and the header of CurrentCPT to the settings file, whole and at once: a
// save that fails (a read-only or missing folder, a full disk) leaves the previous file as it was
// and is dropped without a message. A water level that is no number is cleared in CurrentCPT.
void SaveSettings(const TMainSettings &Settings, TCpt &CurrentCPT, const TSettingsPorts &Ports);
// Writes the keys into Ini in the file's order; raises what Ini raises.
void WriteSettings(rtl::TCustomIniFile &Ini, const TMainSettings &Settings, TCpt &CurrentCPT,
    const TSettingsPorts &Ports);

// Reads the language alone (before anything is translated) into LanguageGlobal and LanguageStr;
// an unknown language is English.
void ReadLanguageSetting(TMainSettings &Settings);
// The two-letter code of a language ("nl", "en", ...). Callers pass the settings' LanguageGlobal.
QString GetLanguageStr(TLanguage ALanguageGlobal);

// Whether a number of depth pulses per cm is one the settings accept; any other is read as the
// default of 10.
bool PulsesPerCmAccepted(double Value);

// Makes the folder and its parents when missing; whether it exists afterwards. The log and
// instruments folders go through here before anything is written into them.
bool ForceSettingsFolder(const QString &Dir);
