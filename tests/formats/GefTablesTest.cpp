/*
 * Checks the lookups that turn a signal into the quantity number, unit and name of its GEF column,
 * and the small tables for stop criteria, application classes, coordinate systems and rig types.
 * The fixture fills the text tables before each test, since the expected names are compared with
 * them. Pore pressure and the two-ring names also depend on MainSettings, which the tests
 * concerned set before they ask.
 */
#include "formats/GefRoutines.h"
#include "record/AppStrings.h"
#include "record/MainAppFields.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class GefTablesTest : public ::testing::Test
{
protected:
    GefTablesTest()
    {
        // Both calls have to come before any lookup, as the tests compare texts and use the global
        // coordinate names.
        InitGefStrings();
        InitCptStrings();
    }

    // Hands out a fresh signal with nothing but its identity set, so units and names have to come
    // from the tables and not from the signal.
    static std::unique_ptr<TSignal> signalOf(TSignalIdent ident)
    {
        auto signal = std::make_unique<TSignal>();
        signal->FSignalIdent = ident;
        return signal;
    }
};

struct ColumnCase
{
    TSignalIdent ident;
    // 0 stands for an identity without a GEF column; its unit and name are then empty.
    int quantity;
    const char *unit;
    const char *name;
};

TEST_F(GefTablesTest, ColumnOfEveryIdentity)
{
    using S = TSignalIdent;
    // Numbers are not unique: qc and qc_a share 2, MagX and MagX2 share 31, and conducUp,
    // conducave and EC_MRV_EC share 23, so a number alone does not lead back to one identity. The
    // row for u2 holds for filter position pf_U2, and the plain names of conducave and Er_ave for
    // a module that is not two-ring. Aux2 has a number but empty texts, because this signal brings
    // none.
    const ColumnCase cases[] = {{S::qc, 2, "MPa", "Tip resistance"},
        {S::qc_a, 2, "MPa", "Tip resistance"}, {S::Qt_a, 128, "kN", "Total force mechanical"},
        {S::Qt, 128, "kN", "Total force mechanical"},
        {S::Qt_Hydr, 136, "kN", "Total force hydraulic"},
        {S::fs_a, 3, "MPa", "Local sleeve friction"}, {S::fs, 3, "MPa", "Local sleeve friction"},
        {S::fs_SubCone, 3, "MPa", "Local sleeve friction"}, {S::Rf, 4, "%", "Friction ratio (Rf)"},
        {S::u2, 6, "MPa", "Pore pressure u2"}, {S::Temperature, 129, "°C", "Temperature"},
        {S::TemperatureSMP, 129, "°C", "Temperature"}, {S::Qst, 127, "kN", "Total friction force"},
        {S::i_res, 8, "degrees", "Inclination (resultant)"},
        {S::i_x, 9, "degrees", "Inclination N-S"}, {S::i_y, 10, "degrees", "Inclination E-W"},
        {S::Depth_signal, 11, "m", "corrected depth"}, {S::conducUp, 23, "S/m", "conductivity"},
        {S::conducLo, 123, "S/m", "conductivity lower sensor"},
        {S::conducave, 23, "S/m", "conductivity"},
        {S::IonicConducLo, 121, "S/m", "Ionic conductivity lower sensor"},
        {S::IonicconducUp, 122, "S/m", "Ionic conductivity upper sensor"},
        {S::SampleTime, 12, "s", "Time"}, {S::RelPermUp, 134, "-", "permittivity"},
        {S::RelPermLo, 125, "-", "relative permeability lower sensor"},
        {S::Er_up, 154, "-", "permittivity"}, {S::Er_lo, 133, "-", "permittivity lower sensor"},
        {S::Er_ave, 134, "-", "permittivity"}, {S::Aux2, 201, "", ""},
        {S::ffd_signal1, 130, "mV", "FFD signal 1"}, {S::ffd_signal2, 131, "mV", "FFD signal 2"},
        {S::EC_MRV_EC, 23, "S/m", "conductivity"}, {S::EC_MRV_T, 229, "°C", "Temperature EC"},
        {S::MagX, 31, "nT", "Magnetic field X"}, {S::MagY, 32, "nT", "Magnetic field Y"},
        {S::MagZ, 33, "nT", "Magnetic field Z"}, {S::MagX2, 31, "nT", "Magnetic field X 2"},
        {S::MagY2, 32, "nT", "Magnetic field Y 2"}, {S::MagZ2, 33, "nT", "Magnetic field Z 2"},
        {S::Gamma_count, 230, "counts/s", "Gamma Radiation"}, {S::SoudingSpeed, 0, "", ""},
        {S::MagX_dif, 0, "", ""}, {S::NoSignal, 0, "", ""}};
    for (const ColumnCase &c : cases) {
        const auto signal = signalOf(c.ident);
        SCOPED_TRACE(int(c.ident));
        EXPECT_EQ(GetQunatityNumber(signal.get()), c.quantity);
        // The expected text goes through UTF-8 because of the degree sign in °C.
        EXPECT_EQ(GetUnit(signal.get()), QString::fromUtf8(c.unit));
        EXPECT_EQ(GetQuantityName(signal.get()), QString::fromUtf8(c.name));
    }
    // A null signal is allowed and counts as one without a column.
    EXPECT_EQ(GetQunatityNumber(nullptr), 0);
}

TEST_F(GefTablesTest, PorePressureFollowsTheFilterPosition)
{
    const std::pair<TPositionPPfilter, std::pair<int, const char *>> positions[] = {
        {TPositionPPfilter::pf_U1, {5, "Pore pressure u1"}},
        {TPositionPPfilter::pf_U2, {6, "Pore pressure u2"}},
        {TPositionPPfilter::pf_U3, {7, "Pore pressure u3"}}};
    for (const auto &[position, expected] : positions) {
        MainSettings->PositionPPfilter = position;
        // All three identities are tried at each position, because the setting alone decides: a u1
        // signal with the filter at pf_U3 gives 7 and "Pore pressure u3".
        for (TSignalIdent ident : {TSignalIdent::u1, TSignalIdent::u2, TSignalIdent::u3}) {
            const auto signal = signalOf(ident);
            EXPECT_EQ(GetQunatityNumber(signal.get()), expected.first);
            EXPECT_EQ(GetQuantityName(signal.get()), expected.second);
            EXPECT_EQ(GetUnit(signal.get()), "MPa");
        }
    }
}

TEST_F(GefTablesTest, TwoRingModuleNamesAveragesAndAuxTakesTheSignalsTexts)
{
    MainSettings->SMPType = TSMPType::SMP_two_ring;
    const auto conductivity = signalOf(TSignalIdent::conducave);
    const auto permittivity = signalOf(TSignalIdent::Er_ave);
    EXPECT_EQ(GetQuantityName(conductivity.get()), "average conductivity");
    EXPECT_EQ(GetQuantityName(permittivity.get()), "average permittivity");
    // The module type changes the name but not the number, which stays 134.
    EXPECT_EQ(GetQunatityNumber(permittivity.get()), 134);

    const auto aux = signalOf(TSignalIdent::Aux1);
    // An auxiliary signal describes itself: the unit comes from FUnitStr and the quantity name
    // from FSignalUnitStr.
    aux->FUnitStr = "bar";
    aux->FSignalUnitStr = "Pump pressure";
    EXPECT_EQ(GetQunatityNumber(aux.get()), 200);
    EXPECT_EQ(GetUnit(aux.get()), "bar");
    EXPECT_EQ(GetQuantityName(aux.get()), "Pump pressure");
}

TEST_F(GefTablesTest, StopCriteriaApplicationClassesAndCodes)
{
    EXPECT_EQ(GetStopCriteriaString(0), "Stop criteria: end depth reached");
    EXPECT_EQ(GetStopCriteriaString(3), "Stop criteria: max. Local sleeve friction value");
    EXPECT_EQ(GetStopCriteriaString(8), "Stop criteria: malfunction");
    // An index past the last criterion or below zero falls back to the text of index 0.
    EXPECT_EQ(GetStopCriteriaString(9), "Stop criteria: end depth reached");
    EXPECT_EQ(GetStopCriteriaString(-1), "Stop criteria: end depth reached");

    EXPECT_EQ(
        GetGEfAppClassStr(TApplicationclass::Application_class_1_plus), "Application class 1 plus");
    EXPECT_EQ(GetGEfAppClassStr(TApplicationclass::Application_class_7), "Application class 7");

    // Indexes outside 0 to 5 give 1, the code of index 1, and not the 0 of the first entry.
    const std::pair<int, int> zids[] = {
        {0, 0}, {1, 1}, {2, 31000}, {3, 32000}, {4, 32001}, {5, 49000}, {6, 1}, {-1, 1}};
    for (const auto &[index, code] : zids)
        EXPECT_EQ(GetZIDNumberFromIndex(index), code) << index;

    // The table holds pointers to the global names, so the lookup is tested with the same texts
    // the program uses.
    const std::pair<const QString *, int> xyids[] = {{&CoorOwnCoorStr, 0}, {&CoorGeoCoorSysStr, 1},
        {&CoorSPCSStr, 1000}, {&CoorRDStr, 31000}, {&CoorUTM_3NStr, 31001}, {&CoorUTM_9NStr, 31002},
        {&CoorBelBesselStr, 32000}, {&CoorGaussGrugerStr, 49000}};
    for (const auto &[text, code] : xyids)
        EXPECT_EQ(GetXYIDNumber(*text), code) << text->toStdString();
    // An unknown name gives 0, the same code as own coordinates, so the two cannot be told apart
    // by the number.
    EXPECT_EQ(GetXYIDNumber("Mars grid"), 0);

    EXPECT_EQ(GetUnit_TypeStr(TUnit_type::ut_Crawler_based), "Crawler based");
    EXPECT_EQ(
        GetUnit_TypeStr(TUnit_type::ut_Crawler_truck), "Based on truck with additional tracks");
    // The type for other rigs has no text of its own and gives an empty string.
    EXPECT_EQ(GetUnit_TypeStr(TUnit_type::ut_OtherTypeOfRig), "");
}

} // namespace
