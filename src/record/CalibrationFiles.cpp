/*
 * Loads cone and module calibration files, which are ini texts, into a calibration device and a
 * sounding record. readContent gathers a whole file in a CalibrationFileContent, and applyCone or
 * applyModule then carries it over to the two objects. ReadCalibrationInfo runs a complete set-up:
 * forget the old one, read the cone, add the module, then finish the record. The cone has to come
 * first, because applyCone wipes whatever was loaded before it. Device and record share the same
 * signal objects, so their lists are changed together.
 */
#include "record/CalibrationFiles.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/CalDevice.h"
#include "record/CalibrationReading.h"
#include "record/MainAppFields.h"
#include "record/MySysUtils.h"
#include "record/NoodStop.h"
#include "record/RecordLog.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <optional>

namespace {

const QString instrumentSection = QStringLiteral("Instrument");

// What one calibration file holds, read in full before any object is touched.
struct CalibrationFileContent
{
    // 100 stands for a file without a type: neither type switch below has a case for it, so cone
    // type and device kind stay as they are.
    int type = 100;
    QString serialNumber;
    QString calDate;
    QString certificate;
    int distTipSleeve_mm = 70;
    int distTipModule_mm = 0;
    bool ecModule = false;
    double netAreaRatio = 0.71;
    double netAreaRatioSleeve = 1.0;
    TSignalList channels; // new signals, in file order
};

const rtl::TFormatSettings &fileNumbers()
{
    // Calibration files carry "." whatever the user's locale.
    return rtl::InvariantFormatSettings();
}

rtl::TFormatSettings calDateFormat()
{
    // Day first and with dashes, whatever the user's locale: a text that starts with 03-04 means 3
    // April.
    rtl::TFormatSettings format = rtl::InvariantFormatSettings();
    format.ShortDateFormat = QStringLiteral("dd-mm-yyyy");
    format.DateSeparator = u'-';
    return format;
}

bool isCalDate(const QString &text)
{
    // The parsed date is thrown away; only whether the text parses matters, since the content
    // keeps the date as text.
    rtl::TDateTime date = 0;
    return !text.trimmed().isEmpty() && rtl::TryStrToDate(text, date, calDateFormat());
}

} // namespace

// Picks the calculation method from the signal's ident and copies the matching zero correction
// switch from the settings as they stand at the call. MainSettings must be set by then. Idents
// without such a switch, among them inclination, magnetometer and gamma, keep the zero correction
// flags they came with.
void SetCalcMethodAndZeroCorrection(TSignal &signal)
{
    const TMainSettings &settings = *MainSettings;
    switch (signal.FSignalIdent) {
    case TSignalIdent::qc:
    case TSignalIdent::qc_a:
        signal.FCalcMethod = TCalcMethod::calcm101;
        signal.FZeroCorValue1 = settings.qc_OffsetEnabled;
        break;
    case TSignalIdent::fs:
        signal.FCalcMethod = TCalcMethod::calcm101;
        signal.FZeroCorValue1 = settings.fs_OffsetEnabled;
        break;
    case TSignalIdent::fs_a:
        signal.FCalcMethod = TCalcMethod::calcm17;
        signal.FZeroCorValue1 = settings.fs_OffsetEnabled;
        break;
    // The one case with two zero corrections; both follow the single fs setting.
    case TSignalIdent::fs_SubCone:
        signal.FCalcMethod = TCalcMethod::calcm102;
        signal.FZeroCorValue1 = settings.fs_OffsetEnabled;
        signal.FZeroCorValue2 = settings.fs_OffsetEnabled;
        break;
    case TSignalIdent::u1:
    case TSignalIdent::u2:
    case TSignalIdent::u3:
        signal.FCalcMethod = TCalcMethod::calcm103;
        signal.FZeroCorValue1 = settings.u_OffsetEnabled;
        break;
    case TSignalIdent::Qt_a:
    case TSignalIdent::Qst:
    case TSignalIdent::Qt:
        signal.FCalcMethod = TCalcMethod::calcm105;
        signal.FZeroCorValue1 = settings.Qt_OffsetEnabled;
        break;
    case TSignalIdent::i_x:
        signal.FCalcMethod = TCalcMethod::calcm106;
        break;
    case TSignalIdent::i_y:
        signal.FCalcMethod = TCalcMethod::calcm107;
        break;
    case TSignalIdent::i_res:
        signal.FCalcMethod = TCalcMethod::calcm109;
        break;
    case TSignalIdent::MagX:
    case TSignalIdent::MagY:
    case TSignalIdent::MagZ:
    case TSignalIdent::MagX2:
    case TSignalIdent::MagY2:
    case TSignalIdent::MagZ2:
        signal.FCalcMethod = TCalcMethod::calcm1000;
        break;
    case TSignalIdent::Gamma_count:
        signal.FCalcMethod = TCalcMethod::calcm13001;
        break;
    // Shares its method with the Qt group but, unlike that group, leaves the zero correction flag
    // alone.
    default:
        signal.FCalcMethod = TCalcMethod::calcm105;
        break;
    }
}

namespace {

// The calibration points of the signal's calibration type.
void readCalibrationPoints(const rtl::TCustomIniFile &ini, const QString &section, int calType,
    TSignal &signal, TChannelCal &cal)
{
    // A missing key gives the fallback, so each caller decides what absence looks like: 0 or
    // CalFileNoValue.
    const auto number = [&](const QString &key, double fallback) {
        return ini.ReadFloat(section, key, fallback, fileNumbers());
    };
    // Builds the key of one coordinate: j = 3 with "x" gives "p3x".
    const auto pointKey = [](int j, const char *axis) {
        return QStringLiteral("p%1%2").arg(j).arg(QLatin1String(axis));
    };
    switch (calType) {
    case 0:
        // A straight line needs one point, and its keys are numbered 1, not 0. A missing output
        // becomes CalFileNoValue, which keeps it apart from an output of 0.
        signal.FCaltype = TCaltype::ctLine;
        cal.FChannelType = TChannelType::ch1PCalValue;
        cal.FLoad = number(QStringLiteral("p1x"), 0);
        cal.FCalValue = number(QStringLiteral("p1y"), CalFileNoValue);
        break;
    case 1:
        signal.FCaltype = TCaltype::ct10Points;
        // Points are numbered from p0. Absent ones are still written, with load 0 and output
        // CalFileNoValue, so every slot is overwritten.
        for (int j = 0; j < CalPointCount; ++j) {
            cal.SetCalValuesLoad(j, number(pointKey(j, "x"), 0));
            cal.SetCalValuesOutput(j, number(pointKey(j, "y"), CalFileNoValue));
        }
        break;
    case 2:
        signal.FCaltype = TCaltype::ctPolynomial;
        // The coefficient keys carry no axis letter: p0, p1 and so on, each 0 when missing.
        cal.FCalValue = number(QStringLiteral("OutputFScale"), 0);
        for (int j = 0; j < PolynomeValueCount; ++j)
            cal.SetPolynomeValues(j, number(QStringLiteral("p%1").arg(j), 0));
        break;
    case 3: {
        // The same three keys fill different halves of the six slope fields: i_x takes the X half,
        // any other ident the Y half. The signal must therefore have its ident before this runs.
        signal.FCaltype = TCaltype::ct3Points;
        const double p0 = number(QStringLiteral("p0y"), 0);
        const double p1 = number(QStringLiteral("p1y"), 0);
        const double p2 = number(QStringLiteral("p2y"), 0);
        if (signal.FSignalIdent == TSignalIdent::i_x) {
            cal.FSlope0_or_Xmin20 = p0;
            cal.FSlope5_or_X0 = p1;
            cal.FSlope10_or_X20 = p2;
        } else {
            cal.FSlope15_or_Ymin20 = p0;
            cal.FSlope20_or_Y0 = p1;
            cal.FSlope25_or_Y20 = p2;
        }
        break;
    }
    case 4:
        // Here one signal carries both halves: p0y to p2y go to X, p3y to p5y to Y.
        signal.FCaltype = TCaltype::ct6Points;
        cal.FSlope0_or_Xmin20 = number(QStringLiteral("p0y"), 0);
        cal.FSlope5_or_X0 = number(QStringLiteral("p1y"), 0);
        cal.FSlope10_or_X20 = number(QStringLiteral("p2y"), 0);
        cal.FSlope15_or_Ymin20 = number(QStringLiteral("p3y"), 0);
        cal.FSlope20_or_Y0 = number(QStringLiteral("p4y"), 0);
        cal.FSlope25_or_Y20 = number(QStringLiteral("p5y"), 0);
        break;
    case 5:
        signal.FCaltype = TCaltype::ct9PointsInc;
        // Exactly nine points, p0 to p8. A missing output is 0 here, not CalFileNoValue as with
        // the ten points.
        for (int j = 0; j < 9; ++j) {
            cal.SetCalValuesLoad(j, number(pointKey(j, "x"), 0));
            cal.SetCalValuesOutput(j, number(pointKey(j, "y"), 0));
        }
        break;
    case 6:
        signal.FCaltype = TCaltype::CtEcWCConst;
        cal.FWCx0 = number(QStringLiteral("WCx0"), 0);
        cal.FWCx80 = number(QStringLiteral("WCx80"), 0);
        cal.FECx80 = number(QStringLiteral("ECx80"), 0);
        cal.FWCy0 = number(QStringLiteral("WCy0"), 0);
        cal.FWCy80 = number(QStringLiteral("WCy80"), 0);
        cal.FECy80 = number(QStringLiteral("ECy80"), 0);
        break;
    case CalFileNoInteger:
        // A section without a CalType key ends up here, because readSignal uses CalFileNoInteger
        // as its fallback. It is marked undefined explicitly, unlike an unknown number.
        signal.FCaltype = TCaltype::ctNotDefined;
        break;
    default:
        // An unknown calibration type leaves a new signal's straight line, without points.
        break;
    }
}

TSignalPtr readSignal(const rtl::TCustomIniFile &ini, const QString &section)
{
    // Type, Area and CalType fall back to CalFileNoInteger, so a missing key cannot be mistaken
    // for type 0, which is a valid value.
    const int type = ini.ReadInteger(section, QStringLiteral("Type"), CalFileNoInteger);
    const QString channel = ini.ReadString(section, QStringLiteral("Channel"), QString());
    const int area = ini.ReadInteger(section, QStringLiteral("Area"), CalFileNoInteger);
    const int calType = ini.ReadInteger(section, QStringLiteral("CalType"), CalFileNoInteger);
    const calfile::SignalKeys keys {
        section, section, "UnitStr", "MaxValue", "MinChart", "MaxChart", "ZeroValue"};
    // The shared reader takes the key names of this layout; the callback adds the calibration
    // points, whose keys depend on the calibration type read above.
    return calfile::readSignal(ini, keys, GetSignalSource(channel), GetSignalIdent(type), area,
        [&](TSignal &signal, TChannelCal &cal) {
            readCalibrationPoints(ini, section, calType, signal, cal);
        });
}

// Reads and checks the whole file; nothing when it is not a calibration file of this layout.
std::optional<CalibrationFileContent> readContent(const rtl::TCustomIniFile &ini)
{
    if (!ini.ReadString(QStringLiteral("General"), QStringLiteral("Calibration_Date"), QString())
             .isEmpty())
        return std::nullopt; // the older layout, read elsewhere

    // Everything is collected in this local object, so an early return or a throw further down
    // leaves device and record untouched.
    CalibrationFileContent content;
    content.calDate = ini.ReadString(instrumentSection, QStringLiteral("CalDate"), QString());
    // A file without its date is damaged; find out before anything is changed.
    if (!isCalDate(content.calDate))
        return std::nullopt;

    content.distTipSleeve_mm = ini.ReadInteger(instrumentSection,
        QStringLiteral("Distance between tip and centre of friction sleeve"), 70);
    content.distTipModule_mm = ini.ReadInteger(
        instrumentSection, QStringLiteral("Distance between tip and extra sensor module"), 0);
    content.ecModule = ini.ReadBool(instrumentSection, QStringLiteral("Ec_Module"), false);
    // Read as text and then converted, so an entry that is no number gives the same 0.71 as a
    // missing one instead of failing the read.
    content.netAreaRatio = StrToFloatDef(
        ini.ReadString(instrumentSection, QStringLiteral("Net area ratio"), QStringLiteral("0.71")),
        0.71);
    content.netAreaRatioSleeve =
        StrToFloatDef(ini.ReadString(instrumentSection, QStringLiteral("Net area ratio sleeve"),
                          QStringLiteral("1")),
            1.0);
    content.type = ini.ReadInteger(instrumentSection, QStringLiteral("Type"), 100);
    content.serialNumber =
        ini.ReadString(instrumentSection, QStringLiteral("SerialNumber"), QString());
    content.certificate =
        ini.ReadString(instrumentSection, QStringLiteral("Certificate"), QString());

    // A missing count reads as 0; the loop is then skipped and the file is refused below for
    // having no channel.
    const int count = ini.ReadInteger(QStringLiteral("ChannelList"), QStringLiteral("Count"), 0);
    // Sections are numbered from 1: a count of 3 needs Signal1, Signal2 and Signal3, and one gap
    // rejects the whole file. Sections beyond the count are not read.
    for (int i = 1; i <= count; ++i) {
        const QString section = QStringLiteral("Signal%1").arg(i);
        // A signal section that the count promises and the file lacks: a truncated file.
        if (!ini.SectionExists(section))
            return std::nullopt;
        content.channels.push_back(readSignal(ini, section));
    }
    // Nothing to measure with: a damaged file, however whole the rest of it.
    if (content.channels.empty())
        throw ERefusedCalibrationFile(_("it has no measured channel."));
    return content;
}

// Types 4, 5, 6, 9 and 15 name a device kind in deviceOfInstrumentType but no cone type, so the
// cone keeps its own. Module files pass through here too, after the cone: a cone of type 0
// followed by a module of type 20 ends as ct_EC_Module.
void setConeTypeFromInstrumentType(TConeInfoObject &cone, int type)
{
    switch (type) {
    case 0:
        cone.SetConeType(TConeType::ctSubtraction);
        break;
    case 1:
        cone.SetConeType(TConeType::ctCompression);
        break;
    case 2:
        cone.SetConeType(TConeType::ctMechanical);
        break;
    case 3:
        cone.SetConeType(TConeType::ctDiscDoubleAuto);
        break;
    case 7:
        cone.SetConeType(TConeType::ctDiscFrictionAuto);
        break;
    case 10:
        cone.SetConeType(TConeType::ct_Magneto_module);
        break;
    case 20:
        cone.SetConeType(TConeType::ct_EC_Module);
        break;
    case 30:
        cone.SetConeType(TConeType::ct_Gamma_count_Module);
        break;
    default:
        break; // not a cone type: unchanged
    }
}

// The device kind of an instrument type; nothing for a type that leaves it unchanged.
std::optional<TDevice> deviceOfInstrumentType(int type, bool moduleFile)
{
    switch (type) {
    case 0:
        return TDevice::dSubCone;
    case 1:
        return TDevice::dCompressCone;
    case 2:
        return TDevice::dMechanical;
    case 3:
        return TDevice::dAutoDisConMec;
    case 4:
        return TDevice::dFFD;
    case 5:
        return TDevice::dSMP;
    case 6:
        return TDevice::dCdTotalForce;
    case 7:
        return TDevice::dAutoDisFricMec;
    case 9:
        // An explicit dUnknown is not the same as returning nothing: it is assigned to the device.
        // A module read afterwards may still replace it, since applyModule looks for dUnknown.
        return TDevice::dUnknown;
    case 10:
        return TDevice::dMagnetometer;
    case 15:
        return TDevice::dMag_Analog;
    case 20:
        return TDevice::d_EC_meter;
    case 30:
        // A gamma counter names the device only from a cone file.
        if (moduleFile)
            return std::nullopt;
        return TDevice::d_Gamma_count;
    default:
        return std::nullopt;
    }
}

void resetModuleIdentity(TCalDevice &device)
{
    // Kept apart from resetIdentity because applyModule must clear the old module without losing
    // the cone just read.
    device.FModuleSerialNumber.clear();
    device.FModuleCalDateStr.clear();
    device.FModuleFilename.clear();
    device.FModuleCertificate.clear();
    // Empty, not 0: ApplyCalibrationToSettings would apply a 0, but skips an empty value.
    device.FDist_tip_module_mm.reset();
}

// A reused device starts each cone read as a new one: no identity of an earlier file survives.
void resetIdentity(TCalDevice &device)
{
    device.FSerialNumber.clear();
    device.FDevice = TDevice::dUnknown;
    device.FFilename.clear();
    device.FCalDateStr.clear();
    device.FCertificate.clear();
    // This reader never sets these two, so without the reset a device that once held an older file
    // would still pass for one.
    device.FLegacyFile = false;
    device.FCalDate = 0;
    device.FDist_tip_sleeve_mm = 0;
    device.FNet_area_ratio = 0;
    device.FNet_area_ratio_sleeve = 0;
    device.FEc_Module.reset();
    resetModuleIdentity(device);
}

// Takes every signal out of both lists (the device's signals leave the record as well).
void clearSignals(TCalDevice &device, TCpt &record)
{
    // Goes first, while the record still holds the signals that the device's list is compared
    // with. The last call removes those that only the device held.
    record.RemoveSignalsfromCalDevice(device.FSignalList);
    record.ClearSignalList();
    device.ClearSignalList();
}

// A record about to receive another calibration keeps nothing of the cone it held.
void forgetPreviousCone(TCpt &record)
{
    record.F_ConeInformation.ResetForNewCone();
    // Cleared separately because the flag belongs to the record, not to its cone information.
    record.f_Inlinometer = false;
}

void applyCone(
    TCalDevice &device, TCpt &record, CalibrationFileContent &&content, const QString &fileName)
{
    // Must stay ahead of the assignments below, since it empties the same fields. It also drops a
    // module loaded earlier, which is why a module is read after its cone.
    ForgetCalibrationSetUp(device, record);

    device.FDist_tip_sleeve_mm = content.distTipSleeve_mm;
    device.FEc_Module = content.ecModule;
    device.FNet_area_ratio = content.netAreaRatio;
    device.FNet_area_ratio_sleeve = content.netAreaRatioSleeve;

    TConeInfoObject &cone = record.F_ConeInformation;
    // The tip to sleeve distance is kept twice: on the device, and here as the friction offset of
    // the cone.
    cone.F_fs_offset_mm = content.distTipSleeve_mm;
    // The cone gets only the part after the first dot, while the device keeps the full text:
    // "12.3456" is stored as "3456" here and as "12.3456" below.
    cone.SetConeSerialnr(GetSerieNummer(content.serialNumber));
    cone.SetCalDate(content.calDate);
    setConeTypeFromInstrumentType(cone, content.type);

    // With a type that names no kind, the device stays at dUnknown from the reset, and a module
    // may name it later.
    if (const auto kind = deviceOfInstrumentType(content.type, false))
        device.FDevice = *kind;
    device.FSerialNumber = content.serialNumber;
    device.FCalDateStr = content.calDate;
    device.FFilename = fileName;
    device.FCertificate = content.certificate;

    // Both lists receive the same object, so a change made through one is seen through the other.
    for (const TSignalPtr &signal : content.channels) {
        device.FSignalList.push_back(signal);
        record.AddSignal(signal);
    }
}

// A record takes these idents from a module only when it holds none yet. Two i_x channels in one
// module file therefore yield one signal: the second finds the first already there.
bool isOnePerSounding(TSignalIdent ident)
{
    return ident == TSignalIdent::i_x || ident == TSignalIdent::i_y ||
        ident == TSignalIdent::Temperature;
}

void applyModule(
    TCalDevice *device, TCpt *record, CalibrationFileContent &&content, const QString &fileName)
{
    // Device and record may each be null. Without a device only the record is filled; without a
    // record the device gets the module's identity but none of its signals.
    if (record) {
        TConeInfoObject &cone = record->F_ConeInformation;
        cone.F_ModuleSerialnr = GetSerieNummer(content.serialNumber);
        cone.F_CalModuleCalDate = content.calDate;
        setConeTypeFromInstrumentType(cone, content.type);
    }
    if (device) {
        // Only the module's fields are cleared; the cone's identity and signals stay.
        resetModuleIdentity(*device);
        device->FDist_tip_module_mm = content.distTipModule_mm;
        // The cone file has the first say on the device kind; the module's type counts only while
        // that is still unknown.
        if (device->FDevice == TDevice::dUnknown)
            if (const auto kind = deviceOfInstrumentType(content.type, true))
                device->FDevice = *kind;
        device->FModuleSerialNumber = content.serialNumber;
        device->FModuleCalDateStr = content.calDate;
        device->FModuleFilename = fileName;
        device->FModuleCertificate = content.certificate;
    }
    if (!record)
        return;
    for (const TSignalPtr &signal : content.channels) {
        // The cone's own inclination and temperature channels win over the module's.
        if (isOnePerSounding(signal->FSignalIdent) && GetASignal(record, signal->FSignalIdent))
            continue;
        // Past the check above, the signal enters both lists; a skipped one enters neither, which
        // keeps the two in step.
        record->AddSignal(signal);
        if (device)
            device->FSignalList.push_back(signal);
    }
}

// Takes out of both lists every signal that was not there before.
void dropSignalsAddedSince(const TSignalList &before, TCalDevice &device, TCpt &record)
{
    // Compares pointers, not idents: a module's signal counts as added even if the cone has one of
    // the same ident.
    const auto added = [&](const TSignalPtr &signal) {
        return std::find(before.begin(), before.end(), signal) == before.end();
    };
    std::erase_if(device.FSignalList, added);
    // Walks a copy, because RemoveSignal shortens the record's own list during the loop. The copy
    // also keeps each signal alive while it is being removed.
    for (const TSignalPtr &signal : TSignalList(record.FSignalList))
        if (signal && added(signal))
            record.RemoveSignal(*signal);
}

} // namespace

bool ReadCalibrationFile(
    TCalDevice &CalDevice, TCpt &ACpt, const rtl::TCustomIniFile &Ini, const QString &ConeFname)
{
    return calfile::readInto(CalDevice, ACpt, Ini, ConeFname, readContent, applyCone);
}

bool ReadCalibrationFile(
    TCalDevice &CalDevice, TCpt &ACpt, const QString &ConeFname, QString *Refusal)
{
    return calfile::readInto(
        CalDevice, ACpt, ConeFname, ConeFname, readContent, applyCone, Refusal);
}

// The owners themselves are passed, so the objects behind them may be replaced; pointers to the
// old ones should not be kept across the call.
bool ReadCalibrationFile(
    std::unique_ptr<TCalDevice> &CalDevice, std::unique_ptr<TCpt> &ACpt, const QString &ConeFname)
{
    return calfile::readIntoNew(CalDevice, ACpt, ConeFname, readContent, applyCone);
}

// Takes pointers where the cone read takes references, because applyModule can work with just one
// of the two.
bool ReadModuleFile(
    TCalDevice *CalDevice, TCpt *ACpt, const rtl::TCustomIniFile &Ini, const QString &Modulefile)
{
    return calfile::readInto(CalDevice, ACpt, Ini, Modulefile, readContent, applyModule);
}

bool ReadModuleFile(TCalDevice *CalDevice, TCpt *ACpt, const QString &Modulefile, QString *Refusal)
{
    return calfile::readInto(
        CalDevice, ACpt, Modulefile, Modulefile, readContent, applyModule, Refusal);
}

bool ReadCalibrationInfo(TCalDevice &CalDevice, TCpt *ACpt, const QString &ConeFname,
    const QString &Modulefile, QString *Refusal)
{
    // Cleared at once so that no text of an earlier call survives. The early returns below give
    // false with an empty text.
    if (Refusal)
        Refusal->clear();
    // Returns before anything is forgotten, so the device keeps its calibration when there is no
    // record.
    if (!ACpt)
        return false;

    // Whatever was loaded before belongs to another set-up.
    ForgetCalibrationSetUp(CalDevice, *ACpt);

    const bool coneNamed = !ConeFname.isEmpty();
    const bool moduleNamed = !Modulefile.isEmpty();
    // Naming no file still unloads the old set-up; the result is false because nothing replaced
    // it.
    if (!coneNamed && !moduleNamed)
        return false;

    // Starts as true so that a module without a cone file can be accepted by itself.
    bool accepted = true;
    QString coneRefusal;
    QString moduleRefusal;
    // The certificate is looked at only after a successful read.
    if (coneNamed)
        accepted = ReadCalibrationFile(CalDevice, *ACpt, ConeFname, &coneRefusal) &&
            CheckCertificate(&CalDevice);
    // The module is read even when the cone was refused.
    if (moduleNamed) {
        // Copied after the cone's read, so the cone's signals count as present before and only the
        // module's are taken out again.
        const TSignalList before = ACpt->FSignalList;
        const bool moduleAccepted = ReadModuleFile(&CalDevice, ACpt, Modulefile, &moduleRefusal) &&
            CheckCertificateModule(&CalDevice);
        if (!moduleAccepted) {
            dropSignalsAddedSince(before, CalDevice, *ACpt);
            accepted = false;
        }
    }
    // One refusal fails the whole set-up: an accepted cone loses its signals too when its module
    // is refused. Only signals are removed here; identity fields already filled in stay.
    if (!accepted) {
        // A refused set-up leaves no signal behind to be measured with.
        clearSignals(CalDevice, *ACpt);
        // When both files were refused with a text, the caller gets the cone's. The module's is
        // passed on only if the cone gave none.
        if (Refusal)
            *Refusal = coneRefusal.isEmpty() ? moduleRefusal : coneRefusal;
        return false;
    }

    // Waits until the signals of both files are in the record, because it works on the record's
    // complete list.
    FinishCalibrationSetUp(*ACpt);
    return true;
}

// Called by ReadCalibrationInfo and again by applyCone, so a full set-up with a cone runs it
// twice; the second run finds the lists already empty. The application's settings are not touched.
void ForgetCalibrationSetUp(TCalDevice &CalDevice, TCpt &ACpt)
{
    clearSignals(CalDevice, ACpt);
    resetIdentity(CalDevice);
    forgetPreviousCone(ACpt);
    TConeInfoObject &cone = ACpt.F_ConeInformation;
    cone.SetConeSerialnr(QString());
    cone.SetCalDate(QString());
    cone.F_ModuleSerialnr.clear();
    cone.F_CalModuleCalDate.clear();
}

void FinishCalibrationSetUp(TCpt &ACpt)
{
    SetDispGraphPosAndCreateSecundarySignals(ACpt);
    // qc is preferred, and qc_a is tried only when there is none. If neither exists, or the one
    // found has no calibration, F_Channel1Cal is left as it was.
    TSignal *qc = GetASignal(&ACpt, TSignalIdent::qc);
    if (!qc)
        qc = GetASignal(&ACpt, TSignalIdent::qc_a);
    if (qc)
        if (const TChanCal *holder = qc->ChanCal())
            ACpt.F_ConeInformation.F_Channel1Cal = holder->FChannelCal;
}

bool ApplyCalibrationToSettings(const TCalDevice &CalDevice)
{
    // An empty value means that no file supplied it, and the setting then keeps its present value.
    if (CalDevice.FEc_Module)
        MainSettings->UseSMP = *CalDevice.FEc_Module;
    // Dividing by 10.0 keeps the fraction for the rounding: 258 mm gives 25.8 and becomes 26,
    // where whole-number division would give 25.
    if (CalDevice.FDist_tip_module_mm)
        MainSettings->SpecialeModuleShiftValue =
            static_cast<int>(rtl::Round(*CalDevice.FDist_tip_module_mm / 10.0));
    // The result speaks only of the calibration date; the settings above have been changed even
    // when it is false.
    return CheckCalbrationDate(&CalDevice);
}

TSignalPtr ReadCalibrationSignal(const rtl::TCustomIniFile &Ini, const QString &Section)
{
    return readSignal(Ini, Section);
}

std::unique_ptr<rtl::TMemIniFile> LoadCalibrationFile(const QString &FileName)
{
    // Checked before parsing, so that an oversized file is never loaded into memory. A file that
    // does not exist has size 0 and passes this check.
    if (QFileInfo(FileName).size() > MaxCalibrationFileSize)
        throw ERefusedCalibrationFile(_("it is larger than %1 MiB, which no calibration file is.")
                                          .arg(MaxCalibrationFileSize / (qint64(1024) * 1024)));
    return std::make_unique<rtl::TMemIniFile>(FileName);
}

bool CheckCalFileType(const QString &Fname, int FileType, QString *Refusal)
{
    const auto typed = [FileType](const rtl::TCustomIniFile &Ini) {
        // A file without a type reads as 100 and so matches only a FileType of 100.
        return std::optional<bool>(
            Ini.ReadInteger(instrumentSection, QStringLiteral("Type"), 100) == FileType);
    };
    // A file that could not be read gives false, just like one of another type; Refusal is there
    // to tell them apart.
    return calfile::readIni(Fname, typed, Refusal).value_or(false);
}

QString GetSerieNummer(const QString &AStr)
{
    // Only the first dot counts: "1.2.3" gives "2.3", a text without a dot is returned whole, and
    // one that ends in its only dot gives an empty string.
    const qsizetype dot = AStr.indexOf(u'.');
    return dot < 0 ? AStr : AStr.mid(dot + 1);
}

double ReadCalfileCalDate(const QString &Filename)
{
    // 0 is the answer for every failure here: no file, no usable date or a read that throws.
    // Callers cannot tell these apart.
    if (!QFileInfo(Filename).isFile())
        return 0;
    try {
        // The fallback date is day zero of TDateTime, so a missing key also comes out as 0.
        const QString text = LoadCalibrationFile(Filename)->ReadString(
            instrumentSection, QStringLiteral("CalDate"), QStringLiteral("30-12-1899"));
        const qsizetype first = text.indexOf(u'-');
        // The second dash is sought only when there is a first; otherwise -1 leads to the return
        // below.
        const qsizetype second = first < 0 ? -1 : text.indexOf(u'-', first + 1);
        if (second < 0)
            return 0;
        bool dayOk = false;
        bool monthOk = false;
        bool yearOk = false;
        const int day = text.left(first).trimmed().toInt(&dayOk);
        // In dd-mm-yyyy the dashes are at 2 and 5, so this takes 5 - 2 - 1 = 2 characters from
        // position 3.
        const int month = text.mid(first + 1, second - first - 1).trimmed().toInt(&monthOk);
        const int year = text.mid(second + 1).trimmed().toInt(&yearOk);
        rtl::TDateTime date = 0;
        // Three valid numbers are not yet a date: day 31 of month 2 is turned down here.
        if (dayOk && monthOk && yearOk && rtl::TryEncodeDate(year, month, day, date))
            return date;
        return 0;
    } catch (const std::exception &) {
        // A failed read, an oversized file included, is logged and not passed on, so asking for a
        // date does not stop the caller.
        qCWarning(lcRecord).noquote() << "The calibration date of" << Filename
                                      << "was not read:" << rtl::CaughtExceptionText();
        return 0;
    }
}
