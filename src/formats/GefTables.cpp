// The fixed vocabulary of the GEF writers (declared in GefRoutines.h).
#include "formats/GefRoutines.h"
#include "platform/gettext/gnugettext.h"
#include "record/AppStrings.h"
#include "record/CPTUtilRouts.h"
#include "record/MainAppFields.h"

#include <array>

// These labels are empty until InitGefStrings has run. The column table and OwnQuantityName copy
// them at the moment of the call, so a name requested before that comes back empty.
QString lengthStr;
QString qcStr;
QString fsStr;
QString u1Str;
QString u2Str;
QString u3Str;
QString RfStr;
QString TemperatureStr;
QString TemperatureECStr;
QString QstStr;
QString QtStr;
QString Qt_Hydr_Str;
QString i_resStr;
QString i_xStr;
QString i_yStr;
QString timeGEFStr;
QString conductivityStr;
QString GroundLevelStr;
QString ClientStr;
QString NameProjectStr;
QString NameLocationStr;
QString ConeTypeSerialStr;
QString StandardStr;
QString HorRefLevelStr;
QString ISO22476klasse1Str;
QString AppliesStandardStr;
QString ISO22476_12Str;
QString PenetraEquipStr;
QString YesAnchoringStr;
QString NoAnchoringStr;
QString AreaQuotientStr;
QString AreaQuotientSleeveStr;
QString DistanceTipSleeveStr;

// Assigns all labels again on each call, so a write that follows a change of language gets the new
// texts. A label added above must also be assigned here, or its columns and header texts stay
// empty.
void InitGefStrings()
{
    lengthStr = _("penetration length");
    qcStr = _("Tip resistance");
    fsStr = _("Local sleeve friction");
    u1Str = _("Pore pressure u1");
    u2Str = _("Pore pressure u2");
    u3Str = _("Pore pressure u3");
    RfStr = _("Friction ratio (Rf)");
    TemperatureStr = _("Temperature");
    TemperatureECStr = _("Temperature EC");
    QstStr = _("Total friction force");
    QtStr = _("Total force mechanical");
    Qt_Hydr_Str = _("Total force hydraulic");
    i_resStr = _("Inclination (resultant)");
    i_xStr = _("Inclination N-S");
    i_yStr = _("Inclination E-W");
    timeGEFStr = _("Time");
    conductivityStr = _("Conductivity");
    GroundLevelStr = _("Ground level");
    ClientStr = _("Client name");
    NameProjectStr = _("Project name");
    NameLocationStr = _("Location");
    ConeTypeSerialStr = _("Cone type and serial number");
    StandardStr = _("Applied standard");
    HorRefLevelStr = _("Fixed horizontal level");
    ISO22476klasse1Str = _("ISO 22476-1");
    // Same source text as StandardStr, so the two labels share one translation.
    AppliesStandardStr = _("Applied standard");
    ISO22476_12Str = _("ISO22476-12");
    PenetraEquipStr = _("Penetration equipment");
    YesAnchoringStr = _("Anchoring used");
    NoAnchoringStr = _("No anchoring");
    AreaQuotientStr = _("Net surface area quotient of the cone tip");
    AreaQuotientSleeveStr = _("net surface area quotient of friction casing");
    DistanceTipSleeveStr = _("cone distance to centre of friction casing");
}

namespace {

// One row of the column table. Number, unit and name are kept together so that the three public
// getters cannot disagree about a signal. The default row, with 0 and two empty texts, means that
// the signal has no column.
struct GefColumn
{
    int quantity = 0;
    QString unit;
    QString name;
};

// The pore-pressure column follows where the filter sits, whichever u the signal is.
GefColumn porePressureColumn()
{
    // Takes number and name together from the setting: a u2 signal with the filter at pf_U1 gives
    // 5 and u1Str. The pf_U2 case leaves the switch and shares the last return, which also serves
    // as the fallback.
    switch (MainSettings->PositionPPfilter) {
    case TPositionPPfilter::pf_U1:
        return {5, QStringLiteral("MPa"), u1Str};
    case TPositionPPfilter::pf_U3:
        return {7, QStringLiteral("MPa"), u3Str};
    case TPositionPPfilter::pf_U2:
        break;
    }
    return {6, QStringLiteral("MPa"), u2Str};
}

// The one table behind GetQunatityNumber, GetUnit and GetQuantityName. It builds the row anew on
// each call, so it follows the current labels and settings. Several identities share a number, for
// example qc and qc_a with 2, and nothing here detects that both are in one file; the writer has
// to turn to OwnQuantityNumber and OwnQuantityName then.
GefColumn columnOf(const TSignal *Asignal)
{
    // A null signal counts as one without a column, so the three getters accept null.
    if (!Asignal)
        return {};
    // Changes only the names of the two averages, never their number or unit.
    const bool twoRing = MainSettings->SMPType == TSMPType::SMP_two_ring;
    using S = TSignalIdent;
    switch (Asignal->FSignalIdent) {
    case S::qc:
    case S::qc_a:
        return {2, QStringLiteral("MPa"), qcStr};
    case S::Qt_a:
    case S::Qt:
        return {128, QStringLiteral("kN"), QtStr};
    case S::Qt_Hydr:
        return {136, QStringLiteral("kN"), Qt_Hydr_Str};
    case S::fs_a:
    case S::fs:
    case S::fs_SubCone:
        return {3, QStringLiteral("MPa"), fsStr};
    case S::Rf:
        return {4, QStringLiteral("%"), RfStr};
    case S::u1:
    case S::u2:
    case S::u3:
        return porePressureColumn();
    case S::Temperature:
    case S::TemperatureSMP:
        return {129, QString::fromUtf8("°C"), TemperatureStr};
    case S::Qst:
        return {127, QStringLiteral("kN"), QstStr};
    case S::i_res:
        return {8, _("degrees"), i_resStr};
    case S::i_x:
        return {9, _("degrees"), i_xStr};
    case S::i_y:
        return {10, _("degrees"), i_yStr};
    case S::Depth_signal:
        return {11, QStringLiteral("m"), _("corrected depth")};
    case S::conducUp:
        return {23, QStringLiteral("S/m"), _("conductivity")};
    case S::conducLo:
        return {123, QStringLiteral("S/m"), _("conductivity lower sensor")};
    // Shares 23 with conducUp and EC_MRV_EC, so a file that holds two of these needs an own number
    // for the later one.
    case S::conducave:
        return {23, QStringLiteral("S/m"), twoRing ? _("average conductivity") : _("conductivity")};
    case S::IonicConducLo:
        return {121, QStringLiteral("S/m"), _("Ionic conductivity lower sensor")};
    case S::IonicconducUp:
        return {122, QStringLiteral("S/m"), _("Ionic conductivity upper sensor")};
    case S::SampleTime:
        return {12, QStringLiteral("s"), timeGEFStr};
    case S::RelPermUp:
        return {134, QStringLiteral("-"), _("permittivity")};
    case S::RelPermLo:
        return {125, QStringLiteral("-"), _("relative permeability lower sensor")};
    case S::Er_up:
        return {154, QStringLiteral("-"), _("permittivity")};
    case S::Er_lo:
        return {133, QStringLiteral("-"), _("permittivity lower sensor")};
    case S::Er_ave:
        return {134, QStringLiteral("-"), twoRing ? _("average permittivity") : _("permittivity")};
    // Aux1 has no fixed quantity: unit and name come from the signal itself, the name being its
    // caption. Aux2 below has only a number, with unit and name left empty.
    case S::Aux1:
        return {200, Asignal->FUnitStr, Asignal->FSignalUnitStr};
    case S::Aux2:
        return {201, QString(), QString()};
    case S::ffd_signal1:
        return {130, QStringLiteral("mV"), _("FFD signal 1")};
    case S::ffd_signal2:
        return {131, QStringLiteral("mV"), _("FFD signal 2")};
    case S::EC_MRV_EC:
        return {23, QStringLiteral("S/m"), _("conductivity")};
    // With 229 instead of 129 this temperature can stand beside that of the cone without a clash
    // of numbers or names.
    case S::EC_MRV_T:
        return {229, QString::fromUtf8("°C"), TemperatureECStr};
    // The magnetometer names are the same in every language.
    case S::MagX:
        // Both sensors of an axis share the number, here 31, and differ only in name. If both are
        // written, the second one needs its own number.
        return {31, QStringLiteral("nT"), QStringLiteral("Magnetic field X")};
    case S::MagX2:
        return {31, QStringLiteral("nT"), QStringLiteral("Magnetic field X 2")};
    case S::MagY:
        return {32, QStringLiteral("nT"), QStringLiteral("Magnetic field Y")};
    case S::MagY2:
        return {32, QStringLiteral("nT"), QStringLiteral("Magnetic field Y 2")};
    case S::MagZ:
        return {33, QStringLiteral("nT"), QStringLiteral("Magnetic field Z")};
    case S::MagZ2:
        return {33, QStringLiteral("nT"), QStringLiteral("Magnetic field Z 2")};
    case S::Gamma_count:
        return {230, QStringLiteral("counts/s"), _("Gamma Radiation")};
    // Identities without a row, such as SoudingSpeed, end here with quantity 0.
    default:
        return {};
    }
}

} // namespace

int GetQunatityNumber(const TSignal *Asignal)
{
    return columnOf(Asignal).quantity;
}

// Adds the position in the enum to the base, so position 7 gives 307. These numbers end up in
// files: reordering TSignalIdent or inserting in its middle would change what the numbers in
// existing files mean.
int OwnQuantityNumber(TSignalIdent Ident)
{
    return FirstOwnQuantityNumber + int(Ident);
}

// The inverse of OwnQuantityNumber. The upper bound is exclusive, and the range is tested before
// the cast so that no number outside the enum becomes an identity: 300 gives position 0, while 299
// gives NoSignal.
TSignalIdent IdentOfOwnQuantityNumber(int Number)
{
    return Number >= FirstOwnQuantityNumber && Number < FirstFreeQuantityNumber
        ? TSignalIdent(Number - FirstOwnQuantityNumber)
        : TSignalIdent::NoSignal;
}

// Gives each identity that shares a table name a text of its own. When qc already holds "Tip
// resistance", a later qc_a becomes "Tip resistance automated measuring head".
QString OwnQuantityName(const TSignal *Asignal)
{
    if (!Asignal)
        return {};
    using S = TSignalIdent;
    switch (Asignal->FSignalIdent) {
    case S::qc:
        return _("Tip resistance electric cone");
    case S::qc_a:
        return _("Tip resistance automated measuring head");
    case S::Qt:
        return _("Total force mechanical cone");
    case S::Qt_a:
        return _("Total force automated measuring head");
    case S::fs:
        return _("Local sleeve friction electric cone");
    case S::fs_a:
        return _("Local sleeve friction friction jacket cone");
    case S::fs_SubCone:
        return _("Local sleeve friction subtraction cone");
    // The pore pressure the signal is, wherever the filter setting puts the column.
    case S::u1:
        return u1Str;
    case S::u2:
        return u2Str;
    case S::u3:
        return u3Str;
    case S::Temperature:
        return _("Temperature cone");
    case S::TemperatureSMP:
        return _("Temperature SMP module");
    case S::conducUp:
        return _("conductivity upper sensor");
    case S::conducave:
        return _("average conductivity");
    case S::EC_MRV_EC:
        return _("conductivity EC module");
    case S::RelPermUp:
        return _("relative permittivity upper sensor");
    case S::Er_up:
        return _("permittivity upper sensor");
    case S::Er_ave:
        return _("average permittivity");
    // Other identities use their catalogue name. Nothing here compares it with the names already
    // in the file.
    default:
        return GetSignalName(Asignal->FSignalIdent);
    }
}

QString GetUnit(const TSignal *Asignal)
{
    return columnOf(Asignal).unit;
}

QString GetQuantityName(const TSignal *Asignal)
{
    return columnOf(Asignal).name;
}

QString GetStopCriteriaString(int Index)
{
    // N_ only marks the texts for the translation catalogue, which lets the array be constexpr;
    // the translation itself happens at the lookup below, in the language of that moment.
    static constexpr std::array<const char *, 9> texts {N_("Stop criteria: end depth reached"),
        N_("Stop criteria: max. penetration force"), N_("Stop criteria: cone value"),
        N_("Stop criteria: max. Local sleeve friction value"), N_("Stop criteria: max. PPT value"),
        N_("Stop criteria: max. inclination value"), N_("Stop criteria: obstacle"),
        N_("Stop criteria: danger of buckling"), N_("Stop criteria: malfunction")};
    // The test is done on the signed index, before the cast. Both -1, the initial
    // StopCriteriaItemIndex, and 9, the form's "Other" item, yield "end depth reached", so a
    // caller must handle item 9 with OtherStopCriterionText before it calls this.
    const bool known = Index >= 0 && Index < int(texts.size());
    return _(texts[known ? std::size_t(Index) : 0]);
}

QString GetGEfAppClassStr(TApplicationclass Application_class)
{
    // The order must follow the enumerators of TApplicationclass, because the value is used
    // directly as index: 0 is class 1 plus and 1 is class 1.
    static constexpr std::array<const char *, 8> texts {N_("Application class 1 plus"),
        N_("Application class 1"), N_("Application class 2"), N_("Application class 3"),
        N_("Application class 4"), N_("Application class 5"), N_("Application class 6"),
        N_("Application class 7")};
    // A negative value turns into a very large one in this cast, so the single comparison below
    // rejects both ends and gives an empty text.
    const auto index = std::size_t(Application_class);
    return index < texts.size() ? _(texts[index]) : QString();
}

int GetZIDNumberFromIndex(int AItemIndex)
{
    // Index 1 has no case of its own and gets its code 1 from the default, so the result does not
    // tell it from an unknown index.
    switch (AItemIndex) {
    case 0:
        return 0;
    case 2:
        return 31000;
    case 3:
        return 32000;
    case 4:
        return 32001;
    case 5:
        return 49000;
    default:
        return 1;
    }
}

int GetXYIDNumber(const QString &AStr)
{
    // Holds pointers to the texts and is rebuilt per call, so the comparison uses their present
    // contents. The match is exact, including case and spaces. The result 0 stands for own
    // coordinates as well as for a text that is not found.
    const std::array<std::pair<const QString *, int>, 8> codes {{{&CoorOwnCoorStr, 0},
        {&CoorGeoCoorSysStr, 1}, {&CoorSPCSStr, 1000}, {&CoorRDStr, 31000}, {&CoorUTM_3NStr, 31001},
        {&CoorUTM_9NStr, 31002}, {&CoorBelBesselStr, 32000}, {&CoorGaussGrugerStr, 49000}}};
    for (const auto &[text, code] : codes)
        if (AStr == *text)
            return code;
    return 0;
}

QString GetUnit_TypeStr(TUnit_type Unit_type)
{
    // Without a default label, a kind added to the enum but not here also ends at the empty text
    // below.
    switch (Unit_type) {
    case TUnit_type::ut_Crawler_based:
        return _("Crawler based");
    case TUnit_type::ut_Stand_alone:
        return _("Free standing");
    case TUnit_type::ut_Trailer:
        return _("Trailer-based");
    case TUnit_type::ut_Truck:
        return _("Truck-based");
    case TUnit_type::ut_Crawler_truck:
        return _("Based on truck with additional tracks");
    case TUnit_type::ut_OtherTypeOfRig:
        break;
    }
    return QString();
}
