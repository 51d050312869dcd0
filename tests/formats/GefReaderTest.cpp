/*
 * Checks the GEF reader from both ends. Some tests fill a sounding record, write it with
 * WriteGEFFile and read it back into a second record. Others build GEF text in memory, or write
 * raw bytes to a temporary file, and compare the signals that come out. The fixture owns both
 * records, a fake window that stands in for the charts, and a temporary folder. Cone method,
 * filter position and module type live in the shared MainRunState and MainSettings objects, so a
 * test sets those it depends on before it writes. The last tests read public files and are skipped
 * when these are absent.
 */
#include "formats/GEF_Import.h"
#include "formats/GefRoutines.h"
#include "formats/StoredFileReading.h"
#include "platform/chart/ChartSeries.h"
#include "platform/gef/GefDocument.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTUtilRouts.h"
#include "record/CalDevice.h"
#include "record/MainAppFields.h"
#include "support/DataFolders.h"
#include "support/ScopedUserFormat.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace {

using S = TSignalIdent;

// A chart series that keeps its points.
class RecordedSeries : public chart::TChartSeries
{
public:
    void AddXY(double X, double Y) override { points.emplace_back(X, Y); }
    void Clear() override { points.clear(); }
    // Points add up until Clear is called, so a test that reads more than once has to empty the
    // series in between before it counts them.
    std::vector<std::pair<double, double>> points;
};

// The window side of the reader: binds series per identity and keeps what it was told.
class FakeWindow : public TGefReadTarget
{
public:
    explicit FakeWindow(TCpt &record)
        : record(record)
    { }
    // Binding goes by identity, so two signals of one identity share a series and their points add
    // up there. The map keeps its elements in place when others are inserted, so the pointers
    // handed out stay valid until the map is cleared.
    void ConnectSignalsToChart(bool U_used, bool MVOImport) override
    {
        ++connects;
        flags = {U_used, MVOImport};
        for (const TSignalPtr &signal : record.FSignalList)
            signal->F_Pointseries = &series[signal->FSignalIdent];
    }
    // The two series bound here and in the next method lie outside the map. Points that arrive in
    // them show that the reader took the path for computed signals.
    void BindIResSeries(TSignal &ASignal) override { ASignal.F_Pointseries = &iresSeries; }
    void BindRfSeries(TSignal &ASignal) override { ASignal.F_Pointseries = &rfSeries; }
    void SetIResChartRange(double Minimum, double Maximum) override
    {
        iresRange = {Minimum, Maximum};
    }
    void SetRfChartRange(double Minimum, double Maximum) override { rfRange = {Minimum, Maximum}; }

    TCpt &record;
    int connects = 0;
    // Starts as true, true, so that finding false, false later proves that the reader passed both
    // flags.
    std::pair<bool, bool> flags {true, true};
    std::map<S, RecordedSeries> series;
    RecordedSeries iresSeries;
    RecordedSeries rfSeries;
    // Stays empty until the reader sets a range, which lets a test tell "not set" from a range of
    // zeros.
    std::optional<std::pair<double, double>> iresRange;
    std::optional<std::pair<double, double>> rfRange;
};

std::vector<S> identsOf(const TCpt &cpt)
{
    std::vector<S> result;
    for (const TSignalPtr &signal : cpt.FSignalList)
        result.push_back(signal->FSignalIdent);
    return result;
}

std::vector<double> valuesOf(const TSignal &signal)
{
    std::vector<double> values;
    for (const TSignalValue &sample : signal.FValueList)
        values.push_back(sample.Value);
    return values;
}

std::vector<float> lengthsOf(const TSignal &signal)
{
    // Kept as floats, so that tests can compare exactly with literals such as 0.01F.
    std::vector<float> lengths;
    for (const TSignalValue &sample : signal.FValueList)
        lengths.push_back(sample.Length);
    return lengths;
}

// A GEF document from text lines, read the way a file is.
gef::GefDocument gefOf(const QStringList &lines)
{
    // The lines are joined with CR LF and passed as Latin-1 bytes. The last line gets no line end,
    // so the final record closes with its own separator or with the end of the data.
    gef::GefDocument doc;
    doc.read_gef(lines.join(QStringLiteral("\r\n")).toLatin1());
    return doc;
}

// The header of a small CPT file with the given column records, then the data lines.
QStringList cptFile(const QStringList &columns, const QStringList &data)
{
    // Column 1 is always the penetration length, and the caller's columns start at 2. One entry
    // "MPa, Tip resistance, 2" gives #COLUMN= 2 and a #COLUMNINFO= 2 record, and each data line
    // then needs two cells. The first seven lines run up to and including #COLUMN, which the
    // cut-off header case below relies on.
    QStringList lines {"#GEFID= 1, 1, 0", "#FILEOWNER= Test", "#PROJECTID= P-9",
        "#REPORTCODE= GEF-CPT-Report, 1, 1, 2", "#COLUMNSEPARATOR= ;", "#RECORDSEPARATOR= !",
        QStringLiteral("#COLUMN= %1").arg(columns.size() + 1),
        "#COLUMNINFO= 1, m, penetration length, 1"};
    for (qsizetype c = 0; c < columns.size(); ++c)
        lines << QStringLiteral("#COLUMNINFO= %1, %2").arg(c + 2).arg(columns[c]);
    // Runs one step further than the loop above, because the length column gets a void record too.
    for (qsizetype c = 0; c <= columns.size(); ++c)
        lines << QStringLiteral("#COLUMNVOID= %1, -9999999").arg(c + 1);
    // Each data line has to hold exactly one record, as the number of lines is written as the last
    // scan.
    lines << QStringLiteral("#LASTSCAN= %1").arg(data.size()) << "#EOH=";
    return lines + data;
}

class GefReaderTest : public ::testing::Test
{
protected:
    GefReaderTest()
    {
        // These objects outlive the test, so the constructor sets what the writer works from
        // instead of relying on what an earlier test left.
        MainRunState->MeasurinMRVthod = TMeasurinMRVthod::mmElectricCone;
        MainRunState->ACalDevice = std::make_shared<TCalDevice>();
        // Module values stay in their rows, so that what is written is what was measured.
        MainSettings->SpecialeModuleShiftValue = 0;
        source.FFileName = dir.filePath("R-1.GEF");
        source.F_JobNumber = "J-12";
        source.F_SoundingNr = "R-1";
        source.F_ClientName = "Water board";
        source.FProjectName = "Dike";
        source.F_Location = "Ostbeek";
        source.F_PreDrill = 0.5F;
        source.F_StartDate = rtl::EncodeDate(2026, 5, 4);
        source.F_StartTime = rtl::EncodeTime(13, 7, 9, 0);
        source.F_ConeInformation.F_Channel1Cal->FArea = 10;
        source.F_ConeInformation.F_ConeSerialnr = "4711";
    }
    ~GefReaderTest() override
    {
        // Members are destroyed in reverse order, so the window and its series go before the
        // records. The signals that point at those series are therefore dropped here, while the
        // series still exist.
        source.ClearSignalList();
        read.ClearSignalList();
    }

    // A stored signal with count samples a centimetre apart from the top; value(j), j from 1.
    TSignal &addSignal(S ident, int count, double (*value)(int), bool store = true)
    {
        auto signal = std::make_shared<TSignal>();
        signal->FSignalIdent = ident;
        signal->FStore = store;
        for (int j = 1; j <= count; ++j) {
            TSignalValue sample;
            // The first sample lies at 0 and sample j at (j - 1) / 100: seven samples run from
            // 0.00 to 0.06 m.
            sample.Length = float(j - 1) / 100.0F;
            sample.Value = value(j);
            signal->FValueList.push_back(sample);
        }
        source.AddSignal(signal);
        // The reference stays good because the record holds the signal; it must not be used after
        // source.ClearSignalList().
        return *signal;
    }

    bool writeAndReadBack()
    {
        // A failed write is reported but does not stop the helper, so the result is that of the
        // read alone. Callers that loop have to clear both records first.
        EXPECT_TRUE(WriteGEFFile(source, false));
        return ReadGEFFileAndMakeACPT(&window, source.FFileName, read);
    }

    QTemporaryDir dir;
    TCpt source;
    TCpt read;
    // Has to be declared after read, because it is bound to that record by reference.
    FakeWindow window {read};
    // Keeps the boxes that were shown, so that a test can prove that the reader opened none.
    ScriptedDialogs dialogs;
};

double qcValue(int j)
{
    // The value functions give numbers that singles cannot hold exactly, such as 1.3537 for j = 1.
    // A comparison after the trip through the file therefore has to allow for single precision.
    return 1.25 + j * 0.1037;
}
double fsValue(int j)
{
    return 0.01 * j + 0.003;
}
double smallValue(int j)
{
    return -0.0125 * j;
}
double angle(int j)
{
    // Changes sign within the samples: -0.2 for j = 3 and 0.1 for j = 4.
    return 0.3 * j - 1.1;
}
double field(int j)
{
    return 48.123456 + j;
}

// Every stored signal comes back in its order, with its identity, lengths and values; derived
// signals that the file lacks follow them.
TEST_F(GefReaderTest, EveryConeKindReadsBackIntoTheSignalsItWasWrittenFrom)
{
    // The stored signals are written in the order given. The derived ones are what the reader has
    // to add behind them.
    struct Case
    {
        const char *name;
        TConeType coneType;
        TPositionPPfilter filter;
        std::vector<S> stored;
        std::vector<S> derived;
        bool magnetometerRun = false;
        const char *serial = "4711";
    };
    // Rf is derived when cone resistance and sleeve friction are there without an Rf column, and
    // i_res when both i_x and i_y are there without i_res. That is why the u3 case, which stores
    // Rf itself, and the cases without sleeve friction expect nothing extra.
    const Case cases[] = {
        {"piezocone", TConeType::ctCompression, TPositionPPfilter::pf_U2,
            {S::qc, S::fs, S::u2, S::i_res, S::SampleTime, S::Temperature}, {S::Rf}},
        {"u1 filter, two-axis inclination", TConeType::ctSubtraction, TPositionPPfilter::pf_U1,
            {S::qc, S::fs, S::u1, S::i_x, S::i_y, S::Depth_signal}, {S::i_res, S::Rf}},
        {"cone of the newer electronics", TConeType::ctSubtraction, TPositionPPfilter::pf_U2,
            {S::qc, S::fs, S::u2}, {S::Rf}, false, "60001"},
        {"u3 filter, sensors", TConeType::ctCompression, TPositionPPfilter::pf_U3,
            {S::qc, S::fs, S::Rf, S::u3, S::Qt_Hydr, S::ffd_signal1, S::ffd_signal2, S::Aux1}, {}},
        {"mechanical cone", TConeType::ctMechanical, TPositionPPfilter::pf_U2,
            {S::qc_a, S::Qt_a, S::fs_a}, {S::Rf}},
        {"mechanical cone with friction force", TConeType::ctMechanical, TPositionPPfilter::pf_U2,
            {S::qc_a, S::Qst, S::Qt}, {}},
        {"magnetometer", TConeType::ct_Magneto_module, TPositionPPfilter::pf_U2,
            {S::qc, S::fs, S::MagX, S::MagY, S::MagZ, S::MagX2, S::MagY2, S::MagZ2}, {S::Rf}, true},
        {"conductivity and gamma modules", TConeType::ctCompression, TPositionPPfilter::pf_U2,
            {S::qc, S::EC_MRV_EC, S::EC_MRV_T, S::Gamma_count}, {}},
        {"two-ring module", TConeType::ctCompression, TPositionPPfilter::pf_U2,
            {S::qc, S::Temperature, S::conducUp, S::conducLo, S::conducave, S::Er_up, S::Er_lo,
                S::Er_ave, S::TemperatureSMP, S::IonicConducLo, S::IonicconducUp},
            {}},
        {"one-ring module", TConeType::ctCompression, TPositionPPfilter::pf_U2,
            {S::qc, S::conducave, S::Er_ave}, {}},
        {"permittivity pair", TConeType::ctCompression, TPositionPPfilter::pf_U2,
            {S::qc, S::RelPermUp, S::RelPermLo}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Signals are cleared before window.series, since those of the previous case still point
        // into that map.
        source.ClearSignalList();
        read.ClearSignalList();
        // The same record serves all cases, so the cone signals found for the previous one must
        // not carry over.
        read.F_ConeInformation.F_ConeSignals = TMRVConeSignals::NoSignals;
        window.series.clear();
        // The quantity number of a pore pressure follows this setting and not the signal's
        // identity, so the filter has to match the u signal that the case stores.
        MainSettings->PositionPPfilter = c.filter;
        // The std::string makes this a comparison of text; two const char pointers would compare
        // addresses.
        MainSettings->SMPType = c.name == std::string("two-ring module") ? TSMPType::SMP_two_ring
                                                                         : TSMPType::SMP_one_ring;
        MainRunState->MAG_CPT_Force_MRV_format = c.magnetometerRun;
        source.F_ConeInformation.F_ConeType = c.coneType;
        source.F_ConeInformation.F_ConeSerialnr = c.serial;
        double (*values[])(int) = {qcValue, fsValue, smallValue, angle, field};
        // Neighbouring columns get different value functions, so exchanged columns would show up.
        // The functions repeat after five, so signals 0 and 5 hold the same values.
        for (std::size_t i = 0; i < c.stored.size(); ++i)
            addSignal(c.stored[i], 7, values[i % 5]);
        // Added last, so that index i still means the same signal in source and in read for all
        // stored signals.
        addSignal(S::SoudingSpeed, 7, angle, false); // not stored, not written

        ASSERT_TRUE(writeAndReadBack());

        std::vector<S> expected = c.stored;
        expected.insert(expected.end(), c.derived.begin(), c.derived.end());
        // Has to stop the test on a mismatch, because the loop below indexes both signal lists by
        // position.
        ASSERT_EQ(identsOf(read), expected);
        for (std::size_t i = 0; i < c.stored.size(); ++i) {
            const TSignal &from = *source.FSignalList[i];
            const TSignal &back = *read.FSignalList[i];
            EXPECT_EQ(lengthsOf(back), lengthsOf(from)) << int(from.FSignalIdent);
            const std::vector<double> want = valuesOf(from);
            const std::vector<double> got = valuesOf(back);
            ASSERT_EQ(got.size(), want.size()) << int(from.FSignalIdent);
            // Values come back as the singles the file holds (magnetometers in nanotesla).
            const S ident = from.FSignalIdent;
            // Magnetometer signals hold microtesla while the file holds nanotesla, so the rounding
            // to a single happens on the larger number. A MagZ sample of 49.123456 is compared as
            // 49123.456. The range test relies on MagX to MagZ2 being neighbours in the
            // enumeration.
            const double unit = ident >= S::MagX && ident <= S::MagZ2 ? 1000.0 : 1.0;
            for (std::size_t k = 0; k < want.size(); ++k)
                EXPECT_EQ(float(got[k] * unit), float(want[k] * unit)) << int(ident);
            EXPECT_EQ(back.FCalcMethod, TCalcMethod::calcm10);
            // Each signal is bound once, and its samples reached its series.
            EXPECT_EQ(window.series[back.FSignalIdent].points.size(),
                back.FValueList.size() *
                    std::count(c.stored.begin(), c.stored.end(), back.FSignalIdent));
        }
        // The window is kept over all cases, so the count runs on: after the third case it has to
        // be 3, one binding per file.
        EXPECT_EQ(window.connects, int(&c - cases) + 1);
    }
}

TEST_F(GefReaderTest, HeaderComesBackAndTheWindowIsBoundWithoutLogFlags)
{
    // Switched on so that the false flags expected below cannot simply be copies of this setting.
    MainSettings->Use_U_if_pressent = true;
    source.F_ConeInformation.F_ConeType = TConeType::ctCompression;
    addSignal(S::qc, 3, qcValue);
    addSignal(S::fs, 3, fsValue);
    addSignal(S::u2, 3, smallValue);
    addSignal(S::i_res, 3, angle);

    ASSERT_TRUE(writeAndReadBack());

    EXPECT_EQ(read.F_JobNumber, "J-12");
    EXPECT_EQ(read.F_SoundingNr, "R-1");
    EXPECT_EQ(read.F_ClientName, "Water board");
    EXPECT_EQ(read.FProjectName, "Dike");
    EXPECT_EQ(read.F_Location, "Ostbeek");
    EXPECT_EQ(read.F_PreDrill, 0.5F);
    EXPECT_EQ(read.F_StartDate, rtl::EncodeDate(2026, 5, 4));
    EXPECT_DOUBLE_EQ(read.F_StartTime, rtl::EncodeTime(13, 7, 9, 0));
    // Goes with the compression cone of area 10 set in the constructor and the four signals stored
    // above.
    EXPECT_EQ(read.F_ConeInformation.F_MRVConeTypeStr, "C10-CFIP");
    EXPECT_EQ(read.F_ConeInformation.F_ConeSerialnr, "4711");
    EXPECT_EQ(read.F_ConeInformation.F_ConeSignals, TMRVConeSignals::CFIP);
    EXPECT_EQ(window.flags, std::make_pair(false, false));
    // The computed friction ratio has its own series and range.
    ASSERT_EQ(window.rfRange, std::make_pair(0.0, 10.0));
    // Three rows with both qc and fs give three computed ratios.
    EXPECT_EQ(window.rfSeries.points.size(), 3U);
    EXPECT_FALSE(window.iresRange) << "the file has a resultant inclination";
}

TEST_F(GefReaderTest, ColumnsOfOneQuantityFillTheirOwnSignalsAndVoidsSkipOnlyTheirCell)
{
    // The columns are length, two of quantity 2, friction, two inclinations and one of unknown
    // quantity 999. Row 2 lacks the first qc, fs and the N-S angle; row 3 lacks only the E-W
    // angle.
    const gef::GefDocument doc = gefOf(cptFile(
        {"MPa, Tip resistance, 2", "MPa, Tip resistance, 2", "MPa, Local sleeve friction, 3",
            "degrees, Inclination N-S, 9", "degrees, Inclination E-W, 10", "-, other, 999"},
        {"0.01;1.5;9.5;0.015;3;4;7!", "0.02;-9999999;9.6;-9999999;-9999999;4;7!",
            "0.03;1.7;9.7;0.034;6;-9999999;7!", "0.04;1.8;9.8;0.036;0;5;7!"}));
    ASSERT_TRUE(MakeACPTFromGef(&window, doc, read));

    // Two columns of quantity 2 become two qc signals rather than one overwriting the other, and
    // quantity 999 gives no signal. The computed i_res and Rf follow in that order.
    ASSERT_EQ(
        identsOf(read), (std::vector<S> {S::qc, S::qc, S::fs, S::i_x, S::i_y, S::i_res, S::Rf}));
    const TSignal &first = *read.FSignalList[0];
    const TSignal &second = *read.FSignalList[1];
    // Row 2 is void in this column only, so its length 0.02 is missing here while the second
    // column keeps its value 9.6.
    EXPECT_EQ(valuesOf(first), (std::vector<double> {1.5, 1.7, 1.8}));
    EXPECT_EQ(lengthsOf(first), (std::vector<float> {0.01F, 0.03F, 0.04F}));
    EXPECT_EQ(valuesOf(second), (std::vector<double> {9.5, 9.6, 9.7, 9.8}));
    // Rows where one of the pair is void give no computed value, and no value of another row.
    const TSignal &ires = *read.FSignalList[5];
    // Row 1 gives the root of 3² + 4² = 5 and row 4 the root of 0² + 5² = 5. Rows 2 and 3 have one
    // angle each; an angle carried over from the row before would add a third value.
    EXPECT_EQ(valuesOf(ires), (std::vector<double> {5, 5}));
    EXPECT_EQ(lengthsOf(ires), (std::vector<float> {0.01F, 0.04F}));
    EXPECT_EQ(window.iresRange, std::make_pair(0.0, 15.0));
    EXPECT_EQ(window.iresSeries.points.size(), 2U);
    const TSignal &rf = *read.FSignalList[6];
    EXPECT_EQ(lengthsOf(rf), (std::vector<float> {0.01F, 0.03F, 0.04F}));
    // The ratio uses the first qc column: 0.015 / 1.5 is 1 %, and 0.034 / 1.7 in row 3 is 2 %.
    // With the second column row 1 would come to about 0.16 %.
    EXPECT_DOUBLE_EQ(rf.FValueList[0].Value, 1.0);
    EXPECT_DOUBLE_EQ(rf.FValueList[1].Value, 2.0);
}

// Files from the field: the length is the column of quantity 1 wherever it is, every record the
// data block holds is read, a void length has no place on the depth axis, and depths written
// downwards as negative numbers are depths.
TEST_F(GefReaderTest, LengthsComeFromTheLengthColumnOfEveryRecord)
{
    struct Case
    {
        const char *name;
        QStringList columns;
        int lastScan;
        QStringList data;
        std::vector<double> qc;
        std::vector<float> lengths;
    };
    const QStringList lengthFirst {"m, penetration length, 1", "MPa, Tip resistance, 2"};
    // In the second case the header promises one record and the block holds three. In the third,
    // -999.999 and 9999 differ from the declared void -9999999 and still have to be dropped. In
    // the last, the sign is turned, so -0.02 is kept as 0.02.
    const Case cases[] = {
        {"length in column 2",
            {"MPa, Tip resistance, 2", "m, penetration length, 1", "MPa, Local sleeve friction, 3"},
            2, {"1.5;0.01;0.1!", "1.6;0.02;0.2!"}, {1.5, 1.6}, {0.01F, 0.02F}},
        {"records past the last scan", lengthFirst, 1, {"0.01;1.5!", "0.02;1.6!", "0.03;1.7!"},
            {1.5, 1.6, 1.7}, {0.01F, 0.02F, 0.03F}},
        {"void lengths the file does not declare", lengthFirst, 3,
            {"-999.999;1.4!", "0.01;1.5!", "9999;1.6!"}, {1.5}, {0.01F}},
        {"depths written as negative numbers", lengthFirst, 3,
            {"0;1.4!", "-0.01;1.5!", "-0.02;1.6!"}, {1.4, 1.5, 1.6}, {0.0F, 0.01F, 0.02F}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        read.ClearSignalList();
        QStringList lines {"#GEFID= 1, 1, 0", "#COLUMNSEPARATOR= ;", "#RECORDSEPARATOR= !",
            QStringLiteral("#COLUMN= %1").arg(c.columns.size()),
            QStringLiteral("#LASTSCAN= %1").arg(c.lastScan)};
        for (qsizetype i = 0; i < c.columns.size(); ++i)
            lines << QStringLiteral("#COLUMNINFO= %1, %2").arg(i + 1).arg(c.columns[i])
                  << QStringLiteral("#COLUMNVOID= %1, -9999999").arg(i + 1);
        lines << "#EOH=";

        EXPECT_TRUE(MakeACPTFromGef(&window, gefOf(lines + c.data), read));
        const TSignal *qc = GetASignal(&read, S::qc);
        // A missing signal compares as an empty list, so a failing case is reported and the
        // remaining ones still run.
        EXPECT_EQ(qc ? valuesOf(*qc) : std::vector<double>(), c.qc);
        EXPECT_EQ(qc ? lengthsOf(*qc) : std::vector<float>(), c.lengths);
        // The length column gives the samples their place and must not turn up as a depth signal
        // of its own.
        EXPECT_EQ(GetASignal(&read, S::Depth_signal), nullptr);
    }

    // Without a length column there are no depths to place the values at.
    const QStringList noLength {"#GEFID= 1, 1, 0", "#COLUMN= 2", "#LASTSCAN= 1",
        "#COLUMNINFO= 1, MPa, Tip resistance, 2", "#COLUMNINFO= 2, MPa, Local sleeve friction, 3",
        "#EOH=", "1.5 0.1"};
    read.ClearSignalList();
    // The refusal comes as an exception that carries the reason. Reaching the line after the call
    // is itself the failure.
    try {
        MakeACPTFromGef(&window, gefOf(noLength), read);
        ADD_FAILURE() << "a file without lengths was read";
    } catch (const ERefusedSoundingFile &e) {
        EXPECT_TRUE(e.message().contains("penetration length")) << e.what();
    }
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(read.FSignalList.empty());
}

// A length of nines is a void the file did not declare only where it breaks the order of the
// lengths around it; rows of one length (a cone that stood still) are one place in that order.
TEST_F(GefReaderTest, RowsOfOneLengthOfNinesAreVoidsOnlyOutOfOrder)
{
    // The qc values are the row numbers counted from 1, so an expected list of 1 and 4 says that
    // rows 2 and 3 were dropped.
    struct Case
    {
        const char *name;
        QStringList lengths;
        std::vector<double> qc;
        std::vector<float> kept;
    };
    // A run of equal lengths is judged by the rows on both sides: 998.99, 999, 999, 999.01 keeps
    // all four, while 1.00, 999, 999, 1.01 loses the middle two. A run at the start or the end has
    // a neighbour on one side only and is dropped, even where it would fit the order. An ordinary
    // length out of order, such as 998.97 after 998.99, is kept.
    const Case cases[] = {
        {"two rows of 999.00 m in a sounding that passes it", {"998.99", "999", "999", "999.01"},
            {1, 2, 3, 4}, {998.99F, 999.0F, 999.0F, 999.01F}},
        {"three rows of 999.99 m", {"999.98", "999.99", "999.99", "999.99", "1000"},
            {1, 2, 3, 4, 5}, {999.98F, 999.99F, 999.99F, 999.99F, 1000.0F}},
        {"two rows of 999.00 m written downwards", {"-998.99", "-999", "-999", "-999.01"},
            {1, 2, 3, 4}, {998.99F, 999.0F, 999.0F, 999.01F}},
        {"two voids between shallow rows", {"1.00", "999", "999", "1.01"}, {1, 4}, {1.0F, 1.01F}},
        {"two voids between equal rows", {"1.00", "9999", "9999", "1.00"}, {1, 4}, {1.0F, 1.0F}},
        {"one void past the order", {"998.98", "998.99", "999", "998.97"}, {1, 2, 4},
            {998.98F, 998.99F, 998.97F}},
        {"rows of nines at the start", {"999", "999", "999.01"}, {3}, {999.01F}},
        {"rows of nines at the end", {"998.99", "999", "999"}, {1}, {998.99F}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        read.ClearSignalList();
        QStringList data;
        for (qsizetype i = 0; i < c.lengths.size(); ++i)
            data << QStringLiteral("%1;%2!").arg(c.lengths[i]).arg(i + 1);
        ASSERT_TRUE(
            MakeACPTFromGef(&window, gefOf(cptFile({"MPa, Tip resistance, 2"}, data)), read));
        const TSignal *qc = GetASignal(&read, S::qc);
        ASSERT_NE(qc, nullptr);
        EXPECT_EQ(valuesOf(*qc), c.qc);
        EXPECT_EQ(lengthsOf(*qc), c.kept);
    }
}

// A sounding of 3000 m passes lengths written all in nines (999.00, 999.90, 999.99 m): they lie
// between their neighbours, so they are lengths, not voids the file did not declare.
TEST_F(GefReaderTest, AThreeHundredThousandRowSoundingReopensWithEveryRow)
{
    // At a centimetre per row the last length is 2999.99 m. Singles of that size lie about 0.00024
    // apart, so neighbouring rows still have different lengths.
    constexpr int Rows = 300'000;
    TSignal &qc = addSignal(S::qc, Rows, qcValue);
    ASSERT_TRUE(writeAndReadBack());
    const TSignal *back = GetASignal(&read, S::qc);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->FValueList.size(), std::size_t(Rows));
    // These rows lie at 999.00, 999.90, 999.99 and 2999.99 m, so the first three are the lengths
    // that look like voids.
    for (const int row : {99'900, 99'990, 99'999, Rows - 1})
        EXPECT_EQ(back->FValueList[std::size_t(row)].Length, qc.FValueList[std::size_t(row)].Length)
            << row;
}

TEST_F(GefReaderTest, StartDateFallsBackToTheFileDate)
{
    QStringList lines = cptFile({"MPa, Tip resistance, 2"}, {"0.01;1.5!"});
    // The header from cptFile has no start date record, which is what makes the reader turn to the
    // file date.
    lines.insert(1, "#FILEDATE= 2019, 03, 07");
    // 59.7 seconds rounded up would be 60, which is no valid second, so the test expects 59.
    lines.insert(1, "#STARTTIME= 08, 15, 59.7");
    // Passing no window shows that a record can be filled without any chart to bind to.
    ASSERT_TRUE(MakeACPTFromGef(nullptr, gefOf(lines), read));
    EXPECT_EQ(read.F_StartDate, rtl::EncodeDate(2019, 3, 7));
    EXPECT_DOUBLE_EQ(read.F_StartTime, rtl::EncodeTime(8, 15, 59, 0)) << "rounded, kept a time";
    EXPECT_EQ(identsOf(read), std::vector<S> {S::qc});
}

// Files that are refused leave the record and the window untouched and show nothing; the others
// open with what they hold.
TEST_F(GefReaderTest, BadInputIsRefusedOrReadWithoutHarm)
{
    const QStringList good = cptFile({"MPa, Tip resistance, 2"}, {"0.01;1.5!", "0.02;1.6!"});
    QStringList noLastScan = good;
    noLastScan.removeIf([](const QString &l) { return l.startsWith("#LASTSCAN"); });
    QStringList noColumn = good;
    // The equals sign in the prefix matters: without it the column info, void and separator
    // records would go too.
    noColumn.removeIf([](const QString &l) { return l.startsWith("#COLUMN="); });
    struct Case
    {
        const char *name;
        QByteArray bytes;
        std::optional<std::vector<double>> qc; // none: refused
    };
    // Without a usable header, a last scan or a column count the file is refused. Once the data
    // can be found, damage costs only the cells it touches. In the text case row 1 has no number
    // for qc and row 3 none for its length, so 1.6 is left. Cells 8 and 9 have no column record
    // and give no signal. A last scan of 2000000000 must yield just the two rows present.
    const Case cases[] = {
        {"empty", QByteArray(), std::nullopt},
        {"not GEF", "Client: Water board\r\nJob: 12\r\n", std::nullopt},
        {"binary", QByteArray("\x00\xff\x13#GEFID\x00\x01=\x80", 12), std::nullopt},
        {"header cut off", good.mid(0, 7).join("\r\n").toLatin1(), std::nullopt},
        {"cut off before the data", good.mid(0, good.indexOf("#EOH=")).join("\r\n").toLatin1(),
            std::nullopt},
        {"no last scan", noLastScan.join("\r\n").toLatin1(), std::nullopt},
        {"no column record", noColumn.join("\r\n").toLatin1(), std::nullopt},
        {"cut off in the data", good.mid(0, good.size() - 1).join("\r\n").toLatin1(),
            std::vector<double> {1.5}},
        {"text in numeric cells",
            cptFile({"MPa, Tip resistance, 2"}, {"0.01;abc!", "0.02;1.6!", "x;1.7!"})
                .join("\r\n")
                .toLatin1(),
            std::vector<double> {1.6}},
        {"more columns than column records",
            cptFile({"MPa, Tip resistance, 2"}, {"0.01;1.5;8;9!"})
                .join("\r\n")
                .replace("#COLUMN= 2", "#COLUMN= 4")
                .toLatin1(),
            std::vector<double> {1.5}},
        {"last scan beyond the file",
            good.join("\r\n").replace("#LASTSCAN= 2", "#LASTSCAN= 2000000000").toLatin1(),
            std::vector<double> {1.5, 1.6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        read.ClearSignalList();
        // A marker value: a reader that filled in the header before refusing would replace it with
        // the project number from the file.
        read.F_JobNumber = "kept";
        window.connects = 0;
        const QString path = dir.filePath("bad.GEF");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        // Closing writes out what is still buffered, so the reader finds all the bytes on disk.
        file.close();

        const bool opened = ReadGEFFileAndMakeACPT(&window, path, read);

        EXPECT_EQ(opened, c.qc.has_value());
        if (!c.qc) {
            EXPECT_TRUE(read.FSignalList.empty());
            EXPECT_EQ(read.F_JobNumber, "kept");
            EXPECT_EQ(window.connects, 0);
            continue;
        }
        // Stops on a mismatch, because the next line takes the first signal without asking whether
        // there is one.
        ASSERT_EQ(identsOf(read), std::vector<S> {S::qc});
        EXPECT_EQ(valuesOf(*read.FSignalList[0]), *c.qc);
    }
    // A file that does not exist gives false like an unreadable one, and no exception.
    EXPECT_FALSE(ReadGEFFileAndMakeACPT(&window, dir.filePath("missing.GEF"), read));
    EXPECT_TRUE(dialogs.shown().empty());
}

// The reader gives its reason to the caller, which shows it as the one box for the file.
TEST_F(GefReaderTest, DissipationReportIsRefusedWithItsReason)
{
    QStringList lines = cptFile({"MPa, Tip resistance, 2"}, {"1;1.5!"});
    // Only the report code changes, so the refusal has to come from that record and not from the
    // columns or data, which would otherwise read well.
    lines.replaceInStrings("GEF-CPT-Report", "GEF-DISS-Report");
    try {
        MakeACPTFromGef(&window, gefOf(lines), read);
        ADD_FAILURE() << "a dissipation report was read as a sounding";
    } catch (const ERefusedSoundingFile &e) {
        EXPECT_TRUE(e.message().contains("dissipation")) << e.what();
    }
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(read.FSignalList.empty());
}

TEST_F(GefReaderTest, ReadingChangesNoSettingOfTheLiveSounding)
{
    MainRunState->MAG_CPT_Force_MRV_format = true;
    source.F_ConeInformation.F_ConeType = TConeType::ct_Magneto_module;
    addSignal(S::qc, 3, qcValue);
    addSignal(S::MagX, 3, field);
    EXPECT_TRUE(WriteGEFFile(source, false));
    // The file is written with the magnetometer format on, and then the settings are turned to
    // values that do not fit it. A reader that adapted the settings to the file would be caught by
    // the checks below.
    MainRunState->MAG_CPT_Force_MRV_format = false;
    MainRunState->MeasurinMRVthod = TMeasurinMRVthod::mmDisc;
    MainSettings->UseSMP = true;
    MainSettings->PositionPPfilter = TPositionPPfilter::pf_U3;
    // A copy, taken after the last change and before the read, so later writes to MainSettings
    // cannot reach it.
    const TMainSettings before = *MainSettings;

    ASSERT_TRUE(ReadGEFFileAndMakeACPT(&window, source.FFileName, read));

    EXPECT_FALSE(MainRunState->MAG_CPT_Force_MRV_format);
    EXPECT_EQ(MainRunState->MeasurinMRVthod, TMeasurinMRVthod::mmDisc);
    EXPECT_EQ(MainSettings->UseSMP, before.UseSMP);
    EXPECT_EQ(MainSettings->PositionPPfilter, before.PositionPPfilter);
    EXPECT_EQ(MainSettings->SMPType, before.SMPType);
    EXPECT_EQ(MainSettings->SpecialeModuleShiftValue, before.SpecialeModuleShiftValue);
}

TEST_F(GefReaderTest, ZerosComeBackIntoANewSounding)
{
    source.F_ConeInformation.F_ConeType = TConeType::ctCompression;
    // Zeros are expected back with one decimal: 12.34 as 12.3 and -3.06 as -3.1.
    addSignal(S::qc, 3, qcValue).FZeroValue1Start_mv = 12.34F;
    addSignal(S::fs, 3, fsValue).FZeroValue1Start_mv = -3.06F;
    addSignal(S::u2, 3, smallValue).FZeroValue1Start_mv = 250.0F;
    EXPECT_TRUE(WriteGEFFile(source, false));

    TCpt next;
    for (S ident : {S::qc, S::fs, S::u2, S::i_res}) {
        auto signal = std::make_shared<TSignal>();
        signal->FSignalIdent = ident;
        // 99 marks a zero that has not been read, so signals absent from the file can be told from
        // those that were filled.
        signal->FZeroValue1Start_mv = 99;
        next.AddSignal(signal);
    }
    // Lower case works too: the name is compared upper-cased.
    QString name = source.FFileName;
    name.replace(".GEF", ".gef");
    // The file itself is renamed as well, so that the lower-case name also exists where the file
    // system tells case apart.
    QFile::rename(source.FFileName, name);
    // The user's number format has no say in the file's numbers.
    {
        // Makes the comma the decimal sign until the closing brace; the file writes 12.3 with a
        // point and must still be read as such.
        const ScopedUserFormat comma(u',');
        InitZeroValuesFromFile(&next, name);
    }

    EXPECT_FLOAT_EQ(GetASignal(&next, S::qc)->FZeroValue1Start_mv, 12.3F);
    EXPECT_FLOAT_EQ(GetASignal(&next, S::fs)->FZeroValue1Start_mv, -3.1F);
    // The friction signal gets the tip resistance zero as its second zero, hence the value of qc
    // here.
    EXPECT_FLOAT_EQ(GetASignal(&next, S::fs)->FZeroValue2Start_mv, 12.3F);
    EXPECT_FLOAT_EQ(GetASignal(&next, S::u2)->FZeroValue1Start_mv, 250.0F);
    EXPECT_FLOAT_EQ(GetASignal(&next, S::i_res)->FZeroValue1Start_mv, 99.0F) << "not read";
    // A signal the file has no zero for gives 0.0 here, whereas InitZeroValuesFromFile left the
    // old 99 in place. A missing file gives 0.0 as well.
    EXPECT_EQ(GetGEFZeroValuesFromFile(GetASignal(&next, S::i_res), name), 0.0);
    EXPECT_EQ(GetGEFZeroValuesFromFile(GetASignal(&next, S::qc), dir.filePath("none.GEF")), 0.0);

    InitZeroValuesFromFile(&next, QString());
    EXPECT_FLOAT_EQ(GetASignal(&next, S::qc)->FZeroValue1Start_mv, 12.3F) << "empty name: kept";
    // This record is local, so the fixture's destructor does not clear it.
    next.ClearSignalList();
}

// ---------------------------------------------------------------------------------------------
// The public GEF files made by other software.

TEST_F(GefReaderTest, PublicFilesOpenWithWhatTheirHeadersDescribe)
{
    if (!QDir(SharedGefFolder()).exists())
        GTEST_SKIP() << "the public GEF files are not beside this checkout";
    const QStringList files =
        QDir(SharedGefFolder()).entryList({"*.gef", "*.GEF"}, QDir::Files, QDir::Name);
    // An empty folder would otherwise pass, as the loop would check nothing.
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        // The name is appended directly, so the folder has to end in a separator.
        const QString path = SharedGefFolder() + name;
        gef::GefDocument doc;
        // The document is read a second time on its own, to compare the record with what the
        // header and cells say. This checks the step from document to record rather than the
        // parsing itself.
        ASSERT_TRUE(doc.read_gef(path));
        read.ClearSignalList();
        window.series.clear();
        // A dissipation test is refused with the reason the caller shows.
        if (doc.get_reportcode_code().contains("DISS")) {
            EXPECT_THROW(ReadGEFFileAndMakeACPT(&window, path, read), ERefusedSoundingFile);
            continue;
        }
        EXPECT_TRUE(ReadGEFFileAndMakeACPT(&window, path, read));
        EXPECT_EQ(read.F_SoundingNr, doc.get_testid());
        EXPECT_EQ(read.F_JobNumber, doc.get_projectid_type());
        EXPECT_EQ(read.F_StartDate,
            rtl::EncodeDate(
                doc.get_startdate_jaar(), doc.get_startdate_maand(), doc.get_startdate_dag()));
        // Every qc cell with a value is a sample at its row's length.
        int qcColumn = 0;
        // Quantity 2 is the tip resistance. Columns count from 1, so 0 is free to mean that none
        // was found.
        for (int c = 1; c <= doc.get_column(); ++c)
            if (doc.get_columninfo_nummer(c) == 2)
                qcColumn = c;
        ASSERT_NE(qcColumn, 0);
        std::vector<double> expected;
        // A row counts only if both its qc cell and its cell in column 1, taken as the length,
        // hold a value.
        for (int row = 1; row <= doc.get_lastscan(); ++row)
            if (doc.get_data_flag(qcColumn, row) && doc.get_data_flag(1, row))
                expected.push_back(doc.get_data(qcColumn, row));
        const TSignal *qc = GetASignal(&read, S::qc);
        ASSERT_NE(qc, nullptr);
        // Keeps the comparison below from succeeding on two empty lists.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(valuesOf(*qc), expected);
        EXPECT_EQ(window.series[S::qc].points.size(), expected.size());
    }
}

TEST_F(GefReaderTest, PublicFileWithManyQuantitiesReadsTheOnesWeWrite)
{
    const QString path = SharedGefFolder() + "test-artf52193cpt.gef";
    if (!QFile::exists(path))
        GTEST_SKIP() << "the public GEF files are not beside this checkout";
    ASSERT_TRUE(ReadGEFFileAndMakeACPT(&window, path, read));
    // 13 to 15, 21, 22, 34 to 36 and 39 are quantities of other makers' software.
    EXPECT_EQ(identsOf(read),
        (std::vector<S> {S::qc, S::Depth_signal, S::SampleTime, S::MagX, S::MagY, S::MagZ,
            S::conducave, S::i_y, S::i_x, S::i_res, S::fs, S::u1, S::u2, S::u3, S::Rf}));
    gef::GefDocument doc;
    doc.read_gef(path);
    const TSignal *magX = GetASignal(&read, S::MagX);
    ASSERT_FALSE(magX->FValueList.empty());
    // Looks for the first row with a value in column 7, the one compared with MagX. The check
    // above that MagX has samples is what makes sure such a row exists and the loop ends.
    int row = 1;
    while (!doc.get_data_flag(7, row))
        ++row;
    EXPECT_DOUBLE_EQ(magX->FValueList[0].Value, doc.get_data(7, row) / 1000.0) << "nT to uT";
}

} // namespace
