// Signal sets, cone designation, derived signals and instrument library texts of a sounding.
#include "RecordFixtures.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/MainAppFields.h"
#include "support/ScopedUserFormat.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

using recordtest::makeSignal;
using recordtest::UseCountsTo_mV;
using enum TSignalIdent;
using enum TMRVConeSignals;

// Gives the signal a single-channel holder, then adds it through AddSignal. The returned pointer
// shares ownership with the record's list, so a test can still change the signal, or swap its
// holder, after it was added.
TSignalPtr addSignal(TCpt &ACpt, TSignalIdent Ident, TSignalSource Source = TSignalSource::ch1)
{
    TSignalPtr signal = makeSignal(Ident, Source, TCalcMethod::calcm1);
    signal->FCalDataPoint = std::make_unique<TChanCal>();
    ACpt.AddSignal(signal);
    return signal;
}

void addSignals(TCpt &ACpt, const std::vector<TSignalIdent> &Idents)
{
    for (TSignalIdent ident : Idents)
        addSignal(ACpt, ident);
}

// Keeps the list's order and its duplicates, so a comparison also checks where a derived signal
// was put.
std::vector<TSignalIdent> identsOf(const TCpt &ACpt)
{
    std::vector<TSignalIdent> idents;
    for (const TSignalPtr &signal : ACpt.FSignalList)
        idents.push_back(signal->FSignalIdent);
    return idents;
}

// The identities are printed as numbers, in list order, to tell the cases apart in a failure
// message.
QString describe(const std::vector<TSignalIdent> &Idents)
{
    QStringList names;
    for (TSignalIdent ident : Idents)
        names << QString::number(static_cast<int>(ident));
    return names.join(QLatin1Char(','));
}

// ---------------------------------------------------------------------------------------------

struct ConeTypeCase
{
    std::vector<TSignalIdent> present;
    TMRVConeSignals expected;
};

TEST(GetConeType, FollowsTheRulesInOrder)
{
    // The order shows where signals fit more than one rule. qc_a alone is M10C, with Qst it is
    // CT_C, with Qt_a it is CT_A, and with Qt_a, fs_a and Qst together it is CFT_A. The
    // magnetometer sets here need fs or no cone at all: qc with both axes and MagX falls through
    // to CII.
    const ConeTypeCase cases[] = {
        {{qc, fs, u2, i_x, i_y}, CFIIP},
        {{qc, fs, u2, i_res}, CFIP},
        {{qc_a}, M10C},
        {{qc_a, Qt_a, fs_a}, CFT_A},
        {{qc}, C},
        {{qc, i_res}, CI},
        {{qc, fs}, CF},
        {{qc, fs_SubCone}, CF},
        {{qc, fs, i_res}, CFI},
        {{qc, fs, Temperature}, CFTemp},
        {{qc, i_x, i_y}, CII},
        {{qc, i_res, i_x, i_y}, CII},
        {{qc, fs, i_x, i_y}, CFII},
        {{qc, fs, i_res, Temperature}, CFIT},
        {{qc, fs, i_x, i_y, Temperature}, CFIIT},
        {{qc, fs, u1}, CFP},
        {{qc, fs, u3, i_res, Temperature}, CFIPT},
        {{qc, fs, u2, i_x, i_y, Temperature}, CFIIPT},
        // One inclination axis alone fits no set.
        {{qc, fs, i_x}, NoSignals},
        {{fs}, NoSignals},
        {{}, NoSignals},
        // Module sets decide first.
        {{i_x, i_y, MagX}, II_MAG},
        {{qc, fs, i_x, i_y, MagX}, CFII_MAG},
        {{qc, fs, u2, i_x, i_y, MagX}, CFIIP_MAG},
        {{qc, i_x, i_y, MagX}, CII},
        // Automated heads and mechanical cones come last and win.
        {{qc, Qst}, CT_C},
        {{qc, fs, Qst}, CT_C},
        {{qc_a, Qst}, CT_C},
        {{qc_a, Qt_a}, CT_A},
        {{qc_a, Qt}, CT_A},
        {{qc_a, Qt_a, fs_a, Qst}, CFT_A},
    };
    for (const ConeTypeCase &c : cases) {
        // A new record for each case, so no signal of the case before takes part in the decision.
        TCpt cpt;
        addSignals(cpt, c.present);
        EXPECT_EQ(GetConeType(&cpt), c.expected) << describe(c.present).toStdString();
    }
    EXPECT_EQ(GetConeType(nullptr), NoSignals);
}

TEST(SignalPresence, TestsTheSignalsOfTheSounding)
{
    TCpt cpt;
    EXPECT_FALSE(UPressent(&cpt));
    // A record without signals counts as module only, and so does a missing record at the end of
    // this test.
    EXPECT_TRUE(OnlyModule(&cpt));
    addSignals(cpt, {qc_a, u3, EC_MRV_T, Gamma_count});
    EXPECT_TRUE(UPressent(&cpt));
    MainSettings->Use_U_if_pressent = true;
    EXPECT_TRUE(UPressent_and_used(&cpt));
    // The setting affects only the "and used" question; whether the signal is present does not
    // depend on it.
    MainSettings->Use_U_if_pressent = false;
    EXPECT_FALSE(UPressent_and_used(&cpt));
    EXPECT_FALSE(Is_it_a_Magnetometer(&cpt));
    EXPECT_TRUE(Is_it_a_MRV_EC_meter(&cpt));
    EXPECT_TRUE(Is_it_a_Gamma_meter(&cpt));
    EXPECT_FALSE(OnlyModule(&cpt));

    // Switched on again so that the false answer of UPressent_and_used below is due to the missing
    // record and not to the setting.
    MainSettings->Use_U_if_pressent = true;
    for (auto test : {UPressent, UPressent_and_used, Is_it_a_Magnetometer, Is_it_a_MRV_EC_meter,
             Is_it_a_Gamma_meter, ModuleUsed})
        EXPECT_FALSE(test(nullptr));
    EXPECT_TRUE(OnlyModule(nullptr));
}

// Three ways to have no single channel must all give null: a holder of another class, a signal
// without a holder, and a signal that is not in the record.
TEST(GetChanCal, GivesOnlyASingleChannelHolder)
{
    TCpt cpt;
    TSignalPtr tip = addSignal(cpt, qc);
    TSignalPtr sleeve = addSignal(cpt, fs_SubCone);
    sleeve->FCalDataPoint = std::make_unique<TChanSubfsCal>();
    TSignalPtr time = addSignal(cpt, SampleTime);
    time->FCalDataPoint.reset();

    EXPECT_EQ(GetChanCal(&cpt, qc), tip->ChanCal());
    // Two null pointers would also pass the comparison above, so the result is checked for being
    // there.
    EXPECT_NE(GetChanCal(&cpt, qc), nullptr);
    EXPECT_EQ(GetChanCal(&cpt, fs_SubCone), nullptr);
    EXPECT_EQ(GetChanCal(&cpt, SampleTime), nullptr);
    EXPECT_EQ(GetChanCal(&cpt, u2), nullptr);
    EXPECT_EQ(GetChanCal(nullptr, qc), nullptr);
}

// Opening a stored file asks whether the sounding has a module; the answer must not change
// whether MRV files are forced for the sounding being recorded.
struct ModuleCase
{
    std::vector<TSignalIdent> present;
    bool expected;
};

TEST(ModuleUsed, IsAPureTest)
{
    // The presence of MagX, EC_MRV_EC or Gamma_count makes a module here, while EC_MRV_T together
    // with MagY does not.
    const ModuleCase cases[] = {
        {{qc, fs, MagX}, true},
        {{EC_MRV_EC}, true},
        {{Gamma_count}, true},
        {{qc, fs, EC_MRV_T, MagY}, false},
        {{}, false},
    };
    for (const ModuleCase &c : cases) {
        TCpt cpt;
        addSignals(cpt, c.present);
        const bool expected = c.expected;
        // Both starting values are tried, because a function that wrote the flag could happen to
        // write the value it already had.
        for (const bool forced : {false, true}) {
            MainRunState->MAG_CPT_Force_MRV_format = forced;
            EXPECT_EQ(ModuleUsed(&cpt), expected) << describe(c.present).toStdString();
            EXPECT_EQ(MainRunState->MAG_CPT_Force_MRV_format, forced);
        }
    }
}

TEST(RemoveASignal, RemovesWhatTheNextSoundingsRecordHolds)
{
    TCpt next;
    // The global now points at a local record. It is set to null further down, before that record
    // goes out of scope.
    MainRunState->CurrentCPT = &next;
    // Qt_Hydr is in the list twice, which shows that one call removes the first and leaves the
    // second.
    addSignals(next, {qc, Qt_Hydr, fs, Qt_Hydr});
    // A weak pointer does not keep the signal alive, so its expiry shows that the list held the
    // last reference.
    std::weak_ptr<TSignal> first = next.FSignalList[1];

    EXPECT_TRUE(RemoveASignal(&next, Qt_Hydr));
    EXPECT_EQ(identsOf(next), (std::vector {qc, fs, Qt_Hydr}));
    EXPECT_TRUE(first.expired());
    EXPECT_FALSE(RemoveASignal(&next, u2));
    EXPECT_EQ(identsOf(next), (std::vector {qc, fs, Qt_Hydr}));

    // Another record loses its own signal of that identity; the next sounding's stays.
    TCpt other;
    addSignals(other, {ffd_signal1, qc});
    // The current sounding also holds qc, which lets the removal go ahead, but the signal is taken
    // from the record passed in.
    EXPECT_TRUE(RemoveASignal(&other, qc));
    EXPECT_EQ(identsOf(other), (std::vector {ffd_signal1}));
    EXPECT_EQ(identsOf(next), (std::vector {qc, fs, Qt_Hydr}));
    // This record does hold ffd_signal1, yet nothing is removed: the current sounding has no
    // signal of that identity, and that decides.
    EXPECT_FALSE(RemoveASignal(&other, ffd_signal1));

    MainRunState->CurrentCPT = nullptr;
    // Without a current sounding nothing is removed, although the record passed in still holds qc.
    EXPECT_FALSE(RemoveASignal(&next, qc));
    EXPECT_EQ(identsOf(next), (std::vector {qc, fs, Qt_Hydr}));
}

TEST(RemoveSigFromChartPos, MovesTheFirstSignalAtThatPositionOff)
{
    TCpt cpt;
    TSignalPtr a = addSignal(cpt, qc);
    TSignalPtr b = addSignal(cpt, fs);
    TSignalPtr c = addSignal(cpt, u2);
    a->FGeoChartPosition = TGeoChartPosition::Top1;
    b->FGeoChartPosition = TGeoChartPosition::Bottom2;
    c->FGeoChartPosition = TGeoChartPosition::Bottom2;

    // Two signals share this position. The first in list order moves to NoPos and the other keeps
    // its place, so clearing a position fully can take more than one call.
    EXPECT_TRUE(RemoveSigFromChartPos(TGeoChartPosition::Bottom2, &cpt));
    EXPECT_EQ(a->FGeoChartPosition, TGeoChartPosition::Top1);
    EXPECT_EQ(b->FGeoChartPosition, TGeoChartPosition::NoPos);
    EXPECT_EQ(c->FGeoChartPosition, TGeoChartPosition::Bottom2);
    EXPECT_FALSE(RemoveSigFromChartPos(TGeoChartPosition::Top3, &cpt));
    EXPECT_FALSE(RemoveSigFromChartPos(TGeoChartPosition::Top1, nullptr));
}

// ---------------------------------------------------------------------------------------------

struct DesignationCase
{
    TConeType coneType;
    // Kept as text because a serial number may contain letters, as in X70000.
    QString serial;
    std::vector<TSignalIdent> present;
    // The value for the global flag MAG_CPT_Force_MRV_format during this case.
    bool forcedMrv;
    QString expected;
};

TEST(GetVirtualConeTypeStrRout, BuildsTheDesignation)
{
    using enum TConeType;
    // A usual result such as C10-CFIP.12345 is built from a letter for the cone type, the area,
    // the signal set and the serial number. The serial number can change the first parts: 60000
    // turns the S10-CF of a subtraction cone into DP10-CFPTxy but leaves a compression cone at
    // C10-CF. With the flag forced, a set without a magnetometer gives just S10.
    const DesignationCase cases[] = {
        {ctCompression, "12345", {qc, fs, i_res, u2}, false, "C10-CFIP.12345"},
        {ctSubtraction, "12345", {qc, fs}, false, "S10-CF.12345"},
        {ctSubtraction, "60000", {qc, fs}, false, "DP10-CFPTxy.60000"},
        {ctCompression, "60000", {qc, fs}, false, "C10-CF.60000"},
        {ctMechanical, "7", {qc, Qst}, false, "M10-CT.7"},
        {ctDiscDouble, "7", {qc}, false, "D10-C.7"},
        {ctDiscTriple, "7", {qc}, false, "D10-C.7"},
        {ctDiscDoubleAuto, "7", {qc_a, Qt_a}, false, "A10-CT.7"},
        {ctDiscFrictionAuto, "7", {qc_a, Qt_a, fs_a}, false, "A10-CFT.7"},
        {ct_Magneto_module, "7", {qc, fs, i_x, i_y, Temperature}, false, "S10-CFIIT.7"},
        {ct_EC_Module, "61000", {qc, fs, u2, i_x, i_y, Temperature}, false, "P10-CFIIPT.61000"},
        {ct_Gamma_count_Module, "7", {qc, fs}, false, "-CF.7"},
        // A serial number that is no number is an older cone.
        {ctSubtraction, "X70000", {qc, fs}, false, "S10-CF.X70000"},
        // A magnetometer sounding being recorded.
        {ctCompression, "7", {qc, fs, i_x, i_y, MagX}, true, "S10-CFII.7"},
        {ctCompression, "7", {qc, fs, u2, i_x, i_y, MagX}, true, "S10-CFIIP.7"},
        {ct_Magneto_module, "7", {i_x, i_y, MagX}, true, "S10-II.7"},
        {ctCompression, "7", {qc, fs}, true, "S10"},
        {ctCompression, "65000", {qc, fs}, true, "P10-CFPTxy.65000"},
    };
    ScopedUserFormat format(u'.');
    // The rows with u2 expect a P in the set, which appears only while this setting is on.
    MainSettings->Use_U_if_pressent = true;
    for (const DesignationCase &c : cases) {
        TCpt cpt;
        cpt.F_ConeInformation.F_ConeType = c.coneType;
        cpt.F_ConeInformation.F_ConeSerialnr = c.serial;
        cpt.F_ConeInformation.F_Channel1Cal->FArea = 10;
        addSignals(cpt, c.present);
        // Set on each pass, since the flag is global and would otherwise keep the value of the row
        // before.
        MainRunState->MAG_CPT_Force_MRV_format = c.forcedMrv;
        EXPECT_EQ(GetVirtualConeTypeStrRout(&cpt), c.expected);
    }
    EXPECT_EQ(GetVirtualConeTypeStrRout(nullptr), QString());
}

TEST(GetVirtualConeTypeStrRout, FollowsThePorePressureSettingAndTheUsersNumbers)
{
    TCpt cpt;
    cpt.F_ConeInformation.F_ConeType = TConeType::ctCompression;
    cpt.F_ConeInformation.F_ConeSerialnr = QStringLiteral("12345");
    cpt.F_ConeInformation.F_Channel1Cal->FArea = 10;
    addSignals(cpt, {qc, fs, i_res, u2});
    MainSettings->Use_U_if_pressent = false;
    // u2 is still in the record, but with the setting off the name leaves out its P: CFI where the
    // same signals otherwise give CFIP.
    EXPECT_EQ(GetVirtualConeTypeStrRout(&cpt), QStringLiteral("C10-CFI.12345"));

    MainSettings->Use_U_if_pressent = true;
    cpt.F_ConeInformation.F_Channel1Cal->FArea = 15.5;
    ScopedUserFormat format(u',');
    // The area is written with the user's decimal separator and keeps its fraction, so 15.5
    // becomes 15,5.
    EXPECT_EQ(GetVirtualConeTypeStrRout(&cpt), QStringLiteral("C15,5-CFIP.12345"));
}

// ---------------------------------------------------------------------------------------------

class SecundarySignals : public ::testing::Test
{
protected:
    // GoogleTest builds the fixture anew for each test, so each one starts with a record without
    // signals.
    TCpt cpt;
};

TEST_F(SecundarySignals, ConeWithTwoInclinationAxes)
{
    addSignals(cpt, {qc, fs, u2, i_x, i_y, Temperature});
    // A signal that was put in the list by hand still gets to know its siblings.
    auto loose = makeSignal(Aux1, TSignalSource::ch8);
    cpt.FSignalList.push_back(loose);

    SetDispGraphPosAndCreateSecundarySignals(cpt);

    EXPECT_EQ(cpt.F_ConeInformation.F_ConeSignals, CFIIPT);
    EXPECT_EQ(cpt.F_ConeInformation.F_Channel3Type, TChannelType::chPP);
    EXPECT_EQ(cpt.F_ConeInformation.F_Channel5Type, TChannelType::chInclination);
    EXPECT_TRUE(cpt.f_Inlinometer);
    // Derived signals go behind the ones already there. Both inclination axes give i_res and
    // Depth_signal, qc with fs gives Rf, and SampleTime follows.
    EXPECT_EQ(identsOf(cpt),
        (std::vector {
            qc, fs, u2, i_x, i_y, Temperature, Aux1, i_res, Depth_signal, Rf, SampleTime}));
    for (const TSignalPtr &signal : cpt.FSignalList)
        EXPECT_EQ(signal->FSignalList, &cpt.FSignalList);
}

TEST_F(SecundarySignals, ResultantInclinationAloneAddsNoInclinationSignals)
{
    addSignals(cpt, {qc, fs, i_res});
    SetDispGraphPosAndCreateSecundarySignals(cpt);
    EXPECT_EQ(cpt.F_ConeInformation.F_ConeSignals, CFI);
    EXPECT_TRUE(cpt.f_Inlinometer);
    // With a measured i_res and no axes there is nothing to compute, so no second i_res and no
    // Depth_signal appear, though the cone still counts as having an inclinometer.
    EXPECT_EQ(identsOf(cpt), (std::vector {qc, fs, i_res, Rf, SampleTime}));
}

TEST_F(SecundarySignals, FrictionJacketConeGetsNoFrictionRatio)
{
    // The signals qc and fs would give an Rf on other cones; here the cone type alone prevents it.
    cpt.F_ConeInformation.F_ConeType = TConeType::ctDiscFrictionAuto;
    addSignals(cpt, {qc, fs});
    SetDispGraphPosAndCreateSecundarySignals(cpt);
    EXPECT_EQ(identsOf(cpt), (std::vector {qc, fs, SampleTime}));
    EXPECT_FALSE(cpt.f_Inlinometer);
}

TEST_F(SecundarySignals, TotalForceIsDerivedOnlyWhereItsInputsAre)
{
    // The derived total adds qc_a to the rods' force (Qst); a head that measures its total
    // itself (Qt_a) is CT_A for the builder, while its name keeps the naming rule.
    struct Case
    {
        const char *what;
        std::vector<TSignalIdent> measured;
        // The set that the builder stores in the record's cone information.
        TMRVConeSignals set;
        // The complete list after the call, in order, derived signals included.
        std::vector<TSignalIdent> after;
        // What GetConeType answers for the finished record. It differs from the stored set in the
        // last case: CT_A is stored while the name is CT_C.
        TMRVConeSignals named;
    };
    const Case cases[] = {
        {"mechanical cone", {Qst, qc}, CT_C, {Qst, qc, SampleTime}, CT_C},
        {"automated head", {Qst, qc_a}, CT_C, {Qst, qc_a, Qt, SampleTime}, CT_C},
        {"head with its own total", {qc_a, Qt_a, Qst}, CT_A, {qc_a, Qt_a, Qst, SampleTime}, CT_C},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TCpt record;
        addSignals(record, c.measured);
        // A value found nowhere else, so that the check below shows the derived total taking its
        // maximum from the rods' signal.
        if (TSignal *rods = GetASignal(&record, Qst))
            rods->FMaxValue = 123;
        SetDispGraphPosAndCreateSecundarySignals(record);
        EXPECT_EQ(record.F_ConeInformation.F_ConeSignals, c.set);
        EXPECT_EQ(identsOf(record), c.after);
        EXPECT_EQ(GetConeType(&record), c.named);
        // Qt is derived only for the automated head. In the other two cases the pointer is null
        // and there is no maximum to compare.
        if (const TSignal *qt = GetASignal(&record, Qt)) {
            EXPECT_EQ(qt->FMaxValue, 123.0F);
        }
    }
}

TEST_F(SecundarySignals, MagnetometerKeepsItsSetAndGetsTheDifferences)
{
    // Without both inclination axes no rule decides the set of a magnetometer, and the cone
    // rules are not asked: the set read from the file stays.
    cpt.F_ConeInformation.SetConeSignals(CFIP);
    addSignals(cpt, {qc, fs, MagX, MagX2});
    SetDispGraphPosAndCreateSecundarySignals(cpt);
    EXPECT_EQ(cpt.F_ConeInformation.F_ConeSignals, CFIP);
    // The differences of all three axes are added, although only X was measured, and they come
    // after SampleTime.
    EXPECT_EQ(identsOf(cpt),
        (std::vector {qc, fs, MagX, MagX2, Rf, SampleTime, MagX_dif, MagY_dif, MagZ_Dif}));

    // With both axes present a module rule does apply, so here the set is decided anew and becomes
    // II_MAG.
    TCpt module;
    addSignals(module, {i_x, i_y, MagX});
    SetDispGraphPosAndCreateSecundarySignals(module);
    EXPECT_EQ(module.F_ConeInformation.F_ConeSignals, II_MAG);
}

TEST_F(SecundarySignals, NoRuleLeavesTheSetAsItWas)
{
    // Stored beforehand to stand for a set known from elsewhere. With qc missing no set fits, and
    // CFP must not be overwritten by NoSignals. Rf is left out as well, since it needs qc.
    cpt.F_ConeInformation.SetConeSignals(CFP);
    addSignals(cpt, {fs, u2});
    SetDispGraphPosAndCreateSecundarySignals(cpt);
    EXPECT_EQ(cpt.F_ConeInformation.F_ConeSignals, CFP);
    EXPECT_EQ(identsOf(cpt), (std::vector {fs, u2, SampleTime}));
}

struct DerivedCase
{
    // The function under test, called on an empty record so that its fallback values show.
    void (*add)(TCpt &);
    TSignalIdent ident;
    TSignalSource source;
    TCalcMethod method;
    bool store;
    float chartMax;
    float chartMin;
    TFormatId format;
    TColor colour;
    QString unitText;
    TGeoChartPosition position;
    TDispPos panel;
    // The expected zero correction flags, the first and then the second channel's.
    bool zero1;
    bool zero2;
    float maxValue;
};

TEST_F(SecundarySignals, DerivedSignalsAreSetUpAsTheirQuantityNeeds)
{
    // With the two offset settings unlike, a mix-up between them would show in Rf, which expects
    // its first flag set and its second clear.
    MainSettings->fs_OffsetEnabled = true;
    MainSettings->qc_OffsetEnabled = false;
    using S = TSignalSource;
    using M = TCalcMethod;
    using F = TFormatId;
    using P = TGeoChartPosition;
    const TColor fuchsia = RGB(255, 0, 255);
    // The records are empty, so no measured signal supplies a source or a maximum: i_res falls
    // back to ch5 and 15, and Qt to 200. The magnetic differences can have either sign, hence
    // their chart from -100 to 100.
    const DerivedCase cases[] = {
        {AddIResSignal, i_res, S::ch5, M::calcm108, false, 15, 0, F::fi6_1, fuchsia,
            "Inclination [°]", P::Top1, TDispPos::dp1, false, false, 15},
        {AddDepthSignal, Depth_signal, S::ss_Calulated_Ix_iy, M::calcm150, true, 20, 0, F::fi6_1,
            fuchsia, "Depth [m]", P::NoPos, TDispPos::dp1, false, false, 0},
        {AddSampleTimeSignal, SampleTime, S::timepos, M::calcm13, true, 20, 0, F::fi6_2, 0,
            "Sample time   [Sec]", P::NoPos, TDispPos::dpna, false, false, 0},
        {AddRfsignal, Rf, S::ch2, M::calcm104, false, 10, 0, F::fi6_2, 0, "Rf [%]", P::Top1,
            TDispPos::dp1, true, false, 0},
        {AddQtSignal, Qt, S::ch2, M::calcm110, false, 200, 0, F::fi6_1, RGB(0, 128, 0),
            "Qt Mech. [kN]", P::Top1, TDispPos::dp1, true, true, 200},
        {AddMagX_Dif, MagX_dif, S::chNA, M::calcm1007, false, 100, -100, F::fi6_2, 0,
            "Mag X dif. [µT]", P::Top1, TDispPos::dp1, false, false, 0},
        {AddMagY_Dif, MagY_dif, S::chNA, M::calcm1007, false, 100, -100, F::fi6_2, 0,
            "Mag Y dif. [µT]", P::Top1, TDispPos::dp1, false, false, 0},
        {AddMagZ_Dif, MagZ_Dif, S::chNA, M::calcm1007, false, 100, -100, F::fi6_2, 0,
            "Mag Z dif. [µT]", P::Top1, TDispPos::dp1, false, false, 0},
    };
    for (const DerivedCase &c : cases) {
        TCpt record;
        c.add(record);
        // Stops the test unless there is exactly one signal, because front() on an empty list is
        // undefined.
        ASSERT_EQ(record.FSignalList.size(), 1U);
        const TSignal &s = *record.FSignalList.front();
        SCOPED_TRACE(c.unitText.toStdString());
        EXPECT_EQ(s.FSignalIdent, c.ident);
        EXPECT_EQ(s.FSignalSource, c.source);
        EXPECT_EQ(s.FCalcMethod, c.method);
        EXPECT_EQ(s.FStore, c.store);
        EXPECT_EQ(s.FMaxChart, c.chartMax);
        EXPECT_EQ(s.FMinChart, c.chartMin);
        EXPECT_EQ(s.FFormatId, c.format);
        EXPECT_EQ(s.FColor, c.colour);
        EXPECT_EQ(s.FSignalUnitStr, c.unitText);
        EXPECT_EQ(s.FGeoChartPosition, c.position);
        EXPECT_EQ(s.FDispPos, c.panel);
        EXPECT_EQ(s.FZeroCorValue1, c.zero1);
        EXPECT_EQ(s.FZeroCorValue2, c.zero2);
        EXPECT_EQ(s.FMaxValue, c.maxValue);
        EXPECT_EQ(s.FSignalList, &record.FSignalList);
        // Compares two conditions at once: SampleTime must have no holder, and each of the other
        // signals must have one.
        EXPECT_EQ(s.FCalDataPoint == nullptr, c.ident == SampleTime);
    }
}

TEST_F(SecundarySignals, ResultantInclinationFollowsTheYAxis)
{
    TSignalPtr iy = addSignal(cpt, i_y, TSignalSource::ch7);
    // Unlike the fallback of 15, and ch7 unlike the fallback ch5, so both values can only have
    // come from the Y axis.
    iy->FMaxValue = 8;
    AddIResSignal(cpt);
    const TSignal *ires = GetASignal(&cpt, i_res);
    ASSERT_NE(ires, nullptr);
    EXPECT_EQ(ires->FSignalSource, TSignalSource::ch7);
    EXPECT_EQ(ires->FMaxValue, 8.0F);
}

TEST_F(SecundarySignals, TwoChannelHoldersReferToTheConesChannels)
{
    cpt.F_ConeInformation.F_ConeType = TConeType::ctSubtraction;
    AddRfsignal(cpt);
    AddQtSignal(cpt);
    // The cast gives null when the holder is of another class, which the assertions catch before
    // the pointers are used.
    const auto *rf = dynamic_cast<const TChanRfCal *>(GetASignal(&cpt, Rf)->FCalDataPoint.get());
    const auto *qt = dynamic_cast<const TChanQtCal *>(GetASignal(&cpt, Qt)->FCalDataPoint.get());
    ASSERT_NE(rf, nullptr);
    ASSERT_NE(qt, nullptr);
    // The holder must refer to the very channel objects of the cone, not to copies, so that a
    // later change in the cone's calibration reaches the derived signal.
    EXPECT_EQ(rf->FChannel1Cal, cpt.F_ConeInformation.F_Channel1Cal);
    EXPECT_EQ(rf->FChannel2Cal, cpt.F_ConeInformation.F_Channel2Cal);
    EXPECT_EQ(rf->FConeType, TConeType::ctSubtraction);
    EXPECT_EQ(qt->FChannel1Cal, cpt.F_ConeInformation.F_Channel1Cal);
    EXPECT_EQ(qt->FChannel2Cal, cpt.F_ConeInformation.F_Channel2Cal);

    TCpt mechanical;
    mechanical.F_ConeInformation.F_ConeType = TConeType::ctDiscDouble;
    AddRfsignal(mechanical);
    const auto *other =
        dynamic_cast<const TChanRfCal *>(GetASignal(&mechanical, Rf)->FCalDataPoint.get());
    ASSERT_NE(other, nullptr);
    // The holder does not simply take over the record's type: ctDiscDouble becomes ctCompression,
    // while ctSubtraction above was kept.
    EXPECT_EQ(other->FConeType, TConeType::ctCompression);
}

// A reader that gives a file's record the signals the test names, each with a channel of its own.
class FakeCalibrationFiles
{
public:
    // The signals each file gives, in file order. A name that is not in the map acts as a file
    // that cannot be read.
    std::map<QString, std::vector<TSignalIdent>> files;
    // The channels of all files in the order they were made. Shared ownership keeps them alive
    // after the reader's temporary record is gone, so a test can compare pointers afterwards.
    std::vector<TChannelCalPtr> channels;
    QStringList asked;

    // The returned function holds a pointer to this object and writes to its members, so the
    // object must outlive every call to it.
    TCalibrationFileReader reader()
    {
        return [this](const QString &FileName, TCpt &ACpt) {
            // Noted before the lookup, so requests for unknown files are counted too.
            asked << FileName;
            const auto found = files.find(FileName);
            if (found == files.end())
                return false;
            for (TSignalIdent ident : found->second) {
                TSignalPtr signal = makeSignal(ident, TSignalSource::ch6, TCalcMethod::calcm1);
                // This text, the flags and FStore below are values the caller has to replace; one
                // copied over unchanged would fail a check later.
                signal->FSignalUnitStr = QStringLiteral("from the file");
                signal->FZeroCorValue1 = true;
                signal->FZeroCorValue2 = true;
                signal->FStore = false;
                auto holder = std::make_unique<TChanCal>();
                holder->FChannelCal->FLoad = 250;
                // The channel is noted before the holder is moved into the signal, as the local
                // pointer is empty after that.
                channels.push_back(holder->FChannelCal);
                signal->FCalDataPoint = std::move(holder);
                ACpt.AddSignal(signal);
            }
            return true;
        };
    }
};

TEST_F(SecundarySignals, TotalForceComesFromItsOwnCalibrationFile)
{
    FakeCalibrationFiles files;
    // The file starts with a qc of its own, so the wanted signal must be found by its identity and
    // not by its place.
    files.files[QStringLiteral("total.cal")] = {qc, Qt_Hydr};
    SetCalibrationFileReader(files.reader());
    MainSettings->UseTotalForce = true;
    MainSettings->TotalForceFileName = QStringLiteral("total.cal");
    addSignals(cpt, {qc, fs});

    SetDispGraphPosAndCreateSecundarySignals(cpt);

    EXPECT_EQ(files.asked, QStringList {QStringLiteral("total.cal")});
    // Only Qt_Hydr is taken from the file; its qc does not appear a second time. The new signal
    // stands between Rf and SampleTime.
    EXPECT_EQ(identsOf(cpt), (std::vector {qc, fs, Rf, Qt_Hydr, SampleTime}));
    const TSignal &total = *GetASignal(&cpt, Qt_Hydr);
    // The source is kept from the file, since it tells which channel the sensor is on, while the
    // method, unit, colour and flags below are set anew.
    EXPECT_EQ(total.FSignalSource, TSignalSource::ch6);
    EXPECT_EQ(total.FCalcMethod, TCalcMethod::calcm105);
    EXPECT_EQ(total.FSignalUnitStr, QStringLiteral("Qt Hydr. [kN]"));
    EXPECT_EQ(total.FColor, RGB(128, 0, 0));
    EXPECT_EQ(total.FFormatId, TFormatId::fi6_1);
    EXPECT_TRUE(total.FStore);
    EXPECT_FALSE(total.FZeroCorValue1);
    EXPECT_FALSE(total.FZeroCorValue2);
    EXPECT_EQ(total.FSignalList, &cpt.FSignalList);
    // The temporary record is gone; the copy still reaches the sensor's calibration.
    ASSERT_EQ(files.channels.size(), 2U);
    ASSERT_NE(total.ChanCal(), nullptr);
    // Index 1 because the file's signals were made in order, qc first and Qt_Hydr second.
    EXPECT_EQ(total.ChanCal()->FChannelCal, files.channels[1]);
    EXPECT_EQ(total.ChanCal()->FChannelCal->FLoad, 250);
}

TEST_F(SecundarySignals, FfdSignalsComeFromTheirOwnCalibrationFile)
{
    FakeCalibrationFiles files;
    // The file lists the two signals in reverse, and the record must still get the first before
    // the second.
    files.files[QStringLiteral("ffd.cal")] = {ffd_signal2, ffd_signal1};
    files.files[QStringLiteral("half.cal")] = {ffd_signal2};
    SetCalibrationFileReader(files.reader());
    MainSettings->FFDFileName = QStringLiteral("ffd.cal");

    AddFFDSignals(cpt);
    EXPECT_EQ(identsOf(cpt), (std::vector {ffd_signal1, ffd_signal2}));
    EXPECT_EQ(GetASignal(&cpt, ffd_signal1)->FSignalUnitStr, QStringLiteral("FFD1 [mV]"));
    EXPECT_EQ(GetASignal(&cpt, ffd_signal2)->FSignalUnitStr, QStringLiteral("FFD2 [mV]"));
    EXPECT_EQ(GetASignal(&cpt, ffd_signal1)->FCalcMethod, TCalcMethod::calcm1);

    TCpt half;
    MainSettings->FFDFileName = QStringLiteral("half.cal");
    AddFFDSignals(half);
    // A missing first signal does not keep the second from being added.
    EXPECT_EQ(identsOf(half), (std::vector {ffd_signal2}));
}

TEST_F(SecundarySignals, AnUnreadableOrUnfittingFileAddsNothing)
{
    FakeCalibrationFiles files;
    // This file can be read but holds no total force signal, while missing.cal cannot be read at
    // all. Both must leave the record unchanged.
    files.files[QStringLiteral("cone.cal")] = {qc, fs};
    MainSettings->TotalForceFileName = QStringLiteral("cone.cal");
    MainSettings->FFDFileName = QStringLiteral("missing.cal");
    SetCalibrationFileReader(files.reader());
    AddTotalForceSignal(cpt);
    AddFFDSignals(cpt);
    // Both files were really asked for, so the list is empty because of their content and not
    // because a call was skipped.
    EXPECT_EQ(files.asked.size(), 2);
    // The real reader: a file that is not there adds nothing.
    SetCalibrationFileReader(nullptr);
    AddTotalForceSignal(cpt);
    EXPECT_TRUE(cpt.FSignalList.empty());
    // The count has not grown, which shows that the fake is no longer called once the reader is
    // reset.
    EXPECT_EQ(files.asked.size(), 2);
}

// ---------------------------------------------------------------------------------------------

TSignalPtr calibrated(TSignalIdent Ident, TCalcMethod Method)
{
    // Fills one channel with a different number for each text, so a function that reads the wrong
    // field gives a text that no case expects.
    TSignalPtr signal = makeSignal(Ident, TSignalSource::ch1, Method);
    auto holder = recordtest::stressHolder(50, 10, 10);
    holder->FChannelCal->FZeroCalValue = 2.25;
    // These six fields serve two purposes. For an inclination channel the first three hold the X
    // values and the last three the Y values, at minus 20, 0 and 20.
    holder->FChannelCal->FSlope0_or_Xmin20 = -9.5;
    holder->FChannelCal->FSlope5_or_X0 = 0.25;
    holder->FChannelCal->FSlope10_or_X20 = 10.125;
    holder->FChannelCal->FSlope15_or_Ymin20 = -8;
    holder->FChannelCal->FSlope20_or_Y0 = 1.75;
    holder->FChannelCal->FSlope25_or_Y20 = 11.5;
    signal->FCalDataPoint = std::move(holder);
    return signal;
}

struct TextCase
{
    TSignalIdent ident;
    QString fullScale;
    QString zero;
};

TEST(InstrumentLibraryTexts, CalibrationValuesAndZeros)
{
    ScopedUserFormat format(u'.');
    // One decimal is shown and halves round away from zero: 2.25 gives 2.3 and 10.125 gives 10.1.
    // An inclination lists its three values from plus 20 down to minus 20, and its zero is the
    // middle one. Rf, i_res and EC_MRV_EC give nothing although their holder is filled, so the
    // signal's identity decides.
    const TextCase cases[] = {
        {qc, "10.0", "2.3"},
        {fs_SubCone, "10.0", "2.3"},
        {Temperature, "10.0", "2.3"},
        {Qt, "10.0", "2.3"},
        {MagZ, "10.0", "2.3"},
        {i_x, "10.1; 0.3; -9.5", "0.3"},
        {i_y, "11.5; 1.8; -8.0", "1.8"},
        {Rf, "", ""},
        {i_res, "", ""},
        {EC_MRV_EC, "", ""},
    };
    for (const TextCase &c : cases) {
        TSignalPtr signal = calibrated(c.ident, TCalcMethod::calcm1);
        EXPECT_EQ(GetFullScaleValue_mV(signal.get()), c.fullScale) << int(c.ident);
        EXPECT_EQ(GetZeroValue_mV(signal.get()), c.zero) << int(c.ident);
    }

    // Two channels: the first one's calibration.
    TSignalPtr sleeve = makeSignal(fs_SubCone, TSignalSource::ch2);
    auto holder = std::make_unique<TChanSubfsCal>();
    holder->FChannel1Cal = std::make_shared<TChannelCal>();
    holder->FChannel1Cal->FCalValue = 4.56;
    // Rounds to zero, and the text must then be 0.0 without a minus sign.
    holder->FChannel1Cal->FZeroCalValue = -0.04;
    holder->FChannel2Cal = std::make_shared<TChannelCal>();
    sleeve->FCalDataPoint = std::move(holder);
    EXPECT_EQ(GetFullScaleValue_mV(sleeve.get()), QStringLiteral("4.6"));
    EXPECT_EQ(GetZeroValue_mV(sleeve.get()), QStringLiteral("0.0"));
    // The same identity with a single-channel holder does give an area, as the area test shows;
    // two channels give none.
    EXPECT_EQ(GetArea(sleeve.get()), QString());

    // Without a holder or a signal there is nothing to show.
    TSignalPtr bare = makeSignal(qc, TSignalSource::ch1);
    EXPECT_EQ(GetFullScaleValue_mV(bare.get()), QString());
    EXPECT_EQ(GetZeroValue_mV(nullptr), QString());

    ScopedUserFormat comma(u',');
    // The temporary signal lives until the end of the whole expression, so the pointer stays valid
    // during the call.
    EXPECT_EQ(GetFullScaleValue_mV(calibrated(i_x, TCalcMethod::calcm1).get()),
        QStringLiteral("10,1; 0,3; -9,5"));
}

TEST(InstrumentLibraryTexts, AreaOfTheConeChannels)
{
    ScopedUserFormat format(u'.');
    TSignalPtr sleeve = calibrated(fs, TCalcMethod::calcm1);
    // Unlike the usual area of 10, so the text must come from the field; it is written without
    // decimals.
    sleeve->ChanCal()->FChannelCal->FArea = 150.0;
    EXPECT_EQ(GetArea(sleeve.get()), QStringLiteral("150"));
    for (TSignalIdent ident : {qc, qc_a, fs_a, fs_SubCone})
        EXPECT_EQ(GetArea(calibrated(ident, TCalcMethod::calcm1).get()), QStringLiteral("10"));
    for (TSignalIdent ident : {u2, Qt, i_x})
        EXPECT_EQ(GetArea(calibrated(ident, TCalcMethod::calcm1).get()), QString());
    EXPECT_EQ(GetArea(nullptr), QString());
}

struct FullScaleCase
{
    TCalcMethod method;
    // The kind of calibration curve; calcm105 gives a different result for each of the three tried
    // here.
    TCaltype caltype;
    double expected;
};

TEST(InstrumentLibraryTexts, FullScaleByConversion)
{
    // Load 50 kN, area 10 cm², calibration value 10 mV: 50 MPa at the calibration value.
    using M = TCalcMethod;
    using T = TCaltype;
    // The method chooses what full scale means. calcm102 returns the stored 77, calcm105 gives 50
    // for a line, 3 * 10 = 30 for the ten-point curve and 0 for a polynomial, and calcm4 and
    // calcm13 have no full scale, so they give 0.
    const FullScaleCase cases[] = {
        {M::calcm1, T::ctLine, 50},
        {M::calcm101, T::ctLine, 50},
        {M::calcm9, T::ctLine, 5},
        {M::calcm103, T::ctLine, 5},
        {M::calcm15, T::ctLine, 50},
        {M::calcm18, T::ctLine, 50},
        {M::calcm109, T::ctLine, 50},
        {M::calcm16, T::ctLine, 10},
        {M::calcm102, T::ctLine, 77},
        {M::calcm105, T::ctLine, 50},
        {M::calcm105, T::ct10Points, 30},
        {M::calcm105, T::ctPolynomial, 0},
        {M::calcm106, T::ct3Points, 40},
        {M::calcm107, T::ctLine, 40},
        {M::calcm1000, T::ctLine, 50},
        {M::calcm1007, T::ctLine, 50},
        {M::calcm4, T::ctLine, 0},
        {M::calcm13, T::ctLine, 0},
    };
    // Sets the counts conversion that calcm16 depends on; the last check of this test sets it to
    // 0.
    UseCountsTo_mV counts(1000);
    for (const FullScaleCase &c : cases) {
        TSignalPtr signal = calibrated(qc, c.method);
        signal->FCaltype = c.caltype;
        // Found in no other calibration value here, so a 77 in the result can only come from this
        // field.
        signal->F_FullscaleValueEng = 77;
        TChannelCal &C = *signal->ChanCal()->FChannelCal;
        // The ten-point curve: 3 kN per millivolt up to point 10 at 10 mV.
        for (int i = 0; i < CalPointCount; ++i) {
            // Point i stands for i millivolts and 3 * i kN, so the calibration value of 10 mV
            // meets point 10 at 30 kN.
            C.SetCalValuesOutput(i, i);
            C.SetCalValuesLoad(i, 3 * i);
        }
        // The results come from floating-point divisions, so a tiny difference is allowed.
        EXPECT_NEAR(GetFullScaleValue(signal.get()), c.expected, 1e-9) << int(c.method);
    }

    TSignalPtr sleeve = makeSignal(fs_SubCone, TSignalSource::ch2, TCalcMethod::calcm2);
    // A two-channel holder offers no single channel to compute from, which gives 0 just as a
    // missing signal does.
    sleeve->FCalDataPoint = std::make_unique<TChanSubfsCal>();
    EXPECT_EQ(GetFullScaleValue(sleeve.get()), 0);
    EXPECT_EQ(GetFullScaleValue(nullptr), 0);

    // A conversion that cannot divide gives no full scale, not a failure.
    UseCountsTo_mV broken(0);
    EXPECT_EQ(GetFullScaleValue(calibrated(qc, TCalcMethod::calcm16).get()), 0);
}

} // namespace
