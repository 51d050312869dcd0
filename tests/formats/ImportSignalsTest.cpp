/*
 * Checks how a cone's signal set becomes the signal list of a sounding, and how the text of a cone
 * designation yields that set. The fill tests write the cone information and settings first and
 * then call FillSignalListFromConeInfo, which replaces the whole list. The Create_ functions
 * instead append one display signal and take its chart place from the set that holds at that
 * moment. The designation tests work on plain text and build no signals.
 */
#include "formats/ImportSignals.h"

#include "formats/MRVimport.h"
#include "record/MainAppFields.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using S = TSignalIdent;
using P = TGeoChartPosition;
using M = TMRVConeSignals;

class ImportSignalsTest : public ::testing::Test
{
protected:
    // Empties the list while cpt still exists, because signals hold a pointer back to the list
    // they stand in.
    ~ImportSignalsTest() override { cpt.ClearSignalList(); }

    std::vector<S> idents() const
    {
        std::vector<S> result;
        for (const TSignalPtr &signal : cpt.FSignalList)
            result.push_back(signal->FSignalIdent);
        return result;
    }

    // The reference goes into a signal held by the list, so it has to be fetched again after a
    // refill.
    TSignal &at(std::size_t index) const { return *cpt.FSignalList.at(index); }

    TCpt cpt;
};

TEST_F(ImportSignalsTest, PiezoConeSetBuildsItsSignalsWithCalibrationAndPlaces)
{
    // Only the fs flag is off, so a signal that followed the wrong flag would show: fs and value 1
    // of Rf must come out false, qc and value 2 of Rf true.
    MainSettings->qc_OffsetEnabled = true;
    MainSettings->fs_OffsetEnabled = false;
    MainSettings->u_OffsetEnabled = true;
    cpt.F_ConeInformation.F_ConeType = TConeType::ctSubtraction;
    cpt.F_ConeInformation.F_Channel1Cal->FMaxValue = 50;
    cpt.F_ConeInformation.F_Channel3Cal->FMaxValue = 2;
    cpt.F_ConeInformation.F_ConeSignals = M::CFIP;
    // Signals of an earlier read go first.
    cpt.AddSignal(std::make_shared<TSignal>());

    FillSignalListFromConeInfo(cpt);

    ASSERT_EQ(idents(), (std::vector<S> {S::qc, S::fs, S::i_res, S::u2, S::Rf, S::SampleTime}));
    TSignal &qc = at(0);
    EXPECT_EQ(qc.FSignalSource, TSignalSource::ch1);
    EXPECT_EQ(qc.FCalcMethod, TCalcMethod::calcm1);
    EXPECT_TRUE(qc.FZeroCorValue1 && qc.FZeroCorValue2);
    EXPECT_EQ(qc.FMaxValue, 50.0F);
    // RGB puts red in the lowest byte and blue in the third, so RGB(0, 0, 255) equals 0xFF0000.
    EXPECT_EQ(qc.FColor, RGB(0, 0, 255)) << "the cone files' $FF0000 is blue";
    EXPECT_EQ(qc.FSignalUnitStr, "qc   [MPa]");
    EXPECT_EQ(qc.FGeoChartPosition, P::Top1);
    EXPECT_EQ(qc.FDispPos, TDispPos::dp3);
    ASSERT_NE(qc.ChanCal(), nullptr);
    // This compares pointers: the signal refers to the cone's own calibration object, not to a
    // copy of it.
    EXPECT_EQ(qc.ChanCal()->FChannelCal, cpt.F_ConeInformation.F_Channel1Cal);
    EXPECT_EQ(qc.FSignalList, &cpt.FSignalList);

    // A subtraction cone works out its friction from two channels.
    TSignal &fs = at(1);
    EXPECT_EQ(fs.FCalcMethod, TCalcMethod::calcm2);
    EXPECT_FALSE(fs.FZeroCorValue1);
    const auto *sub = dynamic_cast<const TChanSubfsCal *>(fs.FCalDataPoint.get());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->FChannel2Cal, cpt.F_ConeInformation.F_Channel2Cal);

    EXPECT_EQ(at(2).FGeoChartPosition, P::Bottom2);
    // This is the 2 set on channel 3 above, just as qc took its 50 from channel 1.
    EXPECT_EQ(at(3).FMaxValue, 2.0F);
    TSignal &rf = at(4);
    EXPECT_FALSE(rf.FStore);
    EXPECT_FALSE(rf.FZeroCorValue1) << "value 1 follows the fs setting";
    EXPECT_TRUE(rf.FZeroCorValue2) << "value 2 follows the qc setting";
    const auto *rfHolder = dynamic_cast<const TChanRfCal *>(rf.FCalDataPoint.get());
    ASSERT_NE(rfHolder, nullptr);
    EXPECT_EQ(rfHolder->FConeType, TConeType::ctSubtraction);
    // SampleTime has no calibration holder, so code that walks the list must allow for a null
    // FCalDataPoint.
    EXPECT_EQ(at(5).FCalDataPoint, nullptr);
    EXPECT_EQ(at(5).FDispPos, TDispPos::dpna);
}

TEST_F(ImportSignalsTest, SetsPickTheirTemplatesAndSetsWithoutARowStayEmpty)
{
    struct Case
    {
        M set;
        std::vector<S> idents;
    };
    // The order of the signals is part of the check: CFIIP has u2 before Rf, while CFIPF has it
    // after SampleTime.
    const Case cases[] = {
        {M::C, {S::qc, S::SampleTime, S::SoudingSpeed}},
        {M::CT_C, {S::qc_a, S::Qst, S::Qt, S::SampleTime}},
        {M::CFT_A, {S::qc_a, S::Qt_a, S::fs_a, S::SampleTime}},
        {M::CII, {S::qc, S::i_x, S::i_y, S::i_res, S::SampleTime}},
        {M::CFIIP, {S::qc, S::fs, S::i_x, S::i_y, S::i_res, S::u2, S::Rf, S::SampleTime}},
        {M::CFD, {S::qc, S::fs, S::Rf, S::SampleTime, S::ffd_signal1, S::ffd_signal2}},
        {M::CFIPF, {S::qc, S::fs, S::i_res, S::Rf, S::SampleTime, S::u2, S::Qt_a}},
        {M::CFTemp, {}},
        {M::CFIIPT, {}},
        {M::NoSignals, {}},
    };
    // The same sounding is refilled for each row, so an empty row also proves the clearing: CFTemp
    // comes right after CFIPF, which left seven signals.
    for (const Case &c : cases) {
        cpt.F_ConeInformation.F_ConeSignals = c.set;
        FillSignalListFromConeInfo(cpt);
        EXPECT_EQ(idents(), c.idents) << "set " << int(c.set);
    }
    // In the two-axis piezocone the inclination has methods of its own.
    cpt.F_ConeInformation.F_ConeSignals = M::CFIIP;
    // The loop ended on a set without signals, so the list must be filled again before at(2),
    // which is i_x, and at(4), which is i_res, can be read.
    FillSignalListFromConeInfo(cpt);
    EXPECT_EQ(at(2).FCalcMethod, TCalcMethod::calcm66);
    EXPECT_EQ(at(2).FGeoChartPosition, P::NoPos);
    EXPECT_EQ(at(4).FCalcMethod, TCalcMethod::calcm88);
}

TEST_F(ImportSignalsTest, ModuleTakesTheInclinationChart)
{
    for (bool smp : {false, true}) {
        // The setting takes effect at the next fill, so it has to be set before the list is built.
        MainSettings->UseSMP = smp;
        cpt.F_ConeInformation.F_ConeSignals = M::CFIP;
        FillSignalListFromConeInfo(cpt);
        EXPECT_EQ(at(2).FGeoChartPosition, smp ? P::NoPos : P::Bottom2);
        cpt.F_ConeInformation.F_ConeSignals = M::CFI;
        FillSignalListFromConeInfo(cpt);
        EXPECT_EQ(at(2).FGeoChartPosition, smp ? P::Top3 : P::Bottom2);
    }
}

TEST_F(ImportSignalsTest, DisplaySignalsAreStoredValuesPlacedByTheConeSet)
{
    cpt.F_ConeInformation.F_ConeSignals = M::CFIP;
    // The returned pointer belongs to the list. A display signal has calcm10, where the filled
    // list gives qc calcm1 for the same set.
    TSignal *qc = Create_qc(cpt);
    TSignal *u3 = Create_u3(cpt);
    TSignal *temp = Create_Temp(cpt);
    EXPECT_EQ(qc->FCalcMethod, TCalcMethod::calcm10);
    EXPECT_EQ(qc->FGeoChartPosition, P::Top1);
    EXPECT_EQ(u3->FSignalIdent, S::u3);
    EXPECT_EQ(u3->FGeoChartPosition, P::Top2);
    EXPECT_EQ(u3->FDispPos, TDispPos::dp5);
    EXPECT_EQ(temp->FGeoChartPosition, P::NoPos) << "CFIP places no temperature";
    EXPECT_EQ(temp->FColor, RGB(128, 0, 0));
    ASSERT_EQ(cpt.FSignalList.size(), 3U);
    EXPECT_EQ(cpt.FSignalList[0].get(), qc);

    TCpt other;
    // The set is changed between the calls, since a signal gets its place when it is created.
    other.F_ConeInformation.F_ConeSignals = M::M10C;
    EXPECT_EQ(Create_qc(other)->FGeoChartPosition, P::NoPos) << "M10C places only qc_a";
    other.F_ConeInformation.F_ConeSignals = M::CFIPE;
    EXPECT_EQ(Create_fs(other)->FGeoChartPosition, P::NoPos) << "a set outside the table";
    other.F_ConeInformation.F_ConeSignals = M::CFIIPT;
    EXPECT_EQ(Create_Temp(other)->FGeoChartPosition, P::Bottom3);
    // The fixture clears only its own sounding, so this local one is cleared by hand.
    other.ClearSignalList();
}

TEST(ConeDesignation, SignalSetFromTheFirstMatchingRow)
{
    // The same letters can give different sets: CFT is CFTemp in the C15 text but CFT_A in the A10
    // one, and CFIIP is CFIP in the S10 text. Lower case matches too, and a text without a match,
    // even an empty one, gives C.
    const std::pair<const char *, M> cases[] = {
        {"S10-CFIIP-10.0815", M::CFIP},
        {"P15-CFII-15.2", M::CFI},
        {"C15CFT.123", M::CFTemp},
        {"A10CFT.1", M::CFT_A},
        {"c10-cfiip.9", M::CFIIP},
        {"P10-CFPTxy.60001", M::CFIIP},
        {"C10-CFIPT.5", M::CFIPT},
        {"C10-CF.5", M::CF},
        {"M10-CT.3", M::CT_C},
        {"M10C.3", M::M10C},
        {"C10-CP.4", M::CFP},
        {"C10-CI.4", M::CI},
        {"X.4", M::C},
        {"", M::C},
    };
    for (const auto &[text, set] : cases)
        EXPECT_EQ(ExtractMRVConeSignalsFromMRV(text), set) << text;
}

TEST(ConeDesignation, SplitsTypeAndSerialAtTheFirstDot)
{
    TCpt cpt;
    SplitConeFilename(cpt, "C15CFT.123.4");
    EXPECT_EQ(cpt.F_ConeInformation.F_MRVConeTypeStr, "C15CFT");
    EXPECT_EQ(cpt.F_ConeInformation.F_ConeSerialnr, "123.4");
    // The first dot splits even here, where it leaves only F7 as the type and moves 5CKEW1 to the
    // serial number.
    SplitConeFilename(cpt, "F7.5CKEW1");
    EXPECT_EQ(cpt.F_ConeInformation.F_MRVConeTypeStr, "F7");
    // This relies on the call before it: without a dot only the type is replaced, so the serial
    // number left in cpt is still the previous one.
    SplitConeFilename(cpt, "CKR10");
    EXPECT_EQ(cpt.F_ConeInformation.F_MRVConeTypeStr, "CKR10");
    EXPECT_EQ(cpt.F_ConeInformation.F_ConeSerialnr, "5CKEW1") << "no dot: the serial stays";
}

} // namespace
