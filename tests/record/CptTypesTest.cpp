/*
 * Pins shared enumerations at compile time and checks their sets at run time. The static
 * assertions compare ordinals and counts during the build, so a shifted value stops compilation
 * before a test can run. Where a Count constant is checked, it must be one more than the last
 * ordinal, so that a table of that size has a place for the last value. The tests then check that
 * chosen enumerations and sets fit in one byte, and that a file type set stores a member as the
 * bit numbered by its ordinal.
 */
#include "record/CptTypes.h"

#include "record/ConeInformation.h"
#include "record/MySysUtils.h"

#include <gtest/gtest.h>

#include <utility>

// Ordinals are written to files and used as table indexes, so they are pinned here.
static_assert(static_cast<int>(TSignalIdent::NoSignal) == 26);
// Gamma_count is the last signal, so its 64 and the 65 of SignalIdentCount have to move together
// when a signal is appended.
static_assert(static_cast<int>(TSignalIdent::Gamma_count) == 64);
static_assert(static_cast<int>(TSignalIdent::Gamma_count) + 1 == SignalIdentCount);
// chNA lies between CH25 at 24 and timepos at 26, not at the end. A loop over the channels
// therefore has to stop at CH25, and chNA cannot serve as an upper bound for the sources.
static_assert(static_cast<int>(TSignalSource::chNA) == 25);
static_assert(static_cast<int>(TSignalSource::ss_Calulated_Ix_iy) + 1 == SignalSourceCount);
static_assert(static_cast<int>(TCalcMethod::calcm11) == 10);
static_assert(static_cast<int>(TCalcMethod::calcm12) == 11);
// The number in a method's name is not its ordinal: calcm1007 is 36 and calcm66 comes after it at
// 37. Sorting the names would give stored ordinals another meaning.
static_assert(static_cast<int>(TCalcMethod::calcm1007) == 36);
static_assert(static_cast<int>(TCalcMethod::calcm66) == 37);
static_assert(static_cast<int>(TCalcMethod::calcm88) == 39);
static_assert(static_cast<int>(TCalcMethod::calcm13001) + 1 == CalcMethodCount);
static_assert(static_cast<int>(TSoundingStates::sdStarted) == 17);
static_assert(static_cast<int>(TSoundingStates::sd_stop_hardware_at_end) == 25);
static_assert(static_cast<int>(TSoundingStates::sdHoisting_offshore) + 1 == SoundingStatesCount);
static_assert(static_cast<int>(TMRVConeSignals::II_MAG) + 1 == MRVConeSignalsCount);
static_assert(static_cast<int>(TConeType::ct_Gamma_count_Module) == 9);
static_assert(static_cast<int>(TChannelType::chTotalForce) == 12);
static_assert(static_cast<int>(TSignalSource::CH25) == 24);
static_assert(static_cast<int>(TSignalSource::timepos) == 26);
static_assert(static_cast<int>(TSignalSource::ch_conducUp) == 27);
static_assert(static_cast<int>(TSignalSource::ss_Calulated) == 37);
static_assert(static_cast<int>(TCalcMethod::calcm101) == 18);
static_assert(static_cast<int>(TCalcMethod::calcm1000) == 29);
static_assert(static_cast<int>(TSoundingStates::sdEnd) == 34);
static_assert(static_cast<int>(TSoundingStates::sdCommCheck) == 36);

// The last value of every other enumeration, so that a value added or dropped anywhere shows.
static_assert(static_cast<int>(TCaltype::CtEcWCConst) == 7);
static_assert(static_cast<int>(TGeoChartPosition::NoPos) == 6);
static_assert(static_cast<int>(TDispPos::dpna) == 11);
static_assert(static_cast<int>(TDepthStart::dsPreDrillDepth) == 1);
static_assert(static_cast<int>(TDevice::d_Gamma_count) == 12);
static_assert(static_cast<int>(TMeasurinMRVthod::mmAutoFrictionDisc) == 4);
static_assert(static_cast<int>(TDiscAutoStates::da_qc_ToFar) == 7);
static_assert(static_cast<int>(TDiscAutoFricStates::dafr_qcTofs_measurement) == 9);
static_assert(static_cast<int>(TLoggerCheckState::lc115200) == 3);
static_assert(static_cast<int>(TCPTFileType::XLSX) == 6);
static_assert(static_cast<int>(THowStored::hs_per_project) == 1);
static_assert(static_cast<int>(TStandard_ECPT::Other_Standard_ECPT) == 2);
static_assert(static_cast<int>(TStandard_MCPT::Other_Standard_MCPT) == 2);
static_assert(static_cast<int>(TApplicationclass::Application_class_7) == 7);
static_assert(static_cast<int>(TSaturation_fluid::Sf_Other) == 2);
static_assert(static_cast<int>(TUnit_type::ut_OtherTypeOfRig) == 5);
static_assert(static_cast<int>(TCoorSystem::cs_WGS84) == 8);
static_assert(static_cast<int>(TPositionPPfilter::pf_U3) == 2);
static_assert(static_cast<int>(TPredrilling::pt_Other_namely) == 4);
static_assert(static_cast<int>(TFillingHole::fh_Other_namely) == 4);
static_assert(static_cast<int>(TConeType::ctDiscFrictionAuto) == 6);
static_assert(static_cast<int>(TInputDevice::idSMPChipImagDLO) == 2);
static_assert(static_cast<int>(TCommunicationType::BlueTooth) == 3);
static_assert(static_cast<int>(TFormatId::fi6_6) == 6);

TEST(SharedEnumerations, EveryValueAndSetTakesOneByte)
{
    // sizeof gives an unsigned type, hence 1u. One byte leaves a set eight bits; the seven file
    // types take bits 0 to 6, so only one more would fit.
    EXPECT_EQ(sizeof(TSignalIdent), 1u);
    EXPECT_EQ(sizeof(TSoundingStates), 1u);
    EXPECT_EQ(sizeof(TCPTFileTypeSet), 1u);
    EXPECT_EQ(sizeof(TInputDevices), 1u);
    EXPECT_EQ(sizeof(TCommunicationTypes), 1u);
}

TEST(SharedEnumerations, FileTypeSetBitsFollowTheOrdinals)
{
    const std::pair<TCPTFileType, int> members[] = {{TCPTFileType::GEF, 1}, {TCPTFileType::MRV, 2},
        {TCPTFileType::Quillon, 4}, {TCPTFileType::MERVO, 8}, {TCPTFileType::ASCII_format, 16},
        {TCPTFileType::CSV, 32}, {TCPTFileType::XLSX, 64}};
    // A set of one member shows its bit alone: Quillon has ordinal 2, so raw() is 1 shifted left
    // by 2, which is 4. The ordinal is printed on failure to tell which row broke.
    for (const auto &[member, value] : members)
        EXPECT_EQ(TCPTFileTypeSet {member}.raw(), value) << static_cast<int>(member);

    // Members combine as bits: GEF gives 1 and MERVO gives 8, together 9. The bit with value 2
    // stays clear, so MRV must not be reported as contained.
    const TCPTFileTypeSet gefAndMervo {TCPTFileType::GEF, TCPTFileType::MERVO};
    EXPECT_EQ(gefAndMervo.raw(), 9);
    EXPECT_EQ(TCPTFileTypeSet {TCPTFileType::XLSX}.raw(), 64);
    EXPECT_TRUE(gefAndMervo.contains(TCPTFileType::MERVO));
    EXPECT_FALSE(gefAndMervo.contains(TCPTFileType::MRV));
}

TEST(SharedEnumerations, TheFrictionJacketCountsStartAtZero)
{
    // Zero is exact in floating point, so these comparisons need no tolerance.
    EXPECT_EQ(qcCountsToUse, 0.0);
    EXPECT_EQ(fsCountsFirstCm, 0.0);
}
