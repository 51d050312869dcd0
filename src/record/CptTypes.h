// The enumerations that the sounding record, the logger link, the state machine, the windows and
// the file formats share. Ordinals are stored in files and used as indexes: never reorder.
#pragma once

#include "platform/Set.h"

#include <cstdint>

// The identity of a signal: which quantity it measures.
enum class TSignalIdent : std::uint8_t {
    qc,
    qc_a,
    Qt_a,
    Qt_Hydr,
    fs_a,
    fs,
    fs_SubCone,
    Rf,
    u1,
    u2,
    u3,
    Temperature,
    TemperatureSMP,
    Temperature_EC,
    Qst,
    Qt,
    i_res,
    i_x,
    i_y,
    Depth_signal,
    conducUp,
    conducLo,
    conducave,
    Watercontent,
    IonicConducLo,
    IonicconducUp,
    NoSignal,
    SampleTime,
    SoudingSpeed,
    RelPermUp,
    RelPermLo,
    Er_up,
    Er_lo,
    Er_ave,
    Aux1,
    Aux2,
    Aux3,
    Aux4,
    ffd_signal1,
    ffd_signal2,
    PH,
    Redox_potential,
    SMP_EcF1,
    SMP_EcF2,
    SMP_EcF3,
    SMP_EcF4,
    SMP_WgCnst,
    EC_MRV_EC,
    EC_MRV_T,
    MagX,
    MagY,
    MagZ,
    MagX2,
    MagY2,
    MagZ2,
    MagX_dif,
    MagY_dif,
    MagZ_Dif,
    MagXGradient,
    MagYGradient,
    MagZGradient,
    MagResultant,
    VertMagGradient,
    TotalMagGradient,
    Gamma_count,
};
inline constexpr int SignalIdentCount = 65;

// Where a signal's raw values come from: a logger channel, the SMP module or a computation.
enum class TSignalSource : std::uint8_t {
    ch1,
    ch2,
    ch3,
    ch4,
    ch5,
    ch6,
    ch7,
    ch8,
    CH9,
    CH10,
    CH11,
    CH12,
    CH13,
    CH14,
    CH15,
    CH16,
    CH17,
    CH18,
    CH19,
    CH20,
    CH21,
    CH22,
    CH23,
    CH24,
    CH25,
    chNA,
    timepos,
    ch_conducUp,
    ch_conducave,
    ch_conducLo,
    ch_RelPermUp,
    ch_RelPermLo,
    chEr_up,
    chEr_lo,
    chEr_ave,
    ch_ffd_signal1,
    ch_ffd_signal2,
    ss_Calulated,
    ss_Calulated_Ix_iy,
};
inline constexpr int SignalSourceCount = 39;

// The conversion routine of a signal. The number in a name is the method number of the
// calibration files; the ordinal is not that number.
enum class TCalcMethod : std::uint8_t {
    calcm1,
    calcm2,
    calcm3,
    calcm4,
    calcm5,
    calcm6,
    calcm7,
    calcm8,
    calcm9,
    calcm10,
    calcm11,
    calcm12,
    calcm13,
    calcm14,
    calcm15,
    calcm16,
    calcm17,
    calcm18,
    calcm101,
    calcm102,
    calcm103,
    calcm104,
    calcm105,
    calcm106,
    calcm107,
    calcm108,
    calcm109,
    calcm110,
    calcm150,
    calcm1000,
    calcm1001,
    calcm1002,
    calcm1003,
    calcm1004,
    calcm1005,
    calcm1006,
    calcm1007,
    calcm66,
    calcm77,
    calcm88,
    calcm13001,
};
inline constexpr int CalcMethodCount = 41;

// The kind of calibration curve of a signal.
enum class TCaltype : std::uint8_t {
    ctLine,
    ct10Points,
    ctPolynomial,
    ct3Points,
    ct6Points,
    ct9PointsInc,
    ctNotDefined,
    CtEcWCConst,
};

// The chart band and slot of a signal.
enum class TGeoChartPosition : std::uint8_t { Top1, Top2, Top3, Bottom1, Bottom2, Bottom3, NoPos };

// The live-value panel of a signal.
enum class TDispPos : std::uint8_t {
    dp1,
    dp2,
    dp3,
    dp4,
    dp5,
    dp6,
    dp7,
    dp8,
    dp9,
    dp10,
    dp11,
    dpna
};

// Where the depth counts from.
enum class TDepthStart : std::uint8_t { dsGroundLevel, dsPreDrillDepth };

// The kind of instrument a calibration file describes.
enum class TDevice : std::uint8_t {
    dSubCone,
    dCompressCone,
    dMechanical,
    dAutoDisConMec,
    dFFD,
    dSMP,
    dCdTotalForce,
    dUnknown,
    dAutoDisFricMec,
    dMagnetometer,
    dMag_Analog,
    d_EC_meter,
    d_Gamma_count,
};

// The state of the sounding sequence; the main loop acts on it and the logger link routes
// every line by it.
enum class TSoundingStates : std::uint8_t {
    sdIdle,
    sdInfo,
    sdStopComBeforeFullScaleCounts,
    sdCheckIfThereIsDataNow,
    sdCheckbautrate9600,
    sdCheckbautrate115200,
    sdGetFullScaleCounts,
    sdStartZeroValuesBeforeTest,
    sdZeroValues,
    sdZeroCalStart,
    sdZeroCal,
    sdLowering_offshore,
    sdZeroCalSeabedStart_offshore,
    sdZeroSeabedEnd_offshore,
    sdZeroCalSeabedEnd_offshore,
    sdZeroesDeck_Offshore,
    sdZeroCalDeck_offshore,
    sdStarted,
    sdStartPP,
    sdPP,
    sdDepthReached,
    sdWaitForPullingRots,
    sdZeroValuesEnd,
    sdInfoAfter,
    sdSaveData_atEnd,
    sd_stop_hardware_at_end,
    sdSaveData_at_End_O_File,
    sdSaveData_atEnd_MVO,
    sdSaveData_atEnd_GEF,
    sdSaveData_atEnd_QLX,
    sd_WriteCptInTodayLog,
    sd_WriteDailyReport,
    sd_WriteTotalMetersAndZerValNewCalFile,
    sd_SaveSettingssdEnd_of_CPT,
    sdEnd,
    sd_CopyInfoToCurrentCpt,
    sdCommCheck,
    sdDigitiserDirect,
    sdCheckBaudrate,
    sdFileOpend,
    sdHoisting_offshore,
};
inline constexpr int SoundingStatesCount = 41;

// The measuring method that follows from the cone type.
enum class TMeasurinMRVthod : std::uint8_t {
    mmAutoDisc,
    mmDisc,
    mmElectricCone,
    mmContMechHead,
    mmAutoFrictionDisc,
};

// The cycle of the automatic discontinuous cone.
enum class TDiscAutoStates : std::uint8_t {
    daTotalForce,
    daQt_with_PS_qc,
    daTotalToQcChange,
    da_qc_measurement,
    da_qc_toTotalChange,
    da_qc_toTotalChanged,
    daUnKnown,
    da_qc_ToFar,
};

// The cycle of the automatic friction-jacket discontinuous cone.
enum class TDiscAutoFricStates : std::uint8_t {
    dafrTotalForce,
    dafrQt_with_PS_qc,
    dafrTotalToQcChange,
    dafr_qc_measurement,
    dafr_fs_toTotalChange,
    dafr_fs_toTotalChanged,
    dafrUnKnown,
    dafr_fs_ToFar,
    dafr_fs_measurement,
    dafr_qcTofs_measurement,
};

// The logger detection.
enum class TLoggerCheckState : std::uint8_t { lcIdle, lcComport, lc9600, lc115200 };

// The output formats. GEF, MRV, Quillon and MERVO select the files of a sounding; the other
// three are kept in the settings only.
enum class TCPTFileType : std::uint8_t { GEF, MRV, Quillon, MERVO, ASCII_format, CSV, XLSX };
using TCPTFileTypeSet = platform::Set<TCPTFileType, 7>;

enum class THowStored : std::uint8_t { hs_Chronological, hs_per_project };

// Header options of a sounding, chosen on the CPT info page or in the settings.
enum class TStandard_ECPT : std::uint8_t { ISO_22476_1, ASTM_D5778_12, Other_Standard_ECPT };
enum class TStandard_MCPT : std::uint8_t { ISO_22476_12_TM4, ASTM_D3441_05, Other_Standard_MCPT };
enum class TApplicationclass : std::uint8_t {
    Application_class_1_plus,
    Application_class_1,
    Application_class_2,
    Application_class_3,
    Application_class_4,
    Application_class_5,
    Application_class_6,
    Application_class_7,
};
enum class TSaturation_fluid : std::uint8_t { sf_Glycerin, sf_Silicone_oil, Sf_Other };
enum class TUnit_type : std::uint8_t {
    ut_Crawler_based,
    ut_Stand_alone,
    ut_Trailer,
    ut_Truck,
    ut_Crawler_truck,
    ut_OtherTypeOfRig,
};
enum class TCoorSystem : std::uint8_t {
    cs_Other,
    cs_GCS,
    cs_Lambert,
    cs_NTF,
    cs_RD,
    cs_SPSC,
    cs_UTM3N,
    cs_UTM9N,
    cs_WGS84,
};
enum class TPositionPPfilter : std::uint8_t { pf_U1, pf_U2, pf_U3 };
enum class TPredrilling : std::uint8_t {
    pt_No_pilot_hole,
    pt_Predrilling,
    pt_Core_drilling,
    pt_Trenching,
    pt_Other_namely,
};
enum class TFillingHole : std::uint8_t {
    fh_Hole_not_filled,
    fh_Original_soil,
    fh_Coarse_sand,
    fh_Grout,
    fh_Other_namely,
};

// The qc logger counts held for the automatic friction-jacket computation.
extern double qcCountsToUse;
// The fs counts at the first centimetre of a friction-jacket stroke.
extern double fsCountsFirstCm;
