/*
 * Writes a device's calibration in ini form and keeps the cone's lifetime metres and last zeros.
 * The calibration goes from the public writer to the instrument section, then signal by signal to
 * the point writer, whose keys depend on the calibration type. The totals pass through one guarded
 * read, storedTotal, which both GetTotalMeters and the end-of-sounding writer use. The record
 * holds that total in whole metres, while the cone file keeps its fraction. WriteTotalMetersInFile
 * reads no file and relies on the total already in the record.
 */
#include "record/CalibrationTotals.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/CalDevice.h"
#include "record/CalibrationFiles.h"
#include "record/CptStepWriters.h"
#include "record/MainAppFields.h"
#include "record/MySysUtils.h"
#include "record/RecordLog.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <limits>
#include <memory>

namespace {

const QString instrumentSection = QStringLiteral("Instrument");
const QString coneStatsSection = QStringLiteral("conestats");
const QString totalMetersKey = QStringLiteral("totalmeters");

// The serial number as the log shows it: without a folder or drive in front.
QString serialWithoutPath(const QString &serial)
{
    // Without either character both searches give -1 and the whole text is kept. C:\cones\1234 has
    // its last backslash at index 8 and gives 1234.
    const qsizetype cut = std::max(serial.lastIndexOf(u'\\'), serial.lastIndexOf(u':'));
    return serial.mid(cut + 1);
}

void writeInstrument(const TCalDevice &device, rtl::TCustomIniFile &ini)
{
    const rtl::TFormatSettings &dot = rtl::InvariantFormatSettings();
    ini.WriteString(instrumentSection, QStringLiteral("CalDate"),
        device.FCalDateStr.isEmpty() ? device.FModuleCalDateStr : device.FCalDateStr);

    struct Kind
    {
        TDevice device;
        int type;
        const char *name;
    };
    // The codes are spelled out here, so reordering TDevice does not change what is written to a
    // file.
    static const Kind kinds[] = {
        {TDevice::dSubCone, 0, "Subtraction cone"},
        {TDevice::dCompressCone, 1, "Compression cone"},
        {TDevice::dMechanical, 2, "Load cell mechanical continuous"},
        {TDevice::dAutoDisConMec, 3, "Load cell automated mechanical discontinuous"},
        {TDevice::dFFD, 4, "FFD sensor"},
        {TDevice::dSMP, 5, "SMP sensor"},
        {TDevice::dCdTotalForce, 6, "Total force sensor"},
        {TDevice::dAutoDisFricMec, 7, "Load cell automated mechanical friction jacket cone"},
    };
    for (const Kind &kind : kinds)
        if (kind.device == device.FDevice) {
            ini.WriteInteger(instrumentSection, QStringLiteral("Type"), kind.type);
            ini.WriteString(instrumentSection, QStringLiteral("Name"), QLatin1String(kind.name));
        }

    const bool cone = !device.FSerialNumber.isEmpty();
    const bool module = !device.FModuleSerialNumber.isEmpty();
    // With both serials the cone's comes first, as in "C12, M7"; with one of them it stands alone.
    QString serial = serialWithoutPath(cone ? device.FSerialNumber : device.FModuleSerialNumber);
    if (cone && module)
        serial += QStringLiteral(", ") + serialWithoutPath(device.FModuleSerialNumber);
    ini.WriteString(instrumentSection, QStringLiteral("SerialNumber"), serial);

    if (cone)
        ini.WriteInteger(instrumentSection,
            QStringLiteral("Distance between tip and centre of friction sleeve"),
            device.FDist_tip_sleeve_mm);
    const int shift_cm = MainSettings->SpecialeModuleShiftValue;
    // The shift is written tenfold, as millimetres: 30 gives 300, or 497 with a cone in front.
    // Widening to 64 bits before the multiplication keeps a large shift from overflowing. A shift
    // of 0 writes no key.
    if (shift_cm != 0)
        // A cone in front of the module adds its own length to the module's distance.
        ini.WriteString(instrumentSection,
            QStringLiteral("Distance between tip and extra sensor module"),
            rtl::IntToStr(std::int64_t(shift_cm) * 10 + (cone ? 197 : 0)));
    if (cone) {
        ini.WriteString(instrumentSection, QStringLiteral("Net area ratio"),
            rtl::FloatToStrF(device.FNet_area_ratio, rtl::TFloatFormat::ffFixed, 3, 3, dot));
        ini.WriteString(instrumentSection, QStringLiteral("Net area ratio sleeve"),
            rtl::FloatToStrF(device.FNet_area_ratio_sleeve, rtl::TFloatFormat::ffFixed, 3, 2, dot));
    }
}

bool carriesArea(TSignalIdent ident)
{
    using I = TSignalIdent;
    return ident == I::qc || ident == I::qc_a || ident == I::fs_a || ident == I::fs ||
        ident == I::fs_SubCone;
}

bool isInclination(TSignalIdent ident)
{
    using I = TSignalIdent;
    return ident == I::i_res || ident == I::i_x || ident == I::i_y;
}

// CalType tells which keys follow it. The numbering differs per type: a line has the single point
// p1x and p1y, while point lists, slopes and polynomial coefficients start at p0.
void writeCalibrationPoints(
    const TSignal &signal, const TChannelCal &cal, rtl::TCustomIniFile &ini, const QString &section)
{
    const auto real = [&](const QString &key, double value) {
        ini.WriteFloat(section, key, value, rtl::InvariantFormatSettings());
    };
    const auto pointKey = [](int j, const char *axis) {
        return QStringLiteral("p%1%2").arg(j).arg(QLatin1String(axis));
    };
    const auto calType = [&](int code) {
        ini.WriteInteger(section, QStringLiteral("CalType"), code);
    };
    // The getters raise EListError beyond the end of the list, so the calibration must hold at
    // least count points; a shorter list breaks off the whole write.
    const auto points = [&](int count) {
        for (int j = 0; j < count; ++j) {
            real(pointKey(j, "x"), cal.GetCalValuesLoad(j));
            real(pointKey(j, "y"), cal.GetCalValuesOutput(j));
        }
    };
    // Slope points at fixed angles, x in degrees.
    const auto slopes = [&](std::initializer_list<int> angles, std::initializer_list<double> ys) {
        // Both passes count from 0, so the two lists need the same length and order: with three
        // points p0x, p1x and p2x are -20, 0 and 20, and p0y, p1y and p2y are the values at those
        // angles.
        int j = 0;
        for (const int angle : angles)
            ini.WriteInteger(section, pointKey(j++, "x"), angle);
        j = 0;
        for (const double y : ys)
            real(pointKey(j++, "y"), y);
    };
    switch (signal.FCaltype) {
    case TCaltype::ctLine:
        calType(0);
        real(QStringLiteral("p1x"), cal.FLoad);
        real(QStringLiteral("p1y"), cal.FCalValue);
        break;
    case TCaltype::ct10Points:
        calType(1);
        points(CalPointCount);
        break;
    case TCaltype::ctPolynomial:
        calType(2);
        real(QStringLiteral("OutputFScale"), cal.FCalValue);
        for (int j = 0; j < PolynomeValueCount; ++j)
            real(QStringLiteral("p%1").arg(j), cal.GetPolynomeValues(j));
        break;
    case TCaltype::ct3Points:
        calType(3);
        // The six slope fields serve two layouts. With three points the first three fields belong
        // to i_x and the last three to any other identity; with six points they are one run from 0
        // to 25 degrees.
        if (signal.FSignalIdent == TSignalIdent::i_x)
            slopes({-20, 0, 20}, {cal.FSlope0_or_Xmin20, cal.FSlope5_or_X0, cal.FSlope10_or_X20});
        else
            slopes({-20, 0, 20}, {cal.FSlope15_or_Ymin20, cal.FSlope20_or_Y0, cal.FSlope25_or_Y20});
        break;
    case TCaltype::ct6Points:
        calType(4);
        slopes({0, 5, 10, 15, 20, 25},
            {cal.FSlope0_or_Xmin20, cal.FSlope5_or_X0, cal.FSlope10_or_X20, cal.FSlope15_or_Ymin20,
                cal.FSlope20_or_Y0, cal.FSlope25_or_Y20});
        break;
    case TCaltype::ct9PointsInc:
        calType(5);
        points(9);
        break;
    case TCaltype::CtEcWCConst:
        calType(6);
        real(QStringLiteral("WCx0"), cal.FWCx0);
        real(QStringLiteral("WCx80"), cal.FWCx80);
        real(QStringLiteral("ECx80"), cal.FECx80);
        real(QStringLiteral("WCy0"), cal.FWCy0);
        real(QStringLiteral("WCy80"), cal.FWCy80);
        real(QStringLiteral("ECy80"), cal.FECy80);
        break;
    default:
        break; // not defined: no calibration to write
    }
}

void writeSignal(const TSignal &signal, rtl::TCustomIniFile &ini, const QString &section)
{
    const auto real = [&](const char *key, double value) {
        ini.WriteFloat(section, QLatin1String(key), value, rtl::InvariantFormatSettings());
    };
    ini.WriteInteger(section, QStringLiteral("Type"), GetSignalNumber(signal.FSignalIdent));
    ini.WriteString(section, QStringLiteral("Name"), GetSignalName(signal.FSignalIdent));
    ini.WriteString(section, QStringLiteral("Channel"), GetSignalChanName(signal.FSignalSource));
    const TChanCal *holder = signal.ChanCal();
    // Without a channel calibration the section ends after type, name and channel; limits and
    // units are left out too.
    if (!holder)
        return;
    const TChannelCal &cal = *holder->FChannelCal;
    if (carriesArea(signal.FSignalIdent))
        real("Area", cal.FArea);
    real("MaxValue", signal.FMaxValue);
    // A value of 0 or less is left out; readSignal takes 0 for the missing key.
    if (signal.F_FullscaleValueEng > 0)
        real("FullscaleValueEng", signal.F_FullscaleValueEng);
    if (!isInclination(signal.FSignalIdent))
        real("ZeroValue", cal.FZeroCalValue);
    ini.WriteString(section, QStringLiteral("UnitStr"), signal.FUnitStr);
    ini.WriteString(section, QStringLiteral("SignalUnitStr"), signal.FSignalUnitStr);
    writeCalibrationPoints(signal, *holder->FChannelCal, ini, section);
}

// The stored total as a number of metres that whole metres can hold; 0 for anything else.
double storedTotal(const rtl::TCustomIniFile &ini)
{
    const double total =
        StrToFloatDef(ini.ReadString(coneStatsSection, totalMetersKey, QString()), 0);
    // The range is tested while the value is still a double, because casting one that int cannot
    // hold is undefined in C++. A stored 3000000000 exceeds 2147483647 and counts as 0, as do NaN
    // and infinity. wholeMetres relies on this test.
    constexpr double limit = std::numeric_limits<int>::max();
    return std::isfinite(total) && std::abs(total) <= limit ? total : 0;
}

int wholeMetres(double total)
{
    return static_cast<int>(rtl::Round(total));
}

// The end zeros kept in the cone file, each from the first of its signals the record holds.
struct ZeroKey
{
    const char *key;
    std::initializer_list<TSignalIdent> idents;
};

} // namespace

void WriteCalibrationFileFromListInOpenInifile(const TCalDevice &CalDevice, rtl::TCustomIniFile &I)
{
    writeInstrument(CalDevice, I);
    int count = 0;
    int position = 0;
    for (const TSignalPtr &signal : CalDevice.FSignalList) {
        // Null and unmeasured entries advance the position but not the count. With measured
        // signals at places 1 and 3 the sections are Signal1 and Signal3 and Count is 2, so Count
        // is not the highest section number.
        ++position;
        if (!signal || !signal->FMeasured)
            continue;
        ++count;
        writeSignal(*signal, I, QStringLiteral("Signal%1").arg(position));
    }
    I.WriteInteger(QStringLiteral("ChannelList"), QStringLiteral("Count"), count);
}

bool WriteTotalMetersInFile(const TCpt &ACpt, rtl::TCustomIniFile &I)
{
    // The total must have been loaded into the record before. It is in whole metres there: a
    // stored 123.4 was loaded as 123, and a push of 20.5 gives 143.50 here.
    I.WriteString(coneStatsSection, totalMetersKey,
        MyFloatToStrF(ACpt.F_ConeInformation.F_TotalMeters + ACpt.F_PenetrationLength, 2));
    return true;
}

bool WriteTotalMetersAndZerValNewCalFile(TCpt &ACpt)
{
    const QString fileName = ACpt.F_ConeInformation.FConeFile;
    // A cone file that is gone is not made anew: it would hold nothing but the totals.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return false;
    // The order inside each list is the priority: a record with both u2 and u1 writes u2's end
    // zero. A key with none of its signals in the record keeps its old line in the file.
    static const ZeroKey zeroKeys[] = {
        {"Last_qc_zero", {TSignalIdent::qc, TSignalIdent::qc_a}},
        {"Last_fs_zero", {TSignalIdent::fs, TSignalIdent::fs_SubCone}},
        {"Last_Qst_zero", {TSignalIdent::Qst}},
        {"Last_Qt_zero", {TSignalIdent::Qt, TSignalIdent::Qt_a}},
        {"Last_u_zero", {TSignalIdent::u2, TSignalIdent::u1, TSignalIdent::u3}},
    };
    // Cone files travel between rigs: the crew reads them in their own number format.
    const rtl::TFormatSettings &user = rtl::UserFormatSettings();
    try {
        // Stands inside the try so that a failure here is reported like a failed write.
        RemoveReadOnlyAttribute(fileName);
        const std::unique_ptr<rtl::TMemIniFile> file = LoadCalibrationFile(fileName);
        rtl::TMemIniFile &ini = *file;
        // The stored total is read here, fraction and all, so that the cone's lifetime total
        // grows by every sounding, whatever result files it wrote.
        const double stored = storedTotal(ini);
        // The record gets the rounded total without this push, the file the exact sum: stored
        // 123.4 and a push of 20.25 leave 123 in the record and 143.65 in the file. A second call
        // for the same sounding would add the push again, since the file is read anew.
        ACpt.F_ConeInformation.SetTotalMeters(wholeMetres(stored));
        ini.WriteString(coneStatsSection, totalMetersKey,
            rtl::FloatToStrF(
                stored + ACpt.F_PenetrationLength, rtl::TFloatFormat::ffFixed, 15, 2, user));
        // A push broken off before its end zero reading leaves the cone's last zeros as they were.
        if (!ACpt.FEndZerosMissing)
            for (const ZeroKey &zero : zeroKeys)
                for (const TSignalIdent ident : zero.idents)
                    if (const TSignal *signal = GetASignal(&ACpt, ident)) {
                        ini.WriteString(coneStatsSection, QLatin1String(zero.key),
                            rtl::FloatToStrF(
                                signal->FZeroValue1End_mv, rtl::TFloatFormat::ffFixed, 5, 1, user));
                        break;
                    }
        // The changes so far are in memory; this call takes them to disk. An exception before it
        // leaves the file's contents as they were, though the record's total may already be set.
        ini.UpdateFile();
        return true;
    } catch (const std::exception &) {
        // Bookkeeping only: the crew hears of it once and the sounding's end goes on.
        qCWarning(lcRecord).noquote()
            << "The totals of" << fileName << "were not written:" << rtl::CaughtExceptionText();
        ReportStepWriteFailure(_("Unable to write to %1").arg(fileName));
        return false;
    }
}

bool GetTotalMeters(TCpt &ACpt)
{
    const QString fileName = ACpt.F_ConeInformation.FConeFile;
    if (fileName.isEmpty())
        return false;
    double total = 0;
    // A missing or unreadable file still sets the record's total, to 0, and returns true, so the
    // total of a previous cone does not linger.
    if (QFileInfo(fileName).isFile()) {
        try {
            total = storedTotal(*LoadCalibrationFile(fileName));
        } catch (const std::exception &) {
            // An unreadable file holds no total.
            qCWarning(lcRecord).noquote()
                << "The total of" << fileName << "was not read:" << rtl::CaughtExceptionText();
            total = 0;
        }
    }
    ACpt.F_ConeInformation.SetTotalMeters(wholeMetres(total));
    return true;
}
