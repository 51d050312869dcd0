// What the settings dialog shows: the values of its controls as a plain model, loaded from the
// main window's settings fields and stored back into them (with the ports) when it closes.
#pragma once

#include "record/CptTypes.h"
#include "record/MainAppFields.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

class TCpt;

namespace serial {
class TApdComPort;
}

// The four ports the dialog closes while it is shown and sets up again when it closes.
struct TSettingsDialogPorts
{
    serial::TApdComPort *Logger = nullptr;
    serial::TApdComPort *SMP = nullptr;
    serial::TApdComPort *GPS = nullptr;
    serial::TApdComPort *DepthSensor = nullptr;
};

// The controls' values. A list index of -1 is no selection; a port text is "COM<n>" or empty.
struct TSettingsFormModel
{
    // "Basic settings"
    int LanguageIndex = -1;
    QString CPTUnitName;
    int RigTypeIndex = -1;
    QString OtherTypeOfRig;
    QString CapacityOfTheRig;
    int ReactionForceIndex = -1;
    QString ReactionForceOther;
    QString CompanyName;
    QString CompanyAddress;
    QString CountryCode;
    // "Graph settings": colours as 0x00BBGGRR values.
    int BackgroundColor = 0;
    int GridColor = 0;
    int DepthIntervalIndex = -1;
    // "Output formats and storage"
    int QuillonIntervalIndex = -1;
    TCPTFileTypeSet FileTypes;
    bool ResultantIncStore = false;
    int CoorSysIndex = -1;
    QString OtherCoorSys;
    QString InstrumentsDir;
    QString ProjectDir;
    QString LogDir;
    QString LogFileStoredDays;
    QString BackupDir;
    bool SaveToUSB = false;
    bool CompressToUsb = false;
    bool EmailCPT = false;
    bool FilterQuillon = false;
    bool ShiftFsForQuillon = false;
    bool Offshore = false;
    bool FastMagCycle = false;
    // "Email settings"
    QString FromAddress;
    QString ToAddress;
    QString SMTP;
    QString AccountName;
    QString Password;
    QString Subject;
    QString Name;
    // "Hardware settings"
    QString PulsesPerCm;
    // 0 "Top", 1 "Bottom".
    int EncoderMountingIndex = 0;
    QString SMPPort;
    bool AlarmConnected = false;
    QString SMPCalFile;
    bool UseTotalForce = false;
    QString TotalForceFile;
    QString GPSPort;
    bool UseGPS = false;
    QString GPSBaudrate;
    QString DepthSensorPort;
    QString GPSAntenneHeight;
    QString AngleBetweenGPS;
    QString DistanceTowerGPSAntenna;
    bool UsePOSString = false;
    QString LoggerPort;
    // 0 "9600", 1 "115200".
    int LoggerBaudIndex = 0;
    // 0 "30.000" (3 counts per mV), 1 "10.000.000" (1000 counts per mV).
    int FullScaleIndex = 1;
    bool HighSpeedSampling = false;
    bool HighSpeedSamplingEnabled = true;
};

// The entries of the dialog's lists that the model's indexes count in.
QStringList DepthIntervalItems();
QStringList QuillonIntervalItems();
QStringList EncoderMountingItems();
QStringList GPSBaudrateItems();

// The controls' values for the settings, the ports' numbers and rates and the counts factor. A
// port shows its number whether or not its device is present now.
TSettingsFormModel LoadSettingsForm(
    const TMainSettings &Settings, const TSettingsDialogPorts &Ports);

// Stores the controls' values into the settings, the record for the next sounding (rig name and
// type, reaction force), the counts factor and the ports,
// and opens the logger, SMP and depth-sensor ports on their new numbers (a port that will not
// open stays closed, without a message); the GPS port stays closed. Text that is no number gives
// each field's fallback.
void StoreSettingsForm(const TSettingsFormModel &Form, TMainSettings &Settings, TCpt &CurrentCPT,
    const TSettingsDialogPorts &Ports);

// The port list's text of a COM number; empty below 1.
QString ComPortText(int ComNumber);
// The number of a port text: what follows its first three characters, 1 when that is no number.
int ComNumberOfText(const QString &Text);

// The number in an edit, with "." or "," as decimal separator; nothing for text that is no
// finite number.
std::optional<double> DecimalOfText(const QString &Text);

// The key filter of the number edits: backspace, tab, ",", "." and the digits pass.
bool NumberEditKeyAccepted(QChar Key);

// The dialog's coordinate-system entry of a setting (an index into the CPT info page's list
// with the text of its "other" entry); -1 when the dialog has none for it.
int CoorSysDialogIndex(int CoorSystem, const QString &OwnCoorSys);
// The setting of a dialog entry: the info page's index, and the text of its "other" entry
// (unchanged for the dialog's own "other" entry, whose text the crew types).
void StoreCoorSys(int DialogIndex, const QString &OtherText, int &CoorSystem, QString &OwnCoorSys);
