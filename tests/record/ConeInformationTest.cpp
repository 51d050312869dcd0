/*
 * Checks the defaults, bounds and copy rules of the calibration objects behind a cone. The main
 * question in these tests is what a copy shares with its source: TChannelCal copies its plain
 * values but shares its curve lists, the holders refer to the same TChannelCal objects, and
 * TConeInfoObject shares channels one to five while it clones its signals. The remaining tests
 * cover how a cone signal code sets the channel kinds, how defaults are restored, and which letter
 * stands for a cone type.
 */
#include "record/ConeInformation.h"

#include "RecordFixtures.h"
#include "platform/rtl/Exceptions.h"
#include "record/Signal.h"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace recordtest;

namespace {

TEST(ChannelCal, NewCalibrationHasTenZeroCoefficientsAndElevenUnitPoints)
{
    // Being const, the object also shows that the getters can be used on a calibration that may
    // not be changed.
    const TChannelCal cal;
    for (int i = 0; i < PolynomeValueCount; ++i)
        EXPECT_EQ(cal.GetPolynomeValues(i), 0.0) << i;
    for (int i = 0; i < CalPointCount; ++i) {
        EXPECT_EQ(cal.GetCalValuesLoad(i), 0.0) << i;
        // An untouched point has output 1, not 0, so it cannot be recognised as unused by looking
        // for a zero output.
        EXPECT_EQ(cal.GetCalValuesOutput(i), 1.0) << i;
    }
    EXPECT_EQ(cal.FChannelType, TChannelType::chVoid);
    EXPECT_FALSE(cal.FStore);
    EXPECT_FALSE(cal.FView);
}

TEST(ChannelCal, IndexOutsideTheListRaisesListError)
{
    TChannelCal cal;
    // Index 10 is one past the end for the ten coefficients but still valid for the eleven points,
    // which is why the point lists are tried with 11.
    EXPECT_THROW(cal.GetPolynomeValues(10), rtl::EListError);
    EXPECT_THROW(cal.GetPolynomeValues(-1), rtl::EListError);
    EXPECT_THROW(cal.SetPolynomeValues(10, 1), rtl::EListError);
    EXPECT_THROW(cal.GetCalValuesLoad(11), rtl::EListError);
    EXPECT_THROW(cal.SetCalValuesLoad(-1, 1), rtl::EListError);
    EXPECT_THROW(cal.GetCalValuesOutput(11), rtl::EListError);
    EXPECT_THROW(cal.SetCalValuesOutput(11, 1), rtl::EListError);
    // The throw itself was established above. This second call is there to read the message, which
    // names the index that was asked for.
    try {
        cal.GetCalValuesOutput(11);
    } catch (const rtl::EListError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("List index out of bounds (11)"));
    }
    // The last valid indexes work.
    cal.SetPolynomeValues(9, 4.5);
    cal.SetCalValuesLoad(10, 7);
    cal.SetCalValuesOutput(10, 8);
    EXPECT_EQ(cal.GetPolynomeValues(9), 4.5);
    EXPECT_EQ(cal.GetCalValuesLoad(10), 7);
    EXPECT_EQ(cal.GetCalValuesOutput(10), 8);
}

TEST(ChannelCal, AssignCopiesValuesAndSharesTheCurveLists)
{
    TChannelCal source;
    source.FLoad = 1000;
    source.FArea = 15;
    source.FCalValue = 2.5;
    source.FChannelType = TChannelType::chSingleCalvalue;
    source.FSingleCalValue = 0.25;
    source.FSlope25_or_Y20 = 3;
    source.FECy80 = 4;
    // A new calibration has FStore false, so true in the destination can only have come from the
    // copy.
    source.FStore = true;
    source.SetCalValuesLoad(3, 50);

    TChannelCal dest;
    source.AssignTo(dest);
    EXPECT_EQ(dest.FLoad, 1000);
    EXPECT_EQ(dest.FArea, 15);
    EXPECT_EQ(dest.FCalValue, 2.5);
    EXPECT_EQ(dest.FChannelType, TChannelType::chSingleCalvalue);
    EXPECT_EQ(dest.FSingleCalValue, 0.25);
    EXPECT_EQ(dest.FSlope25_or_Y20, 3);
    EXPECT_EQ(dest.FECy80, 4);
    EXPECT_TRUE(dest.FStore);
    EXPECT_EQ(dest.GetCalValuesLoad(3), 50);

    // Values are copies; the curve lists are shared.
    source.FLoad = 1;
    // Made after the assignment, so the values seen through dest show shared lists and not an
    // early copy. Whoever changes a curve through one calibration changes it for the others that
    // it was assigned to.
    source.SetCalValuesOutput(10, 42);
    source.SetPolynomeValues(2, 0.5);
    EXPECT_EQ(dest.FLoad, 1000);
    EXPECT_EQ(dest.GetCalValuesOutput(10), 42);
    EXPECT_EQ(dest.GetPolynomeValues(2), 0.5);
}

TEST(CalHolders, CloneIsOfTheSameClassAndRefersToTheSameCalibrations)
{
    const auto ch1 = std::make_shared<TChannelCal>();
    const auto ch2 = std::make_shared<TChannelCal>();

    TChanCal single;
    TChanSubfsCal subfs;
    subfs.FChannel1Cal = ch1;
    subfs.FChannel2Cal = ch2;
    TChanQtCal qt;
    qt.FChannel1Cal = ch1;
    qt.FChannel2Cal = ch2;
    TChanRfCal rf;
    rf.FChannel1Cal = ch1;
    rf.FChannel2Cal = ch2;
    // The one field that TChanRfCal has here besides its channels. A clone that handled the
    // channels alone would lose it.
    rf.FConeType = TConeType::ctDiscTriple;

    // Calls clone through the base class, the way code that holds a TCalHolder has to, so a class
    // without its own override would show up as a wrong type.
    for (const TCalHolder *holder :
        std::initializer_list<const TCalHolder *> {&single, &subfs, &qt, &rf}) {
        const std::unique_ptr<TCalHolder> copy = holder->clone();
        ASSERT_TRUE(copy);
        // typeid of a reference to a polymorphic object gives the class it really has, not
        // TCalHolder.
        const TCalHolder &copied = *copy;
        EXPECT_EQ(typeid(copied), typeid(*holder));
    }
    // Compares the pointers, not the contents: the clone has to refer to the very same
    // calibration. The cast to a reference throws if the class is wrong, so a null pointer cannot
    // slip through.
    EXPECT_EQ(dynamic_cast<TChanCal &>(*single.clone()).FChannelCal, single.FChannelCal);
    const auto qtCopy = qt.clone();
    EXPECT_EQ(dynamic_cast<TChanQtCal &>(*qtCopy).FChannel1Cal, ch1);
    EXPECT_EQ(dynamic_cast<TChanQtCal &>(*qtCopy).FChannel2Cal, ch2);
    const auto rfCopy = rf.clone();
    EXPECT_EQ(dynamic_cast<TChanRfCal &>(*rfCopy).FChannel2Cal, ch2);
    EXPECT_EQ(dynamic_cast<TChanRfCal &>(*rfCopy).FConeType, TConeType::ctDiscTriple);
}

TEST(CalHolders, AssignToAnotherClassLeavesTheDestinationUnchanged)
{
    TChanCal single;
    TChanRfCal rf;
    const auto own = std::make_shared<TChannelCal>();
    rf.FChannel1Cal = own;
    // The classes do not match, so nothing is done: no exception, and no partial copy of the one
    // calibration that both sides could hold.
    single.AssignTo(rf);
    EXPECT_EQ(rf.FChannel1Cal, own);
    EXPECT_EQ(rf.FChannel2Cal, nullptr);

    TChanCal other;
    // Keeps the pointer from before the call. Comparing with it shows that the holder's own
    // calibration was not replaced.
    const TChannelCalPtr otherCal = other.FChannelCal;
    rf.AssignTo(other);
    EXPECT_EQ(other.FChannelCal, otherCal);

    // A calibration outlives the holder that made it while a copy still refers to it.
    auto made = std::make_unique<TChanCal>();
    made->FChannelCal->FLoad = 12;
    TChanCal keeper;
    made->AssignTo(keeper);
    // Destroys the holder but not its calibration, because keeper now has a share in it.
    made.reset();
    EXPECT_EQ(keeper.FChannelCal->FLoad, 12);
}

TEST(ConeInfo, NewObjectHasTheDefaults)
{
    const TConeInfoObject cone;
    EXPECT_EQ(cone.F_ConeType, TConeType::ctCompression);
    EXPECT_EQ(cone.F_Channel3Type, TChannelType::chVoid);
    EXPECT_EQ(cone.F_Channel4Type, TChannelType::chInclination);
    EXPECT_EQ(cone.F_Channel5Type, TChannelType::chVoid);
    EXPECT_EQ(cone.F_fs_offset_mm, 70);
    EXPECT_EQ(cone.F_TotalMeters, 0);
    EXPECT_EQ(cone.F_ConeSignals, TMRVConeSignals::NoSignals);
    EXPECT_TRUE(cone.F_ViewRf);
    EXPECT_TRUE(cone.F_ViewQt);
    EXPECT_TRUE(cone.FInputDevices.contains(TInputDevice::idDigitiser));
    EXPECT_FALSE(cone.FInputDevices.contains(TInputDevice::idInterfaceBox));
    EXPECT_TRUE(cone.FCommunicationPorts.contains(TCommunicationType::ctRS232));
    EXPECT_TRUE(cone.FSignalList.empty());
    for (int channel = 1; channel <= 8; ++channel) {
        const TChannelCalPtr cal = cone.ChannelCal(channel);
        // The pointer is used directly below, so a missing calibration has to end the test here.
        ASSERT_TRUE(cal) << channel;
        EXPECT_TRUE(cal->FStore) << channel;
        EXPECT_TRUE(cal->FView) << channel;
        EXPECT_EQ(
            cal->FChannelType, channel <= 3 ? TChannelType::ch1PCalValue : TChannelType::chVoid)
            << channel;
        // Compares with the lower channels, which covers each pair once. Two channels with one
        // calibration would overwrite each other's values.
        for (int other = 1; other < channel; ++other)
            EXPECT_NE(cone.ChannelCal(other), cal) << "channels " << other << " and " << channel;
    }
    // A channel number outside 1 to 8 gives null instead of an exception, unlike an index outside
    // the lists of a TChannelCal. Callers have to test the result.
    EXPECT_EQ(cone.ChannelCal(0), nullptr);
    EXPECT_EQ(cone.ChannelCal(9), nullptr);
}

TEST(ConeInfo, LoadDefaultsResetsWhatTheCalibrationReaderFills)
{
    TConeInfoObject cone;
    // The fields below get values that differ from the defaults, so a field that LoadDefaults
    // skips keeps its odd value and fails. Three channel calibrations are touched as well, because
    // the reset has to reach into them and not just into the cone's own fields.
    cone.F_fs_offset_mm = 100;
    cone.F_CalDate = QStringLiteral("01-02-2024");
    cone.F_ConeType = TConeType::ctSubtraction;
    cone.F_Channel4Type = TChannelType::chVoid;
    cone.F_ConeSignals = TMRVConeSignals::CFIP;
    cone.F_Channel2Cal->FChannelType = TChannelType::ch10PCalValues;
    cone.F_Channel2Cal->FArea = 150;
    cone.F_Channel4Cal->FSlope20_or_Y0 = 2.5;
    cone.F_Channel5Cal->FLastZeroValue = 3;
    cone.F_TotalMeters = 1234;
    cone.FInputDevices = {TInputDevice::idInterfaceBox};
    cone.LoadDefaults();
    EXPECT_EQ(cone.F_fs_offset_mm, 70);
    EXPECT_TRUE(cone.F_CalDate.isEmpty());
    EXPECT_EQ(cone.F_ConeType, TConeType::ctCompression);
    EXPECT_EQ(cone.F_Channel4Type, TChannelType::chInclination);
    EXPECT_EQ(cone.F_ConeSignals, TMRVConeSignals::NoSignals);
    EXPECT_EQ(cone.F_Channel2Cal->FChannelType, TChannelType::ch1PCalValue);
    EXPECT_EQ(cone.F_Channel2Cal->FArea, 0);
    EXPECT_EQ(cone.F_Channel4Cal->FSlope20_or_Y0, 0);
    EXPECT_EQ(cone.F_Channel5Cal->FLastZeroValue, 0);
    EXPECT_EQ(cone.F_TotalMeters, 0);
    EXPECT_TRUE(cone.FInputDevices.contains(TInputDevice::idDigitiser));
    EXPECT_FALSE(cone.FInputDevices.contains(TInputDevice::idInterfaceBox));
}

struct ConeSignalsCase
{
    // The code to set, followed by the kinds expected afterwards for channels three, four and
    // five.
    TMRVConeSignals code;
    TChannelType ch3, ch4, ch5;
};

TEST(ConeInfo, SetConeSignalsSetsTheChannelKindsTheCodeImplies)
{
    using enum TChannelType;
    using enum TMRVConeSignals;
    // Every object starts with kinds that no code sets, so "unchanged" shows.
    const TChannelType u = chGeneralUse;
    const ConeSignalsCase cases[] = {
        {CFI, u, chInclination, u},
        {CFIP, chPP, chInclination, u},
        {CFIPE, chPP, chInclination, chConductivity},
        {CFIPT, chPP, chInclination, chTemperature},
        {CFP, chPP, u, u},
        {CFIIP, chPP, chInclination, chInclination},
        {CFIIPT, chPP, chInclination, chInclination},
        {CFII, u, chInclination, chInclination},
        {CFIIT, u, chInclination, chInclination},
        {CF, u, u, u},
        {NoSignals, u, u, u},
        {II_MAG, u, u, u},
    };
    for (const ConeSignalsCase &c : cases) {
        TConeInfoObject cone;
        cone.F_Channel3Type = cone.F_Channel4Type = cone.F_Channel5Type = u;
        cone.SetConeSignals(c.code);
        // A scoped enumeration has no stream output of its own, so the number is used to name the
        // failing row.
        const int code = static_cast<int>(c.code);
        EXPECT_EQ(cone.F_ConeSignals, c.code) << code;
        EXPECT_EQ(cone.F_Channel3Type, c.ch3) << code;
        EXPECT_EQ(cone.F_Channel4Type, c.ch4) << code;
        EXPECT_EQ(cone.F_Channel5Type, c.ch5) << code;
    }
}

TEST(ConeInfo, SetConeSignalsAppliesTheKindsEvenWhenTheCodeIsUnchanged)
{
    TConeInfoObject cone;
    cone.SetConeSignals(TMRVConeSignals::CFIPE);
    // Undoes one effect while the code stays CFIPE. A setter that returned early on an equal value
    // would leave chVoid here.
    cone.F_Channel5Type = TChannelType::chVoid;
    cone.SetConeSignals(TMRVConeSignals::CFIPE);
    EXPECT_EQ(cone.F_Channel5Type, TChannelType::chConductivity);
}

TEST(ConeInfo, AssignSharesChannelsOneToFiveAndCopiesTheRest)
{
    TConeInfoObject source;
    source.FConeFile = QStringLiteral("cone.ini");
    source.FModulefile = QStringLiteral("module.ini");
    source.SetCalDate(QStringLiteral("03-04-2024"));
    source.F_CalModuleCalDate = QStringLiteral("05-06-2024");
    source.SetNumberOfChannels(6);
    source.SetConeType(TConeType::ctSubtraction);
    source.SetSMP(1);
    source.SetPHRedox(2);
    source.SetPPEC(3);
    source.SetFFD(4);
    source.F_ViewRf = false;
    source.SetTotalMeters(321);
    source.SetMRVConeTypeStr(QStringLiteral("S10CFIIP"));
    source.SetConeSerialnr(QStringLiteral("C123"));
    source.F_ModuleSerialnr = QStringLiteral("M9");
    // Also sets the kinds of channels three to five, and the checks below expect those in the copy
    // too.
    source.SetConeSignals(TMRVConeSignals::CFIPT);
    source.FBidirectionalIncl = true;
    source.F_fs_offset_mm = 80;
    source.FInputDevices = {TInputDevice::idSMPChipImagDLO};
    source.F_a_factor = 0.8;

    TConeInfoObject dest;
    // Taken before the assignment, so it can be shown that dest still has the channel six
    // calibration it was made with.
    const TChannelCalPtr destCh6 = dest.F_Channel6Cal;
    source.AssignTo(dest);

    EXPECT_EQ(dest.FConeFile, QStringLiteral("cone.ini"));
    EXPECT_EQ(dest.FModulefile, QStringLiteral("module.ini"));
    EXPECT_EQ(dest.F_CalDate, QStringLiteral("03-04-2024"));
    EXPECT_EQ(dest.F_CalModuleCalDate, QStringLiteral("05-06-2024"));
    EXPECT_EQ(dest.F_NumberOfChannels, 6);
    EXPECT_EQ(dest.F_ConeType, TConeType::ctSubtraction);
    EXPECT_EQ(dest.F_SMP, 1);
    EXPECT_EQ(dest.F_PHRedox, 2);
    EXPECT_EQ(dest.F_PPEC, 3);
    EXPECT_EQ(dest.F_FFD, 4);
    EXPECT_FALSE(dest.F_ViewRf);
    EXPECT_EQ(dest.F_TotalMeters, 321);
    EXPECT_EQ(dest.F_MRVConeTypeStr, QStringLiteral("S10CFIIP"));
    EXPECT_EQ(dest.F_ConeSerialnr, QStringLiteral("C123"));
    EXPECT_EQ(dest.F_ModuleSerialnr, QStringLiteral("M9"));
    EXPECT_EQ(dest.F_ConeSignals, TMRVConeSignals::CFIPT);
    EXPECT_EQ(dest.F_Channel3Type, TChannelType::chPP);
    EXPECT_EQ(dest.F_Channel5Type, TChannelType::chTemperature);
    EXPECT_TRUE(dest.FBidirectionalIncl);
    EXPECT_EQ(dest.F_fs_offset_mm, 80);
    // Not copied.
    EXPECT_TRUE(dest.FInputDevices.contains(TInputDevice::idDigitiser));
    EXPECT_EQ(dest.F_a_factor, 0);

    // Equal pointers: source and copy use one calibration object for these channels. Resetting or
    // editing such a channel in one cone therefore reaches the other, while channel six stays
    // separate.
    for (int channel = 1; channel <= 5; ++channel)
        EXPECT_EQ(dest.ChannelCal(channel), source.ChannelCal(channel)) << channel;
    EXPECT_EQ(dest.F_Channel6Cal, destCh6);
    EXPECT_NE(dest.F_Channel6Cal, source.F_Channel6Cal);

    // A change through the source is seen through the copy.
    source.F_Channel1Cal->SetCalValuesLoad(4, 99);
    EXPECT_EQ(dest.F_Channel1Cal->GetCalValuesLoad(4), 99);
}

TEST(ConeInfo, AssignAppendsCopiesOfTheSignals)
{
    TConeInfoObject source;
    auto qc = makeSignal(TSignalIdent::qc, TSignalSource::ch1);
    qc->FCalDataPoint = stressHolder(1000, 10, 2);
    // A value in the list, so the copy can be shown to take the measured values along. The last
    // number, 5, is the field Value.
    qc->FValueList.push_back({1.0, 0.5F, 3, 4, 5});
    source.AddSignal(qc);
    source.AddSignal(nullptr); // empty entries are skipped
    source.AddSignal(makeSignal(TSignalIdent::fs, TSignalSource::ch2));

    TConeInfoObject dest;
    // dest starts with a signal of its own. It must stay in front, since assigning adds to the
    // list and does not clear it first.
    dest.AddSignal(makeSignal(TSignalIdent::u2, TSignalSource::ch3));
    source.AssignTo(dest);

    ASSERT_EQ(dest.FSignalList.size(), 3U);
    EXPECT_EQ(dest.FSignalList[0]->FSignalIdent, TSignalIdent::u2);
    EXPECT_EQ(dest.FSignalList[1]->FSignalIdent, TSignalIdent::qc);
    EXPECT_EQ(dest.FSignalList[2]->FSignalIdent, TSignalIdent::fs);
    // The signal is another object, so its own fields can change without touching the source. Its
    // calibration, compared at the end, is still the shared one.
    EXPECT_NE(dest.FSignalList[1], qc);
    ASSERT_EQ(dest.FSignalList[1]->FValueList.size(), 1U);
    EXPECT_EQ(dest.FSignalList[1]->FValueList[0].Value, 5);
    ASSERT_TRUE(dest.FSignalList[1]->ChanCal());
    EXPECT_EQ(dest.FSignalList[1]->ChanCal()->FChannelCal, qc->ChanCal()->FChannelCal);
}

TEST(ConeInfo, ConeTypeLetter)
{
    // Six of the types have a letter of their own. The three module types give C, the same as a
    // compression cone, so the letter does not lead back to one type.
    const std::pair<TConeType, char> cases[] = {
        {TConeType::ctSubtraction, 'S'},
        {TConeType::ctCompression, 'C'},
        {TConeType::ctMechanical, 'M'},
        {TConeType::ctDiscDouble, 'D'},
        {TConeType::ctDiscDoubleAuto, 'A'},
        {TConeType::ctDiscTriple, 'T'},
        {TConeType::ctDiscFrictionAuto, 'F'},
        {TConeType::ct_Magneto_module, 'C'},
        {TConeType::ct_EC_Module, 'C'},
        {TConeType::ct_Gamma_count_Module, 'C'},
    };
    for (const auto &[type, letter] : cases) {
        TConeInfoObject cone;
        cone.SetConeType(type);
        EXPECT_EQ(cone.GetConeTypeChar(), QLatin1Char(letter)) << static_cast<int>(type);
    }
}

} // namespace
