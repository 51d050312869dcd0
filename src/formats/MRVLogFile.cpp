/*
 * Builds the text of a sounding's log, an ini-style file of sections and keys, and hands it on to
 * be written. The header is composed in an ini object in memory, from the sounding, the global
 * settings and the calibration in use, and turned into lines in one go. While the sounding runs,
 * depth steps and dissipation samples follow as small groups of lines that name their own section,
 * all passed to WriteStepLines with the same writer. The header is made twice: before the start
 * with "N.A." for what is not yet known, and at the end with the real values. That "N.A." is also
 * what tells a later reader that a log was never finished.
 */
#include "formats/MRVLogFile.h"

#include "formats/GefRoutines.h"
#include "formats/MervoLogImage.h"
#include "formats/ResultFileTexts.h"
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileWrites.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StepAppend.h"
#include "record/AppStrings.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/CalibrationTotals.h"
#include "record/CptStepWriters.h"
#include "record/MainAppFields.h"
#include "record/MySysUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <array>
#include <utility>
#include <vector>

// One shared set of text functions, created on the first call and handed out by reference, so
// whoever fills it changes the texts of later logs. A function left unset gives an empty text, see
// zeroText.
TMervoZeroTexts &MervoZeroTexts()
{
    static TMervoZeroTexts texts;
    return texts;
}

namespace {

using I = TSignalIdent;
using Src = TSignalSource;

// Section and key names are file content and stay untranslated. "N.A." is compared literally in
// MervoLogLacksItsEnd, so changing it would make older unfinished logs look finished.
const QString TestInfo = QStringLiteral("Test info");
const QString General = QStringLiteral("General");
const QString Project = QStringLiteral("Project");
const QString Data = QStringLiteral("Data");
const QString Samples = QStringLiteral("Samples");
const QString NotAvailable = QStringLiteral("N.A.");
// "N.A." from the start of recording until the end's header gives the time.
const QString EndOfTestTime = QStringLiteral("End_of_Test_Time");

// The answer is translated when it is written, so its language in the log follows the program's
// language at that moment.
QString yesNo(bool Value)
{
    return Value ? _("Yes") : _("No");
}

QString number(double Value, int Decimals)
{
    return MyFloatToStrF(Value, Decimals);
}

// "ch1" .. "ch8" for the logger channels, empty for any other source.
QString channelKey(Src Source)
{
    // Counts from ch1, so the enumerators ch1 to ch8 must stay consecutive: the source two places
    // after ch1 gives 3 and "ch3". A source before ch1 or after ch8 falls outside 1 to 8 and gives
    // the empty text.
    const int channel = static_cast<int>(Source) - static_cast<int>(Src::ch1) + 1;
    return channel >= 1 && channel <= 8 ? QStringLiteral("ch%1").arg(channel) : QString();
}

// Does no range check of its own. The number means a channel only for a source to which channelKey
// gives a non-empty key, which storedChannels tests first.
int channelNumber(Src Source)
{
    return static_cast<int>(Source) - static_cast<int>(Src::ch1) + 1;
}

// The end zeros are not known: recording starts from the zero reading, or the push was broken
// off before its end zero reading.
bool endZerosUnknown(const TCpt &ACpt)
{
    // Both the end zeros and the drift ask this one question, so the two parts of the log agree on
    // when to say "N.A.".
    return MainRunState->SoundingStates == TSoundingStates::sdZeroCal || ACpt.FEndZerosMissing;
}

// The stored signals on the logger channels, with their channel number.
std::vector<std::pair<const TSignal *, int>> storedChannels(const TCpt &ACpt)
{
    // The pointers are borrowed from the sounding's signal list and hold only as long as its
    // signals do. The order of the list is kept; when two signals share a channel, the later one
    // overwrites the key of the earlier.
    std::vector<std::pair<const TSignal *, int>> result;
    for (const TSignalPtr &signal : ACpt.FSignalList)
        if (signal && signal->FStore && !channelKey(signal->FSignalSource).isEmpty())
            result.emplace_back(signal.get(), channelNumber(signal->FSignalSource));
    return result;
}

QString kiloPascal(double Value)
{
    // The factor turns megapascals into kilopascals: 0.05 becomes "50.00 kPa".
    return number(Value * 1000, 2) + QStringLiteral(" kPa");
}

QString zeroText(const TMervoZeroTexts::TText &Text, const TSignal &ASignal, double Millivolts)
{
    // The invariant format settings are passed along so that the numbers inside the text need not
    // depend on the computer's regional settings.
    return Text ? Text(ASignal, Millivolts, rtl::InvariantFormatSettings()) : QString();
}

// The engineering text of a zero reading: pressures for channels 1 to 3, the inclination texts
// for 4 and 5.
QString zeroEU(const TSignal &ASignal, int Channel, double Millivolts,
    const TMervoZeroTexts::TText &Inclination)
{
    // Channels 1 to 3 are converted through the signal's calibration. Anything above goes to the
    // inclination text, so callers must keep channels 6 to 8 away; both do so with their test for
    // channel 5 or lower.
    if (Channel <= 3)
        return kiloPascal(GetDifZeroToCalVal(&ASignal, Millivolts));
    return zeroText(Inclination, ASignal, Millivolts);
}

QString unitTypeText(const TCpt &ACpt)
{
    const QString text = GetUnit_TypeStr(ACpt.F_Unit_type);
    if (ACpt.F_Unit_type != TUnit_type::ut_OtherTypeOfRig)
        return text;
    // For the "other" type the operator's own description follows the general text, closed by ";
    // ". The other types get no such ending.
    return text + QLatin1Char(' ') + ACpt.f_OtherTypeOfRig + QStringLiteral("; ");
}

QString backfillingText(const TCpt &ACpt)
{
    // The answers go into the log in English whatever the program's language, unlike those of
    // yesNo. Only the "other" answer carries the operator's free text, directly behind the colon.
    switch (ACpt.f_BackfillingType) {
    case TFillingHole::fh_Hole_not_filled:
        return QStringLiteral("Hole was not filled");
    case TFillingHole::fh_Original_soil:
        return QStringLiteral("Original soil");
    case TFillingHole::fh_Coarse_sand:
        return QStringLiteral("Coarse sand");
    case TFillingHole::fh_Grout:
        return QStringLiteral("Grout");
    case TFillingHole::fh_Other_namely:
        return QStringLiteral("Other, namely:") + ACpt.f_BackfillingText;
    }
    // Reached by a value that none of the cases names; the key is then written with an empty text.
    return QString();
}

QString predrillingText(const TCpt &ACpt)
{
    // Works like backfillingText. The spelling "Other_namely:" with its underscore is file content
    // and differs from the one used there.
    switch (ACpt.f_PredrillingType) {
    case TPredrilling::pt_No_pilot_hole:
        return QStringLiteral("No pilot hole");
    case TPredrilling::pt_Predrilling:
        return QStringLiteral("Predrilling");
    case TPredrilling::pt_Core_drilling:
        return QStringLiteral("Core drilling");
    case TPredrilling::pt_Trenching:
        return QStringLiteral("Trenching");
    case TPredrilling::pt_Other_namely:
        return QStringLiteral("Other_namely:") + ACpt.f_PredrillingText;
    }
    return QString();
}

bool mechanicalTest(const TCpt &ACpt)
{
    // These cone types make the header report test type "TM3" and application class 7 in place of
    // what was entered for the sounding.
    const TConeType type = ACpt.F_ConeInformation.F_ConeType;
    return type == TConeType::ctMechanical || type == TConeType::ctDiscDouble ||
        type == TConeType::ctDiscDoubleAuto || type == TConeType::ctDiscTriple;
}

void writeLines(rtl::TCustomIniFile &I, const QString &Key, const QStringList &Lines)
{
    // Without lines not even the count is written, so a missing count key means there is no text.
    if (Lines.isEmpty())
        return;
    // Numbering starts at 1: two lines under "Remarks Beforehand" give "Remarks Beforehand line
    // count" with 2, then "Remarks Beforehand line1" and "Remarks Beforehand line2".
    I.WriteInteger(TestInfo, Key + QStringLiteral(" line count"), static_cast<int>(Lines.size()));
    for (int i = 0; i < Lines.size(); ++i)
        I.WriteString(TestInfo, Key + QStringLiteral(" line") + QString::number(i + 1), Lines[i]);
}

QString formatKey(const TCpt &ACpt)
{
    // Names the columns of the data lines. The leading semicolon leaves the first column, the
    // fixed text "CPT data", without a name. Stored signals follow in list order, the same order
    // in which MervoDataLine writes their values, so the two loops must be changed together. Units
    // "MPa" and "kPa" give ";Length [m];MPa;kPa;raw data from digitizer".
    QString format = QStringLiteral(";Length [m];");
    for (const TSignalPtr &signal : ACpt.FSignalList)
        if (signal && signal->FStore)
            format += signal->FSignalUnitStr + QLatin1Char(';');
    return format + QStringLiteral("raw data from digitizer");
}

QString logName(const TCpt &ACpt)
{
    // Header, depth steps and dissipation lines all take their path from here, which keeps them in
    // one file. A change of FFileName during a sounding would send the later lines elsewhere.
    return TCpt::GetMERVOName(ACpt.FFileName);
}

} // namespace

namespace formats {

QString GetStopCriteriaString(int Index)
{
    // N_ only marks the texts for translation; the lookup happens on return, so the table can be
    // constant and still follow the language. The position in the table is the criterion's index,
    // so new texts belong at the end.
    static constexpr std::array<const char *, 9> texts {N_("End depth reached"),
        N_("Max. penetration force"), N_("Cone value"), N_("Max. Local sleeve friction value"),
        N_("Max. PPT value"), N_("Max. inclination value"), N_("Obstacle"),
        N_("Danger of buckling"), N_("Malfunction")};
    const bool known = Index >= 0 && Index < int(texts.size());
    // An index outside 0 to 8, such as -1 or 9, falls back to the first text, "End depth reached".
    return _(texts[known ? std::size_t(Index) : 0]);
}

// True when the key for the end time is absent or still holds "N.A.", false when it holds anything
// else. Section and key are compared without regard to case, the value exactly.
bool MervoLogLacksItsEnd(const QString &Path)
{
    const QString testInfo = QLatin1Char('[') + TestInfo + QLatin1Char(']');
    bool inTestInfo = false;
    QString endOfTest;
    const auto endOfTestFound = [&](const QString &Line) {
        // A line opening a section switches the search on or off, so a key of the same name in
        // another section is not taken for this one.
        if (Line.startsWith(QLatin1Char('['))) {
            inTestInfo = Line.trimmed().compare(testInfo, Qt::CaseInsensitive) == 0;
            return false;
        }
        const qsizetype equals = Line.indexOf(QLatin1Char('='));
        if (!inTestInfo || equals < 0 ||
            Line.left(equals).trimmed().compare(EndOfTestTime, Qt::CaseInsensitive) != 0)
            return false;
        // Kept outside the lambda because the caller of the search needs the value, not just the
        // fact that the line was found. Returning true reports the match.
        endOfTest = Line.mid(equals + 1).trimmed();
        return true;
    };
    try {
        // The order matters: the search on the left fills endOfTest before the right side compares
        // it.
        return !rtl::FindAnsiLine(Path, endOfTestFound) || endOfTest == NotAvailable;
    } catch (const rtl::EInOutError &) {
        // A file that cannot be read is not reported as unfinished, since nothing is known about
        // its content.
        return false;
    }
}

QString GetMVOAppClassStr(TApplicationclass Application_class)
{
    if (Application_class == TApplicationclass::Application_class_1_plus)
        return _("1 plus");
    // The enumerator's own number becomes the text in the log, so renumbering the enumeration
    // would change the classes written.
    return QString::number(static_cast<int>(Application_class));
}

// Fills the descriptive keys of the header. With BeforeStart set, the time at depth, the end time,
// the observations and the stop criterion become "N.A."; the rest is written the same way both
// times, so the second call replaces the first call's values key by key.
void WriteCPT_MERVO_LOGFile_headerKeys(const TCpt &ACpt, bool BeforeStart, rtl::TCustomIniFile &I)
{
    // Some values, among them the filter position, the antenna geometry and the anchoring, come
    // from the global settings and not from the sounding. The header shows them as they stand when
    // it is written.
    const TMainSettings &s = *MainSettings;
    I.WriteString(General, QStringLiteral("CPT_Unit_name"), ACpt.F_CPT_Unit_name);
    I.WriteString(General, QStringLiteral("Unit_type"), unitTypeText(ACpt));
    I.WriteString(General, QStringLiteral("Company executing the test"), ACpt.F_Company_executing);
    I.WriteString(General, QStringLiteral("Reaction force"),
        GetReactionForceText(ACpt.f_reaction_force_itemindex));
    I.WriteString(General, QStringLiteral("Reaction force other"), ACpt.f_reaction_force_other);
    I.WriteString(TestInfo, QStringLiteral("Operator"), ACpt.F_Operator);
    I.WriteString(Project, QStringLiteral("Project_name"), ACpt.FProjectName);
    I.WriteString(Project, QStringLiteral("Project_number"), ACpt.F_JobNumber);
    I.WriteInteger(TestInfo, QStringLiteral("Capacity of the test"), ACpt.f_CapacityTest);
    I.WriteInteger(General, QStringLiteral("Capacity of the rig"), ACpt.f_CapacityOfTheRig);
    I.WriteString(TestInfo, QStringLiteral("Test_number"), ACpt.F_SoundingNr);
    I.WriteString(TestInfo, QStringLiteral("Client_Test_Number"), ACpt.f_CPTNumberClient);
    I.WriteString(TestInfo, QStringLiteral("Client"), ACpt.F_ClientName);
    I.WriteString(TestInfo, QStringLiteral("Client_representative"), ACpt.F_Client_representative);
    I.WriteString(TestInfo, QStringLiteral("Start_depth_relative_to_ground_surface"),
        ACpt.F_Start_depth_relative_to_ground_surface);
    I.WriteString(TestInfo, QStringLiteral("Saturation_fluid"),
        ACpt.F_Saturation_fluit + QLatin1Char(' ') +
            (s.Saturation_fluid == TSaturation_fluid::Sf_Other ? s.OtherSaturation_fluidStr
                                                               : QString()));
    I.WriteString(TestInfo, QStringLiteral("Position of pore pressure filter"),
        GetPositionPPfilterStr(s.PositionPPfilter));
    I.WriteString(TestInfo, QStringLiteral("Location"), ACpt.F_Location);
    I.WriteString(TestInfo, QStringLiteral("Date"), ResultFileDate(ACpt.F_StartDate));
    I.WriteString(TestInfo, QStringLiteral("Start_time"), ResultFileTime(ACpt.F_StartTime));
    I.WriteString(TestInfo, QStringLiteral("Time_at_penetration_depth"),
        BeforeStart ? NotAvailable : ResultFileTime(ACpt.F_EndDepthTimeData));
    // This key decides whether the log counts as finished: MervoLogLacksItsEnd looks for it and
    // takes "N.A." as not ended.
    I.WriteString(
        TestInfo, EndOfTestTime, BeforeStart ? NotAvailable : ResultFileTime(ACpt.F_EndOfTestTime));
    // Decides on both the predrilling depth and, further down, the method of back filling. Without
    // predrilling these keys are left out, while the predrilling type itself is still written.
    const bool predrilled = ACpt.f_PredrillingType != TPredrilling::pt_No_pilot_hole;
    if (predrilled)
        I.WriteString(TestInfo, QStringLiteral("Depth of predrilling or trenching depth"),
            number(ACpt.F_PreDrill, 2));
    const QString water = QStringLiteral("Depth to the groundwater table");
    I.WriteString(TestInfo, water,
        ACpt.FNoWaterFound ? _("No water found") : CheckSeperatorForDot(ACpt.FWaterLevel));
    // Written to the same key on purpose of order: a collapsed hole replaces the water level or
    // "No water found" set just before, so this must stay behind it.
    if (ACpt.FCPT_hole_collapsed)
        I.WriteString(TestInfo, water, _("CPT hole collapsed"));
    I.WriteString(TestInfo, QStringLiteral("Ground_level"), number(ACpt.F_GroundLevel, 2));
    if (ACpt.F_UseXYCoor) {
        // These distances and angles are written with the invariant settings, so the decimal sign
        // does not vary with the computer.
        const rtl::TFormatSettings &dot = rtl::InvariantFormatSettings();
        I.WriteFloat(
            TestInfo, QStringLiteral("DistanceTowerGPSAnntena"), s.DistanceTowerGPSAntenna, dot);
        I.WriteFloat(TestInfo, QStringLiteral("AngleBetweenGPS_antennas_and_tower_position"),
            s.AngleBetweenGPS, dot);
        I.WriteString(TestInfo, QStringLiteral("GPS_GGA_str"), ACpt.F_GPS_GGA_str);
        I.WriteString(TestInfo, QStringLiteral("GPS_HDT_str"), ACpt.F_GPS_HDT_str);
        I.WriteString(TestInfo, QStringLiteral("Coor_N_S_master_GPS_antenna"),
            ACpt.F_NortSouthStr + ACpt.F_Coor_N_S_master_GPS_antenna);
        I.WriteString(TestInfo, QStringLiteral("Coor_E_W_master_GPS_antenna"),
            ACpt.F_EastWestStr + ACpt.F_Coor_E_W_master_GPS_antenna);
        // With entry 1 of the coordinate list the direction text goes in front of the coordinate:
        // "N" and "52.1" give "N52.1". For other entries the coordinate stands alone. The master
        // antenna's coordinates above carry the direction in either case.
        const bool hemispheres = s.XYIDNumber == 1;
        I.WriteString(TestInfo, QStringLiteral("Coor_N_S"),
            (hemispheres ? ACpt.F_NortSouthStr : QString()) + ACpt.F_Coor_N_S);
        I.WriteString(TestInfo, QStringLiteral("Coor_E_W"),
            (hemispheres ? ACpt.F_EastWestStr : QString()) + ACpt.F_Coor_E_W);
        I.WriteString(TestInfo, QStringLiteral("Coor_system"), ACpt.F_Coor_system);
        // The list's own entry ("Other"), as the GEF file tells it.
        if (s.XYIDNumber == 0)
            I.WriteString(TestInfo, QStringLiteral("Own_coor"), ACpt.F_Own_coor);
        I.WriteString(TestInfo, QStringLiteral("LocalGrid_X_Offset"), ACpt.F_LocalGrid_X_Offset);
        I.WriteString(TestInfo, QStringLiteral("LocalGrid_Y_Offset"), ACpt.F_LocalGrid_Y_Offset);
        I.WriteString(TestInfo, QStringLiteral("User_X_coordinate"), ACpt.F_User_X_coordinate);
        I.WriteString(TestInfo, QStringLiteral("User_Y_coordinate"), ACpt.F_User_Y_coordinate);
    }
    I.WriteString(TestInfo, QStringLiteral("Ref_Level"), ACpt.F_Ref_level);
    // Entry 0 means a reference level in the operator's own words, which then gets a key of its
    // own.
    if (s.ZIDNumber == 0)
        I.WriteString(TestInfo, QStringLiteral("Own_ref_level"), ACpt.F_Own_ref_level);
    I.WriteString(Project, QStringLiteral("Standard"), ACpt.F_Standard);
    if (!ACpt.F_Deviations_from_standard.isEmpty())
        I.WriteString(Project, QStringLiteral("Particulars or deviations from the standard"),
            ACpt.F_Deviations_from_standard);
    const bool mechanical = mechanicalTest(ACpt);
    I.WriteString(TestInfo, QStringLiteral("Test type"),
        mechanical ? QStringLiteral("TM3") : ACpt.F_Test_type);
    I.WriteString(TestInfo, QStringLiteral("Application class"),
        GetMVOAppClassStr(
            mechanical ? TApplicationclass::Application_class_7 : ACpt.F_Application_class));
    I.WriteString(General, QStringLiteral("Software_version"), QStringLiteral("Sondara V0.86"));
    // Before the start the after-test form still holds the previous sounding's answers.
    I.WriteString(TestInfo, QStringLiteral("Observations done in the test"),
        BeforeStart ? NotAvailable : ACpt.FRemarkEnd);
    I.WriteString(TestInfo, QStringLiteral("Stop_criteria"),
        BeforeStart ? NotAvailable : AfterTestStopCriterionText(ACpt));
    I.WriteInteger(TestInfo, QStringLiteral("Capacity of the test"), ACpt.f_CapacityTest);
    I.WriteString(
        TestInfo, QStringLiteral("Friction reducer used"), yesNo(ACpt.f_FrictionReducerUsed));
    writeLines(I, QStringLiteral("Description of CPT test"), ACpt.f_DescriptionCPT);
    writeLines(I, QStringLiteral("Remarks Beforehand"), ACpt.f_RemarksBeforehand);
    if (predrilled)
        I.WriteString(
            TestInfo, QStringLiteral("Method of back filling the hole"), backfillingText(ACpt));
    I.WriteString(TestInfo, QStringLiteral("Predrilling or trenching type"), predrillingText(ACpt));
    I.WriteString(TestInfo, QStringLiteral("Casing used"), yesNo(ACpt.FCasingUsed));
    if (ACpt.FCasingUsed)
        I.WriteString(TestInfo, QStringLiteral("Casing length"), number(ACpt.FCasingLength, 2));
    I.WriteString(TestInfo, QStringLiteral("Does the cone comply as to dimensions and seals"),
        yesNo(ACpt.FDoes_the_cone_comply_to_dimensions_and_seals));
    I.WriteString(TestInfo, QStringLiteral("Anchoring used"), yesNo(s.AnchoringUsed));
}

// Writes the zero readings taken before the push, per logger channel. Offshore they go to deck and
// seabed sections in millivolts alone; otherwise channels 1 to 5 also get an engineering text, and
// channels 6 to 8 just the millivolts.
void WriteZeroStartCPT_LOGFileInOpenIni(const TCpt &ACpt, rtl::TCustomIniFile &I)
{
    for (const auto &[signal, channel] : storedChannels(ACpt)) {
        const QString key = channelKey(signal->FSignalSource);
        if (MainSettings->OffshoreMode) {
            I.WriteString(QStringLiteral("Zero_values_Deck_Start_mV"), key,
                number(signal->FZeroValue1Start_mv, 2));
            I.WriteString(QStringLiteral("Zero_values_Seabed_Start_mV"), key,
                number(signal->FZeroValue1StartSeabed_mv, 2));
            I.WriteString(QStringLiteral("Zero_values_Seabed_End_mV"), key,
                number(signal->FZeroValue1EndSeabed_mv, 2));
            continue;
        }
        if (channel <= 5)
            I.WriteString(QStringLiteral("Zeroshifts_before_penetration_EU"), key,
                zeroEU(*signal, channel, signal->FZeroValue1Start_mv, MervoZeroTexts().BeforeTest));
        I.WriteString(QStringLiteral("Zeroshifts_before_penetration_mV"), key,
            number(signal->FZeroValue1Start_mv, 2));
    }
}

// Counterpart of the start zeros, using the AfterTest texts. When the end zeros are unknown it
// writes "N.A." so that the stored numbers are not mistaken for readings.
void WriteZeroEndCPT_LOGFileInOpenIni(const TCpt &ACpt, rtl::TCustomIniFile &I)
{
    const bool zeroCal = endZerosUnknown(ACpt);
    const QString eu = QStringLiteral("Zeroshifts_after_penetration_EU");
    const QString mv = QStringLiteral("Zeroshifts_after_penetration_mV");
    for (const auto &[signal, channel] : storedChannels(ACpt)) {
        const QString key = channelKey(signal->FSignalSource);
        if (MainSettings->OffshoreMode) {
            I.WriteString(QStringLiteral("Zero_values_Deck_End_mV"), key,
                zeroCal ? NotAvailable : number(signal->FZeroValue1End_mv, 2));
            if (!zeroCal)
                I.WriteString(QStringLiteral("Zero_values_Seabed_End_mV"), key,
                    number(signal->FZeroValue1EndSeabed_mv, 2));
            continue;
        }
        if (zeroCal) {
            I.WriteString(mv, key, NotAvailable);
            // For unknown end zeros only the pressure channels get an engineering entry; channels
            // 4 and 5 have just the "N.A." in millivolts.
            if (channel <= 3)
                I.WriteString(eu, key, NotAvailable);
            continue;
        }
        if (channel <= 5)
            I.WriteString(eu, key,
                zeroEU(*signal, channel, signal->FZeroValue1End_mv, MervoZeroTexts().AfterTest));
        I.WriteString(mv, key, number(signal->FZeroValue1End_mv, 2));
    }
}

// Writes the change of each stored signal's zero over the test. Unlike the two methods above it
// picks the key by what the signal measures, not by its logger channel, and makes no difference
// for offshore work.
void WriteZeroDriftDuringCPT_LOGFileInOpenIni(const TCpt &ACpt, rtl::TCustomIniFile &I)
{
    const bool zeroCal = endZerosUnknown(ACpt);
    const QString eu = QStringLiteral("Zeroshifts_drift_during_test_EU");
    const QString mv = QStringLiteral("Zeroshifts_drift_during_test_mV");
    for (const TSignalPtr &signal : ACpt.FSignalList) {
        if (!signal || !signal->FStore)
            continue;
        // End minus start, computed in double: 1.20 mV before and 1.35 mV after give a drift of
        // 0.15, and a falling zero gives a negative one.
        const double drift =
            static_cast<double>(signal->FZeroValue1End_mv) - signal->FZeroValue1Start_mv;
        QString key;
        QString euText;
        // Quantities that share a case share a key, so if two of them are stored, the one later in
        // the list remains. Signals of other kinds have no drift entry.
        switch (signal->FSignalIdent) {
        case I::qc:
        case I::qc_a:
            key = QStringLiteral("ch1");
            break;
        case I::fs_a:
        case I::fs:
        case I::fs_SubCone:
            key = QStringLiteral("ch2");
            break;
        case I::u1:
        case I::u2:
        case I::u3:
            key = QStringLiteral("ch3");
            break;
        case I::i_res:
        case I::i_x:
            key = QStringLiteral("ch4");
            break;
        case I::i_y:
            key = QStringLiteral("ch5");
            break;
        case I::Temperature:
            key = QStringLiteral("ch6");
            break;
        default:
            continue;
        }
        // Temperature gets its drift in millivolts only. The other five keys get an engineering
        // text too: inclination through the DriftDuringTest text, the rest as pressure.
        if (key != QLatin1String("ch6")) {
            const bool inclination = key == QLatin1String("ch4") || key == QLatin1String("ch5");
            euText = inclination ? zeroText(MervoZeroTexts().DriftDuringTest, *signal, drift)
                                 : kiloPascal(GetDriftDuringTestVal(signal.get(), drift));
            I.WriteString(eu, key, zeroCal ? NotAvailable : euText);
        }
        I.WriteString(mv, key, zeroCal ? NotAvailable : number(drift, 2));
    }
}

void InsertSectionLineBreaks(QStringList &Lines)
{
    // Runs from the end so that an insertion does not shift lines still to be visited. The first
    // line gets no blank above it: "[A]", "x=1", "[B]" becomes "[A]", "x=1", "", "[B]". Existing
    // blanks are not looked for, so a second run adds another.
    for (qsizetype i = Lines.size() - 1; i >= 1; --i)
        if (Lines[i].startsWith(QLatin1Char('[')))
            Lines.insert(i, QString());
}

// The same for a file on disk: it is read whole, changed in memory and written back to the same
// path.
void InsertSectionLineBreaks(const QString &IniFile)
{
    QStringList lines = rtl::ReadAnsiLines(IniFile);
    InsertSectionLineBreaks(lines);
    rtl::WriteAnsiFile(IniFile, lines);
}

// Puts the complete header into an ini object the caller owns and does not save it. Without a
// calibration device at hand the calibration part is simply left out.
void WriteCPT_MERVO_LOGFile_headerInOpenIni(
    const TCpt &ACpt, bool BeforeStart, rtl::TCustomIniFile &I)
{
    WriteCPT_MERVO_LOGFile_headerKeys(ACpt, BeforeStart, I);
    // A stored log carries the calibration it was measured with.
    if (const TCalDevice *device = MainRunState->ACalDevice.get())
        WriteCalibrationFileFromListInOpenInifile(*device, I);
    WriteTotalMetersInFile(ACpt, I);
    WriteZeroStartCPT_LOGFileInOpenIni(ACpt, I);
    WriteZeroEndCPT_LOGFileInOpenIni(ACpt, I);
    WriteZeroDriftDuringCPT_LOGFileInOpenIni(ACpt, I);
    I.WriteString(Data, QStringLiteral("Format"), formatKey(ACpt));
    // The count starts at 0 and is raised by the data lines. At the end it is not written here,
    // because a 0 would replace the number of samples in the ini.
    if (BeforeStart)
        I.WriteString(Data, Samples, QStringLiteral("0"));
}

// Before the start the lines are handed to BeginStepFile together with the writer that the later
// steps use; at the end they are written to the path directly.
void WriteCPT_MERVO_LOGFile_header(TCpt &ACpt, bool BeforeStart)
{
    const QString path = logName(ACpt);
    rtl::TMemIniFile ini(path);
    WriteCPT_MERVO_LOGFile_headerInOpenIni(ACpt, BeforeStart, ini);
    QStringList lines;
    ini.GetStrings(lines);
    InsertSectionLineBreaks(lines);
    if (BeforeStart) {
        // The log begins with it; on a full disk the header waits, and the steps behind it.
        BeginStepFile(ACpt, path, lines, &WriteMervoLogLines);
        return;
    }
    // The file is replaced here without going through WriteMervoLogLines, so the image is dropped
    // first and cannot outlive the content it was made from.
    ForgetMervoLogImage();
    rtl::WriteAnsiFile(path, lines);
}

// Makes the text and number of the newest sample without writing anything. A length of 1.25 and
// one stored value of 12.5 give "CPT data;1.250;12.5000; " followed by DATALine. The depth column
// appears only with an inclinometer.
TMervoDataLine MervoDataLine(const TCpt &ACpt, const QString &DATALine, double Length, double Depth)
{
    TMervoDataLine line;
    line.Text = QStringLiteral("CPT data;") + number(Length, 3) + QLatin1Char(';');
    if (ACpt.f_Inlinometer)
        line.Text += number(Depth, 3) + QLatin1Char(';');
    for (const TSignalPtr &signal : ACpt.FSignalList) {
        if (!signal || !signal->FStore)
            continue;
        // The sample number is the length of the longest value list, so a signal that lags behind
        // does not lower it. It stays at its initial value when nothing is stored.
        line.Number = std::max(line.Number, static_cast<int>(signal->FValueList.size()));
        // A signal without values still writes a 0, which keeps the columns behind it in place.
        double value = signal->FValueList.empty() ? 0 : signal->FValueList.back().Value;
        int decimals = 4;
        switch (signal->FSignalIdent) {
        case I::EC_MRV_EC:
            decimals = 7;
            break;
        case I::MagX:
        case I::MagY:
        case I::MagZ:
        case I::MagX2:
        case I::MagY2:
        case I::MagZ2:
            // The magnetometer values are written a thousand times larger, so 0.0482 appears as
            // "48.2000" and keeps more digits within four decimals.
            value *= 1000;
            break;
        default:
            break;
        }
        line.Text += number(value, decimals) + QStringLiteral("; ");
    }
    line.Text += DATALine;
    return line;
}

// To be called after the step's values are in the signal lists, since number and values are read
// from their ends.
void WriteCPT_MERVO_LOGFile_dataline(
    TCpt &ACpt, const QString &DATALine, double Length, double Depth)
{
    const TMervoDataLine line = MervoDataLine(ACpt, DATALine, Length, Depth);
    // From here on this name hides the number() helper of the file.
    const QString number = QString::number(line.Number);
    // The group repeats its section line, so it can be understood wherever it lands in the file.
    // Sample 12 gives "[Data]", "Samples=12" and "C12=" with the text.
    WriteStepLines(ACpt, logName(ACpt),
        {QLatin1Char('[') + Data + QLatin1Char(']'), Samples + QLatin1Char('=') + number,
            QLatin1Char('C') + number + QLatin1Char('=') + line.Text},
        &WriteMervoLogLines);
}

// Opens the section of a dissipation test. The test must already be in FPPDList, because its
// number is the size of that list; with an empty list nothing is written.
void WritePPDT_header(TCpt &ACpt, double Length)
{
    if (ACpt.FPPDList.empty())
        return;
    const QString count = QString::number(ACpt.FPPDList.size());
    // Read once, so that date and time belong to the same instant even around midnight.
    const rtl::TDateTime now = rtl::Now();
    // The third test gives "Count=3" under "[PPDT]" and then its own section "[PPDT3]". Length
    // arrives in centimetres here and is written in metres: 1250 becomes "12.50".
    WriteStepLines(ACpt, logName(ACpt),
        {QStringLiteral("[PPDT]"), QStringLiteral("Count=") + count,
            QStringLiteral("[PPDT") + count + QLatin1Char(']'),
            QStringLiteral("Date=") + ResultFileDate(now),
            QStringLiteral("Start_time=") + ResultFileTime(now),
            QStringLiteral("Length=") + number(Length / 100, 2)},
        &WriteMervoLogLines);
}

// Logs the current sample of the latest dissipation test. The two unnamed numbers are accepted but
// not used.
void WritePPDT_Data_log(TCpt &ACpt, double, double)
{
    if (ACpt.FPPDList.empty())
        return;
    const TPPDTest &test = *ACpt.FPPDList.back();
    const TDispValue &sample = test.FCurrentPPDRec;
    // The sample's number is the size of the test's list, so the sample has to be added there
    // before this call.
    const QString k = QString::number(test.FPPDVarsList.size());
    const QString s = QLatin1Char('S') + k;
    // The duration is divided by 1000 and rounded to whole seconds: 12600 gives 13.
    const auto seconds = rtl::Round(test.GetPPDDurationSec(sample.F_TickCount) / 1000.0);
    // The section name matches the one opened by WritePPDT_header as long as no further test has
    // been added. For the fifth sample the keys are "S5U", "S5qc", "S5fs" and "S5T", with
    // "Samples=5" ahead of them.
    WriteStepLines(ACpt, logName(ACpt),
        {QStringLiteral("[PPDT") + QString::number(ACpt.FPPDList.size()) + QLatin1Char(']'),
            Samples + QLatin1Char('=') + k, s + QStringLiteral("U=") + number(sample.F_Value, 3),
            s + QStringLiteral("qc=") + number(sample.F_QcValue, 3),
            s + QStringLiteral("fs=") + number(sample.F_fsValue, 3),
            s + QStringLiteral("T=") + QString::number(seconds)},
        &WriteMervoLogLines);
}

} // namespace formats
