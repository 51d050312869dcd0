/*
 * Maps reference-level codes, coordinate codes and enumeration values to the texts shown for them.
 * The level and coordinate texts live in global variables: InitCptStrings fills them, and
 * SetRefLevStr and SetCoorSysStr copy from them, so these two give empty texts until it has run.
 * After a change of language InitCptStrings has to run again, while the filter, fluid and state
 * texts are looked up at the moment of the call. State texts come in two layers:
 * GetStateDescription has sentences for some end steps and falls back on SoundingStateName for the
 * rest.
 */
#include "record/AppStrings.h"

#include "platform/gettext/gnugettext.h"

#include <array>

// InitCptStrings leaves this group alone; the variables stay empty until other code assigns them.
QString PreDrillPositiveStr;
QString GroundLevelValueStr;
QString ConefileNameStr;
QString FileAlreadyExistsStr;
QString WarningStr;
QString ConeFileNamePath;
QString ModuleFileNamePath;
QString TestNumberStr;
QString ProjectNumberStr;

QString RefLevOwnreferencelevelStr;
QString RefLevLowLowWaterSpringStr;
QString RefLevNAPStr;
QString RefLevOstendLevelStr;
QString RefLevTAWStr;
QString RefLevNormalNullStr;
QString CoorOwnCoorStr;
QString CoorGeoCoorSysStr;
QString CoorSPCSStr;
QString CoorRDStr;
QString CoorUTM_3NStr;
QString CoorUTM_9NStr;
QString CoorBelBesselStr;
QString CoorGaussGrugerStr;

void InitCptStrings()
{
    // Texts passed through _ take the language in force at this call; the QStringLiteral names are
    // the same in every language.
    RefLevOwnreferencelevelStr = _("Own reference level");
    RefLevLowLowWaterSpringStr = QStringLiteral("Low Low Water Spring");
    RefLevNAPStr = QStringLiteral("NAP");
    RefLevOstendLevelStr = QStringLiteral("Ostend Level");
    RefLevTAWStr = QStringLiteral("TAW");
    RefLevNormalNullStr = QStringLiteral("Normal Null");
    CoorOwnCoorStr = _("Other, namely:");
    CoorGeoCoorSysStr = _("Geographic Coordinate System");
    CoorSPCSStr = _("SPCS");
    CoorRDStr = _("RD Rijksdriehoekscoördinatensysteem (The Netherlands)");
    CoorUTM_3NStr = _("UTM-3N: coordinate system");
    CoorUTM_9NStr = _("UTM-9N: coordinate system");
    CoorBelBesselStr = _("Belgian Bessel: coordinate system");
    CoorGaussGrugerStr = _("Gauss-Krüger: coordinate system");
}

// s receives the text as it is now, so a later InitCptStrings does not change what a caller
// already holds.
void SetRefLevStr(int ZID, QString &s)
{
    switch (ZID) {
    case 0:
        s = RefLevOwnreferencelevelStr;
        break;
    case 1:
        s = RefLevLowLowWaterSpringStr;
        break;
    case 31000:
        s = RefLevNAPStr;
        break;
    case 32000:
        s = RefLevOstendLevelStr;
        break;
    case 32001:
        s = RefLevTAWStr;
        break;
    case 49000:
        s = RefLevNormalNullStr;
        break;
    default:
        // Clearing matters because s may still hold the text of an earlier code.
        s.clear();
        break;
    }
}

// The indexes follow the order of the cases in SetRefLevStr. The result cannot be turned back into
// a code: 12345 gives 2 just as 31000 does, although SetRefLevStr gives an empty text for 12345.
int GetIndexFromZIDNumber(int ZID)
{
    switch (ZID) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 31000:
        return 2;
    case 32000:
        return 3;
    case 32001:
        return 4;
    case 49000:
        return 5;
    default:
        return 2;
    }
}

// These codes are a separate set from those of SetRefLevStr, though some numbers occur in both:
// 31000 is RD here and NAP there, 32000 is Belgian Bessel here and Ostend Level there.
void SetCoorSysStr(int XYID, QString &s)
{
    switch (XYID) {
    case 0:
        s = CoorOwnCoorStr;
        break;
    case 1:
        s = CoorGeoCoorSysStr;
        break;
    case 1000:
        s = CoorSPCSStr;
        break;
    case 31000:
        s = CoorRDStr;
        break;
    case 31001:
        s = CoorUTM_3NStr;
        break;
    case 31002:
        s = CoorUTM_9NStr;
        break;
    case 32000:
        s = CoorBelBesselStr;
        break;
    case 49000:
        s = CoorGaussGrugerStr;
        break;
    default:
        s.clear();
        break;
    }
}

QString GetPositionPPfilterStr(TPositionPPfilter Position)
{
    switch (Position) {
    case TPositionPPfilter::pf_U1:
        return _("U1");
    case TPositionPPfilter::pf_U2:
        return _("U2");
    case TPositionPPfilter::pf_U3:
        return _("U3");
    }
    // The switch has no default, so a compiler with switch warnings on can report an enumerator
    // without a case. A value outside the cases ends here with an empty text.
    return {};
}

QString GetSaturation_fluitStr(TSaturation_fluid Fluid)
{
    switch (Fluid) {
    case TSaturation_fluid::sf_Glycerin:
        return _("Glycerin");
    case TSaturation_fluid::sf_Silicone_oil:
        return _("Silicone oil");
    case TSaturation_fluid::Sf_Other:
        return _("Other, namely:");
    }
    // Reached only by a value that matches none of the cases.
    return {};
}

namespace {

// The states' own names, by ordinal.
constexpr std::array<const char *, SoundingStatesCount> stateNames = {
    "sdIdle",
    "sdInfo",
    "sdStopComBeforeFullScaleCounts",
    "sdCheckIfThereIsDataNow",
    "sdCheckbautrate9600",
    "sdCheckbautrate115200",
    "sdGetFullScaleCounts",
    "sdStartZeroValuesBeforeTest",
    "sdZeroValues",
    "sdZeroCalStart",
    "sdZeroCal",
    "sdLowering_offshore",
    "sdZeroCalSeabedStart_offshore",
    "sdZeroSeabedEnd_offshore",
    "sdZeroCalSeabedEnd_offshore",
    "sdZeroesDeck_Offshore",
    "sdZeroCalDeck_offshore",
    "sdStarted",
    "sdStartPP",
    "sdPP",
    "sdDepthReached",
    "sdWaitForPullingRots",
    "sdZeroValuesEnd",
    "sdInfoAfter",
    "sdSaveData_atEnd",
    "sd_stop_hardware_at_end",
    "sdSaveData_at_End_O_File",
    "sdSaveData_atEnd_MVO",
    "sdSaveData_atEnd_GEF",
    "sdSaveData_atEnd_QLX",
    "sd_WriteCptInTodayLog",
    "sd_WriteDailyReport",
    "sd_WriteTotalMetersAndZerValNewCalFile",
    "sd_SaveSettingssdEnd_of_CPT",
    "sdEnd",
    "sd_CopyInfoToCurrentCpt",
    "sdCommCheck",
    "sdDigitiserDirect",
    "sdCheckBaudrate",
    "sdFileOpend",
    "sdHoisting_offshore",
};

} // namespace

// The position in stateNames is the only link to the state, so a state inserted in the enumeration
// needs its name at the same place, or the later names shift by one. A name too many does not
// compile; a missing one leaves a null pointer at the end, which reads as an empty name.
QString SoundingStateName(TSoundingStates State)
{
    // A negative value would become a very large size_t, so the single comparison below rejects
    // both ends.
    const auto ordinal = static_cast<std::size_t>(State);
    return ordinal < stateNames.size() ? QString::fromLatin1(stateNames[ordinal]) : QString();
}

QString GetStateDescription(TSoundingStates State)
{
    switch (State) {
    case TSoundingStates::sd_stop_hardware_at_end:
        return _("Error while stopping the data logger");
    case TSoundingStates::sdSaveData_at_End_O_File:
        return _("Error while saving the 0 file");
    case TSoundingStates::sdSaveData_atEnd_MVO:
        return _("Error while saving the MVO file");
    case TSoundingStates::sdSaveData_atEnd_GEF:
        return _("Error while saving the GEF file");
    case TSoundingStates::sdSaveData_atEnd_QLX:
        return _("Error while saving the QLX file");
    case TSoundingStates::sd_WriteCptInTodayLog:
        return _("Error while saving the today.log file");
    case TSoundingStates::sd_WriteDailyReport:
        return _("Error while saving the daily log file");
    case TSoundingStates::sd_WriteTotalMetersAndZerValNewCalFile:
        return _("Error while saving info in calibration file");
    case TSoundingStates::sd_SaveSettingssdEnd_of_CPT:
        return _("Error while saving the settings file");
    default:
        break;
    }
    // States without a sentence above show their untranslated name: sdSaveData_atEnd gives
    // "sdSaveData_atEnd". Only a value without a name reaches the translated fallback.
    const QString name = SoundingStateName(State);
    return name.isEmpty() ? _("This error has not yet been defined") : name;
}
