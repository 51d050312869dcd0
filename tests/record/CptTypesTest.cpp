#include "record/CptTypes.h"

#include "record/ConeInformation.h"

#include <gtest/gtest.h>

// Ordinals are written to files and used as table indexes, so they are pinned here.
static_assert(static_cast<int>(TSignalIdent::NoSignal) == 26);
static_assert(static_cast<int>(TSignalIdent::Gamma_count) == 64);
static_assert(static_cast<int>(TSignalIdent::Gamma_count) + 1 == SignalIdentCount);
static_assert(static_cast<int>(TSignalSource::chNA) == 25);
static_assert(static_cast<int>(TSignalSource::ss_Calulated_Ix_iy) + 1 == SignalSourceCount);
static_assert(static_cast<int>(TCalcMethod::calcm11) == 10);
static_assert(static_cast<int>(TCalcMethod::calcm12) == 11);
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

TEST(SharedEnumerations, EveryValueAndSetTakesOneByte)
{
    EXPECT_EQ(sizeof(TSignalIdent), 1u);
    EXPECT_EQ(sizeof(TSoundingStates), 1u);
    EXPECT_EQ(sizeof(TCPTFileTypeSet), 1u);
    EXPECT_EQ(sizeof(TInputDevices), 1u);
    EXPECT_EQ(sizeof(TCommunicationTypes), 1u);
}

TEST(SharedEnumerations, FileTypeSetBitsFollowTheOrdinals)
{
    const TCPTFileTypeSet gefAndMervo {TCPTFileType::GEF, TCPTFileType::MERVO};
    EXPECT_EQ(gefAndMervo.raw(), 9);
    EXPECT_EQ(TCPTFileTypeSet {TCPTFileType::XLSX}.raw(), 64);
    EXPECT_TRUE(gefAndMervo.contains(TCPTFileType::MERVO));
    EXPECT_FALSE(gefAndMervo.contains(TCPTFileType::MRV));
}
