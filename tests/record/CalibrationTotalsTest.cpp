/*
 * Writes calibration data and running metre totals, then checks the exact keys, texts and bytes
 * that come out. The log tests build a TCalDevice in memory, write it into a TMemIniFile and look
 * at single keys or read the whole device back. The cone file tests work on real files in a
 * temporary directory: a TCpt is pointed at such a file, given signals and a penetration length,
 * and the totals update must change the [conestats] keys without disturbing the rest. Failure
 * reports are collected, so a test can also show that none was made.
 */
#include "record/CalibrationTotals.h"

#include "platform/rtl/AnsiText.h"
#include "platform/rtl/IniFiles.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/CalDevice.h"
#include "record/CalibrationFiles.h"
#include "record/MainAppFields.h"
#include "record/RecordFixtures.h"
#include "support/ConeFiles.h"
#include "support/ScopedUserFormat.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using recordtest::InstalledResultFiles;

// ---------------------------------------------------------------------------------------------
// The calibration copy in a log

TSignalPtr calibrated(TSignalIdent ident, TSignalSource source, TCaltype calType,
    const std::function<void(TChannelCal &)> &fill = {})
{
    // Gives a measured signal with its own calibration. fill may be left out, and then the
    // calibration keeps its defaults apart from the area and the zero.
    auto signal = std::make_shared<TSignal>();
    signal->FSignalIdent = ident;
    signal->FSignalSource = source;
    signal->FCaltype = calType;
    signal->FMeasured = true;
    // 0.1 has no exact single precision form, so the log text shows whether the float was widened
    // or rounded first.
    signal->FMaxValue = 0.1F;
    signal->FUnitStr = QStringLiteral("unit of ") + GetSignalName(ident);
    signal->FSignalUnitStr = QStringLiteral("mV");
    auto holder = std::make_unique<TChanCal>();
    // Area and zero are set whatever the signal is. A key missing from the log therefore means
    // that the writer left it out, not that there was nothing to write.
    holder->FChannelCal->FArea = 1000;
    holder->FChannelCal->FZeroCalValue = 12.5;
    if (fill)
        fill(*holder->FChannelCal);
    // fill has to run before this, because the move leaves holder empty.
    signal->FCalDataPoint = std::move(holder);
    return signal;
}

// A compression cone with a signal of every calibration type.
TCalDevice everyCalibrationType()
{
    using I = TSignalIdent;
    using S = TSignalSource;
    using C = TCaltype;
    TCalDevice device;
    device.FDevice = TDevice::dCompressCone;
    device.FSerialNumber = QStringLiteral("XY7.1234");
    device.FCalDateStr = QStringLiteral("14-03-2024");
    device.FDist_tip_sleeve_mm = 80;
    device.FNet_area_ratio = 0.71;
    device.FNet_area_ratio_sleeve = 1;
    auto &list = device.FSignalList;
    list.push_back(calibrated(I::qc, S::ch1, C::ctLine, [](TChannelCal &c) {
        c.FLoad = 100;
        c.FCalValue = 48.25;
    }));
    // One signal alone gets a full scale, so the same log shows the key both present and absent.
    list.back()->F_FullscaleValueEng = 100;
    list.push_back(calibrated(I::fs, S::ch2, C::ct10Points, [](TChannelCal &c) {
        // The loads run from 0 to 100 and the outputs from 0.25 to 45.25 over the eleven points.
        // No load equals the output beside it, so a swap of the two lists would show.
        for (int j = 0; j < CalPointCount; ++j) {
            c.SetCalValuesLoad(j, j * 10.0);
            c.SetCalValuesOutput(j, j * 4.5 + 0.25);
        }
    }));
    list.push_back(calibrated(I::u2, S::ch3, C::ctPolynomial, [](TChannelCal &c) {
        // The coefficients run from -0.5 to 0.625 in steps of 0.125, with a zero at j = 4. These
        // fractions are exact in binary, so the comparison after reading needs no tolerance.
        c.FCalValue = 2.5;
        for (int j = 0; j < PolynomeValueCount; ++j)
            c.SetPolynomeValues(j, j * 0.125 - 0.5);
    }));
    // An x inclination has only x points, a y inclination only y points.
    const auto xSlopes = [](TChannelCal &c) {
        c.FSlope0_or_Xmin20 = -20.5;
        c.FSlope5_or_X0 = 0.25;
        c.FSlope10_or_X20 = 19.75;
    };
    const auto ySlopes = [](TChannelCal &c) {
        c.FSlope15_or_Ymin20 = -21;
        c.FSlope20_or_Y0 = 0.5;
        c.FSlope25_or_Y20 = 21.5;
    };
    list.push_back(calibrated(I::i_x, S::ch4, C::ct3Points, xSlopes));
    list.push_back(calibrated(I::i_y, S::ch5, C::ct3Points, ySlopes));
    // Both lambdas are captured by reference, which holds because calibrated calls fill before it
    // returns.
    list.push_back(calibrated(I::i_res, S::ch6, C::ct6Points, [&](TChannelCal &c) {
        xSlopes(c);
        ySlopes(c);
    }));
    list.push_back(calibrated(I::Temperature, S::ch7, C::ct9PointsInc, [](TChannelCal &c) {
        // Nine of the eleven points are filled. The last two keep the defaults of a new
        // calibration, load 0 and output 1, and must still have them after reading.
        for (int j = 0; j < 9; ++j) {
            c.SetCalValuesLoad(j, j - 4.0);
            c.SetCalValuesOutput(j, j * 2.0);
        }
    }));
    list.push_back(calibrated(I::u1, S::ch8, C::CtEcWCConst, [](TChannelCal &c) {
        // Six different numbers, so two constants stored under each other's key cannot pass
        // unnoticed.
        c.FWCx0 = 1;
        c.FWCx80 = 2;
        c.FECx80 = 3;
        c.FWCy0 = 4;
        c.FWCy80 = 5;
        c.FECy80 = 6;
    }));
    // A signal without a calibration type is still measured: it takes a place in the list and
    // counts as the ninth channel.
    list.push_back(calibrated(I::MagX, S::CH9, C::ctNotDefined));
    return device;
}

// Compares the curve, polynomial, slope and constant fields whatever the calibration type is. A
// value read into a field that belongs to another type thus fails too. Area and zero are left out,
// since the log does not hold them for some signals.
void expectSameCalibration(const TChannelCal &a, const TChannelCal &b)
{
    EXPECT_EQ(a.FLoad, b.FLoad);
    EXPECT_EQ(a.FCalValue, b.FCalValue);
    for (int j = 0; j < CalPointCount; ++j) {
        EXPECT_EQ(a.GetCalValuesLoad(j), b.GetCalValuesLoad(j)) << j;
        EXPECT_EQ(a.GetCalValuesOutput(j), b.GetCalValuesOutput(j)) << j;
    }
    for (int j = 0; j < PolynomeValueCount; ++j)
        EXPECT_EQ(a.GetPolynomeValues(j), b.GetPolynomeValues(j)) << j;
    EXPECT_EQ(a.FSlope0_or_Xmin20, b.FSlope0_or_Xmin20);
    EXPECT_EQ(a.FSlope5_or_X0, b.FSlope5_or_X0);
    EXPECT_EQ(a.FSlope10_or_X20, b.FSlope10_or_X20);
    EXPECT_EQ(a.FSlope15_or_Ymin20, b.FSlope15_or_Ymin20);
    EXPECT_EQ(a.FSlope20_or_Y0, b.FSlope20_or_Y0);
    EXPECT_EQ(a.FSlope25_or_Y20, b.FSlope25_or_Y20);
    EXPECT_EQ(a.FWCx0, b.FWCx0);
    EXPECT_EQ(a.FWCx80, b.FWCx80);
    EXPECT_EQ(a.FECx80, b.FECx80);
    EXPECT_EQ(a.FWCy0, b.FWCy0);
    EXPECT_EQ(a.FWCy80, b.FWCy80);
    EXPECT_EQ(a.FECy80, b.FECy80);
}

class LogCopy : public ::testing::Test
{
protected:
    // Writes the device into an empty ini text and gives its lines.
    rtl::TMemIniFile &copyOf(const TCalDevice &device)
    {
        // The tables below call this repeatedly on one ini. Without the clearing, a key from the
        // previous row could pass for one written now.
        ini.Clear();
        WriteCalibrationFileFromListInOpenInifile(device, ini);
        return ini;
    }
    QString value(const QString &section, const QString &key)
    {
        // The default is a text that no key holds, so a missing key can be told from one that is
        // present but empty, such as the serial number of a device without cone and module.
        return ini.ReadString(section, key, QStringLiteral("<absent>"));
    }
    rtl::TMemIniFile ini {QString()};
};

} // namespace

TEST_F(LogCopy, EveryCalibrationTypeReadsBackAsItWasWritten)
{
    // MainSettings is shared state that another test may have changed, so the shift is set before
    // writing instead of being taken as found.
    MainSettings->SpecialeModuleShiftValue = 0;
    const TCalDevice device = everyCalibrationType();
    copyOf(device);

    TCalDevice readDevice;
    TCpt readRecord;
    ASSERT_TRUE(ReadCalibrationFile(readDevice, readRecord, ini, QStringLiteral("log.MVO")));
    EXPECT_EQ(readDevice.FDevice, TDevice::dCompressCone);
    EXPECT_EQ(readDevice.FSerialNumber, QStringLiteral("XY7.1234"));
    EXPECT_EQ(readDevice.FCalDateStr, QStringLiteral("14-03-2024"));
    EXPECT_EQ(readDevice.FDist_tip_sleeve_mm, 80);
    EXPECT_EQ(readDevice.FNet_area_ratio, 0.71);
    EXPECT_EQ(readDevice.FNet_area_ratio_sleeve, 1.0);
    // The loop below indexes both lists with the same i, so unequal sizes have to stop the test
    // here.
    ASSERT_EQ(readDevice.FSignalList.size(), device.FSignalList.size());
    for (std::size_t i = 0; i < device.FSignalList.size(); ++i) {
        const TSignal &written = *device.FSignalList[i];
        const TSignal &read = *readDevice.FSignalList[i];
        SCOPED_TRACE(GetSignalName(written.FSignalIdent).toStdString());
        EXPECT_EQ(read.FSignalIdent, written.FSignalIdent);
        EXPECT_EQ(read.FSignalSource, written.FSignalSource);
        EXPECT_EQ(read.FCaltype, written.FCaltype);
        EXPECT_EQ(read.FMaxValue, written.FMaxValue);
        EXPECT_EQ(read.FUnitStr, written.FUnitStr);
        EXPECT_EQ(read.FSignalUnitStr, written.FSignalUnitStr);
        // No chart limits in a log.
        EXPECT_EQ(read.FMaxChart, float(CalFileNoValue));
        // The two limits have different marks for "no value". Both constants are narrowed to float
        // first, because the fields are read back in single precision.
        EXPECT_EQ(read.FMinChart, float(CalFileNoChartMin));
        expectSameCalibration(*read.ChanCal()->FChannelCal, *written.ChanCal()->FChannelCal);
    }
    // The area of the force channels only, the zero of all but the inclinations, the full scale
    // when it is set.
    EXPECT_EQ(value("Signal1", "Area"), "1000");
    EXPECT_EQ(value("Signal2", "Area"), "1000");
    EXPECT_EQ(value("Signal3", "Area"), "<absent>");
    EXPECT_EQ(value("Signal1", "ZeroValue"), "12.5");
    EXPECT_EQ(value("Signal3", "ZeroValue"), "12.5");
    for (const char *inclination : {"Signal4", "Signal5", "Signal6"})
        EXPECT_EQ(value(inclination, "ZeroValue"), "<absent>") << inclination;
    EXPECT_EQ(value("Signal1", "FullscaleValueEng"), "100");
    EXPECT_EQ(value("Signal2", "FullscaleValueEng"), "<absent>");
    EXPECT_EQ(value("Signal1", "Name"), GetSignalName(TSignalIdent::qc));
    // Single precision fields are widened as they are.
    EXPECT_EQ(value("Signal1", "MaxValue"), "0.100000001490116");
    // The fixed points of the slopes, the y of the -20 degree point for i_y.
    EXPECT_EQ(value("Signal5", "p0x"), "-20");
    EXPECT_EQ(value("Signal5", "p0y"), "-21");
    // p0y comes from a different field for each axis: FSlope0_or_Xmin20 for i_x, here -20.5, and
    // FSlope15_or_Ymin20 for i_y, above -21.
    EXPECT_EQ(value("Signal4", "p0y"), "-20.5");
    // With six points the last one lies at 25, while the three point signals begin at -20. The
    // same key name thus has another meaning under another calibration type.
    EXPECT_EQ(value("Signal6", "p5x"), "25");
    // No type is written for ctNotDefined, and the reader above turned the missing key back into
    // ctNotDefined.
    EXPECT_EQ(value("Signal9", "CalType"), "<absent>");
    // The two ratios differ in their number of decimals: 0.71 becomes 0.710 with three, the
    // sleeve's 1 becomes 1.00 with two.
    EXPECT_EQ(value("Instrument", "Net area ratio"), "0.710");
    EXPECT_EQ(value("Instrument", "Net area ratio sleeve"), "1.00");
    EXPECT_EQ(value("ChannelList", "Count"), "9");
}

TEST_F(LogCopy, SectionsAreNumberedByListPositionAndCountOnlyMeasuredSignals)
{
    TCalDevice device = everyCalibrationType();
    // Index 1 is section Signal2. Its number stays unused and Signal3 keeps its own, so Count
    // drops from 9 to 8 although the highest section is still Signal9. Count must not be taken as
    // the last section number.
    device.FSignalList[1]->FMeasured = false;
    copyOf(device);
    EXPECT_TRUE(ini.SectionExists("Signal1"));
    EXPECT_FALSE(ini.SectionExists("Signal2"));
    EXPECT_TRUE(ini.SectionExists("Signal3"));
    EXPECT_EQ(value("ChannelList", "Count"), "8");
}

TEST_F(LogCopy, InstrumentTypeAndNameOnlyForConeKinds)
{
    struct Case
    {
        TDevice device;
        const char *type;
        const char *name;
    };
    const Case cases[] = {
        {TDevice::dSubCone, "0", "Subtraction cone"},
        {TDevice::dCompressCone, "1", "Compression cone"},
        {TDevice::dMechanical, "2", "Load cell mechanical continuous"},
        {TDevice::dAutoDisConMec, "3", "Load cell automated mechanical discontinuous"},
        {TDevice::dFFD, "4", "FFD sensor"},
        {TDevice::dSMP, "5", "SMP sensor"},
        {TDevice::dCdTotalForce, "6", "Total force sensor"},
        {TDevice::dAutoDisFricMec, "7", "Load cell automated mechanical friction jacket cone"},
        {TDevice::dMagnetometer, "<absent>", "<absent>"},
        {TDevice::d_Gamma_count, "<absent>", "<absent>"},
        {TDevice::dUnknown, "<absent>", "<absent>"},
    };
    for (const Case &c : cases) {
        // A new device for each row, without serial number or signals: type and name depend on
        // FDevice alone.
        TCalDevice device;
        device.FDevice = c.device;
        copyOf(device);
        EXPECT_EQ(value("Instrument", "Type"), c.type) << c.name;
        EXPECT_EQ(value("Instrument", "Name"), c.name) << c.type;
    }
}

TEST_F(LogCopy, SerialNumberDateAndModuleDistance)
{
    struct Case
    {
        const char *cone;
        const char *module;
        int shift_cm;
        // What follows the last backslash or colon of each name, the cone first and then the
        // module, joined by a comma and a space when both are there.
        const char *serial;
        const char *distance; // tip to extra sensor module
    };
    // The shift in centimetres is written times ten, and a cone adds 197: 5 gives 50 without a
    // cone and 247 with one, 36 gives 360 + 197 = 557. A shift of 0 writes no key. The last row
    // gives 21474836470 + 197, which no longer fits in 32 bits, so the product has to be formed in
    // a wider type.
    const Case cases[] = {
        {"XY7.1234", "", 5, "XY7.1234", "247"},
        {"C:\\cal\\XY7.1234", "", 0, "XY7.1234", "<absent>"},
        {"", "inst:MAG.0042", 5, "MAG.0042", "50"},
        {"", "", 5, "", "50"},
        {"D:XY7.1234", "MAG\\MAG.0042", 36, "XY7.1234, MAG.0042", "557"},
        // A shift from the settings as large as they hold.
        {"XY7.1234", "", 2147483647, "XY7.1234", "21474836667"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.serial);
        MainSettings->SpecialeModuleShiftValue = c.shift_cm;
        TCalDevice device;
        device.FSerialNumber = QString::fromLatin1(c.cone);
        device.FModuleSerialNumber = QString::fromLatin1(c.module);
        // The module date below is filled in for all rows. The rows with a cone therefore show
        // that the cone's date goes first, and the rows without one that the module's date takes
        // its place.
        device.FCalDateStr = device.FSerialNumber.isEmpty() ? QString() : "14-03-2024";
        device.FModuleCalDateStr = QStringLiteral("01-02-2024");
        device.FDist_tip_sleeve_mm = 80;
        copyOf(device);
        EXPECT_EQ(value("Instrument", "SerialNumber"), c.serial);
        EXPECT_EQ(value("Instrument", "Distance between tip and extra sensor module"), c.distance);
        const bool cone = !device.FSerialNumber.isEmpty();
        EXPECT_EQ(value("Instrument", "CalDate"), cone ? "14-03-2024" : "01-02-2024");
        // The cone's own keys only with a cone.
        EXPECT_EQ(value("Instrument", "Distance between tip and centre of friction sleeve"),
            cone ? "80" : "<absent>");
        // Asks for the key itself, as the ratio was not set here and its text does not matter.
        EXPECT_EQ(ini.ValueExists("Instrument", "Net area ratio"), cone);
    }
}

// ---------------------------------------------------------------------------------------------
// Totals in the cone file

namespace {

class ConeTotals : public ::testing::Test
{
protected:
    // Without a directory the file checks would fail for the wrong reason, so the test stops
    // before its body runs.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A certified cone file, with [conestats] holding these lines when given.
    QString coneFile(const QStringList &conestats = {}, const QString &name = "cone.cal")
    {
        const QString file = WriteCertifiedConeFile(dir.filePath(name));
        if (!conestats.isEmpty()) {
            // f lives in this block alone. Leaving the block closes it, so the appended section is
            // on disk before the code under test opens the file.
            QFile f(file);
            EXPECT_TRUE(f.open(QIODevice::Append));
            f.write(rtl::joinAnsiLines(QStringList {"[conestats]"} + conestats));
        }
        // From here on the totals functions and stat() work on this file, so a later call of
        // coneFile moves both to the new one.
        record.F_ConeInformation.FConeFile = file;
        return file;
    }
    static QByteArray bytesOf(const QString &file)
    {
        // Opened without text translation, so that CR LF and LF stay distinguishable in the
        // comparison.
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    QString stat(const QString &key)
    {
        // The file is loaded anew at each call, so the answer is what was saved and not what some
        // object still holds in memory.
        const rtl::TMemIniFile ini(record.F_ConeInformation.FConeFile);
        return ini.ReadString("conestats", key, "<absent>");
    }
    void addSignal(TSignalIdent ident, float endZero_mv)
    {
        auto signal = std::make_shared<TSignal>();
        signal->FSignalIdent = ident;
        // The zero at the end of the sounding is the value that ends up in the Last_..._zero keys.
        signal->FZeroValue1End_mv = endZero_mv;
        record.AddSignal(signal);
    }

    QTemporaryDir dir;
    TCpt record;
    InstalledResultFiles writers; // catches the failure reports
};

} // namespace

TEST_F(ConeTotals, StoredTotalPlusTheSoundingWithTwoDecimalsAndEveryOtherByteKept)
{
    const QString file = coneFile({"totalmeters=1234", "Last_qc_zero=1.0"});
    const QByteArray before = bytesOf(file);
    addSignal(TSignalIdent::qc, 12.3456F);
    addSignal(TSignalIdent::fs, -3.25F);
    addSignal(TSignalIdent::u1, 7.77F);
    addSignal(TSignalIdent::u3, 9.0F);
    // 1234 + 25.37 = 1259.37. The zeros are rounded to one decimal, halves away from zero, so
    // -3.25 becomes -3.3.
    record.F_PenetrationLength = 25.37;

    EXPECT_TRUE(WriteTotalMetersAndZerValNewCalFile(record));
    // The record keeps the total from before this sounding. If the new total were stored here, the
    // log header written below would add the length a second time.
    EXPECT_EQ(record.F_ConeInformation.F_TotalMeters, 1234);
    EXPECT_EQ(stat("totalmeters"), "1259.37");
    EXPECT_EQ(stat("Last_qc_zero"), "12.3");
    EXPECT_EQ(stat("Last_fs_zero"), "-3.3");
    EXPECT_EQ(stat("Last_u_zero"), "7.8"); // u1 when there is no u2, before u3
    EXPECT_EQ(stat("Last_Qst_zero"), "<absent>");
    EXPECT_EQ(stat("Last_Qt_zero"), "<absent>");
    // The certificate and every other line as they were; the new keys at the section's end.
    const QByteArray expected = before.left(before.indexOf("totalmeters=")) +
        "totalmeters=1259.37\r\nLast_qc_zero=12.3\r\nLast_fs_zero=-3.3\r\nLast_u_zero=7.8\r\n";
    EXPECT_EQ(bytesOf(file), expected);
    EXPECT_TRUE(writers.reports.isEmpty());

    // The log header written after it shows the same total.
    rtl::TMemIniFile log {QString()};
    EXPECT_TRUE(WriteTotalMetersInFile(record, log));
    EXPECT_EQ(log.ReadString("conestats", "totalmeters", ""), "1259.37");
}

// Cone files come from the calibration bench and from other systems: the totals update touches
// the keys it writes and leaves every line end as it found it.
TEST_F(ConeTotals, EveryLineEndIsKeptAsFound)
{
    struct Case
    {
        const char *what;
        QByteArray end;          // of the certified file's lines
        QByteArray stats;        // the [conestats] section as found
        QByteArray writtenStats; // and as written
    };
    // Existing lines keep their own ends, and added lines take the end used by the certified part.
    // In the mixed row totalmeters stays in CR LF, while note=kept, which had no end, is closed
    // with LF before the new key follows. The last row makes the section itself and counts from 0.
    const Case cases[] = {
        {"LF", "\n", "[conestats]\ntotalmeters=1234\n",
            "[conestats]\ntotalmeters=1259.37\nLast_qc_zero=12.3\n"},
        {"CR LF", "\r\n", "[conestats]\r\ntotalmeters=1234\r\n",
            "[conestats]\r\ntotalmeters=1259.37\r\nLast_qc_zero=12.3\r\n"},
        {"LF, a section in CR LF without a last line end", "\n",
            "[conestats]\r\ntotalmeters=1234\r\nnote=kept",
            "[conestats]\r\ntotalmeters=1259.37\r\nnote=kept\nLast_qc_zero=12.3\n"},
        {"no [conestats] in an LF file", "\n", "",
            "[conestats]\ntotalmeters=25.37\nLast_qc_zero=12.3\n"},
    };
    // Added once before the loop, because the record lives through all rows and would otherwise
    // collect one signal more per row.
    addSignal(TSignalIdent::qc, 12.3456F);
    record.F_PenetrationLength = 25.37;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = coneFile();
        QByteArray certified = bytesOf(file);
        // The certified file comes with CR LF ends. For the CR LF row this replacement changes
        // nothing.
        certified.replace("\r\n", c.end);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(certified + c.stats);
        // Closing flushes the buffer. Without it the update could read a truncated or incomplete
        // file.
        out.close();

        EXPECT_TRUE(WriteTotalMetersAndZerValNewCalFile(record));
        EXPECT_EQ(bytesOf(file), certified + c.writtenStats);
    }
    EXPECT_TRUE(writers.reports.isEmpty());
}

TEST_F(ConeTotals, TheTotalKeepsItsFractionAndIsNotCutToFiveDigits)
{
    struct Case
    {
        const char *stored; // nullptr: no [conestats]
        double length;
        QChar userDecimal;
        const char *written;
        int loaded;
    };
    // A stored total is read with a point or a comma, but written with the user's decimal sign.
    // The sum starts from the unrounded text: 1234.56 + 10 gives 1244.56, while the record itself
    // receives the rounded 1235. A missing or unreadable total counts as 0.
    const Case cases[] = {
        {nullptr, 25.37, u'.', "25.37", 0},
        {"1234", 25.37, u',', "1259,37", 1234},
        {"1234,56", 10.0, u'.', "1244.56", 1235},
        {"1234.56", 10.0, u',', "1244,56", 1235},
        {"12345.67", 0.01, u'.', "12345.68", 12346},
        {"99999.99", 0.02, u'.', "100000.01", 100000},
        {"no number", 1.5, u'.', "1.50", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.written);
        // Declared inside the loop, so the user format of one row is undone before the next row
        // sets its own.
        const ScopedUserFormat format(c.userDecimal);
        if (c.stored)
            coneFile({QStringLiteral("totalmeters=") + c.stored});
        else
            coneFile();
        record.F_ConeInformation.SetTotalMeters(777); // whatever an earlier step left
        record.F_PenetrationLength = c.length;
        EXPECT_TRUE(WriteTotalMetersAndZerValNewCalFile(record));
        EXPECT_EQ(stat("totalmeters"), c.written);
        EXPECT_EQ(record.F_ConeInformation.F_TotalMeters, c.loaded);
    }
}

TEST_F(ConeTotals, AReadOnlyConeFileIsMadeWritableAndWritten)
{
    const QString file = coneFile({"totalmeters=10"});
    // Leaves no write permission, so the update has to change the permissions before it can save.
    // The file then stays writable, as checked below.
    QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadUser);
    record.F_PenetrationLength = 2;
    EXPECT_TRUE(WriteTotalMetersAndZerValNewCalFile(record));
    EXPECT_EQ(stat("totalmeters"), "12.00");
    EXPECT_TRUE(QFile(file).permissions() & QFileDevice::WriteOwner);
    EXPECT_TRUE(writers.reports.isEmpty());
}

TEST_F(ConeTotals, AFileThatCannotBeWrittenIsReportedAndLeftWhole)
{
    // The name leaves no room for the temporary file beside it, so the save fails.
    const QString file = coneFile({"totalmeters=10"}, QString(250, u'c'));
    const QByteArray before = bytesOf(file);
    record.F_PenetrationLength = 2;
    // The failure must come back as false plus a report. An exception leaving the function would
    // fail the test as well.
    EXPECT_NO_THROW(EXPECT_FALSE(WriteTotalMetersAndZerValNewCalFile(record)));
    EXPECT_EQ(bytesOf(file), before);
    // Stops here when the list is empty, since the next line takes its first entry.
    ASSERT_EQ(writers.reports.size(), 1);
    EXPECT_EQ(writers.reports[0], "Unable to write to " + file);
}

TEST_F(ConeTotals, NoConeFileMeansNothingIsWritten)
{
    // A file that is gone is not made anew.
    record.F_ConeInformation.FConeFile = dir.filePath("gone.cal");
    // A recognisable total. It must still be 5 afterwards, so a failed update may not load 0 over
    // it.
    record.F_ConeInformation.SetTotalMeters(5);
    record.F_PenetrationLength = 2;
    EXPECT_FALSE(WriteTotalMetersAndZerValNewCalFile(record));
    EXPECT_FALSE(QFile::exists(dir.filePath("gone.cal")));
    EXPECT_EQ(record.F_ConeInformation.F_TotalMeters, 5);

    record.F_ConeInformation.FConeFile.clear();
    EXPECT_FALSE(WriteTotalMetersAndZerValNewCalFile(record));
    // An empty path gives false and leaves the total alone. A path to a file that does not exist
    // behaves differently in GetTotalMeters: that gives true and a total of 0.
    EXPECT_FALSE(GetTotalMeters(record));
    EXPECT_EQ(record.F_ConeInformation.F_TotalMeters, 5);
    EXPECT_TRUE(writers.reports.isEmpty());
}

TEST_F(ConeTotals, GetTotalMetersLoadsWholeMetres)
{
    struct Case
    {
        std::optional<QStringList> conestats; // nothing: no file at all
        int loaded;
    };
    // Halves go to the even number: 1259.5 becomes 1260, but 1258.5 becomes 1258. Text that is no
    // number, nan, and a value far beyond the range of an int load as 0.
    const Case cases[] = {
        {QStringList {"totalmeters=1259.37"}, 1259},
        {QStringList {"totalmeters=1259,5"}, 1260},
        {QStringList {"totalmeters=1258.5"}, 1258},
        {QStringList {"Last_qc_zero=1.0"}, 0},
        {QStringList {"totalmeters=far"}, 0},
        {QStringList {"totalmeters=1e300"}, 0},
        {QStringList {"totalmeters=nan"}, 0},
        {std::nullopt, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.conestats ? c.conestats->join(' ').toStdString() : "no file");
        if (c.conestats)
            coneFile(*c.conestats);
        else
            record.F_ConeInformation.FConeFile = dir.filePath("none.cal");
        // A starting value that no row expects, so a loaded 0 proves that the total was really
        // set.
        record.F_ConeInformation.SetTotalMeters(777);
        EXPECT_TRUE(GetTotalMeters(record));
        EXPECT_EQ(record.F_ConeInformation.F_TotalMeters, c.loaded);
    }
}

TEST(LogTotals, TotalMetersWithTwoDecimalsAndAPointWhateverTheUserFormat)
{
    // With a comma as the user's sign the log still gets a point, unlike the cone file, where the
    // total follows the user format.
    const ScopedUserFormat comma(u',');
    TCpt record;
    record.F_ConeInformation.SetTotalMeters(1234);
    record.F_PenetrationLength = 25.37;
    rtl::TMemIniFile log {QString()};
    EXPECT_TRUE(WriteTotalMetersInFile(record, log));
    EXPECT_EQ(log.ReadString("conestats", "totalmeters", ""), "1259.37");
}
