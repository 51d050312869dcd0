#include "formats/GefRoutines.h"

#include "formats/FormatsLog.h"
#include "formats/GefAutoDiscRows.h"
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ShortestText.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTUtilRouts.h"
#include "record/CalDevice.h"
#include "record/MainAppFields.h"
#include "record/Signal.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <initializer_list>
#include <set>
#include <vector>

namespace {

TAfterTestStopCriterion defaultStopCriterion;

using S = TSignalIdent;

// The signals of the module behind the cone: their samples start where the module's own
// intake started, so they go to the row of their own length.
constexpr S ModuleSignals[] = {
    S::conducLo, S::conducUp, S::conducave, S::Er_up, S::Er_lo, S::Er_ave, S::TemperatureSMP};

bool isModuleSignal(S ident)
{
    return std::find(std::begin(ModuleSignals), std::end(ModuleSignals), ident) !=
        std::end(ModuleSignals);
}

bool isMagnetometerSignal(S ident)
{
    return ident == S::MagX || ident == S::MagY || ident == S::MagZ || ident == S::MagX2 ||
        ident == S::MagY2 || ident == S::MagZ2;
}

bool hasSignal(const TCpt &ACpt, std::initializer_list<S> idents)
{
    return std::any_of(
        idents.begin(), idents.end(), [&](S ident) { return GetASignal(&ACpt, ident); });
}

// The file name without its folder, whichever separator the folder uses.
QString withoutFolder(const QString &path)
{
    return path.mid(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
}

// The row of sample j (1-based) when the first k0 - 1 samples are not written.
int rowOfSample(int j, int k0)
{
    return j - k0 + 1;
}

// A sensor behind the tip has its values moved up to the tip's depth: the samples at the ends
// that no measured value reaches are void.
void shiftModuleSignals(TCpt &ACpt, std::initializer_list<S> idents, bool voidFirstValues)
{
    for (S ident : idents)
        ShiftSignalValues(ACpt, ident, S::NoSignal, MainSettings->SpecialeModuleShiftValue,
            VoidSampleValue, voidFirstValues);
}

void shiftSamples(TCpt &ACpt, bool ShiftfsAllowed)
{
    const bool electric = MainRunState->MeasurinMRVthod == TMeasurinMRVthod::mmElectricCone;
    if (electric && ShiftfsAllowed) {
        const int offset = int(rtl::Round(ACpt.F_ConeInformation.F_fs_offset_mm / 10.0));
        ShiftSignalValues(ACpt, S::fs, S::fs_SubCone, offset, VoidSampleValue, true);
    }
    if (electric && MainSettings->UseSMP) {
        if (AddSMPSignals)
            AddSMPSignals(ACpt);
        shiftModuleSignals(ACpt,
            {S::conducLo, S::conducUp, S::conducave, S::Er_up, S::Er_lo, S::Er_ave,
                S::TemperatureSMP},
            true);
    }
    if (GetASignal(&ACpt, S::EC_MRV_EC))
        shiftModuleSignals(ACpt, {S::EC_MRV_EC, S::EC_MRV_T}, true);
    if (electric && MainSettings->UseFFD)
        shiftModuleSignals(ACpt, {S::ffd_signal1, S::ffd_signal2}, true);
    if (Is_it_a_Magnetometer(&ACpt))
        shiftModuleSignals(ACpt, {S::MagX, S::MagY, S::MagZ, S::MagX2, S::MagY2, S::MagZ2}, false);
}

void writeMeasurementTexts(gef::GefDocument &Gef, const TCpt &ACpt)
{
    const TMainSettings &settings = *MainSettings;
    Gef.set_measurementtext(1, ACpt.F_ClientName, ClientStr);
    Gef.set_measurementtext(2, ACpt.FProjectName, NameProjectStr);
    Gef.set_measurementtext(3, ACpt.F_Location, NameLocationStr);
    // The cone designation that the dissipation files carry too; the reader takes the cone's
    // signal set and serial number from it.
    Gef.set_measurementtext(4, GetVirtualConeTypeStrRout(&ACpt), ConeTypeSerialStr);

    Gef.set_measurementtext(5, GetPenetrationEquipmentStr(ACpt), PenetraEquipStr);

    // The version is the text and the label its description, as in every other record.
    Gef.set_measurementtext(24, _("V0.86"), _("Sondara version number"));
    const TCalDevice *device = MainRunState->ACalDevice.get();
    const QString calDate =
        device ? (OnlyModule(&ACpt) ? device->FModuleCalDateStr : device->FCalDateStr) : QString();
    Gef.set_measurementtext(1014, calDate, _("date of last calibration of sensors"));
    if (settings.Use_U_if_pressent) {
        const QString other = settings.Saturation_fluid == TSaturation_fluid::Sf_Other
            ? settings.OtherSaturation_fluidStr
            : QString();
        Gef.set_measurementtext(1015, ACpt.F_Saturation_fluit + QLatin1Char(' ') + other,
            _("saturation fluid used in pore pressure system (if piezocone) "));
    }
    if (ACpt.f_FrictionReducerUsed)
        Gef.set_measurementtext(1101, QStringLiteral("MT1101"), _("friction breaker used"));
}

double areaOf(const TChannelCalPtr &channel)
{
    return channel ? channel->FArea * 100 : 0.0;
}

void setEndDepth(gef::GefDocument &Gef, double Metres)
{
    Gef.set_measurementvar(
        16, float(Metres), QStringLiteral("m"), _("end depth of penetration test"));
}

void writeMeasurementVars(gef::GefDocument &Gef, const TCpt &ACpt)
{
    const TMainSettings &settings = *MainSettings;
    const TCalDevice *device = MainRunState->ACalDevice.get();
    const TConeInfoObject &cone = ACpt.F_ConeInformation;
    const QString mm2 = QString::fromUtf8("mm²");

    Gef.set_measurementvar(
        1, float(areaOf(cone.F_Channel1Cal)), mm2, _("nom. surface area cone tip"));
    if (MainRunState->MeasurinMRVthod == TMeasurinMRVthod::mmElectricCone) {
        TChannelCalPtr sleeve;
        if (const TChanCal *holder = GetChanCal(&ACpt, S::fs))
            sleeve = holder->FChannelCal;
        else if (const TChanCal *subHolder = GetChanCal(&ACpt, S::fs_SubCone))
            sleeve = subHolder->FChannelCal;
        else
            sleeve = cone.F_Channel2Cal;
        Gef.set_measurementvar(
            2, float(areaOf(sleeve)), mm2, _("Nom. surface area of friction casing"));
    }
    if (settings.Use_U_if_pressent) {
        Gef.set_measurementvar(3, device ? float(device->FNet_area_ratio) : 0.0F,
            QStringLiteral("-"), AreaQuotientStr);
        Gef.set_measurementvar(4, device ? float(device->FNet_area_ratio_sleeve) : 0.0F,
            QStringLiteral("-"), AreaQuotientSleeveStr);
    }
    Gef.set_measurementvar(5, device ? float(device->FDist_tip_sleeve_mm) : 0.0F,
        QStringLiteral("mm"), DistanceTipSleeveStr);
    if (hasSignal(ACpt, {S::fs, S::fs_a, S::fs_SubCone}))
        Gef.set_measurementvar(6, 1, QStringLiteral("-"), _("friction present"));
    if (settings.Use_U_if_pressent) {
        switch (settings.PositionPPfilter) {
        case TPositionPPfilter::pf_U1:
            Gef.set_measurementvar(7, 1, QStringLiteral("-"), _("PPT u1 present"));
            break;
        case TPositionPPfilter::pf_U2:
            Gef.set_measurementvar(8, 1, QStringLiteral("-"), _("PPT u2 present"));
            break;
        case TPositionPPfilter::pf_U3:
            Gef.set_measurementvar(9, 1, QStringLiteral("-"), _("PPT u3 present"));
            break;
        }
    }
    // Numbered as the GEF standard numbers them, so that readers report an inclination only
    // for cones that measure one.
    if (hasSignal(ACpt, {S::i_res, S::i_x}))
        Gef.set_measurementvar(10, 1, QStringLiteral("-"), _("inclination measurement present"));
    Gef.set_measurementvar(11, 1, QStringLiteral("-"), _("use of back-flow compensator"));

    switch (cone.F_ConeType) {
    case TConeType::ctSubtraction:
    case TConeType::ctCompression:
        Gef.set_measurementvar(12, 0, QStringLiteral("-"), _("electrical penetration test"));
        break;
    case TConeType::ctMechanical:
        Gef.set_measurementvar(12, 2, QStringLiteral("-"), _("mechanical continue"));
        break;
    case TConeType::ctDiscDouble:
    case TConeType::ctDiscDoubleAuto:
    case TConeType::ctDiscTriple:
    case TConeType::ctDiscFrictionAuto:
        Gef.set_measurementvar(12, 1, QStringLiteral("-"), _("mechanical discontinue"));
        break;
    default:
        break;
    }
    if (ACpt.F_PreDrill != 0)
        Gef.set_measurementvar(13, ACpt.F_PreDrill, QStringLiteral("m"), _("pre-excavated depth"));
    if (!ACpt.FWaterLevel.isEmpty())
        Gef.set_measurementvar(14, float(GetWaterLevelValue(ACpt)), QStringLiteral("m"),
            _("groundwater level with respect to datum in ZID"));
    const TSignal *cone_qc = GetASignal(&ACpt, S::qc);
    if (!cone_qc)
        cone_qc = GetASignal(&ACpt, S::qc_a);
    if (cone_qc)
        setEndDepth(Gef, GetMaxDepth(cone_qc) / 100.0);
    const QString stopText = AfterTestStopCriterion->StopCriteriaItemIndex == 9
        ? AfterTestStopCriterion->OtherStopCriterionText
        : GetStopCriteriaString(ACpt.FStopCriteria);
    Gef.set_measurementvar(17, float(ACpt.FStopCriteria), QStringLiteral("-"), stopText);
}

// The signal whose lengths fill column 1 and whose sample count gives #LASTSCAN.
const TSignal *depthColumnSignal(const TCpt &ACpt)
{
    const auto first = std::find_if(ACpt.FSignalList.begin(), ACpt.FSignalList.end(),
        [](const TSignalPtr &signal) { return signal != nullptr; });
    if (first == ACpt.FSignalList.end())
        return nullptr;
    if ((*first)->FSignalIdent == S::qc || (*first)->FSignalIdent == S::qc_a)
        return first->get();
    // Without a cone resistance first, the first stored signal with samples, so that every file
    // written opens again.
    for (const TSignalPtr &signal : ACpt.FSignalList)
        if (signal && signal->FStore && !signal->FValueList.empty())
            return signal.get();
    return nullptr;
}

// The signals whose samples make the data rows, one a depth step: column 1's signal and every
// stored signal that is not placed by its own length.
std::vector<const TSignal *> rowSignals(const TCpt &ACpt)
{
    std::vector<const TSignal *> stepSignals;
    if (const TSignal *depth = depthColumnSignal(ACpt))
        stepSignals.push_back(depth);
    for (const TSignalPtr &signal : ACpt.FSignalList)
        if (signal && signal->FStore && !isModuleSignal(signal->FSignalIdent))
            stepSignals.push_back(signal.get());
    return stepSignals;
}

// The data rows: one for each depth step from sample k0 on that a signal holds.
int dataRows(const TCpt &ACpt, int k0)
{
    int rows = 0;
    for (const TSignal *signal : rowSignals(ACpt))
        rows = std::max(rows, rowOfSample(int(signal->FValueList.size()), k0));
    return rows;
}

// Column 1: the lengths of its signal, and below its last sample those of the signals that go
// deeper, so that every row written has a length.
void writeDepthColumn(gef::GefDocument &Gef, const TCpt &ACpt, int k0, int rows)
{
    Gef.set_lastscan(rows);
    const std::vector<const TSignal *> stepSignals = rowSignals(ACpt);
    for (int row = 1; row <= rows; ++row) {
        const std::size_t sample = std::size_t(row + k0 - 2);
        const auto holder = std::find_if(stepSignals.begin(), stepSignals.end(),
            [sample](const TSignal *signal) { return sample < signal->FValueList.size(); });
        Gef.set_data_single(1, row, (*holder)->FValueList[sample].Length);
    }
}

// A step without a measurement is written as a void cell: the columns declare this void.
static_assert(VoidSampleValue == gef::GefDocument::DefaultVoid);

// Values are written as the singles the logger delivers.
void writeSignalColumn(gef::GefDocument &Gef, const TSignal &signal, int column, int k0, int rows)
{
    // Microtesla to nanotesla; a void stays the void.
    const double factor = isMagnetometerSignal(signal.FSignalIdent) ? 1000.0 : 1.0;
    const auto cell = [factor](const TSignalValue &sample) {
        return float(sample.Value == VoidSampleValue ? VoidSampleValue : sample.Value * factor);
    };
    if (isModuleSignal(signal.FSignalIdent)) {
        for (const TSignalValue &sample : signal.FValueList) {
            const int row = int(rtl::Round(double(sample.Length) * 100)) + 1 - (k0 - 1);
            if (row >= 1 && row <= rows)
                Gef.set_data_single(column, row, cell(sample));
        }
        return;
    }
    const int last = std::min(int(signal.FValueList.size()), rows + k0 - 1);
    for (int j = k0; j <= last; ++j)
        Gef.set_data_single(
            column, rowOfSample(j, k0), cell(signal.FValueList[std::size_t(j - 1)]));
}

// Column 1, the same in every language.
const QString LengthColumnName = QStringLiteral("penetration length");

// The quantity numbers and names (case folded) that the columns written so far took.
struct TakenColumns
{
    std::set<int> numbers {1};
    std::set<QString> names {LengthColumnName};
};

// The column record of a stored signal. No quantity number and no name appears twice in a file
// (readers key their columns by either): a signal whose table number or name an earlier column
// took gets its own. No field is left empty, which readers take for a missing one.
void writeColumnInfo(gef::GefDocument &Gef, const TSignal &signal, int column, TakenColumns &taken)
{
    int number = GetQunatityNumber(&signal);
    if (taken.numbers.count(number))
        number = OwnQuantityNumber(signal.FSignalIdent);
    while (taken.numbers.count(number))
        number = std::max(number + 1, FirstFreeQuantityNumber);
    taken.numbers.insert(number);
    QString unit = GetUnit(&signal);
    if (unit.trimmed().isEmpty())
        unit = QStringLiteral("-");
    const auto free = [&](const QString &name) {
        return !name.trimmed().isEmpty() && !taken.names.count(name.trimmed().toCaseFolded());
    };
    QString name = GetQuantityName(&signal);
    if (!free(name))
        name = OwnQuantityName(&signal);
    if (!free(name))
        name = GetSignalName(signal.FSignalIdent);
    if (!free(name))
        name = name.trimmed().isEmpty()
            ? QStringLiteral("column %1").arg(column)
            : QStringLiteral("%1 (%2)").arg(name.trimmed(), QString::number(column));
    taken.names.insert(name.trimmed().toCaseFolded());
    Gef.set_columninfo(column, unit, name, number);
}

// The first sample written with a predrill start: the one after the predrill's zero samples,
// and never before the first sample, whatever predrill the record holds.
int firstSample(const TCpt &ACpt)
{
    const double centimetres = double(ACpt.F_PreDrill) * 100;
    if (!(centimetres > 0))
        return 1;
    return int(rtl::Round(std::min(centimetres, double(INT_MAX / 2)))) + 1;
}

void writeDocument(gef::GefDocument &Gef, TCpt &ACpt, bool ShiftfsAllowed)
{
    const TMainSettings &settings = *MainSettings;
    const int k0 = settings.DepthStart == TDepthStart::dsPreDrillDepth ? firstSample(ACpt) : 1;
    shiftSamples(ACpt, ShiftfsAllowed);
    const TConeType coneType = ACpt.F_ConeInformation.F_ConeType;
    const bool strokeWise =
        coneType == TConeType::ctDiscDoubleAuto || coneType == TConeType::ctDiscFrictionAuto;
    // The stroke-wise part lays out its own rows, one a stroke: the table holds no others.
    const int rows = strokeWise ? 0 : dataRows(ACpt, k0);
    Gef.init_gef_for_editing(GetColCount(ACpt), rows);
    Gef.set_columninfo(1, QStringLiteral("m"), LengthColumnName, 1);
    Gef.set_os(QStringLiteral("WIN32"));

    if (settings.UseXYCoor) {
        Gef.set_xyid(settings.XYIDNumber, settings.CoorEastWest, settings.CoorNorthSouth, 0.000001,
            0.000001);
        if (settings.XYIDNumber == 0)
            Gef.set_measurementtext(7, settings.OwnCoorSysValueStr, _("own coordinate system"));
    } else {
        Gef.set_xyid(31000, 0, 0, 1.0, 1.0);
    }

    Gef.set_projectid(ACpt.F_JobNumber, QString(), QString());
    Gef.set_projectname(ACpt.FProjectName);
    Gef.set_testid(ACpt.F_SoundingNr);
    Gef.set_companyid(
        settings.Company_executing, settings.CompanyAddressStr, settings.CompanyLandCode);
    Gef.set_fileowner(settings.Company_executing);
    int year = 0, month = 0, day = 0;
    rtl::DecodeDate(ACpt.F_StartDate, year, month, day);
    Gef.set_filedate(year, month, day);
    try {
        Gef.set_procedurecode(QStringLiteral("GEF-CPT-Report"), 1, 1, 0, QStringLiteral("-"));
    } catch (const std::exception &) {
        // The procedure record is not worth losing the file for.
        qCWarning(lcFormats).noquote()
            << "The GEF file goes without #PROCEDURECODE:" << rtl::CaughtExceptionText();
    }
    // A file of GEF 1.1.0 names its report in #REPORTCODE; #PROCEDURECODE alone is the way of
    // GEF 1.0.0 files, which readers of this one do not look for.
    Gef.set_reportcode(QStringLiteral("GEF-CPT-Report"), 1, 1, 2, QString());
    Gef.set_firstscan(1);
    Gef.set_zid(settings.ZIDNumber, rtl::DecimalOfSingle(ACpt.F_GroundLevel), 0.001);

    try {
        for (std::size_t k = 0; k < ACpt.FPPDList.size(); ++k) {
            const TPPDTest *test = ACpt.FPPDList[k].get();
            if (!test)
                continue;
            Gef.set_child(int(k + 1), withoutFolder(test->FPPDMRVFileName),
                rtl::DecimalOfSingle(float(test->FDepth / 100.0)), QStringLiteral("m"),
                _("penetration length"), 2, QString());
        }
    } catch (const std::exception &) {
        // A bad dissipation entry costs the remaining child records only.
        qCCritical(lcFormats).noquote() << "The GEF file misses dissipation tests' #CHILD records:"
                                        << rtl::CaughtExceptionText();
    }

    switch (coneType) {
    case TConeType::ctSubtraction:
    case TConeType::ctCompression:
        Gef.set_measurementtext(6,
            ISO22476klasse1Str + QLatin1Char(' ') + GetGEfAppClassStr(ACpt.F_Application_class),
            AppliesStandardStr);
        break;
    case TConeType::ctMechanical:
    case TConeType::ctDiscDouble:
    case TConeType::ctDiscDoubleAuto:
    case TConeType::ctDiscTriple:
        Gef.set_measurementtext(6,
            ISO22476_12Str + QLatin1Char(' ') +
                GetGEfAppClassStr(TApplicationclass::Application_class_7),
            AppliesStandardStr);
        break;
    default:
        break;
    }

    rtl::DecodeDate(ACpt.F_StartDate, year, month, day);
    Gef.set_startdate(year, month, day);
    int hour = 0, minute = 0, second = 0, msec = 0;
    rtl::DecodeTime(ACpt.F_StartTime, hour, minute, second, msec);
    Gef.set_starttime(hour, minute, float(second + msec / 1000.0));

    writeMeasurementTexts(Gef, ACpt);
    writeMeasurementVars(Gef, ACpt);
    WriteNulpuntInfo(Gef, ACpt);
    if (settings.ZIDNumber == 0)
        Gef.set_measurementtext(8, settings.OwnRefLevelValueStr, _("own reference level"));
    Gef.set_measurementtext(9, GroundLevelStr, HorRefLevelStr);

    if (!strokeWise)
        writeDepthColumn(Gef, ACpt, k0, rows);
    int c = 1;
    TakenColumns taken;
    for (const TSignalPtr &signal : ACpt.FSignalList) {
        if (!signal || !signal->FStore)
            continue;
        ++c;
        writeColumnInfo(Gef, *signal, c, taken);
        if (!strokeWise)
            writeSignalColumn(Gef, *signal, c, k0, rows);
    }
    // The cells' own widths and decimals: each is written by its shortest exact text.
    Gef.set_reportdataformat_of_data();

    if (coneType == TConeType::ctDiscDoubleAuto && WriteAutoDiscDataPartGEF)
        WriteAutoDiscDataPartGEF(ACpt, Gef);
    if (coneType == TConeType::ctDiscFrictionAuto && WriteAutoDiscFricDataPartGEF)
        WriteAutoDiscFricDataPartGEF(ACpt, Gef);
    // A stroke-wise sounding ends at its last stroke's row.
    if (strokeWise && Gef.get_measurementvar_flag(16) == 1 && Gef.get_lastscan_flag() == 1)
        setEndDepth(Gef, Gef.get_data(1, Gef.get_lastscan()));
}

struct ZeroRecord
{
    S ident;
    S otherIdent; // taken when there is no signal of ident
    int before;
    int after;
    bool degrees;
    const char *beforeText;
    const char *afterText;
};

} // namespace

TAfterTestStopCriterion *AfterTestStopCriterion = &defaultStopCriterion;
TGefDataPartWriter WriteAutoDiscDataPartGEF = &formats::writeAutoDiscRows;
TGefDataPartWriter WriteAutoDiscFricDataPartGEF = &formats::writeAutoDiscFricRows;
std::function<void(TCpt &ACpt)> AddSMPSignals;

QString GetPenetrationEquipmentStr(const TCpt &ACpt)
{
    const TMainSettings &settings = *MainSettings;
    QString rig = GetUnit_TypeStr(ACpt.F_Unit_type);
    if (ACpt.F_Unit_type == TUnit_type::ut_OtherTypeOfRig)
        rig += QLatin1Char(' ') + ACpt.f_OtherTypeOfRig;
    const QString parts[] = {ACpt.F_CPT_Unit_name, rig,
        rtl::IntToStr(rtl::Round(settings.CapacityOfTheRig / 10.0)) + QLatin1String(" Ton"),
        settings.AnchoringUsed ? YesAnchoringStr : NoAnchoringStr};
    // A part the crew left empty is left out, so that the text never starts with "; ".
    QStringList given;
    for (const QString &part : parts)
        if (!part.trimmed().isEmpty())
            given.append(part);
    return given.join(QLatin1String("; "));
}

double GetWaterLevelValue(const TCpt &ACpt)
{
    QString level = ACpt.FWaterLevel;
    level.replace(u',', u'.');
    return rtl::StrToFloatDef(level, 0, rtl::InvariantFormatSettings());
}

QString GetMvVoltString(double Value)
{
    // "." whatever the system's format, so every reader gets the number back.
    return QLatin1Char('[') +
        rtl::FloatToStrF(Value, rtl::TFloatFormat::ffFixed, 5, 1, rtl::InvariantFormatSettings()) +
        QLatin1String("][mV] ");
}

int GetColCount(const TCpt &ACpt)
{
    return 1 +
        int(std::count_if(ACpt.FSignalList.begin(), ACpt.FSignalList.end(),
            [](const TSignalPtr &signal) { return signal && signal->FStore; }));
}

int GetScanCount(const TCpt &ACpt)
{
    std::int64_t scans = 0;
    for (const TSignalPtr &signal : ACpt.FSignalList)
        if (signal && signal->FStore && !signal->FValueList.empty())
            scans = std::max(scans, rtl::Round(double(signal->FValueList.back().Length) * 100) + 1);
    if (MainRunState->MeasurinMRVthod == TMeasurinMRVthod::mmAutoDisc)
        scans = rtl::Round(double(scans) / 20) + 2;
    return int(scans);
}

void WriteNulpuntInfo(gef::GefDocument &Gef, const TCpt &ACpt)
{
    static const ZeroRecord records[] = {
        {S::Qt, S::Qt_a, 122, 133, false, N_("zero measurement Qt before penetration test"),
            N_("zero measurement Qt after penetration test")},
        {S::Qst, S::NoSignal, 122, 133, false, N_("zero measurement Qst before penetration test"),
            N_("zero measurement Qst after penetration test")},
        {S::qc_a, S::NoSignal, 20, 21, false, N_("zero measurement cone before penetration test"),
            N_("zero measurement cone after penetration test")},
        {S::qc, S::NoSignal, 20, 21, false, N_("zero measurement cone before penetration test"),
            N_("zero measurement cone after penetration test")},
        {S::fs, S::NoSignal, 22, 23, false,
            N_("zero measurement Local sleeve friction before penetration test"),
            N_("zero measurement Local sleeve friction after penetration test")},
        {S::fs_SubCone, S::NoSignal, 22, 23, false,
            N_("zero measurement Local sleeve friction before penetration test"),
            N_("zero measurement Local sleeve friction after penetration test")},
        {S::u2, S::NoSignal, 26, 27, false, N_("zero measurement PPT u2 before penetration test"),
            N_("zero measurement PPT u2 after penetration test")},
        {S::i_res, S::NoSignal, 30, 31, true,
            N_("zero measurement inclination before penetration test"),
            N_("zero measurement inclination after penetration test")},
        {S::i_x, S::NoSignal, 32, 33, true,
            N_("zero measurement inclination NS before penetration test"),
            N_("zero measurement inclination NS after penetration test")},
        {S::i_y, S::NoSignal, 34, 35, true,
            N_("zero measurement inclination EW before penetration test"),
            N_("zero measurement inclination EW after penetration test")},
    };
    for (const ZeroRecord &record : records) {
        const TSignal *signal = nullptr;
        signal = GetASignal(&ACpt, record.ident);
        if (!signal && record.otherIdent != S::NoSignal)
            signal = GetASignal(&ACpt, record.otherIdent);
        if (!signal || !signal->FStore)
            continue;
        QString unit = record.degrees ? _("degrees") : QStringLiteral("MPa");
        if (record.before == 122)
            unit = QStringLiteral("kN");
        Gef.set_measurementvar(record.before,
            float(GetDifZeroToCalVal(signal, signal->FZeroValue1Start_mv)), unit,
            GetMvVoltString(signal->FZeroValue1Start_mv) + _(record.beforeText));
        // A push broken off before its end zero reading has no zero after the test.
        if (!ACpt.FEndZerosMissing)
            Gef.set_measurementvar(record.after,
                float(GetDifZeroToCalVal(signal, signal->FZeroValue1End_mv)), unit,
                GetMvVoltString(signal->FZeroValue1End_mv) + _(record.afterText));
    }
}

bool WriteGEFFile(TCpt &ACpt, bool ShiftfsAllowed)
{
    gef::GefDocument Gef;
    Gef.init_gef();
    InitGefStrings();
    std::exception_ptr failure;
    try {
        writeDocument(Gef, ACpt, ShiftfsAllowed);
    } catch (...) {
        failure = std::current_exception();
    }
    // Whatever was set reaches the file, also after a failed step.
    Gef.write_gef(ACpt.FFileName);
    Gef.free_gef();
    if (failure)
        std::rethrow_exception(failure);
    return true;
}
