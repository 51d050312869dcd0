/*
 * Builds a cone penetration record in memory, writes it as a GEF file in a temporary directory,
 * and compares header lines and data rows with literal text. The same bytes then go through the
 * GEF library, and several tests also open the file with the importer to compare signals with
 * those written. Settings, run state, calibration and language are shared objects that the writer
 * reads, so a test changes them and adds its signals before calling writeAndRead. After that call,
 * the parsed document and the file hold the result of the latest write.
 */
#include "GefHeaderChecks.h"
#include "formats/GEF_Import.h"
#include "formats/GefRoutines.h"
#include "platform/gef/GefDocument.h"
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ShortestText.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTUtilRouts.h"
#include "record/CalDevice.h"
#include "record/MainAppFields.h"
#include "support/ScopedUserFormat.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using S = TSignalIdent;

// The writer multiplies these six signals by 1000, from microtesla to nanotesla, and the importer
// divides again. Comparisons after a round trip need to know which signals went through that
// scaling.
bool isMagnetometer(S ident)
{
    return ident == S::MagX || ident == S::MagY || ident == S::MagZ || ident == S::MagX2 ||
        ident == S::MagY2 || ident == S::MagZ2;
}

// Fixture with a complete electric cone record that a test narrows or changes. The constructor
// fills the shared settings and the record, addSignal supplies samples, and writeAndRead produces
// the file; header and data then cut the returned bytes into lines for comparison.
class GefWriterTest : public ::testing::Test
{
protected:
    GefWriterTest()
    {
        MainRunState->MeasurinMRVthod = TMeasurinMRVthod::mmElectricCone;
        // The run state points at the fixture's own calibration object, so a later change through
        // device, such as clearing the calibration date, shows up in the next file written.
        MainRunState->ACalDevice = calibration;
        MainSettings->Company_executing = "Fieldwork Ltd";
        MainSettings->CompanyAddressStr = "Ostbeek";
        // Comes out as "20 Ton" in measurement text 5, a tenth of the number stored here.
        MainSettings->CapacityOfTheRig = 200;
        MainSettings->AnchoringUsed = true;
        device.FSerialNumber = "12345";
        device.FCalDateStr = "01-02-2026";
        // Deliberately differs from the cone's date: measurement text 1014 takes this one for a
        // magnetometer module and FCalDateStr for an ordinary cone, so the tests can tell which
        // was used.
        device.FModuleCalDateStr = "03-04-2026";
        device.FNet_area_ratio = 0.8;
        device.FNet_area_ratio_sleeve = 0.002;
        device.FDist_tip_sleeve_mm = 100;
        cpt.FFileName = dir.filePath("S-1.GEF");
        cpt.F_JobNumber = "J-77";
        cpt.F_SoundingNr = "S-1";
        cpt.FProjectName = "Dike, north";
        cpt.F_ClientName = "Water board";
        cpt.F_Location = "Ostbeek";
        // Used for both #FILEDATE and #STARTDATE, which is why the expected header has 2026, 05,
        // 04 twice. Month, day and time parts are padded to two digits.
        cpt.F_StartDate = rtl::EncodeDate(2026, 5, 4);
        cpt.F_StartTime = rtl::EncodeTime(13, 7, 9, 0);
        cpt.F_GroundLevel = -1.25F;
        cpt.F_CPT_Unit_name = "Rig 3";
        cpt.F_Unit_type = TUnit_type::ut_Crawler_based;
        cpt.F_ConeInformation.F_ConeType = TConeType::ctCompression;
        // In square centimetres, while the header wants square millimetres: 10 becomes 1000 in
        // measurement variable 1.
        cpt.F_ConeInformation.F_Channel1Cal->FArea = 10;
        // At one sample a centimetre, 20 mm is two rows. With six friction samples, sample 5
        // measured at 0.04 m stands in row 0.02, and the first two and last two rows are void.
        // Tests that need friction in the row of its own sample set this to 0.
        cpt.F_ConeInformation.F_fs_offset_mm = 20;
    }
    ~GefWriterTest() override { cpt.ClearSignalList(); }

    // A signal with count samples, one a centimetre from startLength, valued value(j), j from 1.
    TSignal &addSignal(S ident, int count, const std::function<double(int)> &value,
        float startLength = 0, bool store = true)
    {
        // The local pointer ends with the call, so the returned reference relies on cpt holding
        // the signal and must not be used after ClearSignalList.
        auto signal = std::make_shared<TSignal>();
        signal->FSignalIdent = ident;
        signal->FStore = store;
        for (int j = 1; j <= count; ++j) {
            TSignalValue sample;
            // Computed from the index rather than by adding 0.01 repeatedly, so rounding does not
            // build up over thousands of samples, and a test can rebuild the identical single with
            // the same expression.
            sample.Length = startLength + float(j - 1) / 100.0F;
            sample.Value = value(j);
            signal->FValueList.push_back(sample);
        }
        cpt.AddSignal(signal);
        return *signal;
    }

    // Writes cpt to its FFileName, parses the result into back and returns the raw bytes. Repeated
    // calls in one test overwrite the same file, so both the file and back describe the latest
    // call.
    QByteArray writeAndRead()
    {
        EXPECT_TRUE(WriteGEFFile(cpt, true));
        QFile file(cpt.FFileName);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        back.read_gef(bytes);
        // The flag tells that a #GEFID record was found, which catches a file that was written but
        // not recognised by the library.
        EXPECT_EQ(back.get_gefid_flag(), 1);
        return bytes;
    }

    // Header lines without their line ends, up to but not including #EOH=. The bytes are decoded
    // as ANSI text because units such as mm² lie outside ASCII.
    static QStringList header(const QByteArray &bytes)
    {
        return rtl::FromAnsi(bytes.left(bytes.indexOf("#EOH="))).split("\r\n", Qt::SkipEmptyParts);
    }

    // Data rows as written, with ";" after each cell and "!" closing the row. The cells hold
    // digits, points and signs, so Latin-1 decoding is enough.
    static QStringList data(const QByteArray &bytes)
    {
        // Seven is the length of "#EOH=" plus its line end, so the first element is the first data
        // row.
        return QString::fromLatin1(bytes.mid(bytes.indexOf("#EOH=\r\n") + 7))
            .split("\r\n", Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    // Must stay declared before device: members are initialised in declaration order, and device
    // binds to the object created here.
    std::shared_ptr<TCalDevice> calibration = std::make_shared<TCalDevice>();
    TCalDevice &device = *calibration;
    TCpt cpt;
    gef::GefDocument back;
};

// The broadest header check: an electric cone with friction, pore pressure and inclination, where
// nearly every optional record has a source in the record or the calibration.
TEST_F(GefWriterTest, ElectricConeWithPorePressure)
{
    addSignal(S::qc, 6, [](int j) { return 1.0 + j / 10.0; });
    TSignal &fs = addSignal(S::fs, 6, [](int j) { return j; });
    // Gives the friction signal a sleeve area of its own. As with the cone tip, 1.5 is written a
    // hundredfold, as 150 mm² in measurement variable 2.
    auto holder = std::make_unique<TChanCal>();
    holder->FChannelCal->FArea = 1.5;
    fs.FCalDataPoint = std::move(holder);
    fs.FZeroValue1Start_mv = 12.34F;
    // Chosen to round away from zero at one decimal: -3.06 must appear as [-3.1] in measurement
    // variable 23.
    fs.FZeroValue1End_mv = -3.06F;
    // Steps of 0.001 give the pore pressure column three decimals, which its format F5.3 has to
    // reflect.
    addSignal(S::u2, 6, [](int j) { return j / 1000.0; });
    addSignal(
        S::Rf, 6, [](int j) { return j; }, 0, false); // not stored: no column
    addSignal(S::i_res, 6, [](int) { return 0.5; });
    TSignal &qc = *GetASignal(&cpt, S::qc);
    // 12.34 and 12.36 fall on either side of the rounding limit, giving 12.3 before and 12.4 after
    // the test.
    qc.FZeroValue1Start_mv = 12.34F;
    qc.FZeroValue1End_mv = 12.36F;
    // Typed with a decimal comma, as a user may do; measurement variable 14 must still read -1.5
    // with a point.
    cpt.FWaterLevel = "-1,5";
    cpt.FStopCriteria = 2;
    cpt.f_FrictionReducerUsed = true;
    cpt.F_Saturation_fluit = "Glycerin";
    auto test = std::make_unique<TPPDTest>();
    // A full Windows path, of which #CHILD may carry just the last part, S-1_PPD1.GEF.
    test->FPPDMRVFileName = "C:\\Data\\Projects\\S-1_PPD1.GEF";
    // Centimetres here, metres in the file: 350 becomes 3.5 in the #CHILD record.
    test->FDepth = 350;
    cpt.FPPDList.push_back(std::move(test));
    // An empty entry in the list has to be passed over without a crash and without a second #CHILD
    // record.
    cpt.FPPDList.push_back(nullptr);
    // Taken from the same routine as the expected text, so measurement text 4 is checked for
    // carrying this string, not for its wording.
    const QString coneText = GetVirtualConeTypeStrRout(&cpt);

    const QByteArray bytes = writeAndRead();
    const QStringList lines = header(bytes);
    EXPECT_EQ(lines.first(), "#GEFID= 1, 1, 0");
    // Texts with a comma have it escaped by a backslash, since a bare comma separates fields. The
    // report format follows the cells as written: the longest friction cell is -9999999, eight
    // characters without decimals, hence F8.0, while 0.001 gives F5.3. Column count 5 is the
    // length plus the four stored signals.
    const QStringList expected = {"#FILEOWNER= Fieldwork Ltd", "#FILEDATE= 2026, 05, 04",
        "#PROJECTID= J-77, -", "#PROJECTNAME= Dike\\, north",
        "#COMPANYID= Fieldwork Ltd, Ostbeek, 31", "#OS= WIN32",
        "#PROCEDURECODE= GEF-CPT-Report, 1, 1, 0, -", "#REPORTCODE= GEF-CPT-Report, 1, 1, 2",
        "#TESTID= S-1", "#STARTDATE= 2026, 05, 04", "#STARTTIME= 13, 07, 09",
        "#XYID= 31000, 0, 0, 1, 1", "#ZID= 31000, -1.25, 0.001", "#COLUMN= 5",
        "#COLUMNINFO= 1, m, penetration length, 1", "#COLUMNINFO= 2, MPa, Tip resistance, 2",
        "#COLUMNINFO= 3, MPa, Local sleeve friction, 3", "#COLUMNINFO= 4, MPa, Pore pressure u2, 6",
        "#COLUMNINFO= 5, degrees, Inclination (resultant), 8", "#COLUMNVOID= 1, -9999999",
        "#COLUMNVOID= 5, -9999999", "#COLUMNSEPARATOR= ;", "#RECORDSEPARATOR= !",
        "#DATAFORMAT= ASCII", "#REPORTDATAFORMAT= F4.2 F3.1 F8.0 F5.3 F3.1", "#FIRSTSCAN= 1",
        "#LASTSCAN= 6", "#MEASUREMENTTEXT= 1, Water board, Client name",
        "#MEASUREMENTTEXT= 2, Dike\\, north, Project name",
        "#MEASUREMENTTEXT= 3, Ostbeek, Location",
        "#MEASUREMENTTEXT= 4, " + coneText + ", Cone type and serial number",
        "#MEASUREMENTTEXT= 5, Rig 3; Crawler based; 20 Ton; Anchoring used, Penetration equipment",
        "#MEASUREMENTTEXT= 6, ISO 22476-1 Application class 1 plus, Applied standard",
        "#MEASUREMENTTEXT= 9, Ground level, Fixed horizontal level",
        "#MEASUREMENTTEXT= 24, V0.86, Sondara version number",
        "#MEASUREMENTTEXT= 1014, 01-02-2026, date of last calibration of sensors",
        "#MEASUREMENTTEXT= 1015, Glycerin , saturation fluid used in pore pressure system (if "
        "piezocone) ",
        "#MEASUREMENTTEXT= 1101, MT1101, friction breaker used",
        QString::fromUtf8("#MEASUREMENTVAR= 1, 1000, mm², nom. surface area cone tip"),
        QString::fromUtf8("#MEASUREMENTVAR= 2, 150, mm², Nom. surface area of friction casing"),
        "#MEASUREMENTVAR= 3, 0.8, -, Net surface area quotient of the cone tip",
        "#MEASUREMENTVAR= 4, 0.002, -, net surface area quotient of friction casing",
        "#MEASUREMENTVAR= 5, 100, mm, cone distance to centre of friction casing",
        "#MEASUREMENTVAR= 6, 1, -, friction present", "#MEASUREMENTVAR= 8, 1, -, PPT u2 present",
        "#MEASUREMENTVAR= 10, 1, -, inclination measurement present",
        "#MEASUREMENTVAR= 11, 1, -, use of back-flow compensator",
        "#MEASUREMENTVAR= 12, 0, -, electrical penetration test",
        "#MEASUREMENTVAR= 14, -1.5, m, groundwater level with respect to datum in ZID",
        "#MEASUREMENTVAR= 16, 0.05, m, end depth of penetration test",
        "#MEASUREMENTVAR= 17, 2, -, Stop criteria: cone value",
        "#CHILD= 1, S-1_PPD1.GEF, 3.5, m, penetration length, 2"};
    // Looks for whole lines wherever they stand, so a wrong field is noticed but the order of the
    // records is not examined.
    for (const QString &line : expected)
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    // The trailing comma keeps variable 7 from matching a longer number. Variable 13 is absent
    // because no predrill was set, child 2 because its entry is null, and a sixth column because
    // the friction ratio is not stored.
    for (const char *absent : {"#MEASUREMENTVAR= 7,", "#MEASUREMENTVAR= 9,", "#MEASUREMENTVAR= 13,",
             "#MEASUREMENTTEXT= 7,", "#MEASUREMENTTEXT= 8,", "#CHILD= 2", "#COLUMN= 6"})
        EXPECT_FALSE(bytes.contains(absent)) << absent;
    // The zero readings: millivolts with "." and one decimal in the description.
    EXPECT_TRUE(lines.filter("#MEASUREMENTVAR= 20, ")
                    .value(0)
                    .endsWith(", MPa, [12.3][mV] zero measurement cone before penetration test"));
    // value(0) yields an empty string when no line matches, so a missing record fails the check
    // instead of reading past the list. Matching the end leaves the converted MPa number out of
    // this comparison.
    EXPECT_TRUE(lines.filter("#MEASUREMENTVAR= 21, ")
                    .value(0)
                    .endsWith(", MPa, [12.4][mV] zero measurement cone after penetration test"));
    EXPECT_TRUE(
        lines.filter("#MEASUREMENTVAR= 23, ")
            .value(0)
            .endsWith(
                ", MPa, [-3.1][mV] zero measurement Local sleeve friction after penetration test"));
    // Checks the converted number itself: variable 22 is the friction zero reading before the
    // test, turned from millivolts into MPa by the signal's calibration. It is compared as a
    // single because the file holds no more precision than that.
    EXPECT_EQ(back.get_measurementvar_waarde(22), float(GetDifZeroToCalVal(&fs, 12.34F)));

    // fs moved two samples (20 mm) towards the start, its first and last two void.
    EXPECT_EQ(data(bytes),
        QStringList({"0;1.1;-9999999;0.001;0.5;!", "0.01;1.2;-9999999;0.002;0.5;!",
            "0.02;1.3;5;0.003;0.5;!", "0.03;1.4;6;0.004;0.5;!", "0.04;1.5;-9999999;0.005;0.5;!",
            "0.05;1.6;-9999999;0.006;0.5;!"}));
    // A reader can recognise -9999999 as an empty cell only when the header declares it for that
    // column.
    EXPECT_TRUE(lines.contains("#COLUMNVOID= 3, -9999999"));

    // The library gives every value back.
    EXPECT_EQ(back.get_column(), 5);
    EXPECT_EQ(back.get_lastscan(), 6);
    EXPECT_EQ(back.get_projectid_type(), "J-77");
    EXPECT_EQ(back.get_testid(), "S-1");
    EXPECT_EQ(back.get_measurementtext_tekst(4), coneText);
    // The fourth column is numbered by quantity, not by position: pore pressure u2 has quantity
    // number 6.
    EXPECT_EQ(back.get_columninfo_nummer(4), 6);
    // Rows and columns count from 1. The exact comparison with doubles works because the cells
    // hold short decimal text: 0.01 parses to the double 0.01, not to the slightly different
    // widened single. The shifted friction column is left out here and covered by the row texts
    // above.
    for (int row = 1; row <= 6; ++row) {
        EXPECT_EQ(back.get_data(1, row), (row - 1) / 100.0);
        EXPECT_EQ(back.get_data(2, row), 1.0 + row / 10.0);
        EXPECT_EQ(back.get_data(4, row), row / 1000.0);
    }
    EXPECT_EQ(back.get_starttime_seconde(), 9.0);
    EXPECT_EQ(back.get_child_value(1), 3.5);
}

// A sensor behind the tip has its values moved up to the tip's depth; the rows at either end
// that no measured value reaches are void cells, and read back as no sample.
TEST_F(GefWriterTest, RowsThatAShiftLeavesWithoutAMeasurementAreVoid)
{
    MainSettings->UseSMP = true;
    // In centimetres, so two rows. Conductivity sample 5 lands in row 0.02 with the first two rows
    // void, whereas the magnetometer keeps its shifted samples 3 and 4 in rows 0 and 0.01 and is
    // void just at the end.
    MainSettings->SpecialeModuleShiftValue = 2;
    cpt.F_ConeInformation.F_ConeType = TConeType::ct_Magneto_module;
    addSignal(S::qc, 6, [](int j) { return j; });
    addSignal(S::fs, 6, [](int j) { return j; });
    addSignal(S::conducUp, 6, [](int j) { return j / 10.0; });
    addSignal(S::MagX, 6, [](int j) { return j; });

    const QByteArray bytes = writeAndRead();
    // fs by the sleeve's 20 mm and the module by 2 cm, both void at either end; the
    // magnetometer's last two, in microtesla written as nanotesla, void as well.
    EXPECT_EQ(data(bytes),
        QStringList({"0;1;-9999999;-9999999;3000;!", "0.01;2;-9999999;-9999999;4000;!",
            "0.02;3;5;0.5;5000;!", "0.03;4;6;0.6;6000;!", "0.04;5;-9999999;-9999999;-9999999;!",
            "0.05;6;-9999999;-9999999;-9999999;!"}));
    const QStringList lines = header(bytes);
    // Conductivity and magnetometer columns need the void declaration as much as friction does,
    // since the shift leaves gaps in all three.
    for (const char *line :
        {"#COLUMNVOID= 3, -9999999", "#COLUMNVOID= 4, -9999999", "#COLUMNVOID= 5, -9999999"})
        EXPECT_TRUE(lines.contains(line)) << line;

    TCpt reopened;
    ASSERT_TRUE(ReadGEFFileAndMakeACPT(nullptr, cpt.FFileName, reopened));
    // Gives an empty list when the signal was not read back, so a lost column appears as a
    // difference in values and not as a null access.
    const auto valuesOf = [&reopened](S Ident) {
        std::vector<std::pair<float, double>> values; // length, value
        if (const TSignal *signal = GetASignal(&reopened, Ident))
            for (const TSignalValue &sample : signal->FValueList)
                values.emplace_back(sample.Length, sample.Value);
        return values;
    };
    using Values = std::vector<std::pair<float, double>>;
    // Void cells must not come back as samples with the value -9999999: from six friction rows two
    // samples remain, at their original row lengths.
    EXPECT_EQ(valuesOf(S::fs), (Values {{0.02F, 5}, {0.03F, 6}}));
    // The file holds 3000 to 6000 nanotesla; the importer returns microtesla, so the values are 3
    // to 6 again.
    EXPECT_EQ(valuesOf(S::MagX), (Values {{0.0F, 3}, {0.01F, 4}, {0.02F, 5}, {0.03F, 6}}));
    reopened.ClearSignalList();
}

// Covers the records that depend on the user's own choices: a private coordinate system and
// reference level, another type of rig and a free stop reason. It also checks that pore pressure
// records disappear when no such signal is present.
TEST_F(GefWriterTest, ElectricConeWithoutPorePressureAndOwnSystems)
{
    MainSettings->Use_U_if_pressent = false;
    // With coordinates in use their values are written with an accuracy of 1E-6. The previous
    // header, without them, has zeros with an accuracy of 1.
    MainSettings->UseXYCoor = true;
    // Zero selects the user's own system: the code is written as 00000 and the name goes into
    // measurement text 7. ZIDNumber works the same way with measurement text 8.
    MainSettings->XYIDNumber = 0;
    MainSettings->CoorEastWest = 155000.5;
    MainSettings->CoorNorthSouth = 463000.25;
    MainSettings->OwnCoorSysValueStr = "site grid";
    MainSettings->ZIDNumber = 0;
    MainSettings->OwnRefLevelValueStr = "quay wall";
    MainSettings->AnchoringUsed = false;
    cpt.F_Unit_type = TUnit_type::ut_OtherTypeOfRig;
    cpt.f_OtherTypeOfRig = "pontoon";
    AfterTestStopCriterion->StopCriteriaItemIndex = 9;
    AfterTestStopCriterion->OtherStopCriterionText = "cable broke";
    // Supplies the number in measurement variable 17, while the description beside it comes from
    // OtherStopCriterionText.
    cpt.FStopCriteria = 4;
    addSignal(S::qc, 3, [](int j) { return j; });
    addSignal(S::fs, 3, [](int j) { return j / 100.0; });

    const QStringList lines = header(writeAndRead());
    for (const char *line : {"#XYID= 00000, 155000.5, 463000.25, 1E-6, 1E-6",
             "#ZID= 00000, -1.25, 0.001", "#MEASUREMENTTEXT= 7, site grid, own coordinate system",
             "#MEASUREMENTTEXT= 8, quay wall, own reference level",
             "#MEASUREMENTTEXT= 5, Rig 3;  pontoon; 20 Ton; No anchoring, Penetration equipment",
             "#MEASUREMENTVAR= 17, 4, -, cable broke",
             "#MEASUREMENTVAR= 11, 1, -, use of back-flow compensator"})
        EXPECT_TRUE(lines.contains(line)) << line;
    // Net area ratios are still present in the calibration, yet variables 3 and 4 must be left out
    // here. Comparing the start of each line avoids a match in the middle of some other text.
    for (const QString &line : lines) {
        for (const char *absent : {"#MEASUREMENTVAR= 3,", "#MEASUREMENTVAR= 4,",
                 "#MEASUREMENTVAR= 7,", "#MEASUREMENTVAR= 8,", "#MEASUREMENTVAR= 9,",
                 "#MEASUREMENTVAR= 10,", "#MEASUREMENTTEXT= 1015,", "#MEASUREMENTTEXT= 1101,"})
            EXPECT_FALSE(line.startsWith(absent)) << absent;
    }
    EXPECT_EQ(back.get_xyid_x(), 155000.5);
    EXPECT_EQ(back.get_zid_code(), 0);
}

TEST_F(GefWriterTest, PredrillStartSkipsTheZeroSamples)
{
    // Makes the table begin at the predrill depth instead of at the first sample.
    MainSettings->DepthStart = TDepthStart::dsPreDrillDepth;
    cpt.F_PreDrill = 1.5F;
    cpt.F_ConeInformation.F_fs_offset_mm = 0;
    // 150 zero samples up to the predrill depth, then the pushed part from 1.50 m.
    auto value = [](int j) { return j <= 150 ? 0.0 : j - 150.0; };
    // Samples 1 to 150 cover 0 to 1.49 m, so sample 151 lies exactly at 1.50 m. Of 153 samples
    // three rows remain, with values 1, 2 and 3.
    addSignal(S::qc, 153, value);
    addSignal(S::fs, 153, [&](int j) { return value(j) / 100; });
    // Module samples start where the module's intake started (1.52 m) and go to their length;
    // one below the last depth step has no row to go to.
    MainSettings->UseSMP = true;
    MainSettings->SpecialeModuleShiftValue = 0;
    // The two samples lie at 1.52 and 1.53 m. The first goes to the last row as 0.1; the second is
    // dropped and must not lengthen the table.
    addSignal(
        S::conducave, 2, [](int j) { return 0.1 * j; }, 1.52F);

    const QByteArray bytes = writeAndRead();
    const QStringList lines = header(bytes);
    EXPECT_TRUE(lines.contains("#LASTSCAN= 3"));
    EXPECT_TRUE(lines.contains("#MEASUREMENTVAR= 13, 1.5, m, pre-excavated depth"));
    // The end depth is that of the last row written, not the module's 1.53 m.
    EXPECT_TRUE(lines.contains("#MEASUREMENTVAR= 16, 1.52, m, end depth of penetration test"));
    EXPECT_EQ(data(bytes),
        QStringList({"1.5;1;0.01;-9999999;!", "1.51;2;0.02;-9999999;!", "1.52;3;0.03;0.1;!"}));
    EXPECT_EQ(back.get_data(1, 1), 1.5);
    // Flag 0 marks a cell without a value: at 1.50 m the module had not started measuring.
    EXPECT_EQ(back.get_data_flag(4, 1), 0);
    EXPECT_EQ(back.get_scancount(), 3);
}

// Whatever the record holds, every row written has a length, #LASTSCAN is the rows written, and
// no row reaches outside a signal's samples.
TEST_F(GefWriterTest, EveryRowHasALengthAndLastScanCountsTheRows)
{
    // One record shape and the table it must give. firstRows holds the opening rows, which may be
    // fewer than the total in rows, so that a long sounding need not be spelled out.
    struct Case
    {
        const char *name;
        float preDrill;
        int qcSamples;
        int fsSamples;
        float startLength;
        QStringList firstRows;
        int rows;
    };
    // A negative predrill starts at the first sample, and one of 5 m beyond three samples gives an
    // empty table. Where friction has four samples and cone resistance two, the deeper signal sets
    // the row count and the missing cells are void. The long case has 3000 lengths from 0.01 to 30
    // m, enough to expose a row lost or doubled by rounding.
    const Case cases[] = {
        {"negative predrill", -1.5F, 3, 3, 0, {"0;1;0.01;!", "0.01;2;0.02;!", "0.02;3;0.03;!"}, 3},
        {"predrill beyond the samples", 5.0F, 3, 3, 0, {}, 0},
        {"friction deeper than the cone resistance", 0, 2, 4, 0,
            {"0;1;0.01;!", "0.01;2;0.02;!", "0.02;-9999999;0.03;!", "0.03;-9999999;0.04;!"}, 4},
        {"a replayed 30 m sounding from 1 cm", 0, 3000, 3000, 0.01F,
            {"0.01;1;0.01;!", "0.02;2;0.02;!"}, 3000},
    };
    MainSettings->DepthStart = TDepthStart::dsPreDrillDepth;
    cpt.F_ConeInformation.F_fs_offset_mm = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the signals of the previous case would stay in the record and add columns.
        cpt.ClearSignalList();
        cpt.F_PreDrill = c.preDrill;
        addSignal(
            S::qc, c.qcSamples, [](int j) { return j; }, c.startLength);
        addSignal(
            S::fs, c.fsSamples, [](int j) { return j / 100.0; }, c.startLength);

        const QByteArray bytes = writeAndRead();
        const QStringList rows = data(bytes);
        EXPECT_EQ(rows.mid(0, int(c.firstRows.size())), c.firstRows);
        EXPECT_EQ(rows.size(), c.rows);
        EXPECT_TRUE(header(bytes).contains(QStringLiteral("#LASTSCAN= %1").arg(c.rows)));
        // Adds up the flags of the length column. A void length contributes 0, so the sum equals
        // the scan count only if no row lacks a length.
        int withLength = 0;
        for (int row = 1; row <= back.get_scancount(); ++row)
            withLength += back.get_data_flag(1, row);
        EXPECT_EQ(withLength, back.get_scancount());
        // The deepest row has the length of the deepest sample.
        if (c.rows > 0) {
            // Friction is used because in these cases it reaches at least as deep as cone
            // resistance. The length text is made from the stored single, the form in which the
            // cell should appear.
            EXPECT_EQ(rows.last().section(';', 0, 0),
                rtl::ShortestSingleText(GetASignal(&cpt, S::fs)->FValueList.back().Length));
        }
    }
}

// GetScanCount and the written table may differ: the first counts strokes for this method, while
// the file must still hold a row for each sample from the predrill depth down.
TEST_F(GefWriterTest, StrokeWiseCountWithPredrillNeverShrinksTheTable)
{
    // The stroke count of the automatic method is far below the rows the signals fill.
    MainRunState->MeasurinMRVthod = TMeasurinMRVthod::mmAutoDisc;
    MainSettings->DepthStart = TDepthStart::dsPreDrillDepth;
    // Eighty samples run from 0 to 0.79 m; fifty lie above 0.50 m, leaving 30 rows.
    cpt.F_PreDrill = 0.5F;
    addSignal(S::qc, 80, [](int j) { return j; });
    EXPECT_EQ(GetScanCount(cpt), 6); // R(80 / 20) + 2
    const QByteArray bytes = writeAndRead();
    EXPECT_EQ(data(bytes).size(), 30);
    EXPECT_EQ(data(bytes).last(), "0.79;80;!");
    EXPECT_EQ(back.get_lastscan(), 30);
}

// Readers refuse a file whose column record leaves a field empty or repeats a quantity number;
// what is written instead still opens into the signals it came from.
TEST_F(GefWriterTest, ColumnRecordsFillEveryFieldAndNumberEachQuantityOnce)
{
    // Both shifts are zero so that no cell becomes void and the sample counts can be compared one
    // to one.
    MainSettings->SpecialeModuleShiftValue = 0;
    cpt.F_ConeInformation.F_fs_offset_mm = 0;
    // Holds several signals of related kinds, such as two temperatures, three conductivities and
    // two magnetometer X axes, where a shared quantity number would be most likely. Friction is
    // absent, so the importer adds no friction ratio to the list.
    const S stored[] = {S::qc, S::qc_a, S::Aux2, S::Temperature, S::TemperatureSMP, S::conducUp,
        S::conducLo, S::conducave, S::MagX, S::MagX2};
    // The identity's number is part of the value, so exchanged columns would be noticed. Thirds
    // have no finite decimal or binary form and therefore test the rounding as well.
    for (const S ident : stored)
        addSignal(ident, 4, [ident](int j) { return int(ident) + j / 3.0; });

    const QStringList lines = header(writeAndRead());
    const QStringList columns = lines.filter("#COLUMNINFO=");
    // The extra column is the penetration length.
    ASSERT_EQ(columns.size(), int(std::size(stored)) + 1);
    QSet<int> numbers;
    for (const QString &line : columns) {
        // Cuts off the record name, leaving column number, unit, caption and quantity number. The
        // count is asserted before fields[3] is used.
        const QStringList fields = line.mid(line.indexOf(' ') + 1).split(", ");
        ASSERT_EQ(fields.size(), 4) << line.toStdString();
        for (const QString &field : fields)
            EXPECT_FALSE(field.trimmed().isEmpty()) << line.toStdString();
        EXPECT_FALSE(numbers.contains(fields[3].toInt())) << line.toStdString();
        numbers.insert(fields[3].toInt());
    }
    // Aux2 has no unit of its own, so a dash fills the field. It is the third signal stored and
    // stands in column 4 after the length.
    EXPECT_TRUE(columns.contains("#COLUMNINFO= 4, -, " + GetSignalName(S::Aux2) + ", 201"));
    EXPECT_TRUE(columns.contains("#COLUMNINFO= 2, MPa, Tip resistance, 2"));

    TCpt reopened;
    ASSERT_TRUE(ReadGEFFileAndMakeACPT(nullptr, cpt.FFileName, reopened));
    ASSERT_EQ(reopened.FSignalList.size(), std::size(stored));
    for (std::size_t i = 0; i < std::size(stored); ++i) {
        const TSignal &from = *cpt.FSignalList[i];
        const TSignal &to = *reopened.FSignalList[i];
        EXPECT_EQ(to.FSignalIdent, from.FSignalIdent) << i;
        ASSERT_EQ(to.FValueList.size(), from.FValueList.size()) << i;
        const S ident = from.FSignalIdent;
        // Magnetometer cells were rounded to singles as nanotesla. Scaling both sides before the
        // conversion to float compares the numbers at the point where they were rounded; comparing
        // microtesla could differ in the last bit.
        const double nanotesla = ident == S::MagX || ident == S::MagX2 ? 1000.0 : 1.0;
        for (std::size_t k = 0; k < from.FValueList.size(); ++k)
            EXPECT_EQ(float(to.FValueList[k].Value * nanotesla),
                float(from.FValueList[k].Value * nanotesla))
                << i;
    }
    reopened.ClearSignalList();
}

// The signals of the cones and modules in use, stored as the calibration and the secondary
// signals make them: every file has one caption per column and no empty field, and opens again
// with every column's samples. The SMP module's signals come in the order and number the module
// hands them over (one ring: its upper sensors and temperature).
TEST_F(GefWriterTest, EveryColumnHasACaptionOfItsOwnAndNoHeaderFieldIsEmpty)
{
    // A signal to add and whether it becomes a column. One with store false is still in the
    // record, so the writer has to pass it over.
    struct Planned
    {
        S ident;
        bool store = true;
    };
    struct Case
    {
        const char *name;
        TConeType coneType;
        std::vector<Planned> cone;
        std::vector<S> module; // what the module hands over at the end; none without one
        TSMPType smpType = TSMPType::SMP_one_ring;
        TPositionPPfilter filter = TPositionPPfilter::pf_U2;
        // The data are one row per 20 cm stroke, not the samples.
        bool strokes = false;
    };
    // Resultant inclination and friction ratio have samples but are not stored, so they must
    // neither take a column nor upset the order of those after them.
    const std::vector<Planned> piezocone = {{S::qc}, {S::fs}, {S::u2}, {S::i_x}, {S::i_y},
        {S::Temperature}, {S::i_res, false}, {S::Depth_signal}, {S::Rf, false}, {S::SampleTime}};
    const Case cases[] = {
        {"piezocone with the one-ring SMP module", TConeType::ctSubtraction, piezocone,
            {S::Er_up, S::conducUp, S::TemperatureSMP}},
        {"piezocone with the two-ring SMP module", TConeType::ctCompression, piezocone,
            {S::Er_ave, S::Er_up, S::Er_lo, S::conducave, S::conducUp, S::conducLo,
                S::TemperatureSMP},
            TSMPType::SMP_two_ring},
        {"pore pressures u2 and u1, filter at u2", TConeType::ctCompression,
            {{S::qc}, {S::fs}, {S::u2}, {S::u1}, {S::Rf, false}, {S::SampleTime}}, {}},
        {"pore pressures u1, u2 and u3, filter at u1", TConeType::ctCompression,
            {{S::qc}, {S::fs}, {S::u1}, {S::u2}, {S::u3}}, {}, TSMPType::SMP_one_ring,
            TPositionPPfilter::pf_U1},
        {"cone resistance of the cone and of the measuring head", TConeType::ctCompression,
            {{S::qc}, {S::fs}, {S::qc_a}, {S::SampleTime}}, {}},
        {"mechanical cone with a friction force", TConeType::ctMechanical,
            {{S::qc_a}, {S::Qst}, {S::Qt}, {S::SampleTime}}, {}},
        {"automatic friction-jacket cone", TConeType::ctDiscFrictionAuto,
            {{S::qc_a}, {S::fs_a}, {S::Qt_a}, {S::Qt_Hydr}, {S::SampleTime}}, {},
            TSMPType::SMP_one_ring, TPositionPPfilter::pf_U2, true},
        {"two magnetometers", TConeType::ct_Magneto_module,
            {{S::qc}, {S::fs}, {S::u2}, {S::i_x}, {S::i_y}, {S::MagX}, {S::MagY}, {S::MagZ},
                {S::MagX2}, {S::MagY2}, {S::MagZ2}},
            {}},
        {"conductivity module beside the cone's temperature", TConeType::ctCompression,
            {{S::qc}, {S::fs}, {S::Temperature}, {S::EC_MRV_EC}, {S::EC_MRV_T}}, {}},
    };
    MainSettings->SpecialeModuleShiftValue = 0;
    cpt.F_ConeInformation.F_fs_offset_mm = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cpt.ClearSignalList();
        cpt.F_ConeInformation.F_ConeType = c.coneType;
        MainSettings->SMPType = c.smpType;
        MainSettings->PositionPPfilter = c.filter;
        MainSettings->UseSMP = !c.module.empty();
        // Stands in for the module: the test installs this function and does not call it itself.
        // It ignores its argument and adds to the fixture's cpt, the record being written. Eighths
        // here and quarters for the cone are exact in binary, so no rounding blurs the comparison.
        AddSMPSignals = [&c, this](TCpt &) {
            for (const S ident : c.module)
                addSignal(ident, 5, [ident](int j) { return int(ident) + j / 8.0; });
        };
        for (const Planned &p : c.cone)
            addSignal(
                p.ident, 5, [p](int j) { return int(p.ident) + j / 4.0; }, 0, p.store);

        const QByteArray bytes = writeAndRead();
        // An empty text means no fault was found; comparing with it puts the description of a
        // fault in the test output.
        EXPECT_EQ(gefheadertest::headerFaults(bytes), "");

        if (c.strokes)
            continue;
        // Column after column, each stored signal's samples come back.
        TCpt reopened;
        ASSERT_TRUE(ReadGEFFileAndMakeACPT(nullptr, cpt.FFileName, reopened));
        // Counts imported signals and moves on only for stored ones, which keeps both lists in
        // step. Signals the importer adds at the end, such as a friction ratio, are not looked at.
        std::size_t column = 0;
        for (const TSignalPtr &written : cpt.FSignalList) {
            if (!written->FStore)
                continue;
            ASSERT_LT(column, reopened.FSignalList.size());
            // Hides the fixture's back inside this loop; here it is the signal read from the file.
            const TSignal &back = *reopened.FSignalList[column++];
            const QString name = GetSignalName(written->FSignalIdent);
            ASSERT_EQ(back.FValueList.size(), written->FValueList.size()) << name.toStdString();
            const double nanotesla = isMagnetometer(written->FSignalIdent) ? 1000.0 : 1.0;
            // The last sample is representative: for a cone signal it is the identity's number
            // plus 1.25, which differs between signals and also shows that the column was read to
            // its end.
            EXPECT_EQ(float(back.FValueList.back().Value * nanotesla),
                float(written->FValueList.back().Value * nanotesla))
                << name.toStdString();
        }
        reopened.ClearSignalList();
    }
}

// Every identity of the column table at once: still one caption per column, in each language.
TEST_F(GefWriterTest, EveryIdentityStoredAtOnceKeepsTheCaptionsApart)
{
    MainSettings->SpecialeModuleShiftValue = 0;
    // NoSignal is skipped because it names no column. Two samples are enough, since just the
    // header is examined afterwards.
    for (int ident = 0; ident < SignalIdentCount; ++ident)
        if (S(ident) != S::NoSignal)
            addSignal(S(ident), 2, [](int j) { return j; });
    TSignal *aux = GetASignal(&cpt, S::Aux1);
    aux->FUnitStr = QString::fromUtf8("°C");
    for (const char *language : {"en", "nl", "de"}) {
        SCOPED_TRACE(language);
        // Has to come before the caption is set, because the translation is looked up at the
        // moment of the call. The Aux1 caption then equals the word for temperature in the active
        // language, a deliberate clash with the built-in caption.
        gnugettext::UseLanguage(QLatin1String(language));
        aux->FSignalUnitStr = _("Temperature"); // the crew's own caption
        EXPECT_EQ(gefheadertest::headerFaults(writeAndRead()), "");
    }
    // The language is shared by the whole program, and the other tests expect English header
    // texts.
    gnugettext::UseLanguage(QStringLiteral("en"));
}

// A new user's settings and an info page filled in no further than it must be: no header
// record carries an empty text. Optional records are left out, the others say "-".
TEST_F(GefWriterTest, EmptyTextsAreLeftOutWhereTheStandardAllowsElseWrittenAsADash)
{
    MainSettings->Company_executing.clear();
    MainSettings->CompanyAddressStr.clear();
    // Selecting another fluid without naming it leaves no text to write, so measurement text 1015
    // must drop out.
    MainSettings->Saturation_fluid = TSaturation_fluid::Sf_Other;
    MainSettings->OtherSaturation_fluidStr.clear();
    // Asks for the user's own reference level while its name is empty: the #ZID code can still be
    // written, but measurement text 8 has nothing to say.
    MainSettings->ZIDNumber = 0;
    MainSettings->OwnRefLevelValueStr.clear();
    cpt.F_ClientName.clear();
    cpt.FProjectName.clear();
    cpt.F_Location.clear();
    cpt.F_CPT_Unit_name.clear();
    cpt.F_Saturation_fluit.clear();
    device.FCalDateStr.clear();
    addSignal(S::qc, 3, [](int j) { return j; });
    addSignal(S::fs, 3, [](int j) { return j / 100.0; });

    const QByteArray bytes = writeAndRead();
    EXPECT_EQ(gefheadertest::headerFaults(bytes), "");
    const QStringList lines = header(bytes);
    // Owner and company are written with dashes in the empty fields. In measurement text 5 the
    // missing rig name takes its separator with it, so the text begins with "Crawler based".
    for (const char *line : {"#FILEOWNER= -", "#COMPANYID= -, -, 31", "#PROJECTID= J-77, -",
             "#PROCEDURECODE= GEF-CPT-Report, 1, 1, 0, -", "#REPORTCODE= GEF-CPT-Report, 1, 1, 2",
             "#MEASUREMENTTEXT= 5, Crawler based; 20 Ton; Anchoring used, Penetration equipment"})
        EXPECT_TRUE(lines.contains(line)) << line;
    for (const char *absent :
        {"#PROJECTNAME=", "#MEASUREMENTTEXT= 1,", "#MEASUREMENTTEXT= 2,", "#MEASUREMENTTEXT= 3,",
            "#MEASUREMENTTEXT= 8,", "#MEASUREMENTTEXT= 1014,", "#MEASUREMENTTEXT= 1015,"})
        EXPECT_FALSE(bytes.contains(absent)) << absent;

    TCpt reopened;
    ASSERT_TRUE(ReadGEFFileAndMakeACPT(nullptr, cpt.FFileName, reopened));
    EXPECT_EQ(reopened.F_JobNumber, "J-77");
    EXPECT_EQ(reopened.F_SoundingNr, "S-1");
    // Records that were left out must come back as empty texts, not as dashes or captions.
    EXPECT_EQ(reopened.F_ClientName, "");
    EXPECT_EQ(reopened.FProjectName, "");
    EXPECT_EQ(reopened.F_Location, "");
    reopened.ClearSignalList();
}

// Cells and every single-precision header value are written by the shortest text that reads
// back as the same single, and the report data format describes the cells as written.
TEST_F(GefWriterTest, SinglesAreWrittenByTheirShortestText)
{
    // Widened to double this is about 1.2000000477; the header must show 1.2.
    cpt.F_GroundLevel = 1.2F;
    cpt.F_PreDrill = 0.3F;
    auto test = std::make_unique<TPPDTest>();
    test->FPPDMRVFileName = "S-1_PPD1.GEF";
    // Converting centimetres to metres must not bring extra digits along: 123.4 becomes 1.234.
    test->FDepth = 123.4F;
    cpt.FPPDList.push_back(std::move(test));
    // The first value is a double just below 0.0048, and as a single its shortest text is 0.0048.
    // One third needs 0.33333334, ten characters with eight decimals, which gives the format
    // F10.8.
    addSignal(S::qc, 2, [](int j) { return j == 1 ? 0.0047999999999956342 : 1 / 3.0; });

    const QByteArray bytes = writeAndRead();
    const QStringList lines = header(bytes);
    for (const char *line :
        {"#ZID= 31000, 1.2, 0.001", "#MEASUREMENTVAR= 13, 0.3, m, pre-excavated depth",
            "#CHILD= 1, S-1_PPD1.GEF, 1.234, m, penetration length, 2",
            "#REPORTDATAFORMAT= F4.2 F10.8"})
        EXPECT_TRUE(lines.contains(line)) << line;
    EXPECT_EQ(data(bytes), QStringList({"0;0.0048;!", "0.01;0.33333334;!"}));
    // Compared as singles, because the library returns the double nearest to the text 1.2, which
    // differs from a widened 1.2F.
    EXPECT_EQ(float(back.get_zid_z()), 1.2F);
    EXPECT_EQ(float(back.get_data(2, 2)), float(1 / 3.0));
}

// With no cone resistance in the record, the lengths have to come from the first magnetometer
// signal.
TEST_F(GefWriterTest, MagnetometerFirstInListGivesColumnOneAndNanotesla)
{
    cpt.F_ConeInformation.F_ConeType = TConeType::ct_Magneto_module;
    MainSettings->SpecialeModuleShiftValue = 0;
    // Gives 49.5 microtesla for the first sample, written as 49500. The Z value of 0.001 becomes
    // 1, so small fields survive as whole nanotesla.
    addSignal(S::MagX, 3, [](int j) { return 48.5 + j; });
    addSignal(S::MagY, 3, [](int j) { return -1.25 * j; });
    addSignal(S::MagZ, 3, [](int) { return 0.001; });
    // The rest of the test has no meaning if the record is not taken for a magnetometer, hence an
    // assertion that stops it.
    ASSERT_TRUE(Is_it_a_Magnetometer(&cpt));

    const QByteArray bytes = writeAndRead();
    const QStringList lines = header(bytes);
    EXPECT_TRUE(lines.contains("#COLUMNINFO= 2, nT, Magnetic field X, 31"));
    EXPECT_TRUE(lines.contains("#COLUMNINFO= 4, nT, Magnetic field Z, 33"));
    EXPECT_TRUE(lines.contains("#LASTSCAN= 3"));
    EXPECT_TRUE(
        lines.contains("#MEASUREMENTTEXT= 1014, 03-04-2026, date of last calibration of sensors"));
    // Applied standard, electrical test and end depth describe a cone test and are left out for a
    // magnetometer alone.
    EXPECT_EQ(lines.filter("#MEASUREMENTTEXT= 6,").size(), 0);
    EXPECT_EQ(lines.filter("#MEASUREMENTVAR= 12,").size(), 0);
    EXPECT_EQ(lines.filter("#MEASUREMENTVAR= 16,").size(), 0);
    EXPECT_EQ(data(bytes),
        QStringList({"0;49500;-1250;1;!", "0.01;50500;-2500;1;!", "0.02;51500;-3750;1;!"}));
    EXPECT_EQ(back.get_data(3, 3), -3750.0);
}

// Shows that the row count follows the first signal even when it is not stored, while the column
// count follows stored signals.
TEST_F(GefWriterTest, RecordWithoutStoredSignalsHasOnlyTheLengthColumn)
{
    addSignal(
        S::qc, 4, [](int j) { return j; }, 0, false);
    EXPECT_EQ(GetColCount(cpt), 1);
    // Differs on purpose from the four rows in the file: without a stored signal this function
    // counts nothing.
    EXPECT_EQ(GetScanCount(cpt), 0);
    const QByteArray bytes = writeAndRead();
    const QStringList lines = header(bytes);
    EXPECT_TRUE(lines.contains("#COLUMN= 1"));
    EXPECT_TRUE(lines.contains("#REPORTDATAFORMAT= F4.2"));
    EXPECT_TRUE(lines.contains("#COLUMNVOID= 1, -9999999"));
    // qc comes first, so column 1 and the last scan are its own even though it is not stored.
    EXPECT_TRUE(lines.contains("#LASTSCAN= 4"));
    EXPECT_EQ(data(bytes), QStringList({"0;!", "0.01;!", "0.02;!", "0.03;!"}));
}

// Whatever signal comes first and whether any has samples, the file carries #LASTSCAN equal to
// its rows and the GEF reader opens it again with the lengths of column 1 (a friction ratio
// follows cone resistance and friction, as for any file).
TEST_F(GefWriterTest, EveryWrittenFileOpensAgain)
{
    // Sample count and storage are separate here, because a stored signal may be empty and a
    // filled one may be left out of the file.
    struct Planned
    {
        S ident;
        int samples;
        bool store;
    };
    // Besides the rows, gives the identities expected after import, in order. A friction ratio is
    // added after cone resistance and friction even when both are empty.
    struct Case
    {
        const char *name;
        std::vector<Planned> planned;
        std::vector<S> reopened;
        int rows;
    };
    // In the last case the table has three rows: the first signal is empty and the five
    // temperature samples are not stored, so friction decides.
    const Case cases[] = {
        {"no signals", {}, {}, 0},
        {"stored signals without samples, cone resistance not first",
            {{S::fs, 0, true}, {S::qc, 0, true}}, {S::fs, S::qc, S::Rf}, 0},
        {"cone resistance first without samples", {{S::qc, 0, true}, {S::fs, 0, true}},
            {S::qc, S::fs, S::Rf}, 0},
        {"first signal empty, a later stored one has samples",
            {{S::i_res, 0, true}, {S::Temperature, 5, false}, {S::fs, 3, true}}, {S::i_res, S::fs},
            3},
    };
    // Friction in the row of its own sample: a sleeve's shift would leave these few void.
    cpt.F_ConeInformation.F_fs_offset_mm = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cpt.ClearSignalList();
        for (const Planned &p : c.planned)
            addSignal(
                p.ident, p.samples, [](int j) { return j; }, 0, p.store);

        const QByteArray bytes = writeAndRead();
        EXPECT_TRUE(header(bytes).contains(QStringLiteral("#LASTSCAN= %1").arg(c.rows)));
        EXPECT_EQ(back.get_scancount(), c.rows);

        TCpt reopened;
        ASSERT_TRUE(ReadGEFFileAndMakeACPT(nullptr, cpt.FFileName, reopened));
        std::vector<S> idents;
        for (const TSignalPtr &signal : reopened.FSignalList)
            idents.push_back(signal->FSignalIdent);
        EXPECT_EQ(idents, c.reopened);
        // Friction is the one stored signal that has samples in these cases. The others must come
        // back without any, which also shows that void cells are not turned into values.
        for (const TSignalPtr &signal : reopened.FSignalList) {
            const std::size_t expected =
                signal->FSignalIdent == S::fs ? std::size_t(c.rows) : std::size_t(0);
            ASSERT_EQ(signal->FValueList.size(), expected) << int(signal->FSignalIdent);
            // Same expression as in addSignal, so the lengths can be compared exactly as singles.
            for (std::size_t k = 0; k < expected; ++k)
                EXPECT_EQ(signal->FValueList[k].Length, float(k) / 100.0F);
        }
        reopened.ClearSignalList();
    }
}

TEST_F(GefWriterTest, MillivoltTextUsesAPointWhateverTheUsersFormat)
{
    // Sets a decimal comma as the user's format until the end of the test; the text for the file
    // must not follow it.
    const ScopedUserFormat comma(u',');
    // One decimal, rounded: 12.34 gives 12.3 and -0.06 gives -0.1. The trailing space separates
    // the reading from the description that follows it.
    EXPECT_EQ(GetMvVoltString(12.34), "[12.3][mV] ");
    EXPECT_EQ(GetMvVoltString(-0.06), "[-0.1][mV] ");
    EXPECT_EQ(GetMvVoltString(2500.0), "[2500.0][mV] ");
}

// Repeats the point check on a complete file, so that lengths, cells, header numbers and zero
// readings are covered under a comma format.
TEST_F(GefWriterTest, WholeFileUsesPointsWhateverTheUsersFormat)
{
    const ScopedUserFormat comma(u',');
    cpt.F_ConeInformation.F_fs_offset_mm = 0;
    addSignal(S::qc, 2, [](int j) { return 1.25 * j; }).FZeroValue1Start_mv = 12.34F;
    addSignal(S::fs, 2, [](int j) { return 0.015 * j; });
    // Written to the header as 0.75 but without effect on the rows, which still begin at 0 because
    // the table does not start at the predrill depth here.
    cpt.F_PreDrill = 0.75F;
    const QByteArray bytes = writeAndRead();

    const QStringList lines = header(bytes);
    for (const char *line :
        {"#ZID= 31000, -1.25, 0.001", "#MEASUREMENTVAR= 13, 0.75, m, pre-excavated depth",
            "#MEASUREMENTVAR= 16, 0.01, m, end depth of penetration test"})
        EXPECT_TRUE(lines.contains(line)) << line;
    EXPECT_TRUE(lines.filter("#MEASUREMENTVAR= 20, ").value(0).contains(", MPa, [12.3][mV] "));
    EXPECT_EQ(data(bytes), QStringList({"0;1.25;0.015;!", "0.01;2.5;0.03;!"}));
}

TEST_F(GefWriterTest, ZeroReadingsReadBackWithPointOrComma)
{
    // Both decimal signs are accepted on reading. A text without the opening bracket, without the
    // closing part or without a number gives 0 instead of an error, so 0 can also mean that no
    // reading was found.
    const std::pair<const char *, double> cases[] = {{"[12.3][mV] zero measurement cone", 12.3},
        {"[12,3][mV] zero measurement cone", 12.3}, {"[-0.1][mV] ", -0.1}, {"12.3][mV]", 0},
        {"[12.3", 0}, {"[abc][mV]", 0}, {"", 0}};
    for (const auto &[text, value] : cases)
        EXPECT_EQ(GetZeroValueFromStr(text), value) << text;
    // What the writer puts in the file comes back.
    EXPECT_EQ(GetZeroValueFromStr(GetMvVoltString(-3.06) + "zero"), -3.1);
}

TEST_F(GefWriterTest, AFailedWriteRaisesAndNoFileIsLeft)
{
    addSignal(S::qc, 2, [](int j) { return j; });
    // The directory "missing" is not created, so the file cannot be opened for writing.
    cpt.FFileName = dir.filePath("missing/S-1.GEF");
    // The failure must reach the caller as an exception; a return value alone would not satisfy
    // this check.
    EXPECT_ANY_THROW(WriteGEFFile(cpt, true));
    EXPECT_FALSE(QFile::exists(cpt.FFileName));
}

} // namespace
