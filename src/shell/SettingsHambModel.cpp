#include "shell/SettingsHambModel.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/serial/ApdComPort.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/DigitiserRoutines.h"
#include "record/MySysUtils.h"
#include "shell/Settings.h"
#include "shell/ShellLog.h"

#include <QFileInfo>

#include <array>
#include <cmath>
#include <exception>
#include <limits>

namespace {

// The depth scale steps of the depth interval list, m.
constexpr std::array<int, 7> depthIntervals {1, 5, 10, 15, 20, 25, 50};

// The loggers: 10,000,000 full-scale counts at 115200 baud, or 30,000 at 9600.
constexpr double FastLoggerCounts = 1000.0;
constexpr double SlowLoggerCounts = 3.0;
constexpr int FastLoggerBaud = 115200;
constexpr int SlowLoggerBaud = 9600;

constexpr int DefaultPulsesPerCm = 10;
constexpr int DefaultCountryCode = 31;

// Where each of the dialog's coordinate systems (in the order of GetCoorSystemsItems) lies in the
// CPT info page's list. The info page has no entry for some of them: those are stored as its
// "Other, namely:" entry with the system's name as the text; the dialog's own "Other:....." entry
// is that entry with the text the crew types.
constexpr int NamedOther = -1;
constexpr int TypedOther = -2;
constexpr int InfoPageOther = 0;
constexpr std::array<int, 9> infoPageIndexOf {
    1,          // Geographic Coordinate System
    NamedOther, // Lambert (Belgium)
    NamedOther, // NTF (France)
    3,          // RD (the Netherlands)
    2,          // SPCS
    4,          // UTM-3N
    5,          // UTM-9N
    NamedOther, // WGS84
    TypedOther, // Other:.....
};

QString fixed(double value, int precision, int digits)
{
    return rtl::FloatToStrF(
        value, rtl::TFloatFormat::ffFixed, precision, digits, rtl::UserFormatSettings());
}

// A whole number typed with or without decimals, rounded; nothing when it is no number an int
// can hold.
std::optional<int> wholeOfText(const QString &text)
{
    const std::optional<double> value = DecimalOfText(text);
    if (!value || std::fabs(*value) > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(rtl::Round(*value));
}

// The list index of value in items, -1 when it is not there.
template<typename T, std::size_t N> int indexOf(const std::array<T, N> &items, T value)
{
    for (std::size_t i = 0; i < N; ++i)
        if (items[i] == value)
            return static_cast<int>(i);
    return -1;
}

// A list index that is valid for a list of count entries, else -1.
int validIndex(int index, qsizetype count)
{
    return index >= 0 && index < count ? index : -1;
}

void tryOpen(serial::TApdComPort &port)
{
    try {
        port.SetOpen(true);
    } catch (const std::exception &) {
        // The crew sees the port's trouble when the device is used.
        qCWarning(lcShell).noquote()
            << "COM" << port.ComNumber() << "did not open:" << rtl::CaughtExceptionText();
    }
}

// Closes the port and puts it on the number of the text; a port with a number is opened when
// asked. The number set, 0 for an empty text.
int setUpPort(serial::TApdComPort *port, const QString &text, bool open)
{
    const int number = text.isEmpty() ? 0 : ComNumberOfText(text);
    if (!port)
        return number;
    port->SetOpen(false);
    port->SetComNumber(number);
    if (open && number != 0)
        tryOpen(*port);
    return number;
}

} // namespace

QStringList DepthIntervalItems()
{
    QStringList items;
    for (int metres : depthIntervals)
        items << QString::number(metres) + QLatin1Char(' ') + _("meters");
    return items;
}

QStringList QuillonIntervalItems()
{
    return {_("data/1 cm"), _("data/2 cm")};
}

QStringList EncoderMountingItems()
{
    return {_("Top"), _("Bottom")};
}

QStringList GPSBaudrateItems()
{
    return {QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200"),
        QStringLiteral("38400"), QStringLiteral("57600"), QStringLiteral("115200"),
        QStringLiteral("230400")};
}

QString ComPortText(int ComNumber)
{
    return ComNumber < 1 ? QString() : QStringLiteral("COM%1").arg(ComNumber);
}

int ComNumberOfText(const QString &Text)
{
    bool ok = false;
    const int number = Text.mid(3).trimmed().toInt(&ok);
    return ok ? number : 1;
}

std::optional<double> DecimalOfText(const QString &Text)
{
    double value = 0;
    if (!rtl::TryStrToFloat(CheckSeperatorForDot(Text), value, rtl::InvariantFormatSettings()) ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool NumberEditKeyAccepted(QChar Key)
{
    return Key == QLatin1Char('\b') || Key == QLatin1Char('\t') || Key == QLatin1Char(',') ||
        Key == QLatin1Char('.') || (Key >= QLatin1Char('0') && Key <= QLatin1Char('9'));
}

int CoorSysDialogIndex(int CoorSystem, const QString &OwnCoorSys)
{
    const QStringList names = GetCoorSystemsItems();
    for (std::size_t i = 0; i < infoPageIndexOf.size(); ++i) {
        const int entry = infoPageIndexOf[i];
        const bool isIt = CoorSystem == InfoPageOther
            ? entry == NamedOther && OwnCoorSys == names.value(static_cast<int>(i))
            : entry == CoorSystem;
        if (isIt)
            return static_cast<int>(i);
    }
    return CoorSystem == InfoPageOther ? indexOf(infoPageIndexOf, TypedOther) : -1;
}

void StoreCoorSys(int DialogIndex, const QString &OtherText, int &CoorSystem, QString &OwnCoorSys)
{
    if (DialogIndex < 0 || DialogIndex >= static_cast<int>(infoPageIndexOf.size()))
        return;
    const int entry = infoPageIndexOf[static_cast<std::size_t>(DialogIndex)];
    CoorSystem = entry < 0 ? InfoPageOther : entry;
    OwnCoorSys = entry == NamedOther ? GetCoorSystemsItems().value(DialogIndex) : OtherText;
}

TSettingsFormModel LoadSettingsForm(
    const TMainSettings &Settings, const TSettingsDialogPorts &Ports)
{
    const TMainSettings &s = Settings;
    TSettingsFormModel m;

    m.GPSAntenneHeight = fixed(s.GPSAntenneHeight, 3, 2);
    m.DistanceTowerGPSAntenna = fixed(s.DistanceTowerGPSAntenna, 10, 6);
    m.AngleBetweenGPS = fixed(s.AngleBetweenGPS, 10, 6);
    m.BackgroundColor = s.BackgroundColor;
    m.GridColor = s.GridColor;
    m.FileTypes = s.CPTFileTypeSet;

    m.LoggerBaudIndex = Ports.Logger && Ports.Logger->Baud() == FastLoggerBaud ? 1 : 0;
    m.FullScaleIndex = CountsTo_mV == FastLoggerCounts ? 1 : 0;

    const int loggerNumber = Ports.Logger ? Ports.Logger->ComNumber() : 0;
    // A port whose adapter is out keeps its number: closing the dialog must not forget it.
    m.LoggerPort = ComPortText(loggerNumber);
    m.SMPPort = ComPortText(s.SMP_Port);
    m.GPSPort = ComPortText(s.GPS_port);
    m.DepthSensorPort = ComPortText(s.DepthSensor_port);

    m.SMPCalFile = QFileInfo(s.SMPFileName).fileName();
    m.TotalForceFile = QFileInfo(s.TotalForceFileName).fileName();
    m.UseTotalForce = s.UseTotalForce;
    m.UseGPS = s.UseGPS;
    m.UsePOSString = s.GPS_Use_POS_Str_bool;

    // The list has no entry for the last languages: such a language stays until one is chosen.
    m.LanguageIndex = validIndex(static_cast<int>(s.LanguageGlobal), GetLanguagesItems().size());
    m.CountryCode = QString::number(s.CompanyLandCode);
    m.CompanyName = s.Company_executing;
    m.CompanyAddress = s.CompanyAddressStr;
    m.ReactionForceIndex = validIndex(s.Reaction_force_itemindex, GetRecationForceItems().size());
    m.ReactionForceOther = s.Reaction_Force_Other;
    m.CPTUnitName = s.CPT_Unit_name;
    m.CapacityOfTheRig = QString::number(s.CapacityOfTheRig);

    m.PulsesPerCm = fixed(s.puls_per_cm, 6, 4);
    m.EncoderMountingIndex = s.InvertDepthPuls ? 1 : 0;

    m.FromAddress = s.EMail_FromAddress;
    m.ToAddress = s.EMail_ToAddress;
    m.SMTP = s.EMail_SMPT;
    m.AccountName = s.EMail_AccountName;
    m.Password = s.EMail_PassWord;
    m.Subject = s.EMail_DefaultSubject;
    m.Name = s.EMail_Name;

    m.CoorSysIndex = CoorSysDialogIndex(s.CoorSystem, s.OwnCoorSysValueStr);
    m.OtherCoorSys = s.OwnCoorSysValueStr;

    m.AlarmConnected = s.AlarmEnabled;
    m.FastMagCycle = s.FastMagCycle;
    m.Offshore = s.OffshoreMode;
    // Only the fast logger samples fast: with the other one the box is off and cannot be ticked.
    m.HighSpeedSamplingEnabled = m.FullScaleIndex == 1;
    m.HighSpeedSampling = s.HighSpeedSampling && m.HighSpeedSamplingEnabled;
    m.InstrumentsDir = s.InstrumentDirStr;
    m.ProjectDir = s.ProjectDirStr;
    m.LogDir = s.LogDir;
    m.LogFileStoredDays = QString::number(s.LogFileStoredDays);

    m.RigTypeIndex = validIndex(static_cast<int>(s.Unit_type), GetTypeOfRigItems().size());
    m.OtherTypeOfRig = s.OtherTypeOfRig;

    m.QuillonIntervalIndex = s.QuillonDataInterval == 1 ? 0 : 1;
    m.FilterQuillon = s.FilterTypeQuillon;
    m.ShiftFsForQuillon = s.ShiftFsForQuillon;
    m.SaveToUSB = s.CopyToMediaEnable;
    m.EmailCPT = s.EMailAfterCptEnable;
    m.CompressToUsb = s.CompressBackupFiles;
    m.ResultantIncStore = s.ResultantIncStore;

    m.BackupDir = s.MediaDir;
    m.DepthIntervalIndex = indexOf(depthIntervals, s.DepthInterval);
    const QString gpsBaud = Ports.GPS ? QString::number(Ports.GPS->Baud()) : QString();
    m.GPSBaudrate = GPSBaudrateItems().contains(gpsBaud) ? gpsBaud : QString();
    return m;
}

void StoreSettingsForm(const TSettingsFormModel &Form, TMainSettings &Settings, TCpt &CurrentCPT,
    const TSettingsDialogPorts &Ports)
{
    const TSettingsFormModel &m = Form;
    TMainSettings &s = Settings;

    s.CPTFileTypeSet = m.FileTypes;

    const bool fastLogger = m.FullScaleIndex == 1;
    CountsTo_mV = fastLogger ? FastLoggerCounts : SlowLoggerCounts;
    if (Ports.Logger) {
        // Closed first: an open port would take the new rate at once, and may refuse it.
        Ports.Logger->SetOpen(false);
        Ports.Logger->SetBaud(fastLogger ? FastLoggerBaud : SlowLoggerBaud);
    }
    setUpPort(Ports.Logger, m.LoggerPort, true);
    s.SMP_Port = setUpPort(Ports.SMP, m.SMPPort, true);
    s.UseGPS = m.UseGPS;
    // The GPS port opens when a sounding starts.
    s.GPS_port = setUpPort(Ports.GPS, m.GPSPort, false);
    s.DepthSensor_port = setUpPort(Ports.DepthSensor, m.DepthSensorPort, true);

    s.GPSAntenneHeight = DecimalOfText(m.GPSAntenneHeight).value_or(0.0);
    s.AngleBetweenGPS = DecimalOfText(m.AngleBetweenGPS).value_or(0.0);
    s.DistanceTowerGPSAntenna = DecimalOfText(m.DistanceTowerGPSAntenna).value_or(0.0);
    bool baudOk = false;
    const int gpsBaud = m.GPSBaudrate.toInt(&baudOk);
    if (Ports.GPS && baudOk && gpsBaud > 0)
        Ports.GPS->SetBaud(gpsBaud);

    s.BackgroundColor = m.BackgroundColor;
    s.GridColor = m.GridColor;
    s.Reaction_Force_Other = m.ReactionForceOther;
    CurrentCPT.f_reaction_force_other = m.ReactionForceOther;

    // The new language applies from the next start.
    if (m.LanguageIndex >= 0) {
        s.LanguageGlobal = static_cast<TLanguage>(m.LanguageIndex);
        s.LanguageStr = GetLanguageStr(s.LanguageGlobal);
    }

    s.Company_executing = m.CompanyName;
    s.CompanyAddressStr = m.CompanyAddress;
    bool codeOk = false;
    const int code = m.CountryCode.trimmed().toInt(&codeOk);
    s.CompanyLandCode = codeOk ? code : DefaultCountryCode;
    if (m.ReactionForceIndex >= 0) {
        s.Reaction_force_itemindex = m.ReactionForceIndex;
        CurrentCPT.f_reaction_force_itemindex = m.ReactionForceIndex;
    }
    s.CPT_Unit_name = m.CPTUnitName;
    CurrentCPT.F_CPT_Unit_name = m.CPTUnitName;
    s.CapacityOfTheRig = wholeOfText(m.CapacityOfTheRig).value_or(s.CapacityOfTheRig);

    const std::optional<double> pulses = DecimalOfText(m.PulsesPerCm);
    s.puls_per_cm = pulses && PulsesPerCmAccepted(*pulses) ? *pulses : DefaultPulsesPerCm;
    s.InvertDepthPuls = m.EncoderMountingIndex == 1;

    s.EMail_FromAddress = m.FromAddress;
    s.EMail_ToAddress = m.ToAddress;
    s.EMail_SMPT = m.SMTP;
    s.EMail_AccountName = m.AccountName;
    s.EMail_PassWord = m.Password;
    s.EMail_DefaultSubject = m.Subject;
    s.EMail_Name = m.Name;
    StoreCoorSys(m.CoorSysIndex, m.OtherCoorSys, s.CoorSystem, s.OwnCoorSysValueStr);
    s.AlarmEnabled = m.AlarmConnected;
    s.OffshoreMode = m.Offshore;
    s.FastMagCycle = m.FastMagCycle;
    s.HighSpeedSampling = m.HighSpeedSampling && fastLogger;
    s.InstrumentDirStr = m.InstrumentsDir;
    s.ProjectDirStr = m.ProjectDir;
    s.LogDir = m.LogDir;
    s.LogFileStoredDays = wholeOfText(m.LogFileStoredDays).value_or(s.LogFileStoredDays);
    if (m.RigTypeIndex >= 0) {
        s.Unit_type = static_cast<TUnit_type>(m.RigTypeIndex);
        CurrentCPT.F_Unit_type = s.Unit_type;
    }
    s.OtherTypeOfRig = m.OtherTypeOfRig;
    CurrentCPT.f_OtherTypeOfRig = m.OtherTypeOfRig;
    s.CopyToMediaEnable = m.SaveToUSB;
    s.EMailAfterCptEnable = m.EmailCPT;
    s.FilterTypeQuillon = m.FilterQuillon;
    s.ShiftFsForQuillon = m.ShiftFsForQuillon;
    // The Quillon files know 1 and 2 cm only.
    if (m.QuillonIntervalIndex >= 0)
        s.QuillonDataInterval = m.QuillonIntervalIndex + 1;
    else if (s.QuillonDataInterval != 1)
        s.QuillonDataInterval = 2;
    s.MediaDir = m.BackupDir;
    s.CompressBackupFiles = m.CompressToUsb;
    s.ResultantIncStore = m.ResultantIncStore;
    s.UseTotalForce = m.UseTotalForce;
    s.GPS_Use_POS_Str_bool = m.UsePOSString;

    if (m.DepthIntervalIndex >= 0 && m.DepthIntervalIndex < static_cast<int>(depthIntervals.size()))
        s.DepthInterval = depthIntervals[static_cast<std::size_t>(m.DepthIntervalIndex)];
}
