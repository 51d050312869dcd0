/*
 * Turns the ini text of an older-layout calibration file into a filled device and record, in two
 * stages. The text is first read into a LegacyFileContent of its own, so a file that is refused
 * leaves both objects as they were. An accepted content is then moved into applyLegacy, which
 * clears the objects and hands the same signal objects to the device's list and the record.
 * ReadCalibrationInfoLegacy wraps this with a clearing beforehand, a check of the calibration date
 * and the completion of the record, in that order.
 */
#include "record/CalibrationLegacy.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/CalDevice.h"
#include "record/CalibrationFiles.h"
#include "record/RecordLog.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>

namespace {

const QString generalSection = QStringLiteral("General");
const QString noDate = QStringLiteral("30-12-1899");
// [General] "Type" read with this default: the file is not of the older layout.
constexpr int noLegacyType = -9999;
// Sections are numbered 0 to 7; channelMeaning relies on this bound, as its default case stands
// for section 7.
constexpr int channelCount = 8;
// The older layout was replaced on this date; later calibrations in it are not trusted.
constexpr int lastYear = 2018;
// Together with lastYear this gives 1 July 2018 as the first refused day: 30-06-2018 still passes,
// 01-07-2018 does not.
constexpr int firstRefusedMonth = 7;

// A cone of the older layout with an Area of 15 has its sleeve further from the tip.
constexpr int areaOfLongSleeve = 15;
constexpr int longSleeve_mm = 80;

// What an older-layout file holds, read in full before any object is touched.
struct LegacyFileContent
{
    int type = 100;
    QString name;
    QString calDateStr;
    rtl::TDateTime calDate = 0;
    QString extra;
    // Stays 70 unless an enabled channel gives the long-sleeve area.
    int distTipSleeve_mm = 70;
    // Channel 6 names the SMP module's quantities; nothing when that channel is off.
    std::optional<bool> smpModule;
    // Channels that are off or belong to the module are left out, so an index here is not a
    // channel number; a signal's FSignalSource tells its channel.
    TSignalList channels; // new signals, in channel order
};

// Selects which keys setCalibration reads and which fields of the channel calibration it fills.
enum class LegacyCalibration : std::uint8_t { line, threePointInclination, sixSlopes, temperature };

// An unknown type gives nothing: applyLegacy then leaves the device's kind as
// ForgetCalibrationSetUp left it, and channel 1 gets no friction quantity.
std::optional<TDevice> deviceOfLegacyType(int type)
{
    switch (type) {
    case 0:
    case 4:
        return TDevice::dSubCone;
    case 1:
        return TDevice::dCompressCone;
    case 2:
        return TDevice::dMechanical;
    case 3:
        return TDevice::dAutoDisConMec;
    case 5:
        return TDevice::dFFD;
    case 6:
        return TDevice::dCdTotalForce;
    case 7:
        return TDevice::dAutoDisFricMec;
    case 8:
        return TDevice::dMagnetometer;
    default:
        return std::nullopt;
    }
}

// Covers fewer types than deviceOfLegacyType: 5, 6 and 8 have a device kind but no cone type, and
// for them SetConeType is not called.
std::optional<TConeType> coneTypeOfLegacyType(int type)
{
    switch (type) {
    case 0:
    case 4:
        return TConeType::ctSubtraction;
    case 1:
        return TConeType::ctCompression;
    case 2:
        return TConeType::ctMechanical;
    case 3:
        return TConeType::ctDiscDoubleAuto;
    case 7:
        return TConeType::ctDiscFrictionAuto;
    default:
        return std::nullopt;
    }
}

// The friction channel's quantity follows the kind of cone.
std::optional<TSignalIdent> frictionOf(std::optional<TDevice> device)
{
    if (!device)
        return std::nullopt;
    switch (*device) {
    case TDevice::dSubCone:
    case TDevice::dMagnetometer:
        return TSignalIdent::fs_SubCone;
    case TDevice::dCompressCone:
        return TSignalIdent::fs;
    case TDevice::dMechanical:
        return TSignalIdent::Qst;
    case TDevice::dAutoDisConMec:
        return TSignalIdent::Qt_a;
    // Reached by file types 5, 6 and 7. Their channel 1 is still read, with a line calibration,
    // but keeps the quantity of a new signal.
    default:
        return std::nullopt;
    }
}

// Quantity and calibration of channel section n; no quantity keeps a new signal's.
struct ChannelMeaning
{
    std::optional<TSignalIdent> ident;
    LegacyCalibration calibration = LegacyCalibration::line;
};

// Sections 0 to 4 have their quantity by position, with the cone kind deciding for 1 and the
// channel type for 3. Sections 5 to 7 go by the exact, case-sensitive "MathDescription" text.
ChannelMeaning channelMeaning(
    int n, const QString &math, int channelType, std::optional<TDevice> device)
{
    using I = TSignalIdent;
    using C = LegacyCalibration;
    switch (n) {
    case 0:
        return {I::qc, C::line};
    case 1:
        return {frictionOf(device), C::line};
    case 2:
        return {I::u2, C::line};
    case 3:
        // Channel type 1 means a single inclination signal calibrated by six slopes; any other
        // value, an absent one included, means the x half of an x/y pair.
        if (channelType == 1)
            return {I::i_res, C::sixSlopes};
        return {I::i_x, C::threePointInclination};
    case 4:
        return {I::i_y, C::threePointInclination};
    case 5:
        if (math == QLatin1String("T"))
            return {I::Temperature, C::temperature};
        if (math == QLatin1String("MagX"))
            return {I::MagX, C::line};
        if (math == QLatin1String("Wg"))
            return {I::Watercontent, C::line};
        // An unrecognised text does not drop the channel: readChannel still makes a signal of it,
        // with the default quantity and a line calibration.
        return {};
    case 6:
        if (math == QLatin1String("MagY"))
            return {I::MagY, C::line};
        return {};
    default:
        if (math == QLatin1String("MagZ"))
            return {I::MagZ, C::line};
        return {};
    }
}

// The quantities that the SMP module measures itself, by channel section.
bool comesFromModule(int n, const QString &math)
{
    // The section number matters as much as the text: "T" in section 7 is the module's temperature
    // and is skipped, while "T" in section 5 is read as a signal of the cone.
    return (n == 5 && math == QLatin1String("D")) || (n == 6 && math == QLatin1String("Ec")) ||
        (n == 7 && math == QLatin1String("T"));
}

// The signal's quantity must be set before this call, because the inclination case chooses its
// fields by it.
void setCalibration(const rtl::TCustomIniFile &ini, const QString &section,
    LegacyCalibration calibration, TSignal &signal, TChannelCal &cal)
{
    const auto number = [&](const char *key, double fallback) {
        // Calibration files carry "." whatever the user's locale.
        return ini.ReadFloat(section, QLatin1String(key), fallback, rtl::InvariantFormatSettings());
    };
    switch (calibration) {
    case LegacyCalibration::line:
        signal.FCaltype = TCaltype::ctLine;
        cal.FChannelType = TChannelType::ch1PCalValue;
        cal.FLoad = number("CalibrationForce", 0);
        cal.FCalValue = number("CalibrationNumber", CalFileNoValue);
        break;
    case LegacyCalibration::temperature: {
        signal.FCaltype = TCaltype::ctLine;
        cal.FChannelType = TChannelType::ch1PCalValue;
        cal.FLoad = number("CalibrationForce", 0);
        // The file gives a sensitivity per unit of load, whereas a line calibration stores the
        // value at the load, hence the product: force 40 and sensitivity 0.05 give 2.
        cal.FCalValue = cal.FLoad * number("CalibrationSensivity", CalFileNoValue);
        break;
    }
    case LegacyCalibration::threePointInclination: {
        // The sensitivity is the output per 30 degrees; the points lie at -20, 0 and +20.
        signal.FCaltype = TCaltype::ct3Points;
        // 20 degrees is 30 / 1.5, so the output at 20 degrees differs from the zero point by s /
        // 1.5. With s = 3 and z = 1 the points become -1, 1 and 3.
        const double s = number("CalibrationSensivity", 0);
        const double z = number("CalibrationZeroPoint", 0);
        // The x and y axes use different halves of the same six fields: x the first three, y the
        // last three.
        if (signal.FSignalIdent == TSignalIdent::i_x) {
            cal.FSlope0_or_Xmin20 = z - s / 1.5;
            cal.FSlope5_or_X0 = z;
            cal.FSlope10_or_X20 = z + s / 1.5;
        } else {
            cal.FSlope15_or_Ymin20 = z - s / 1.5;
            cal.FSlope20_or_Y0 = z;
            cal.FSlope25_or_Y20 = z + s / 1.5;
        }
        break;
    }
    case LegacyCalibration::sixSlopes:
        signal.FCaltype = TCaltype::ct6Points;
        // The fields lie five apart in the order of the keys: "Angle<i>" goes to the slope named 5
        // * i, so "Angle3" goes to FSlope15_or_Ymin20.
        cal.FSlope0_or_Xmin20 = number("Angle0", 0);
        cal.FSlope5_or_X0 = number("Angle1", 0);
        cal.FSlope10_or_X20 = number("Angle2", 0);
        cal.FSlope15_or_Ymin20 = number("Angle3", 0);
        cal.FSlope20_or_Y0 = number("Angle4", 0);
        cal.FSlope25_or_Y20 = number("Angle5", 0);
        break;
    }
}

// Builds one signal from two sections: [Channel<n>] holds the calibration and limits, [Signal<n>]
// the unit and full-scale value.
TSignalPtr readChannel(const rtl::TCustomIniFile &ini, int n, const ChannelMeaning &meaning,
    int area, TSignalSource source)
{
    const QString section = QStringLiteral("Channel%1").arg(n);
    const QString signalSection = QStringLiteral("Signal%1").arg(n);
    const auto number = [&](const QString &sectionName, const char *key, double fallback) {
        return ini.ReadFloat(
            sectionName, QLatin1String(key), fallback, rtl::InvariantFormatSettings());
    };

    auto signal = std::make_shared<TSignal>();
    signal->FMeasured = true;
    signal->FUnitStr = ini.ReadString(section, QStringLiteral("Description"), QString());
    auto holder = std::make_unique<TChanCal>();
    TChannelCal &cal = *holder->FChannelCal;
    // An absent "Area" arrives here as CalFileNoInteger and is stored as that marker.
    cal.FArea = area;

    signal->FSignalSource = source;
    // Must precede the steps below: colour, conversion method, format, default unit and the
    // inclination fields are all derived from the quantity.
    if (meaning.ident)
        signal->FSignalIdent = *meaning.ident;
    SetSignalColor(*signal);
    SetCalcMethodAndZeroCorrection(*signal);
    signal->FFormatId = GetFormatID(signal->FSignalIdent);

    signal->FSignalUnitStr =
        ini.ReadString(signalSection, QStringLiteral("SignalUnitStr"), QString());
    // An absent and an empty unit are treated alike: the quantity's usual unit is filled in.
    if (signal->FSignalUnitStr.isEmpty())
        signal->FSignalUnitStr = GetSignalUnitString(signal->FSignalIdent);

    // The alarm and chart limits are single precision, the markers included; a value no single
    // holds is none.
    const auto single = [&](const char *key, double fallback) {
        return rtl::SingleOr(number(section, key, fallback), float(fallback));
    };
    signal->FMaxValue = single("RaiseAlarmValue", CalFileNoValue);
    signal->FMinChart = single("GraphScaleMinimum", CalFileNoChartMin);
    signal->FMaxChart = single("GraphScaleMaximum", CalFileNoValue);
    // Read for every kind of calibration; the three-point inclination reads the same key again as
    // its middle point.
    cal.FZeroCalValue = number(section, "CalibrationZeroPoint", 0);

    setCalibration(ini, section, meaning.calibration, *signal, cal);
    signal->F_FullscaleValueEng = number(signalSection, "FullscaleValueEng", 0);

    // Handed over last, once all writes through cal, which refers into the holder, are done.
    signal->FCalDataPoint = std::move(holder);
    return signal;
}

// The date's text split at the first two dashes; raises EConvertError as the date routines do.
rtl::TDateTime parseLegacyDate(const QString &text)
{
    // For "05-03-2017" the dashes are at 2 and 5, giving 5, 3 and 2017. A third dash ends up in
    // the year part and makes it invalid.
    const qsizetype first = text.indexOf(u'-');
    const qsizetype second = first < 0 ? -1 : text.indexOf(u'-', first + 1);
    const auto part = [&](qsizetype from, qsizetype to) {
        const QString digits = text.mid(from, to < 0 ? -1 : to - from).trimmed();
        // The digit test refuses signs, which toInt would take, and empty parts; toInt then
        // refuses numbers too large for an int. Spaces around a part are allowed.
        bool ok = !digits.isEmpty() &&
            std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
        const int value = ok ? digits.toInt(&ok) : 0;
        if (!ok)
            throw rtl::EConvertError(
                QStringLiteral("'%1' is not a valid calibration date").arg(text));
        return value;
    };
    if (second < 0)
        throw rtl::EConvertError(QStringLiteral("'%1' is not a valid calibration date").arg(text));
    const int day = part(0, first);
    const int month = part(first + 1, second);
    const int year = part(second + 1, -1);
    return rtl::EncodeDate(year, month, day);
}

std::optional<LegacyFileContent> readLegacyContent(const rtl::TCustomIniFile &ini)
{
    // The default serves as a probe for the key's presence, so a file that literally holds -9999
    // also counts as not of this layout.
    if (ini.ReadInteger(generalSection, QStringLiteral("Type"), noLegacyType) == noLegacyType)
        return std::nullopt; // not of the older layout

    LegacyFileContent content;
    content.type = ini.ReadInteger(generalSection, QStringLiteral("Type"), 100);
    content.name = ini.ReadString(generalSection, QStringLiteral("Name"), QString());
    content.calDateStr =
        ini.ReadString(generalSection, QStringLiteral("Calibration_Date"), QString());
    // Only a conversion error is turned into a refusal here; other exceptions pass to the callers,
    // which log them.
    try {
        content.calDate = ReadCalfileCalDateLegacy(ini);
    } catch (const rtl::EConvertError &) {
        return std::nullopt; // a damaged date: refused before anything changes
    }
    content.extra = ini.ReadString(generalSection, QStringLiteral("Extra"), QString());

    const std::optional<TDevice> device = deviceOfLegacyType(content.type);
    for (int n = 0; n < channelCount; ++n) {
        const QString section = QStringLiteral("Channel%1").arg(n);
        // Anything but exactly 1 is off, an absent key included, since that reads as
        // CalFileNoInteger.
        if (ini.ReadInteger(section, QStringLiteral("Enabled"), CalFileNoInteger) != 1)
            continue;
        const int area = ini.ReadInteger(section, QStringLiteral("Area"), CalFileNoInteger);
        // Tested before module channels are skipped, so the area of such a channel counts too.
        if (area == areaOfLongSleeve)
            content.distTipSleeve_mm = longSleeve_mm;
        const QString math =
            ini.ReadString(section, QStringLiteral("MathDescription"), QStringLiteral("Not found"));
        // Must come before the skip below, which passes over a "D" channel: otherwise true would
        // never be recorded. Another text gives false, and a channel that is off leaves no answer.
        if (n == 5)
            content.smpModule = math == QLatin1String("D");
        if (comesFromModule(n, math))
            continue;
        const int channelType =
            ini.ReadInteger(section, QStringLiteral("ChannelType"), CalFileNoInteger);
        // Relies on the enumerators following ch1 without gaps: n = 3 gives the value three past
        // ch1.
        const auto source = static_cast<TSignalSource>(static_cast<int>(TSignalSource::ch1) + n);
        content.channels.push_back(
            readChannel(ini, n, channelMeaning(n, math, channelType, device), area, source));
    }
    return content;
}

std::optional<LegacyFileContent> readLegacyFile(const QString &fileName)
{
    // A directory is refused here as well, without a log line.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return std::nullopt;
    // Covers both the loading and the reading. The ini object ends with this block, so the content
    // must hold its own values rather than refer to it.
    try {
        const rtl::TMemIniFile ini(fileName);
        return readLegacyContent(ini);
    } catch (const std::exception &) {
        // Unreadable (EInOutError) or out of memory.
        qCWarning(lcRecord).noquote()
            << "Calibration file" << fileName << "not read:" << rtl::CaughtExceptionText();
        return std::nullopt;
    }
}

// Call only with content that was read completely: from here on the old set-up is lost and there
// is no way to refuse.
void applyLegacy(
    TCalDevice &device, TCpt &record, LegacyFileContent &&content, const QString &fileName)
{
    // A new cone in the current layout's terms: nothing stays from the file read before.
    ForgetCalibrationSetUp(device, record);
    // CheckCertificateLegacy requires this mark, so a device filled from another layout fails that
    // check.
    device.FLegacyFile = true;
    device.FDist_tip_sleeve_mm = content.distTipSleeve_mm;
    // The two area ratios are fixed for this layout; they are not read from the file.
    device.FNet_area_ratio = 0.71;
    device.FNet_area_ratio_sleeve = 1.0;
    device.FEc_Module = content.smpModule;

    TConeInfoObject &cone = record.F_ConeInformation;
    cone.F_fs_offset_mm = content.distTipSleeve_mm;
    // The cone information gets just the part after the first dot, "3456" for "AB12.3456"; the
    // device keeps the full name.
    cone.SetConeSerialnr(GetSerieNummer(content.name));
    cone.SetCalDate(content.calDateStr);
    if (const auto coneType = coneTypeOfLegacyType(content.type))
        cone.SetConeType(*coneType);

    if (const auto kind = deviceOfLegacyType(content.type))
        device.FDevice = *kind;
    device.FCalDate = content.calDate;
    device.FSerialNumber = content.name;
    device.FCalDateStr = content.calDateStr;
    device.FCertificate = content.extra;
    device.FFilename = fileName;

    for (const TSignalPtr &signal : content.channels) {
        // Device and record receive the same object, not two copies.
        device.FSignalList.push_back(signal);
        record.AddSignal(signal);
    }
}

} // namespace

bool ReadCalibrationFileLegacy(
    TCalDevice &CalDevice, TCpt &ACpt, const rtl::TCustomIniFile &Ini, const QString &ConeFname)
{
    std::optional<LegacyFileContent> content;
    // The try spans the reading alone; at that point neither the device nor the record has been
    // changed.
    try {
        content = readLegacyContent(Ini);
    } catch (const std::exception &) {
        qCWarning(lcRecord).noquote()
            << "Calibration file" << Ini.FileName() << "not read:" << rtl::CaughtExceptionText();
        return false;
    }
    if (!content)
        return false;
    applyLegacy(CalDevice, ACpt, std::move(*content), ConeFname);
    return true;
}

bool ReadCalibrationFileLegacy(TCalDevice &CalDevice, TCpt &ACpt, const QString &ConeFname)
{
    std::optional<LegacyFileContent> content = readLegacyFile(ConeFname);
    if (!content)
        return false;
    applyLegacy(CalDevice, ACpt, std::move(*content), ConeFname);
    return true;
}

bool ReadCalibrationFileLegacy(
    std::unique_ptr<TCalDevice> &CalDevice, std::unique_ptr<TCpt> &ACpt, const QString &ConeFname)
{
    std::optional<LegacyFileContent> content = readLegacyFile(ConeFname);
    if (!content)
        return false;
    // Created after the file is accepted, so a refused file leaves a null pointer null.
    if (!CalDevice)
        CalDevice = std::make_unique<TCalDevice>();
    if (!ACpt)
        ACpt = std::make_unique<TCpt>();
    applyLegacy(*CalDevice, *ACpt, std::move(*content), ConeFname);
    return true;
}

// Unlike ReadCalibrationFileLegacy, a refusal here does not preserve the earlier set-up: both
// objects are emptied before the file is even opened. With a null record the device stays
// untouched.
bool ReadCalibrationInfoLegacy(TCalDevice &CalDevice, TCpt *ACpt, const QString &ConeFname)
{
    if (!ACpt)
        return false;
    // Whatever was loaded before belongs to another set-up.
    ForgetCalibrationSetUp(CalDevice, *ACpt);
    if (!ReadCalibrationFileLegacy(CalDevice, *ACpt, ConeFname))
        return false;
    // Possible only after the read, since it judges the mark and date that applyLegacy stored in
    // the device.
    if (!CheckCertificateLegacy(&CalDevice)) {
        // A refused set-up leaves no signal behind to be measured with.
        ForgetCalibrationSetUp(CalDevice, *ACpt);
        return false;
    }
    // Needs the measured signals in the record already, as it works from qc, and runs for accepted
    // set-ups only.
    FinishCalibrationSetUp(*ACpt);
    return true;
}

bool CheckCertificateLegacy(const TCalDevice *CalDevice)
{
    // The null test comes first so that the other two are not evaluated without a device.
    return CalDevice && CalDevice->FLegacyFile &&
        CalDevice->FCalDate < rtl::EncodeDate(lastYear, firstRefusedMonth, 1);
}

rtl::TDateTime ReadCalfileCalDateLegacy(const rtl::TCustomIniFile &I)
{
    // The default covers an absent key and the test below a key that is present but blank, so
    // neither raises; text that is not a date does.
    QString text = I.ReadString(generalSection, QStringLiteral("Calibration_Date"), noDate);
    if (text.trimmed().isEmpty())
        text = noDate;
    return parseLegacyDate(text);
}
