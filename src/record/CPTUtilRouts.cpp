/*
 * Answers questions about signals, channel sources and cone types from constant tables, and builds
 * the option lists of the header pages. Signal look-ups go through entry, which uses the ordinal
 * of TSignalIdent as the row number; only GetSignalIdent searches the other way, from type code to
 * row. The tables hold source texts marked with N_, and the translation happens at each call, so
 * results follow the current language. Two routines depend on more than their argument and the
 * language: GetConeTypeStr reads MainSettings, and NewCalFileType reads a file.
 */
#include "record/CPTUtilRouts.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "record/CalibrationFiles.h"
#include "record/MainAppFields.h"
#include "record/RecordLog.h"

#include <QFileInfo>

#include <array>
#include <exception>

namespace {

// Which texts of a catalogue row pass through the translation.
constexpr std::uint8_t trName = 1;
// The flags are bits: a row with trName | trCaption holds 3, and a further flag would have to be
// 4.
constexpr std::uint8_t trCaption = 2;

// A row does not hold its own identity; its position in signalCatalogue is the only link to
// TSignalIdent. A row put in or taken out without the same change in the enumeration gives the
// later signals the wrong name, unit and colour.
struct SignalEntry
{
    // A code other than 0 must occur once only, since GetSignalIdent stops at the first row that
    // has it. The 0 is shared by many rows and identifies none of them.
    int code; // type code of calibration and data files; 0 for none
    const char *name;
    const char *unit;
    const char *caption;       // column caption and unit text of the signal
    const char *captionSuffix; // fixed text after a translated caption
    // Bits of trName and trCaption. With 0 both texts are shown as they stand, as for qc; the unit
    // and the suffix are not translated in either case.
    std::uint8_t translated;
    TFormatId format;
    TColor colour;
};

constexpr TFormatId f1 = TFormatId::fi6_1;
constexpr TFormatId f2 = TFormatId::fi6_2;
constexpr TFormatId f3 = TFormatId::fi6_3;
constexpr TFormatId f4 = TFormatId::fi6_4;

constexpr TColor black = RGB(0, 0, 0);
constexpr TColor blue = RGB(0, 0, 255);
constexpr TColor green = RGB(0, 128, 0);
constexpr TColor maroon = RGB(128, 0, 0);
constexpr TColor red = RGB(255, 0, 0);
constexpr TColor fuchsia = RGB(255, 0, 255);
constexpr TColor teal = RGB(0, 128, 128);
constexpr TColor purple = RGB(128, 0, 128);
constexpr TColor olive = RGB(128, 128, 0);
constexpr TColor skyBlue = RGB(166, 202, 240);
constexpr TColor lime = RGB(0, 255, 0);

// One row per TSignalIdent, in ordinal order.
// clang-format off
constexpr std::array<SignalEntry, SignalIdentCount> signalCatalogue { {
    {1, "qc", "MPa", "qc   [MPa]", "", 0, f2, blue}, // qc
    {101, N_("qc automated measuring head"), "MPa", "qc   [MPa]", "", trName, f2, blue}, // qc_a
    {103, N_("Qt automated measuring head"), "kN", "Qt Mech. [kN]", "", trName, f2, green}, // Qt_a
    {104, N_("Qt Hydraulic total force"), "", "Qt Hydr. [kN]", "", trName, f2, maroon}, // Qt_Hydr
    {105, N_("(fs + qc) fr. jacket cone"), "", "fs   [MPa]", "", trName, f3, red}, // fs_a
    {2, "fs", "MPa", "fs   [MPa]", "", 0, f3, red}, // fs
    {3, N_("fs + qc subtraction cone"), "MPa", "fs   [MPa]", "", trName, f3, red}, // fs_SubCone
    {201, N_("Friction ratio (Rf)"), "%", "Rf [%]", "", trName, f2, black}, // Rf
    {303, "u1", "MPa", "u1   [MPa]", "", 0, f4, green}, // u1
    {4, "u2", "MPa", "u2   [MPa]", "", 0, f4, green}, // u2
    {305, "u3", "MPa", "u3   [MPa]", "", 0, f4, green}, // u3
    {12, N_("Temperature"), "°C", N_("Temp. [°C]"), "", trName | trCaption, f2, maroon}, // Temperature
    {0, "", "", "", "", 0, f2, black}, // TemperatureSMP
    {0, "", "", "", "", 0, f2, black}, // Temperature_EC
    {14, "Qst", "kN", "Qst   [kN]", "", 0, f2, red}, // Qst
    {15, "Qt Mech.", "kN", "Qt Mech. [kN]", "", 0, f2, green}, // Qt
    {5, N_("Total Inclination"), "°", N_("Inclination"), " [°]", trName | trCaption, f1, fuchsia}, // i_res
    {6, N_("Inclination X"), "°", N_("Inclination X"), " [°]", trName | trCaption, f1, teal}, // i_x
    {7, N_("Inclination Y"), "°", N_("Inclination Y"), " [°]", trName | trCaption, f1, purple}, // i_y
    {0, "", "", "", "", 0, f2, black}, // Depth_signal
    {124, N_("Conductivity Up"), "mS", "Cond. X [S/m]", "", trName, f1, black}, // conducUp
    {123, N_("Conductivity Low"), "mS", "Cond. Y [S/m]", "", trName, f1, black}, // conducLo
    {0, "", "", "Cond. ave [S/m]", "", 0, f1, olive}, // conducave
    {0, "", "", "", "", 0, f2, black}, // Watercontent
    {0, "", "", "IonCond. Y [S/m]", "", 0, f1, black}, // IonicConducLo
    {0, "", "", "IonCond. X [S/m]", "", 0, f1, black}, // IonicconducUp
    {0, N_("No signal"), "-", "", "", trName, f1, black}, // NoSignal
    {112, N_("Sample time"), "s", N_("Sample time   [Sec]"), "", trName | trCaption, f1, black}, // SampleTime
    {200, N_("Sounding speed"), "cm/s", "Speed [cm/s]", "", trName, f1, black}, // SoudingSpeed
    {126, N_("Permittivity Up"), "", "Per. X ", "", trName, f1, black}, // RelPermUp
    {125, N_("Permittivity Low"), "", "Per. Y ", "", trName, f1, black}, // RelPermLo
    {0, "", "", " Perm. X ", "", 0, f1, black}, // Er_up
    {0, "", "", " Perm. Y ", "", 0, f1, black}, // Er_lo
    {0, "", "", "Perm. ave ", "", 0, f1, teal}, // Er_ave
    {1001, N_("Auxiliary signal 1"), "", "Aux1   ", "", trName, f1, black}, // Aux1
    {1002, N_("Auxiliary signal 2"), "", "Aux2   ", "", trName, f1, black}, // Aux2
    {1003, N_("Auxiliary signal 3"), "", "Aux3  ", "", trName, f1, black}, // Aux3
    {1004, N_("Auxiliary signal 4"), "", "Aux4   ", "", trName, f1, black}, // Aux4
    {13, N_("ffd1"), "mV", "FFD1  [mV]", "", trName, f1, skyBlue}, // ffd_signal1
    {113, N_("ffd2"), "mV", "FFD2  [mV]", "", trName, f1, lime}, // ffd_signal2
    {10, N_("PH"), "PH", "PH", "", trName, f1, black}, // PH
    {11, N_("Redox potential"), "mV", "Redox", "", trName, f1, black}, // Redox_potential
    {10001, N_("SMP Ec X F1"), "", "", "", trName, f2, black}, // SMP_EcF1
    {10002, N_("SMP Ec Y F2"), "", "", "", trName, f2, black}, // SMP_EcF2
    {10003, N_("SMP Perm X F3"), "", "", "", trName, f2, black}, // SMP_EcF3
    {10004, N_("SMP Perm Y F4"), "", "", "", trName, f2, black}, // SMP_EcF4
    {10005, N_("SMP Perm Ec Const"), "", "", "", trName, f2, black}, // SMP_WgCnst
    {12001, N_("Conductivity"), "", "Conductivity X [S/m]", "", trName, f2, black}, // EC_MRV_EC
    {12002, N_("Temperature"), "", N_("Temp. [°C]"), "", trName | trCaption, f2, black}, // EC_MRV_T
    {11001, N_("Magnetic field X"), "µT", "MagX [µT]", "", trName, f1, black}, // MagX
    {11002, N_("Magnetic field Y"), "µT", "MagY [µT]", "", trName, f1, black}, // MagY
    {11003, N_("Magnetic field Z"), "µT", "MagZ [µT]", "", trName, f1, black}, // MagZ
    {11004, N_("Magnetic field 2 X "), "", "", "", trName, f2, black}, // MagX2
    {11005, N_("Magnetic field 2 Y"), "", "", "", trName, f2, black}, // MagY2
    {11006, N_("Magnetic field 2 Z"), "", "", "", trName, f2, black}, // MagZ2
    {0, "", "", "", "", 0, f2, black}, // MagX_dif
    {0, "", "", "", "", 0, f2, black}, // MagY_dif
    {0, "", "", "", "", 0, f2, black}, // MagZ_Dif
    {0, "", "", "Gradient MagX", "", 0, f2, black}, // MagXGradient
    {0, "", "", "Gradient MagY", "", 0, f2, black}, // MagYGradient
    {0, "", "", "Gradient MagZ", "", 0, f2, black}, // MagZGradient
    {0, "", "", "MagXYZ [µT] ", "", 0, f2, black}, // MagResultant
    {0, "", "", "Gradient MagZ", "", 0, f2, black}, // VertMagGradient
    {0, "", "", "Gradient MagXYZ", "", 0, f2, black}, // TotalMagGradient
    {13001, N_("Natural Gamma Radiation (counts/s)"), "", "Natural Gamma Radiation (counts/s)", "", trName, f2, black}, // Gamma_count
} };
// clang-format on

// An ordinal outside the enumeration reads as "no signal".
const SignalEntry &entry(TSignalIdent id)
{
    // A negative ordinal turns into a very large index and so falls under the same test as one
    // past the end. Both get the NoSignal row: code 0, the name "No signal" and the unit "-".
    const auto index = static_cast<std::size_t>(id);
    constexpr auto none = static_cast<std::size_t>(TSignalIdent::NoSignal);
    // The reference points into a constant table and stays valid for the whole run.
    return signalCatalogue[index < signalCatalogue.size() ? index : none];
}

// Empty texts are kept away from the translation because gettext catalogues store their header
// under the empty message, and a look-up could return that header.
QString text(const char *utf8, bool translate)
{
    const QString s = QString::fromUtf8(utf8);
    return translate && !s.isEmpty() ? _(s) : s;
}

// The source texts; sources without one are absent.
struct SourceName
{
    TSignalSource source;
    const char *name;
};

// Both look-ups search this table by content, so the order of the rows is free. The size is
// written out: a 32nd row without a larger size does not compile, and a size too large leaves rows
// with a null name. The texts use a small "ch" even where the enumerator is written CH9.
constexpr std::array<SourceName, 31> sourceNames {{
    {TSignalSource::ch1, "ch1"},
    {TSignalSource::ch2, "ch2"},
    {TSignalSource::ch3, "ch3"},
    {TSignalSource::ch4, "ch4"},
    {TSignalSource::ch5, "ch5"},
    {TSignalSource::ch6, "ch6"},
    {TSignalSource::ch7, "ch7"},
    {TSignalSource::ch8, "ch8"},
    {TSignalSource::CH9, "ch9"},
    {TSignalSource::CH10, "ch10"},
    {TSignalSource::CH11, "ch11"},
    {TSignalSource::CH12, "ch12"},
    {TSignalSource::CH13, "ch13"},
    {TSignalSource::CH14, "ch14"},
    {TSignalSource::CH15, "ch15"},
    {TSignalSource::CH16, "ch16"},
    {TSignalSource::CH17, "ch17"},
    {TSignalSource::CH18, "ch18"},
    {TSignalSource::CH19, "ch19"},
    {TSignalSource::CH20, "ch20"},
    {TSignalSource::CH21, "ch21"},
    {TSignalSource::CH22, "ch22"},
    {TSignalSource::CH23, "ch23"},
    {TSignalSource::CH24, "ch24"},
    {TSignalSource::CH25, "ch25"},
    {TSignalSource::chNA, "chNA"},
    {TSignalSource::timepos, "timepos"},
    {TSignalSource::ch_conducUp, "ch_conducUp"},
    {TSignalSource::ch_conducLo, "ch_conducLo"},
    {TSignalSource::ch_RelPermUp, "ch_RelPermUp"},
    {TSignalSource::ch_RelPermLo, "ch_RelPermLo"},
}};

// The signal-set text of each TMRVConeSignals, with the pore pressure and without it.
struct ConeTypeText
{
    // Where the setting makes no difference both texts are the same. CFIPT gives "CFIPT" or
    // "CFIT", but P keeps its letter in both, as nothing else would be left.
    const char *withU;
    const char *withoutU;
};

// clang-format off
constexpr std::array<ConeTypeText, MRVConeSignalsCount> coneTypeTexts { {
    {"", ""},           // NoSignals
    {"P", "P"},         // P
    {"C", "C"},         // C
    {"CT", "CT"},       // CT_C
    {"CT", "CT"},       // CT_D
    {"C", "C"},         // M10C
    {"CT", "CT"},       // CT_A
    {"CFT", "CFT"},     // CFT_A
    {"CF", "CF"},       // CF
    {"CFT", "CFT"},     // CFT_D
    {"CFT", "CFT"},     // CFTemp
    {"CFIT", "CFIT"},   // CFIT
    {"CII", "CII"},     // CII
    {"CI", "CI"},       // CI
    {"CFI", "CFI"},     // CFI
    {"CFIP", "CFI"},    // CFIP
    {"CFIPE", "CFIE"},  // CFIPE
    {"CFIPS", "CFIS"},  // CFIPS
    {"CFIPT", "CFIT"},  // CFIPT
    {"CP", "C"},        // CP
    {"CFP", "CF"},      // CFP
    {"FF", "FF"},       // FF
    {"CFIE", "CFIE"},   // CFIE
    {"CFIIP", "CFII"},  // CFIIP
    {"CFII", "CFII"},   // CFII
    {"CFIIT", "CFIIT"}, // CFIIT
    {"CFD", "CFD"},     // CFD
    {"CFIPF", "CFIF"},  // CFIPF
    {"CFIIPT", "CFIIT"}, // CFIIPT
    {"", ""},           // CFII_MAG
    {"", ""},           // CFIIP_MAG
    {"", ""},           // II_MAG
} };
// clang-format on

template<std::size_t N> QStringList translatedList(const std::array<const char *, N> &texts)
{
    // The list keeps the order of the array, so an entry's position equals its array index in
    // every language.
    QStringList list;
    list.reserve(static_cast<qsizetype>(N));
    for (const char *t : texts)
        list.append(_(QString::fromUtf8(t)));
    return list;
}

// Shared by GetRecationForceItems and GetReactionForceText, which keeps list positions and text
// indexes in step: 1 is "Anchoring" in both.
constexpr std::array<const char *, 3> reactionForceTexts {
    N_("Ballast"), N_("Anchoring"), N_("Other, namely:")};

} // namespace

// Turns a type code into the ordinal of the row that holds it: 303 is found in row 8, which is u1.
// An unlisted code such as 999 gives qc, so a caller cannot tell it from a real code 1.
TSignalIdent GetSignalIdent(int SigNumber)
{
    // Without this test the search would stop at the first row with code 0 and return
    // TemperatureSMP.
    if (SigNumber == 0)
        return TSignalIdent::NoSignal;
    for (std::size_t i = 0; i < signalCatalogue.size(); ++i) {
        if (signalCatalogue[i].code == SigNumber)
            return static_cast<TSignalIdent>(i);
    }
    // Files have always read an unknown code as cone resistance.
    return TSignalIdent::qc;
}

// Signals without a code do not survive the way back: Depth_signal gives 0, which GetSignalIdent
// turns into NoSignal.
int GetSignalNumber(TSignalIdent SignalId)
{
    return entry(SignalId).code;
}

// A name does not identify a signal: Temperature and EC_MRV_T share one, and rows such as
// Depth_signal have an empty one.
QString GetSignalName(TSignalIdent SignalId)
{
    const SignalEntry &e = entry(SignalId);
    return text(e.name, e.translated & trName);
}

// The unit is kept apart from the unit written in the caption: Qt_Hydr has an empty unit here
// while its caption reads "Qt Hydr. [kN]". A change of unit therefore concerns both texts.
QString GetSignalEngUnitStr(TSignalIdent SignalId)
{
    return QString::fromUtf8(entry(SignalId).unit);
}

// The suffix is added after the translation, so it stays out of the translated message: i_res
// looks up "Inclination" and then appends " [°]". The temperature captions carry their unit inside
// the translated text instead and have an empty suffix.
QString GetSignalUnitString(TSignalIdent SignalId)
{
    const SignalEntry &e = entry(SignalId);
    return text(e.caption, e.translated & trCaption) + QString::fromUtf8(e.captionSuffix);
}

TFormatId GetFormatID(TSignalIdent SignalId)
{
    return entry(SignalId).format;
}

// The comparison is exact, including case: "ch9" gives CH9, while "CH9" or an empty text gives
// chNA. The result chNA thus stands for the text "chNA" as well as for an unknown one.
TSignalSource GetSignalSource(const QString &ChanStr)
{
    for (const SourceName &s : sourceNames) {
        if (ChanStr == QLatin1String(s.name))
            return s.source;
    }
    return TSignalSource::chNA;
}

// The reverse of GetSignalSource. A source without a row gives an empty text, which
// GetSignalSource would read back as chNA.
QString GetSignalChanName(TSignalSource Chan)
{
    for (const SourceName &s : sourceNames) {
        if (s.source == Chan)
            return QString::fromLatin1(s.name);
    }
    return {};
}

// FSignalIdent must be set before the call; the colour does not follow a later change of the
// identity.
void SetSignalColor(TSignal &ASignal)
{
    ASignal.FColor = entry(ASignal.FSignalIdent).colour;
}

// MainSettings must exist by the time this is called with a type inside the table. The setting is
// read at each call, so the same cone type can change its text: CFIP gives "CFIP" with the setting
// on and "CFI" with it off.
QString GetConeTypeStr(TMRVConeSignals conetype)
{
    const auto index = static_cast<std::size_t>(conetype);
    // Tested before the settings are touched, so a value outside the table gives an empty text
    // without needing them.
    if (index >= coneTypeTexts.size())
        return {};
    const ConeTypeText &t = coneTypeTexts[index];
    return QString::fromLatin1(MainSettings->Use_U_if_pressent ? t.withU : t.withoutU);
}

bool NewCalFileType(const QString &Fname)
{
    // A missing file or a folder is answered here without a warning in the log.
    if (!QFileInfo(Fname).isFile())
        return false;
    try {
        // A missing section or key yields the empty default and so counts as false, the same as an
        // empty ChannelList.
        return !LoadCalibrationFile(Fname)
                    ->ReadString(QStringLiteral("Instrument"), QStringLiteral("ChannelList"), {})
                    .isEmpty();
    } catch (const std::exception &) {
        // Unreadable or too large: not a file of this layout.
        qCWarning(lcRecord).noquote()
            << "Calibration file" << Fname << "not read:" << rtl::CaughtExceptionText();
        // False covers an absent file, an absent list and a failed read; only the failed read
        // leaves a line in the log. An exception not derived from std::exception would pass on to
        // the caller.
        return false;
    }
}

// Positions in this list are not the codes that SetCoorSysStr takes: SPCS stands at position 4
// here and has code 1000 there.
QStringList GetCoorSystemsItems()
{
    return translatedList(std::array<const char *, 9> {
        N_("Geographic Coordinate System"),
        N_("Lambertcoördinatensysteem (België)"),
        N_("NTF Nouvelle Triangulation de la France"),
        N_("RD Rijksdriehoekcoördinatensysteem (Nederland)"),
        N_("SPCS"),
        N_("UTM-3N Universal  Transverse Mercator"),
        N_("UTM-9N Universal  Transverse Mercator"),
        N_("WGS84 World Geodetic System 1984"),
        N_("Other:....."),
    });
}

// The language names are themselves translated, so they are no stable key; the position is. The
// array size must match the number of names: a smaller one does not compile, a larger one adds
// blank entries at the end.
QStringList GetLanguagesItems()
{
    return translatedList(std::array<const char *, 10> {N_("Nederlands"), N_("English"),
        N_("Français"), N_("Deutsch"), N_("Italiano"), N_("Espagnol"), N_("Português"),
        N_("Polski"), N_("Turkish"), N_("Chinese")});
}

// The entry for a free description stands last, at position 5; a type added after it would change
// which position is the last.
QStringList GetTypeOfRigItems()
{
    return translatedList(
        std::array<const char *, 6> {N_("Crawler-based"), N_("Free standing"), N_("Trailer-based"),
            N_("Truck-based"), N_("Based on truck with additional tracks"), N_("Other, namely:")});
}

QStringList GetRecationForceItems()
{
    return translatedList(reactionForceTexts);
}

QString GetReactionForceText(int Index)
{
    // The test is done on the signed value before the cast. An index of -1, which Qt's combo boxes
    // give when nothing is selected, yields an empty text.
    if (Index < 0 || Index >= static_cast<int>(reactionForceTexts.size()))
        return {};
    return _(QString::fromUtf8(reactionForceTexts[static_cast<std::size_t>(Index)]));
}

// The texts rely on the order of the enumeration: ordinal 0 is "class 1 plus", so ordinals 1 to 7
// match the class numbers, and 3 gives "class 3".
QString GetAppClassStr(TApplicationclass Application_class)
{
    static constexpr std::array<const char *, 8> classTexts {N_("class 1 plus"), N_("class 1"),
        N_("class 2"), N_("class 3"), N_("class 4"), N_("class 5"), N_("class 6"), N_("class 7")};
    // Values beyond the table, including negative ones after the cast, give an empty text.
    const auto index = static_cast<std::size_t>(Application_class);
    return index < classTexts.size() ? _(QString::fromUtf8(classTexts[index])) : QString();
}
