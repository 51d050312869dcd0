/*
 * Builds calibration files as text, reads them through the cone, module and set-up readers, and
 * checks what arrives in a TCalDevice and a TCpt. Tests start from a certified cone or module,
 * edit its keys in memory and write it to the fixture's temporary folder. The set-up reader
 * demands a certificate that fits date and serial number, so certifying comes after those are set;
 * the single-file readers take files without one. The fixture fixes the clock in 2030 and records
 * expiry warnings, to show that reading raises none and that applying a calibration does.
 */
#include "record/CalibrationFiles.h"

#include "platform/rtl/AnsiText.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/CalDevice.h"
#include "record/CalibrationLegacy.h"
#include "record/CalibrationTotals.h"
#include "record/ConeStatistics.h"
#include "record/MainAppFields.h"
#include "record/NoodStop.h"
#include "record/RecordFixtures.h"
#include "support/Certificates.h"
#include "support/ConeFiles.h"
#include "support/LegacyConeFiles.h"
#include "support/LogMessages.h"
#include "support/ScopedUserFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Calibration files written from the layout.

using Keys = std::vector<std::pair<QString, QString>>;

// Keys are a plain list and not a map, so they keep their order in the file and a key can stand in
// it twice.
struct Section
{
    QString name;
    Keys keys;
};

// An INI file under construction. The editing calls return the object, so they chain. Content is
// not checked, which lets a test write values, counts and dates that a reader must refuse.
class CalFile
{
public:
    // Open to the tests, some of which erase whole sections. They rely on order: coneFile() sets
    // [Instrument] first, so it is element 0.
    std::vector<Section> sections;

    // Finds the section or appends an empty one, so even asking for a key can add a section. The
    // reference holds until the next section is added, since the vector may then move its
    // elements.
    Keys &section(const QString &name)
    {
        for (Section &s : sections)
            if (s.name == name)
                return s.keys;
        sections.push_back({name, {}});
        return sections.back().keys;
    }
    // Replaces the first entry with this key or appends a new one, so it cannot create a
    // duplicate. A test that wants a key twice appends to section() directly.
    CalFile &set(const QString &sectionName, const QString &key, const QString &value)
    {
        Keys &keys = section(sectionName);
        for (auto &kv : keys)
            if (kv.first == key) {
                kv.second = value;
                return *this;
            }
        keys.emplace_back(key, value);
        return *this;
    }
    // Erases every entry with the key, duplicates included. An unknown section is created empty on
    // the way.
    CalFile &remove(const QString &sectionName, const QString &key)
    {
        std::erase_if(section(sectionName), [&](const auto &kv) { return kv.first == key; });
        return *this;
    }
    // Adds a [Signal<n>] section and counts it in [ChannelList].
    CalFile &addSignal(TSignalIdent ident, TSignalSource source, Keys extra = {})
    {
        // Numbering starts at 1 and goes up only here, so erasing sections by hand does not turn
        // it back. [ChannelList] is created during the first call and therefore stands behind
        // [Signal1], with Count raised at each further call.
        const int n = ++signalCount;
        const QString name = QStringLiteral("Signal%1").arg(n);
        set(name, QStringLiteral("Type"), QString::number(GetSignalNumber(ident)));
        set(name, QStringLiteral("Channel"), GetSignalChanName(source));
        // The extras go through set() after Type and Channel, so they can replace either.
        for (const auto &[key, value] : extra)
            set(name, key, value);
        set(QStringLiteral("ChannelList"), QStringLiteral("Count"), QString::number(n));
        return *this;
    }
    // Certifies the file's own date and serial number.
    CalFile &certify()
    {
        // The certificate covers the date and the serial number as they are now. Changing one of
        // them afterwards makes it invalid, which several tests do on purpose; changing other keys
        // does not.
        const QString date = value(QStringLiteral("Instrument"), QStringLiteral("CalDate"));
        const QString serial = value(QStringLiteral("Instrument"), QStringLiteral("SerialNumber"));
        return set(QStringLiteral("Instrument"), QStringLiteral("Certificate"),
            IssueCertificate(date, serial));
    }
    // Gives the first entry with the key, or an empty string. It is not const because section()
    // may have to add the section.
    QString value(const QString &sectionName, const QString &key)
    {
        for (const auto &kv : section(sectionName))
            if (kv.first == key)
                return kv.second;
        return {};
    }
    // Sections come out in the order they were made, each followed by an empty line. Some tests
    // cut the resulting text at a section name or a key, so this order decides what is left.
    QStringList lines() const
    {
        QStringList out;
        for (const Section &s : sections) {
            out << QLatin1Char('[') + s.name + QLatin1Char(']');
            for (const auto &[key, value] : s.keys)
                out << key + QLatin1Char('=') + value;
            out << QString();
        }
        return out;
    }
    // Overwrites a file of the same name and returns the path, so that a call can stand directly
    // in a reader's argument list.
    QString writeTo(const QString &path) const
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(rtl::joinAnsiLines(lines()));
        return path;
    }

private:
    int signalCount = 0;
};

// The keys of a straight-line calibration, CalType 0: the output at zero load and one point, p1x
// being the load and p1y the output there.
Keys lineCal(const char *zero, const char *load, const char *output)
{
    return {{"CalType", "0"}, {"ZeroValue", zero}, {"p1x", load}, {"p1y", output}};
}

// A certified compression cone with qc, fs, u2, both inclinations and temperature.
CalFile coneFile(const QString &serial = QStringLiteral("XY7.2018.77"),
    const QString &date = QStringLiteral("14-03-2024"))
{
    // Six signals on channels 1 to 6. Tests refer to them by position in the record, 0 to 5, or by
    // section, [Signal1] to [Signal6], so their order is part of what those tests expect.
    CalFile f;
    f.set("Instrument", "Type", "1")
        .set("Instrument", "SerialNumber", serial)
        .set("Instrument", "CalDate", date)
        .set("Instrument", "Distance between tip and centre of friction sleeve", "80")
        .set("Instrument", "Ec_Module", "1")
        .set("Instrument", "Net area ratio", "0.65")
        .set("Instrument", "Net area ratio sleeve", "0.9");
    // The one signal with area, unit and display limits written out; the test of a signal's
    // calibration and display data compares these numbers one by one.
    f.addSignal(TSignalIdent::qc, TSignalSource::ch1,
        {{"Area", "1000"}, {"UnitStr", "MPa"}, {"MaxValue", "50"}, {"MaxChart", "40"},
            {"MinChart", "-1.5"}, {"ZeroValue", "12.5"}, {"CalType", "0"}, {"p1x", "100"},
            {"p1y", "48.25"}, {"FullscaleValueEng", "100"}});
    f.addSignal(TSignalIdent::fs, TSignalSource::ch2, lineCal("3.5", "1", "40"));
    f.addSignal(TSignalIdent::u2, TSignalSource::ch3, lineCal("-2", "2", "30"));
    // CalType 3 has three outputs and no loads. For i_x they end in the X fields of the
    // calibration and for i_y in the Y fields.
    f.addSignal(TSignalIdent::i_x, TSignalSource::ch4,
        {{"CalType", "3"}, {"p0y", "-20.5"}, {"p1y", "0.25"}, {"p2y", "19.75"}});
    f.addSignal(TSignalIdent::i_y, TSignalSource::ch5,
        {{"CalType", "3"}, {"p0y", "-21"}, {"p1y", "0.5"}, {"p2y", "21"}});
    f.addSignal(TSignalIdent::Temperature, TSignalSource::ch6, lineCal("0", "1", "10"));
    // Comes last because it needs the final date and serial number.
    return f.certify();
}

// A certified magnetometer module with three axes, and temperature and inclination channels
// that a cone has already.
CalFile moduleFile(const QString &serial = QStringLiteral("MAG.0042"),
    const QString &date = QStringLiteral("01-02-2024"))
{
    // The channels start at 7, behind the six of coneFile(). Temperature and i_x stand between the
    // three axes, so a test sees both that they are dropped beside a cone and that the rest keep
    // their order.
    CalFile f;
    f.set("Instrument", "Type", "10")
        .set("Instrument", "SerialNumber", serial)
        .set("Instrument", "CalDate", date)
        .set("Instrument", "Distance between tip and extra sensor module", "255");
    f.addSignal(TSignalIdent::MagX, TSignalSource::ch7, lineCal("0", "100", "2500"));
    f.addSignal(TSignalIdent::Temperature, TSignalSource::ch8, lineCal("0", "1", "10"));
    f.addSignal(TSignalIdent::MagY, TSignalSource::CH9, lineCal("0", "100", "2500"));
    f.addSignal(TSignalIdent::i_x, TSignalSource::CH10, {{"CalType", "3"}});
    f.addSignal(TSignalIdent::MagZ, TSignalSource::CH11, lineCal("0", "100", "2500"));
    return f.certify();
}

std::vector<TSignalIdent> identsOf(const TSignalList &list)
{
    std::vector<TSignalIdent> idents;
    for (const TSignalPtr &s : list)
        idents.push_back(s->FSignalIdent);
    return idents;
}

// Records whether the expiry check showed its window.
class RecordingWarning : public TExpiryWarning
{
public:
    // Counts the calls and keeps the text of the latest one.
    void ShowExpiryWarning(const QString &coneInfo) override
    {
        ++shows;
        caption = coneInfo;
    }
    // Clears the text but not the count, so a window that was shown and hidden again still fails a
    // check for no warnings.
    void HideExpiryWarning() override { caption.clear(); }
    int shows = 0;
    QString caption;
};

// Gives each test its own folder, a recorder in place of the warning window, and a fixed date.
class CalibrationFileReading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The expiry check reaches its window through this global pointer, so from here on its
        // calls land in the recorder.
        NoodStopForm = &warning;
        // Every calibration of these tests is long expired: reads must still show nothing.
        rtl::Clock::SetManual(rtl::EncodeDate(2030, 6, 1));
    }
    void TearDown() override
    {
        // The recorder is destroyed with the fixture, and the global must not keep pointing at it.
        NoodStopForm = nullptr;
        // Without this, later tests in the same process would go on living in 2030.
        rtl::Clock::SetAutomatic();
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    QString write(const CalFile &file, const QString &name) const
    {
        return file.writeTo(path(name));
    }

    // One entry of the list of unacceptable files, with the text a failed check prints.
    struct RefusedFile
    {
        const char *what;
        // A function and not a path, because entries share the names refused.cal and bytes.cal:
        // the content is valid until the next entry is written, so a test must call this just
        // before reading.
        std::function<QString()> file; // writes it (unless it is missing) and gives its path
        const char *reason = nullptr;  // the reason the refusal states, if it states one
    };
    // What a reader that refuses File for Reason tells its caller: the file and the reason.
    static QString refusalOf(const QString &File, const char *Reason)
    {
        // A refusal without a stated reason leaves the caller's text empty, the file name
        // included.
        return Reason ? File + QStringLiteral(": ") + QLatin1String(Reason) : QString();
    }
    // Files that no reader accepts: missing, of the older layout, without a date, without a
    // channel, cut short, binary, too large. Each is written when asked for, over the previous
    // one.
    std::vector<RefusedFile> refusedFiles() const
    {
        // Turns a change to a good cone file into a function that writes the changed file. The
        // change is captured by value because this call has ended by the time the function runs.
        const auto edited = [this](std::function<void(CalFile &)> edit) {
            return [this, edit] {
                CalFile f = coneFile();
                edit(f);
                return write(f, "refused.cal");
            };
        };
        // The same for raw content, which can break off anywhere or be no text at all.
        const auto bytes = [this](QByteArray content) {
            return [this, content] {
                QFile file(path("bytes.cal"));
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(content);
                return file.fileName();
            };
        };
        // A cone file without a measured channel: no [Signal<i>] section, and Count as given.
        const auto withoutSignals = [](const char *Count) {
            return [Count](CalFile &f) {
                // Keeps [Instrument] and drops everything behind it, [ChannelList] included, so
                // without a Count the file has no such section at all.
                f.sections.erase(f.sections.begin() + 1, f.sections.end());
                if (Count)
                    f.set("ChannelList", "Count", Count);
            };
        };
        const char *const noChannel = "it has no measured channel.";
        // The complete cone file as bytes, from which the cut and the oversized entries are made.
        const QByteArray whole = rtl::joinAnsiLines(coneFile().lines());
        // 131 is odd, so each run of 256 bytes holds every byte value once.
        QByteArray binary;
        for (int i = 0; i < 4096; ++i)
            binary.append(char((i * 131 + 7) % 256));
        // Each row spoils a single thing. The cut before [Signal4] leaves three signal sections
        // while Count, standing behind [Signal1], still says 6. The cut ten characters after the
        // start of CalDate leaves "CalDate=14". Count 7 asks for one section more than there are.
        return {
            {"missing file", [this] { return path("none.cal"); }},
            {"empty name", [] { return QString(); }},
            {"a folder", [this] { return dir.path(); }},
            {"older layout",
                edited([](CalFile &f) { f.set("General", "Calibration_Date", "01-01-2015"); })},
            {"no CalDate", edited([](CalFile &f) { f.remove("Instrument", "CalDate"); })},
            {"empty CalDate", edited([](CalFile &f) { f.set("Instrument", "CalDate", ""); })},
            {"year first",
                edited([](CalFile &f) { f.set("Instrument", "CalDate", "2024-03-14"); })},
            {"slashes", edited([](CalFile &f) { f.set("Instrument", "CalDate", "14/03/2024"); })},
            {"no such day",
                edited([](CalFile &f) { f.set("Instrument", "CalDate", "31-02-2024"); })},
            {"text", edited([](CalFile &f) { f.set("Instrument", "CalDate", "March 2024"); })},
            {"no [Instrument]", edited([](CalFile &f) { f.sections.erase(f.sections.begin()); })},
            {"count beyond the sections",
                edited([](CalFile &f) { f.set("ChannelList", "Count", "7"); })},
            {"count far beyond",
                edited([](CalFile &f) { f.set("ChannelList", "Count", "2147483647"); })},
            {"no signal section", edited(withoutSignals(nullptr)), noChannel},
            {"count 0", edited(withoutSignals("0")), noChannel},
            {"count negative", edited(withoutSignals("-3")), noChannel},
            {"truncated in the signals", bytes(whole.left(whole.indexOf("[Signal4]")))},
            {"truncated in [Instrument]", bytes(whole.left(whole.indexOf("CalDate") + 10))},
            {"binary", bytes(binary)},
            {"empty", bytes({})},
            {"past the size limit",
                [this, whole] {
                    // One byte beyond the limit, with a complete cone file as its content, so size
                    // is the sole ground for refusing it.
                    return WritePaddedFile(path("large.cal"), whole, MaxCalibrationFileSize + 1);
                },
                "it is larger than 1 MiB, which no calibration file is."},
        };
    }

    QTemporaryDir dir;
    RecordingWarning warning;
};

// A device and record holding an earlier read, to see what a refused read leaves alone.
struct Earlier
{
    TCalDevice device;
    TCpt record;
    TSignalPtr signal = std::make_shared<TSignal>();
    // One signal sits in both lists, as after a real read, and each identity field gets a value
    // that no test file contains.
    Earlier()
    {
        device.FSerialNumber = QStringLiteral("OLD.1");
        device.FCalDateStr = QStringLiteral("01-01-2001");
        device.FModuleSerialNumber = QStringLiteral("OLDMOD.1");
        signal->FSignalIdent = TSignalIdent::u1;
        device.FSignalList.push_back(signal);
        record.AddSignal(signal);
        record.F_ConeInformation.SetConeSerialnr(QStringLiteral("1"));
    }
    // Signals are compared by pointer, so a reader that cleared the lists and put an equal signal
    // back would fail too.
    void expectUntouched() const
    {
        EXPECT_EQ(device.FSerialNumber, QStringLiteral("OLD.1"));
        EXPECT_EQ(device.FModuleSerialNumber, QStringLiteral("OLDMOD.1"));
        ASSERT_EQ(device.FSignalList.size(), 1U);
        EXPECT_EQ(device.FSignalList[0], signal);
        ASSERT_EQ(record.FSignalList.size(), 1U);
        EXPECT_EQ(record.FSignalList[0], signal);
        EXPECT_EQ(record.F_ConeInformation.F_ConeSerialnr, QStringLiteral("1"));
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// A whole set-up

TEST_F(CalibrationFileReading, ConeWithModuleFillsRecordAndDevice)
{
    // Both settings are the opposite of what these files would give, true and 26, so a reader that
    // applied them would be caught at the end of the test.
    MainSettings->UseSMP = false;
    MainSettings->SpecialeModuleShiftValue = 36;
    const QString cone = write(coneFile(), "cone.cal");
    const QString module = write(moduleFile(), "module.cal");

    TCalDevice device;
    TCpt record;
    ASSERT_TRUE(ReadCalibrationInfo(device, &record, cone, module));

    // The cone's channels, then the module's but for the temperature and inclination the cone
    // already has, then whatever the cone's signal set derives.
    const std::vector<TSignalIdent> read = {TSignalIdent::qc, TSignalIdent::fs, TSignalIdent::u2,
        TSignalIdent::i_x, TSignalIdent::i_y, TSignalIdent::Temperature, TSignalIdent::MagX,
        TSignalIdent::MagY, TSignalIdent::MagZ};
    EXPECT_EQ(identsOf(device.FSignalList), read);
    ASSERT_GE(record.FSignalList.size(), read.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(record.FSignalList[i], device.FSignalList[i]) << i; // the same objects
        // Each signal points back at the list it belongs to. That must be the record's list,
        // although the device holds the same signals in a list of its own.
        EXPECT_EQ(record.FSignalList[i]->FSignalList, &record.FSignalList) << i;
    }
    for (const TSignalPtr &s : record.FSignalList)
        EXPECT_EQ(s->FSignalList, &record.FSignalList);
    // The derived signals go to the record only.
    std::vector<TSignalIdent> derived = identsOf(record.FSignalList);
    // Cutting off the signals read from the files leaves the derived ones. They are sorted because
    // their order does not matter here; the expected list is therefore written in the order of the
    // enum.
    derived.erase(derived.begin(), derived.begin() + qsizetype(read.size()));
    std::sort(derived.begin(), derived.end());
    EXPECT_EQ(derived,
        (std::vector<TSignalIdent> {TSignalIdent::Rf, TSignalIdent::i_res,
            TSignalIdent::Depth_signal, TSignalIdent::SampleTime}));
    EXPECT_EQ(record.F_ConeInformation.F_ConeSignals, TMRVConeSignals::CFIIP_MAG);
    EXPECT_TRUE(record.f_Inlinometer);

    // Identity, as found.
    EXPECT_EQ(device.FDevice, TDevice::dCompressCone);
    EXPECT_EQ(device.FSerialNumber, QStringLiteral("XY7.2018.77"));
    EXPECT_EQ(device.FCalDateStr, QStringLiteral("14-03-2024"));
    EXPECT_EQ(device.FFilename, cone);
    EXPECT_EQ(device.FModuleSerialNumber, QStringLiteral("MAG.0042"));
    EXPECT_EQ(device.FModuleCalDateStr, QStringLiteral("01-02-2024"));
    EXPECT_EQ(device.FModuleFilename, module);
    EXPECT_EQ(device.FDist_tip_sleeve_mm, 80);
    EXPECT_DOUBLE_EQ(device.FNet_area_ratio, 0.65);
    EXPECT_DOUBLE_EQ(device.FNet_area_ratio_sleeve, 0.9);
    EXPECT_EQ(device.FEc_Module, true);
    EXPECT_EQ(device.FDist_tip_module_mm, 255);

    const TConeInfoObject &info = record.F_ConeInformation;
    // The record keeps the part behind the first point, as GetSerieNummer gives it, while the
    // device keeps the serial number whole: "XY7.2018.77" against "2018.77".
    EXPECT_EQ(info.F_ConeSerialnr, QStringLiteral("2018.77"));
    EXPECT_EQ(info.F_CalDate, QStringLiteral("14-03-2024"));
    EXPECT_EQ(info.F_ModuleSerialnr, QStringLiteral("0042"));
    EXPECT_EQ(info.F_CalModuleCalDate, QStringLiteral("01-02-2024"));
    EXPECT_EQ(info.F_ConeType, TConeType::ct_Magneto_module); // the module's type came last
    EXPECT_EQ(info.F_fs_offset_mm, 80);

    // The first channel's calibration is qc's.
    const TSignal *qc = GetASignal(&record, TSignalIdent::qc);
    ASSERT_NE(qc, nullptr);
    ASSERT_NE(qc->ChanCal(), nullptr);
    // A comparison of pointers: the record refers to qc's own calibration object, not to a copy of
    // it.
    EXPECT_EQ(info.F_Channel1Cal, qc->ChanCal()->FChannelCal);

    // Reading reports; it changes no setting and shows no warning.
    EXPECT_FALSE(MainSettings->UseSMP);
    EXPECT_EQ(MainSettings->SpecialeModuleShiftValue, 36);
    EXPECT_EQ(warning.shows, 0);
}

TEST_F(CalibrationFileReading, SignalOfTheFileHasItsCalibrationAndDisplayData)
{
    TCalDevice device;
    TCpt record;
    ASSERT_TRUE(ReadCalibrationFile(device, record, write(coneFile(), "cone.cal")));

    // qc is the first signal in the file, and the record keeps the file's order.
    const TSignal &qc = *record.FSignalList[0];
    EXPECT_TRUE(qc.FMeasured);
    EXPECT_EQ(qc.FSignalSource, TSignalSource::ch1);
    // The file names no conversion method; the reader derives it from the quantity.
    EXPECT_EQ(qc.FCalcMethod, TCalcMethod::calcm101);
    EXPECT_EQ(qc.FCaltype, TCaltype::ctLine);
    // The file's unit and the quantity's own unit are two fields: the first is the text of
    // UnitStr, the second comes from the signal's ident whatever the file says.
    EXPECT_EQ(qc.FUnitStr, QStringLiteral("MPa"));
    EXPECT_EQ(qc.FSignalUnitStr, GetSignalUnitString(TSignalIdent::qc));
    EXPECT_EQ(qc.FFormatId, GetFormatID(TSignalIdent::qc));
    // SetSignalColor on a new signal supplies the expected colour, so the test does not repeat a
    // colour value.
    TSignal coloured;
    SetSignalColor(coloured);
    EXPECT_EQ(qc.FColor, coloured.FColor);
    EXPECT_FLOAT_EQ(qc.FMaxValue, 50.0F);
    EXPECT_FLOAT_EQ(qc.FMaxChart, 40.0F);
    EXPECT_FLOAT_EQ(qc.FMinChart, -1.5F);
    EXPECT_DOUBLE_EQ(qc.F_FullscaleValueEng, 100.0);
    const TChannelCal &cal = *qc.ChanCal()->FChannelCal;
    EXPECT_DOUBLE_EQ(cal.FArea, 1000.0);
    EXPECT_DOUBLE_EQ(cal.FZeroCalValue, 12.5);
    EXPECT_EQ(cal.FChannelType, TChannelType::ch1PCalValue);
    // p1x is the load and p1y the output at that load; exchanging them would turn the slope upside
    // down.
    EXPECT_DOUBLE_EQ(cal.FLoad, 100.0);
    EXPECT_DOUBLE_EQ(cal.FCalValue, 48.25);

    // i_x keeps its three points as X slopes, i_y as Y slopes.
    const TChannelCal &ix = *GetASignal(&record, TSignalIdent::i_x)->ChanCal()->FChannelCal;
    EXPECT_DOUBLE_EQ(ix.FSlope0_or_Xmin20, -20.5);
    EXPECT_DOUBLE_EQ(ix.FSlope5_or_X0, 0.25);
    EXPECT_DOUBLE_EQ(ix.FSlope10_or_X20, 19.75);
    // The fields of the other axis stay 0, which shows that the three outputs were not written to
    // both.
    EXPECT_DOUBLE_EQ(ix.FSlope20_or_Y0, 0.0);
    const TChannelCal &iy = *GetASignal(&record, TSignalIdent::i_y)->ChanCal()->FChannelCal;
    EXPECT_DOUBLE_EQ(iy.FSlope15_or_Ymin20, -21.0);
    EXPECT_DOUBLE_EQ(iy.FSlope20_or_Y0, 0.5);
    EXPECT_DOUBLE_EQ(iy.FSlope25_or_Y20, 21.0);
    EXPECT_DOUBLE_EQ(iy.FSlope5_or_X0, 0.0);
}

TEST_F(CalibrationFileReading, CalibrationTypes)
{
    // The cone's own six signals take positions 0 to 5, so the eight added here are found at 6 to
    // 13.
    CalFile f = coneFile();
    Keys tenPoints {{"CalType", "1"}};
    Keys polynomial {{"CalType", "2"}, {"OutputFScale", "7.5"}};
    Keys ninePoints {{"CalType", "5"}};
    // The loop runs to 10 because CalType 1 has eleven pairs, p0 to p10. The polynomial has ten
    // coefficients, p0 to p9, and CalType 5 nine pairs, p0 to p8, so the other two stop earlier.
    for (int j = 0; j <= 10; ++j) {
        tenPoints.emplace_back(QStringLiteral("p%1x").arg(j), QString::number(j * 10));
        tenPoints.emplace_back(QStringLiteral("p%1y").arg(j), QString::number(j + 0.5));
        if (j < 10)
            polynomial.emplace_back(QStringLiteral("p%1").arg(j), QString::number(j * 0.25));
        if (j < 9) {
            ninePoints.emplace_back(QStringLiteral("p%1x").arg(j), QString::number(-j));
            ninePoints.emplace_back(QStringLiteral("p%1y").arg(j), QString::number(j * 2));
        }
    }
    f.addSignal(TSignalIdent::Aux1, TSignalSource::ch7, tenPoints);
    f.addSignal(TSignalIdent::Aux2, TSignalSource::ch8, polynomial);
    f.addSignal(TSignalIdent::Aux3, TSignalSource::CH9,
        {{"CalType", "4"}, {"p0y", "1"}, {"p1y", "2"}, {"p2y", "3"}, {"p3y", "4"}, {"p4y", "5"},
            {"p5y", "6"}});
    f.addSignal(TSignalIdent::Aux4, TSignalSource::CH10, ninePoints);
    f.addSignal(TSignalIdent::EC_MRV_EC, TSignalSource::CH11,
        {{"CalType", "6"}, {"WCx0", "1.5"}, {"WCx80", "2.5"}, {"ECx80", "3.5"}, {"WCy0", "4.5"},
            {"WCy80", "5.5"}, {"ECy80", "6.5"}});
    f.addSignal(TSignalIdent::PH, TSignalSource::CH12, {}); // no CalType
    f.addSignal(TSignalIdent::Redox_potential, TSignalSource::CH13, {{"CalType", "9"}});
    f.addSignal(TSignalIdent::Aux1, TSignalSource::CH14, {{"CalType", "0"}}); // no points

    TCalDevice device;
    TCpt record;
    ASSERT_TRUE(ReadCalibrationFile(device, record, write(f.certify(), "types.cal")));
    // Must hold before the helpers below index the list without a check of their own.
    ASSERT_EQ(record.FSignalList.size(), 14U);
    const auto signal = [&](std::size_t i) -> const TSignal & { return *record.FSignalList[i]; };
    const auto cal = [&](std::size_t i) -> const TChannelCal & {
        return *signal(i).ChanCal()->FChannelCal;
    };

    EXPECT_EQ(signal(6).FCaltype, TCaltype::ct10Points);
    for (int j = 0; j <= 10; ++j) {
        EXPECT_DOUBLE_EQ(cal(6).GetCalValuesLoad(j), j * 10.0);
        EXPECT_DOUBLE_EQ(cal(6).GetCalValuesOutput(j), j + 0.5);
    }
    EXPECT_EQ(signal(7).FCaltype, TCaltype::ctPolynomial);
    // The polynomial takes its output from OutputFScale instead of p1y.
    EXPECT_DOUBLE_EQ(cal(7).FCalValue, 7.5);
    for (int j = 0; j < 10; ++j)
        EXPECT_DOUBLE_EQ(cal(7).GetPolynomeValues(j), j * 0.25);
    EXPECT_EQ(signal(8).FCaltype, TCaltype::ct6Points);
    EXPECT_EQ((std::vector<double> {cal(8).FSlope0_or_Xmin20, cal(8).FSlope5_or_X0,
                  cal(8).FSlope10_or_X20, cal(8).FSlope15_or_Ymin20, cal(8).FSlope20_or_Y0,
                  cal(8).FSlope25_or_Y20}),
        (std::vector<double> {1, 2, 3, 4, 5, 6}));
    // The loads of this type are negative here, which shows that the sign survives the reading.
    EXPECT_EQ(signal(9).FCaltype, TCaltype::ct9PointsInc);
    for (int j = 0; j < 9; ++j) {
        EXPECT_DOUBLE_EQ(cal(9).GetCalValuesLoad(j), -j);
        EXPECT_DOUBLE_EQ(cal(9).GetCalValuesOutput(j), j * 2.0);
    }
    EXPECT_EQ(signal(10).FCaltype, TCaltype::CtEcWCConst);
    EXPECT_EQ((std::vector<double> {cal(10).FWCx0, cal(10).FWCx80, cal(10).FECx80, cal(10).FWCy0,
                  cal(10).FWCy80, cal(10).FECy80}),
        (std::vector<double> {1.5, 2.5, 3.5, 4.5, 5.5, 6.5}));
    // An absent type is no calibration; an unknown one keeps a new signal's straight line
    // without reading points.
    EXPECT_EQ(signal(11).FCaltype, TCaltype::ctNotDefined);
    EXPECT_EQ(signal(12).FCaltype, TCaltype::ctLine);
    EXPECT_EQ(cal(12).FChannelType, TChannelType::chVoid);
    // A straight line without its points: no load, and the absent-value output.
    EXPECT_DOUBLE_EQ(cal(13).FLoad, 0.0);
    EXPECT_DOUBLE_EQ(cal(13).FCalValue, CalFileNoValue);
}

// Follows the points from the file to an angle, which the test of the calibration types does not
// do: it compares the stored fields alone.
TEST_F(CalibrationFileReading, SixPointInclinationsConvertWithTheirPoints)
{
    const recordtest::UseCountsTo_mV counts(1000);
    // Outputs 0, 10, ..., 50 mV at 0, 5, ..., 25 degrees on both axes.
    const Keys sixPoints {{"CalType", "4"}, {"p0y", "0"}, {"p1y", "10"}, {"p2y", "20"},
        {"p3y", "30"}, {"p4y", "40"}, {"p5y", "50"}};
    CalFile f = coneFile();
    // Signal4 and Signal5 are i_x and i_y. Changing the type and then setting p0y to p5y replaces
    // the three old outputs and adds three more.
    f.set("Signal4", "CalType", "4").set("Signal5", "CalType", "4");
    for (const char *section : {"Signal4", "Signal5"})
        for (const auto &[key, value] : sixPoints)
            f.set(section, key, value);
    TCalDevice device;
    TCpt record;
    ASSERT_TRUE(ReadCalibrationInfo(device, &record, write(f.certify(), "six.cal"), QString()));

    const struct
    {
        TSignalIdent ident;
        double counts;
        double degrees;
    } cases[] = {{TSignalIdent::i_x, 25000, 12.5}, {TSignalIdent::i_y, 42000, 21}};
    for (const auto &c : cases) {
        TSignal *signal = GetASignal(&record, c.ident);
        ASSERT_NE(signal, nullptr);
        ASSERT_EQ(signal->FCaltype, TCaltype::ct6Points);
        // 25000 counts at 1000 per millivolt are 25 mV, halfway between 20 mV at 10 degrees and 30
        // mV at 15 degrees, hence 12.5. 42 mV lies a fifth of the way from 20 to 25 degrees, hence
        // 21.
        double value1 = c.counts;
        double value2 = 0;
        EXPECT_DOUBLE_EQ(signal->CalcEngValue(value1, value2, 0, 0, false, true), c.degrees)
            << GetSignalName(c.ident).toStdString();
    }
}

TEST_F(CalibrationFileReading, ConversionMethodAndZeroCorrectionFollowTheQuantity)
{
    struct Case
    {
        TSignalIdent ident;
        TCalcMethod method;
        bool *setting1; // the setting the first flag follows, if any
        // Set for fs_SubCone alone, whose conversion uses two channels; both of its flags follow
        // the same setting.
        bool *setting2;
    };
    TMainSettings &s = *MainSettings;
    // The rows hold pointers to the settings and not their values, so one table serves all four
    // rounds while the settings change.
    const Case cases[] = {
        {TSignalIdent::qc, TCalcMethod::calcm101, &s.qc_OffsetEnabled, nullptr},
        {TSignalIdent::qc_a, TCalcMethod::calcm101, &s.qc_OffsetEnabled, nullptr},
        {TSignalIdent::fs, TCalcMethod::calcm101, &s.fs_OffsetEnabled, nullptr},
        {TSignalIdent::fs_a, TCalcMethod::calcm17, &s.fs_OffsetEnabled, nullptr},
        {TSignalIdent::fs_SubCone, TCalcMethod::calcm102, &s.fs_OffsetEnabled, &s.fs_OffsetEnabled},
        {TSignalIdent::u1, TCalcMethod::calcm103, &s.u_OffsetEnabled, nullptr},
        {TSignalIdent::u3, TCalcMethod::calcm103, &s.u_OffsetEnabled, nullptr},
        {TSignalIdent::Qt_a, TCalcMethod::calcm105, &s.Qt_OffsetEnabled, nullptr},
        {TSignalIdent::Qst, TCalcMethod::calcm105, &s.Qt_OffsetEnabled, nullptr},
        {TSignalIdent::Qt, TCalcMethod::calcm105, &s.Qt_OffsetEnabled, nullptr},
        {TSignalIdent::i_x, TCalcMethod::calcm106, nullptr, nullptr},
        {TSignalIdent::i_y, TCalcMethod::calcm107, nullptr, nullptr},
        {TSignalIdent::i_res, TCalcMethod::calcm109, nullptr, nullptr},
        {TSignalIdent::MagX, TCalcMethod::calcm1000, nullptr, nullptr},
        {TSignalIdent::MagZ2, TCalcMethod::calcm1000, nullptr, nullptr},
        {TSignalIdent::Gamma_count, TCalcMethod::calcm13001, nullptr, nullptr},
        {TSignalIdent::Qt_Hydr, TCalcMethod::calcm105, nullptr, nullptr},
        {TSignalIdent::EC_MRV_EC, TCalcMethod::calcm105, nullptr, nullptr},
    };
    // Each setting off in turn, so a flag that follows the wrong one shows.
    bool *const all[] = {
        &s.qc_OffsetEnabled, &s.fs_OffsetEnabled, &s.u_OffsetEnabled, &s.Qt_OffsetEnabled};
    for (bool *off : all) {
        // Exactly one setting is off in each round. With all on or all off, a flag that followed a
        // wrong setting would still come out right.
        for (bool *setting : all)
            *setting = setting != off;
        CalFile f;
        // The least a cone file needs is a valid date and, below, a measured channel. No
        // certificate is asked for by this reader.
        f.set("Instrument", "CalDate", "14-03-2024");
        // All signals share channel 1; the reader does not object to a source that occurs more
        // than once.
        for (const Case &c : cases)
            f.addSignal(c.ident, TSignalSource::ch1);
        TCalDevice device;
        TCpt record;
        ASSERT_TRUE(ReadCalibrationFile(device, record, write(f, "methods.cal")));
        ASSERT_EQ(record.FSignalList.size(), std::size(cases));
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const Case &c = cases[i];
            const TSignal &signal = *record.FSignalList[i];
            EXPECT_EQ(signal.FSignalIdent, c.ident) << i;
            EXPECT_EQ(signal.FCalcMethod, c.method) << i;
            // A null pointer means that no setting governs the flag, and it must then be false in
            // every round.
            EXPECT_EQ(signal.FZeroCorValue1, c.setting1 && *c.setting1) << i;
            EXPECT_EQ(signal.FZeroCorValue2, c.setting2 && *c.setting2) << i;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Values as the file gives them, or not

TEST_F(CalibrationFileReading, AbsentKeysTextAndMarkersReadAsTheirDefaults)
{
    CalFile f;
    // "seventy" is no number and the distance falls back to its default of 70, while the net area
    // ratio accepts a decimal comma and becomes 0.65.
    f.set("Instrument", "CalDate", "14-03-2024")
        .set("Instrument", "Distance between tip and centre of friction sleeve", "seventy")
        .set("Instrument", "Net area ratio", "0,65");
    // Each value fails in its own way: text for an integer, two points in a number, a comma where
    // a point is needed, and the absent-value marker written out as p1y.
    f.addSignal(TSignalIdent::u2, TSignalSource::ch3,
        {{"Area", "large"}, {"MaxValue", "1.5.2"}, {"ZeroValue", "3,5"}, {"CalType", "0"},
            {"p1y", "9999999999"}});
    // Only the Type: every other key is absent.
    f.addSignal(TSignalIdent::fs, TSignalSource::ch2);
    // Replaces the type that addSignal() wrote. Type 3 is fs_SubCone, and the second Type,
    // appended behind it, must not win.
    f.set("Signal2", "Type", "3");
    f.section("Signal2").emplace_back("Type", "1"); // duplicated key: the first one counts
    f.addSignal(TSignalIdent::qc, TSignalSource::ch1);
    f.remove("Signal3", "Type"); // no type at all: read as cone resistance

    TCalDevice device;
    TCpt record;
    ASSERT_TRUE(ReadCalibrationFile(device, record, write(f, "defaults.cal")));
    EXPECT_EQ(device.FDist_tip_sleeve_mm, 70);
    EXPECT_EQ(record.F_ConeInformation.F_fs_offset_mm, 70);
    EXPECT_DOUBLE_EQ(device.FNet_area_ratio, 0.65); // "," accepted here
    EXPECT_DOUBLE_EQ(device.FNet_area_ratio_sleeve, 1.0);
    EXPECT_EQ(device.FDevice, TDevice::dUnknown); // no Type: 100
    EXPECT_EQ(device.FEc_Module, false);
    ASSERT_EQ(record.FSignalList.size(), 3U);

    const TSignal &u2 = *record.FSignalList[0];
    const TChannelCal &u2cal = *u2.ChanCal()->FChannelCal;
    EXPECT_DOUBLE_EQ(u2cal.FArea, CalFileNoInteger);
    // The marker 9999999999 has more digits than a float can hold and is rounded to 10000000000
    // there, so the expected value needs the same cast.
    EXPECT_FLOAT_EQ(u2.FMaxValue, static_cast<float>(CalFileNoValue));
    EXPECT_DOUBLE_EQ(u2cal.FZeroCalValue, 0.0); // floats need "."
    EXPECT_DOUBLE_EQ(u2cal.FCalValue, CalFileNoValue);

    const TSignal &fs = *record.FSignalList[1];
    EXPECT_EQ(fs.FSignalIdent, TSignalIdent::fs_SubCone);
    EXPECT_EQ(fs.FSignalSource, TSignalSource::ch2);
    EXPECT_EQ(fs.FCaltype, TCaltype::ctNotDefined);
    EXPECT_EQ(fs.FUnitStr, QString());
    EXPECT_EQ(fs.FSignalUnitStr, GetSignalUnitString(TSignalIdent::fs_SubCone));
    // Absent chart limits hold the markers, in single precision.
    EXPECT_EQ(fs.FMaxChart, static_cast<float>(CalFileNoValue));
    EXPECT_EQ(fs.FMinChart, static_cast<float>(CalFileNoChartMin));
    EXPECT_EQ(fs.FMaxValue, static_cast<float>(CalFileNoValue));
    EXPECT_DOUBLE_EQ(fs.ChanCal()->FChannelCal->FArea, CalFileNoInteger);

    EXPECT_EQ(record.FSignalList[2]->FSignalIdent, TSignalIdent::qc);
    EXPECT_EQ(record.FSignalList[2]->FSignalSource, TSignalSource::ch1);
}

TEST_F(CalibrationFileReading, NumbersCarryAPointWhateverTheUserLocale)
{
    // A reader that went by the user's separator would not get 48.25 out of the file's text.
    const ScopedUserFormat comma(u',');
    TCalDevice device;
    TCpt record;
    ASSERT_TRUE(ReadCalibrationFile(device, record, write(coneFile(), "cone.cal")));
    EXPECT_DOUBLE_EQ(record.FSignalList[0]->ChanCal()->FChannelCal->FCalValue, 48.25);
    EXPECT_DOUBLE_EQ(device.FNet_area_ratio, 0.65);
}

TEST_F(CalibrationFileReading, InstrumentTypeGivesConeTypeAndDevice)
{
    struct Case
    {
        int type;
        TConeType coneType; // ctCompression where the type leaves it (a new record's)
        TDevice coneDevice;
        TDevice moduleDevice; // dUnknown where the module leaves it
    };
    // A type without a device, such as 8 or 100, gives dUnknown. Type 30 is the odd one: a cone
    // file names the device, while a module file changes only the record's cone type and leaves
    // the device unknown.
    const Case cases[] = {
        {0, TConeType::ctSubtraction, TDevice::dSubCone, TDevice::dSubCone},
        {1, TConeType::ctCompression, TDevice::dCompressCone, TDevice::dCompressCone},
        {2, TConeType::ctMechanical, TDevice::dMechanical, TDevice::dMechanical},
        {3, TConeType::ctDiscDoubleAuto, TDevice::dAutoDisConMec, TDevice::dAutoDisConMec},
        {4, TConeType::ctCompression, TDevice::dFFD, TDevice::dFFD},
        {5, TConeType::ctCompression, TDevice::dSMP, TDevice::dSMP},
        {6, TConeType::ctCompression, TDevice::dCdTotalForce, TDevice::dCdTotalForce},
        {7, TConeType::ctDiscFrictionAuto, TDevice::dAutoDisFricMec, TDevice::dAutoDisFricMec},
        {9, TConeType::ctCompression, TDevice::dUnknown, TDevice::dUnknown},
        {10, TConeType::ct_Magneto_module, TDevice::dMagnetometer, TDevice::dMagnetometer},
        {15, TConeType::ctCompression, TDevice::dMag_Analog, TDevice::dMag_Analog},
        {20, TConeType::ct_EC_Module, TDevice::d_EC_meter, TDevice::d_EC_meter},
        {30, TConeType::ct_Gamma_count_Module, TDevice::d_Gamma_count, TDevice::dUnknown},
        {8, TConeType::ctCompression, TDevice::dUnknown, TDevice::dUnknown},
        {100, TConeType::ctCompression, TDevice::dUnknown, TDevice::dUnknown},
    };
    for (const Case &c : cases) {
        CalFile f;
        f.set("Instrument", "Type", QString::number(c.type))
            .set("Instrument", "CalDate", "14-03-2024");
        // A file without a measured channel is refused, so one is added although this test does
        // not look at it.
        f.addSignal(TSignalIdent::Temperature, TSignalSource::ch6);
        const QString file = write(f, "type.cal");

        TCalDevice device;
        TCpt record;
        // Gives the record the type that rows without a cone type of their own must leave
        // standing.
        record.F_ConeInformation.SetConeType(TConeType::ctCompression);
        ASSERT_TRUE(ReadCalibrationFile(device, record, file)) << c.type;
        EXPECT_EQ(device.FDevice, c.coneDevice) << c.type;
        EXPECT_EQ(record.F_ConeInformation.F_ConeType, c.coneType) << c.type;

        // A device and record of their own, since a module leaves a device alone that a cone file
        // has already named.
        TCalDevice moduleDevice;
        TCpt moduleRecord;
        ASSERT_TRUE(ReadModuleFile(&moduleDevice, &moduleRecord, file)) << c.type;
        EXPECT_EQ(moduleDevice.FDevice, c.moduleDevice) << c.type;
        EXPECT_EQ(moduleRecord.F_ConeInformation.F_ConeType, c.coneType) << c.type;
    }

    // A module names the device only when the cone has not.
    TCalDevice device;
    TCpt record;
    ASSERT_TRUE(ReadCalibrationFile(device, record, write(coneFile(), "cone.cal")));
    ASSERT_TRUE(ReadModuleFile(&device, &record, write(moduleFile(), "module.cal")));
    // The module's type 10 would make it a magnetometer. The record's cone type behaves the other
    // way round and follows the file read last.
    EXPECT_EQ(device.FDevice, TDevice::dCompressCone);
}

// ---------------------------------------------------------------------------------------------
// Refusals: nothing is touched

TEST_F(CalibrationFileReading, RefusedFilesTouchNeitherObject)
{
    for (const RefusedFile &c : refusedFiles()) {
        // Writes the file now; the next entry may overwrite it.
        const QString file = c.file();
        Earlier cone;
        QString refusal;
        EXPECT_FALSE(ReadCalibrationFile(cone.device, cone.record, file, &refusal)) << c.what;
        EXPECT_EQ(refusal, refusalOf(file, c.reason)) << c.what;
        cone.expectUntouched();
        Earlier module;
        // Empties the text, or a reason left by the cone reader could pass for one given by the
        // module reader.
        refusal.clear();
        EXPECT_FALSE(ReadModuleFile(&module.device, &module.record, file, &refusal)) << c.what;
        EXPECT_EQ(refusal, refusalOf(file, c.reason)) << c.what;
        module.expectUntouched();

        // The form of the reader that takes owning pointers creates missing objects. After a
        // refusal both must still be null, so nothing is created before the file has been
        // accepted.
        std::unique_ptr<TCalDevice> noDevice;
        std::unique_ptr<TCpt> noRecord;
        EXPECT_FALSE(ReadCalibrationFile(noDevice, noRecord, file)) << c.what;
        EXPECT_EQ(noDevice, nullptr) << c.what;
        EXPECT_EQ(noRecord, nullptr) << c.what;
    }
    EXPECT_EQ(warning.shows, 0);
}

TEST_F(CalibrationFileReading, RefusedFileInEitherPlaceRefusesTheWholeSetUp)
{
    // The set-up reader's false is what start-up reports as a damaged calibration file, with the
    // file and the reason when the file states one.
    const QString cone = write(coneFile(), "cone.cal");
    const QString module = write(moduleFile(), "module.cal");
    for (const RefusedFile &c : refusedFiles()) {
        const QString bad = c.file();
        if (bad.isEmpty())
            continue; // an unnamed file is no part of the set-up
        // The bad file takes each place, with a good partner and alone. The set-up reader, unlike
        // the single readers, does not keep the old state: both signal lists must end up empty.
        const std::pair<QString, QString> setUps[] = {
            {bad, module}, {cone, bad}, {bad, QString()}, {QString(), bad}};
        for (const auto &[coneName, moduleName] : setUps) {
            // Each starts from a complete earlier set-up, which must not survive in part.
            TCalDevice device;
            TCpt record;
            // Starts with text in it, so an accepted set-up has to clear the reason of an earlier
            // refusal.
            QString refusal = QStringLiteral("of an earlier set-up");
            ASSERT_TRUE(ReadCalibrationInfo(device, &record, cone, module, &refusal));
            // The good set-up must leave no reason behind; only then does the text after the
            // second call belong to that call.
            EXPECT_TRUE(refusal.isEmpty());
            EXPECT_FALSE(ReadCalibrationInfo(device, &record, coneName, moduleName, &refusal))
                << c.what << " as " << (coneName == bad ? "cone" : "module");
            EXPECT_EQ(refusal, refusalOf(bad, c.reason)) << c.what;
            EXPECT_TRUE(record.FSignalList.empty()) << c.what;
            EXPECT_TRUE(device.FSignalList.empty()) << c.what;
        }
    }
    // Both files refused for their reasons: the cone's is told.
    CalFile noChannel = coneFile();
    // [Instrument] with its certificate remains, so the missing channel is what gets this file
    // refused.
    noChannel.sections.erase(noChannel.sections.begin() + 1, noChannel.sections.end());
    const QString emptyCone = write(noChannel, "empty.cal");
    const QString largeModule = WritePaddedFile(
        path("large.cal"), rtl::joinAnsiLines(moduleFile().lines()), MaxCalibrationFileSize + 1);
    TCalDevice device;
    TCpt record;
    QString refusal;
    // Both files have a reason to give, so the text shows which of them was reported.
    EXPECT_FALSE(ReadCalibrationInfo(device, &record, emptyCone, largeModule, &refusal));
    EXPECT_EQ(refusal, emptyCone + ": it has no measured channel.");
    EXPECT_EQ(warning.shows, 0);
}

TEST_F(CalibrationFileReading, CertificateIssuedInTheFieldIsAcceptedAndNoEditedFieldIs)
{
    struct Case
    {
        const char *what;
        const char *key; // null: the file as issued
        const char *value;
        bool accepted;
    };
    // Apart from the first, each row changes one field of an accepted file: the date, the serial
    // number or the certificate. Differences in upper and lower case count too, in the serial
    // number as well as in the certificate.
    const Case cases[] = {
        {"as issued", nullptr, nullptr, true},
        {"date day", "CalDate", "15-03-2024", false},
        {"date month", "CalDate", "14-04-2024", false},
        {"serial digit", "SerialNumber", "XY7.1235", false},
        {"serial prefix", "SerialNumber", "XY8.1234", false},
        {"serial case", "SerialNumber", "xy7.1234", false},
        {"salt digit", "Certificate",
            "001002003004005006007009PCqugO+WHZiiEFEJeciGK1eI6Q==", false},
        {"cipher text", "Certificate",
            "001002003004005006007008PCqugP+WHZiiEFEJeciGK1eI6Q==", false},
        {"certificate case", "Certificate",
            "001002003004005006007008pcQUGo+whzIIefejECIgk1Ei6q==", false},
        {"certificate cut", "Certificate", "001002003004005006007008PCqugO+WHZiiEFEJ", false},
        {"no certificate", "Certificate", "", false},
    };
    for (const Case &c : cases) {
        CalFile f = coneFile(QStringLiteral("XY7.1234"), QStringLiteral("14-03-2024"));
        // A fixed certificate replaces the one coneFile() issued, so the reader is checked against
        // a given text and not just against the tests' own issuing routine. It belongs to the date
        // and serial number of the line above.
        f.set("Instrument", "Certificate", "001002003004005006007008PCqugO+WHZiiEFEJeciGK1eI6Q==");
        if (c.key)
            f.set("Instrument", QString::fromUtf8(c.key), QString::fromUtf8(c.value));
        const QString file = write(f, "field.cal");
        // The same certificate rules hold for a cone file and for a module file.
        for (const bool asModule : {false, true}) {
            TCalDevice device;
            TCpt record;
            const bool accepted = asModule ? ReadCalibrationInfo(device, &record, QString(), file)
                                           : ReadCalibrationInfo(device, &record, file, QString());
            EXPECT_EQ(accepted, c.accepted) << c.what << (asModule ? " (module)" : " (cone)");
            // The file has a qc whether it is read as cone or as module, so finding qc in the
            // record shows acceptance and missing it shows that nothing was kept.
            EXPECT_EQ(GetASignal(&record, TSignalIdent::qc) != nullptr, c.accepted) << c.what;
        }
    }
}

TEST_F(CalibrationFileReading, MarkersWrittenOutReadAsAbsentKeys)
{
    // Signal 1 states every absent-value marker; signal 2 leaves the same keys out.
    CalFile f;
    // Two signals in one file make the comparison direct: whatever the absent keys give on the
    // second, the written markers must give on the first.
    f.set("Instrument", "CalDate", "14-03-2024");
    f.addSignal(TSignalIdent::u2, TSignalSource::ch3,
        {{"Area", "1410065407"}, {"CalType", "1410065407"}, {"MaxValue", "9999999999.0"},
            {"MaxChart", "9999999999"}, {"MinChart", "-9999999999.0"}});
    // Has to come after addSignal(), which writes the real number of the quantity.
    f.set("Signal1", "Type", "1410065407");
    f.addSignal(TSignalIdent::u2, TSignalSource::ch3);
    f.remove("Signal2", "Type");

    TCalDevice device;
    TCpt record;
    ASSERT_TRUE(ReadCalibrationFile(device, record, write(f, "markers.cal")));
    ASSERT_EQ(record.FSignalList.size(), 2U);
    const TSignal &stated = *record.FSignalList[0];
    const TSignal &absent = *record.FSignalList[1];
    EXPECT_EQ(stated.FSignalIdent, absent.FSignalIdent);
    EXPECT_EQ(stated.FCaltype, TCaltype::ctNotDefined);
    EXPECT_EQ(absent.FCaltype, TCaltype::ctNotDefined);
    EXPECT_EQ(stated.FMaxValue, absent.FMaxValue);
    EXPECT_EQ(stated.FMaxChart, absent.FMaxChart);
    EXPECT_EQ(stated.FMinChart, absent.FMinChart);
    // Ties the shared value to the constant; without this both signals could be equal and wrong.
    EXPECT_EQ(stated.FMinChart, static_cast<float>(CalFileNoChartMin));
    EXPECT_EQ(stated.ChanCal()->FChannelCal->FArea, absent.ChanCal()->FChannelCal->FArea);
    EXPECT_EQ(stated.ChanCal()->FChannelCal->FArea, CalFileNoInteger);
}

TEST_F(CalibrationFileReading, AFileRefusedAsDamagedSaysWhyInTheLog)
{
    CalFile noChannel = coneFile();
    // Removes all but [Instrument]; the Count set next brings [ChannelList] back with nothing
    // behind it.
    noChannel.sections.erase(noChannel.sections.begin() + 1, noChannel.sections.end());
    noChannel.set("ChannelList", "Count", "0");
    const QString empty = write(noChannel, "empty.cal");
    // A whole cone file as large as a calibration file may be, and one a byte larger.
    const QByteArray whole = rtl::joinAnsiLines(coneFile().lines());
    // The limit itself is still allowed, so these two sizes, one byte apart, lie on either side of
    // it.
    const QString atLimit = WritePaddedFile(path("limit.cal"), whole, MaxCalibrationFileSize);
    const QString pastLimit = WritePaddedFile(path("large.cal"), whole, MaxCalibrationFileSize + 1);

    TCalDevice device;
    TCpt record;
    // Read before the capture starts, so the captured lines come from the two refusals.
    EXPECT_TRUE(ReadCalibrationFile(device, record, atLimit));
    const CapturedLog log;
    EXPECT_FALSE(ReadCalibrationFile(device, record, empty));
    EXPECT_FALSE(ReadCalibrationFile(device, record, pastLimit));
    // Looks for a warning of the record category that names the file at its start and the reason
    // at its end. The text between them is left open.
    const auto logged = [&log](const QString &File, const QString &Reason) {
        return std::ranges::any_of(log.lines(), [&](const LogLine &Line) {
            return Line.Type == QtWarningMsg && Line.Category == "sondara.record" &&
                Line.Text.startsWith("Calibration file " + File + " not read:") &&
                Line.Text.endsWith(Reason);
        });
    };
    EXPECT_TRUE(logged(empty, "it has no measured channel."));
    EXPECT_TRUE(logged(pastLimit, "it is larger than 1 MiB, which no calibration file is."));
}

TEST_F(CalibrationFileReading, EveryOtherReaderTakesAFileUpToTheSizeLimitAndNoLargerOne)
{
    CalFile cone = coneFile();
    // Adds the keys that the readers below look for and coneFile() does not write.
    cone.set("Instrument", "ChannelList", "1").set("conestats", "totalmeters", "12.5");
    const QByteArray coneBytes = rtl::joinAnsiLines(cone.lines());
    const QByteArray legacyBytes = LegacyConeFile().bytes();
    for (const qint64 size : {MaxCalibrationFileSize, MaxCalibrationFileSize + 1}) {
        const bool taken = size <= MaxCalibrationFileSize;
        // Written anew in each round, because writing the totals back at the end of the round
        // changes it.
        const QString file = WritePaddedFile(path("cone.cal"), coneBytes, size);
        EXPECT_EQ(CheckCalFileType(file, 1), taken) << size;
        // A date of 0 is what a caller gets for a file that could not be read.
        EXPECT_EQ(ReadCalfileCalDate(file), taken ? rtl::EncodeDate(2024, 3, 14) : 0) << size;
        EXPECT_EQ(NewCalFileType(file), taken) << size;
        TConeStatistics stats;
        EXPECT_EQ(ReadConeStatisticsFile(file, stats), taken) << size;

        // The totals kept in the cone file: read at the start, written back at the end.
        TCpt sounding;
        sounding.F_ConeInformation.FConeFile = file;
        sounding.F_PenetrationLength = 2;
        // Reports true even for the file that is too large; the refusal shows in the total, which
        // is then 0. From the accepted file 12.5 arrives as the whole number 12.
        ASSERT_TRUE(GetTotalMeters(sounding));
        EXPECT_EQ(sounding.F_ConeInformation.F_TotalMeters, taken ? 12 : 0) << size;
        EXPECT_EQ(WriteTotalMetersAndZerValNewCalFile(sounding), taken) << size;
        // Writing the totals changes the size of the accepted file, while the oversized one must
        // still have the size it was written with.
        EXPECT_EQ(QFileInfo(file).size() == size, !taken) << size;

        TCalDevice device;
        TCpt record;
        EXPECT_EQ(ReadCalibrationFileLegacy(
                      device, record, WritePaddedFile(path("legacy.cal"), legacyBytes, size)),
            taken)
            << size;
    }
}

// ---------------------------------------------------------------------------------------------
// Reuse of the objects

TEST_F(CalibrationFileReading, ReadingAgainReplacesSignalsAndIdentity)
{
    // Both start as null, so the first read has to create them and the later ones show what
    // happens to objects that exist.
    std::unique_ptr<TCalDevice> device;
    std::unique_ptr<TCpt> record;
    const QString cone = write(coneFile(), "cone.cal");
    ASSERT_TRUE(ReadCalibrationFile(device, record, cone)); // creates both
    ASSERT_NE(device, nullptr);
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(ReadModuleFile(device.get(), record.get(), write(moduleFile(), "module.cal")));
    // A date and a legacy mark that this reader does not take from the file; they are set by hand
    // to see whether the next read resets them.
    device->FLegacyFile = true;
    device->FCalDate = 1234;
    // Watches a signal of the first read without keeping it alive.
    const std::weak_ptr<TSignal> first = device->FSignalList.front();

    // The same cone again: one set of signals, new objects, and no module left over.
    const TCalDevice *sameDevice = device.get();
    ASSERT_TRUE(ReadCalibrationFile(device, record, cone));
    // The existing object is filled again and not replaced, so pointers a caller holds to the
    // device stay valid.
    EXPECT_EQ(device.get(), sameDevice);
    EXPECT_EQ(device->FSignalList.size(), 6U);
    EXPECT_EQ(record->FSignalList.size(), 6U);
    // Expired means that neither the device nor the record still holds a signal of the first read.
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(device->FModuleSerialNumber.isEmpty());
    EXPECT_TRUE(device->FModuleCalDateStr.isEmpty());
    EXPECT_TRUE(device->FModuleFilename.isEmpty());
    EXPECT_TRUE(device->FModuleCertificate.isEmpty());
    // The distance is optional, and no module must read as no value, since 0 would be a distance
    // that can be applied.
    EXPECT_FALSE(device->FDist_tip_module_mm.has_value());
    EXPECT_FALSE(device->FLegacyFile);
    EXPECT_EQ(device->FCalDate, 0);
    EXPECT_TRUE(record->F_ConeInformation.F_ModuleSerialnr.isEmpty());

    // Another cone without a certificate, serial number or type keeps nothing of the first.
    CalFile bare;
    // The date and one channel are enough to be accepted. Everything else the earlier cone had
    // stated must then be gone and not merely remain unchanged.
    bare.set("Instrument", "CalDate", "01-01-2025");
    bare.addSignal(TSignalIdent::Temperature, TSignalSource::ch6);
    ASSERT_TRUE(ReadCalibrationFile(device, record, write(bare, "bare.cal")));
    EXPECT_TRUE(device->FCertificate.isEmpty());
    EXPECT_TRUE(device->FSerialNumber.isEmpty());
    EXPECT_EQ(device->FDevice, TDevice::dUnknown);
    EXPECT_EQ(device->FCalDateStr, QStringLiteral("01-01-2025"));
    EXPECT_EQ(identsOf(record->FSignalList), std::vector {TSignalIdent::Temperature});
}

TEST_F(CalibrationFileReading, AnotherConeIsReadAsIntoAFreshRecord)
{
    // The first cone: an automatic friction-jacket cone with both inclinations.
    CalFile friction = coneFile();
    // Type 7 sets a cone type that the following file does not set, so a leftover would be
    // visible.
    friction.set("Instrument", "Type", "7").certify();
    const QString first = write(friction, "friction.cal");
    // The next one names no cone type of its own and has no cone resistance.
    CalFile sensor;
    // Type 4 names a device but no cone type, which leaves the record's type at whatever the
    // reader resets it to.
    sensor.set("Instrument", "Type", "4")
        .set("Instrument", "SerialNumber", "FF.0007")
        .set("Instrument", "CalDate", "01-01-2025");
    sensor.addSignal(TSignalIdent::Temperature, TSignalSource::ch6, lineCal("0", "1", "10"));
    const QString next = write(sensor.certify(), "sensor.cal");

    // Collects what the record derives from a cone file into one value, so the reused record and
    // the fresh one can be compared in a single step.
    const auto coneOf = [](const TCpt &r) {
        const TConeInfoObject &c = r.F_ConeInformation;
        return std::tuple {c.F_ConeType, c.F_ConeSignals, c.F_Channel3Type, c.F_Channel4Type,
            c.F_Channel5Type, c.F_Channel1Cal->FArea, c.F_Channel1Cal->FCalValue,
            c.F_Channel1Cal->FLoad, r.f_Inlinometer};
    };
    // The reference: the second cone read into objects that have never seen another.
    TCalDevice freshDevice;
    TCpt fresh;
    ASSERT_TRUE(ReadCalibrationInfo(freshDevice, &fresh, next, QString()));

    // Through the set-up reader and through the plain cone reader alike.
    const std::pair<const char *, std::function<bool(TCalDevice &, TCpt &)>> readers[] = {
        {"set-up", [&](TCalDevice &d, TCpt &r) { return ReadCalibrationInfo(d, &r, next, {}); }},
        {"cone file", [&](TCalDevice &d, TCpt &r) { return ReadCalibrationFile(d, r, next); }},
    };
    for (const auto &[what, read] : readers) {
        SCOPED_TRACE(what);
        TCalDevice device;
        TCpt record;
        ASSERT_TRUE(ReadCalibrationInfo(device, &record, first, QString()));
        // This check and the ones after it make sure that the first cone did leave a type, an
        // inclinometer and a calibration behind; without them the later comparison would prove
        // nothing.
        ASSERT_EQ(record.F_ConeInformation.F_ConeType, TConeType::ctDiscFrictionAuto);
        ASSERT_TRUE(record.f_Inlinometer);
        // A second owner, which keeps the first calibration alive after the record drops it, so
        // its area can still be looked at.
        const TChannelCalPtr firstQc = record.F_ConeInformation.F_Channel1Cal;
        ASSERT_EQ(firstQc->FArea, 1000);

        ASSERT_TRUE(read(device, record));
        EXPECT_EQ(coneOf(record), coneOf(fresh));
        // The first cone's calibration is let go, not wiped: a copy of its record may use it.
        EXPECT_NE(record.F_ConeInformation.F_Channel1Cal, firstQc);
        EXPECT_EQ(firstQc->FArea, 1000);
    }
}

TEST_F(CalibrationFileReading, ModuleAddsToWhatIsThere)
{
    const QString module = write(moduleFile(), "module.cal");

    // Without a record the signals go nowhere; the device still learns the module.
    TCalDevice device;
    // The signals belong in the record, so without one they are not put in the device either; its
    // identity fields are filled all the same.
    ASSERT_TRUE(ReadModuleFile(&device, nullptr, module));
    EXPECT_TRUE(device.FSignalList.empty());
    EXPECT_EQ(device.FModuleSerialNumber, QStringLiteral("MAG.0042"));
    EXPECT_EQ(device.FDist_tip_module_mm, 255);
    EXPECT_FALSE(device.FEc_Module.has_value()); // only a cone file says that

    // Without a device the record takes them all (it has no temperature or inclination yet).
    TCpt record;
    // Temperature and i_x are kept here. They are left out only when the record has those
    // quantities already.
    ASSERT_TRUE(ReadModuleFile(nullptr, &record, module));
    EXPECT_EQ(identsOf(record.FSignalList),
        (std::vector<TSignalIdent> {TSignalIdent::MagX, TSignalIdent::Temperature,
            TSignalIdent::MagY, TSignalIdent::i_x, TSignalIdent::MagZ}));

    // An empty name is refused like a missing file.
    EXPECT_FALSE(ReadModuleFile(&device, &record, QString()));
}

TEST_F(CalibrationFileReading, ModuleShiftIsRoundedHalfToEvenWhenApplied)
{
    struct Case
    {
        const char *distance;
        int shift;
    };
    // The file gives millimetres and the setting is in centimetres: 255 is 25.5 and goes up to 26,
    // while 245 is 24.5 and goes down to 24, in both cases to the even neighbour. Text reads as 0.
    for (const Case c :
        {Case {"255", 26}, Case {"245", 24}, Case {"250", 25}, Case {"0", 0}, Case {"text", 0}}) {
        CalFile f = moduleFile();
        f.set("Instrument", "Distance between tip and extra sensor module", c.distance);
        TCalDevice device;
        TCpt record;
        ASSERT_TRUE(ReadModuleFile(&device, &record, write(f, "module.cal")));
        // Set again in every round, so that a distance of 0 has to be written and cannot be
        // mistaken for a setting left alone.
        MainSettings->SpecialeModuleShiftValue = 36;
        ApplyCalibrationToSettings(device);
        EXPECT_EQ(MainSettings->SpecialeModuleShiftValue, c.shift) << c.distance;
    }
}

// ---------------------------------------------------------------------------------------------
// Acceptance of a set-up

TEST_F(CalibrationFileReading, SetUpIsAcceptedOnlyWhenEveryNamedFileIsReadAndCertified)
{
    const QString cone = write(coneFile(), "cone.cal");
    const QString module = write(moduleFile(), "module.cal");
    // Certified for another serial number: the file's was edited after issue.
    CalFile editedCone = coneFile();
    // certify() is deliberately not called again: the certificate in the file still belongs to the
    // old serial number.
    editedCone.set("Instrument", "SerialNumber", "XY7.2018.78");
    const QString uncertifiedCone = write(editedCone, "edited-cone.cal");
    CalFile editedModule = moduleFile();
    // The same for the module, this time with the date as the edited value.
    editedModule.set("Instrument", "CalDate", "02-02-2024");
    const QString uncertifiedModule = write(editedModule, "edited-module.cal");
    CalFile noCertificate = moduleFile();
    noCertificate.remove("Instrument", "Certificate");
    const QString uncertifiedModule2 = write(noCertificate, "bare-module.cal");
    const QString missing = path("missing.cal");
    const QString none;

    struct Case
    {
        const char *what;
        QString cone;
        QString module;
        bool accepted;
        std::vector<TSignalIdent> read; // the set-up's own signals when accepted
    };
    // The module's list contains Temperature and i_x, because it applies to a module on its own,
    // where no cone has supplied them before.
    const std::vector<TSignalIdent> coneSignals = {TSignalIdent::qc, TSignalIdent::fs,
        TSignalIdent::u2, TSignalIdent::i_x, TSignalIdent::i_y, TSignalIdent::Temperature};
    const std::vector<TSignalIdent> moduleSignals = {TSignalIdent::MagX, TSignalIdent::Temperature,
        TSignalIdent::MagY, TSignalIdent::i_x, TSignalIdent::MagZ};
    const Case cases[] = {
        {"cone alone", cone, none, true, coneSignals},
        {"module alone", none, module, true, moduleSignals},
        {"uncertified cone", uncertifiedCone, none, false, {}},
        {"uncertified cone, good module", uncertifiedCone, module, false, {}},
        {"missing cone, good module", missing, module, false, {}},
        {"good cone, uncertified module", cone, uncertifiedModule, false, {}},
        {"good cone, module without certificate", cone, uncertifiedModule2, false, {}},
        {"good cone, missing module", cone, missing, false, {}},
        {"uncertified module alone", none, uncertifiedModule, false, {}},
        {"nothing named", none, none, false, {}},
    };
    for (const Case &c : cases) {
        // Each set-up replaces a complete earlier one.
        TCalDevice device;
        TCpt record;
        // Fills both objects, so that an empty list after a refusal means that something was
        // removed.
        ASSERT_TRUE(ReadCalibrationInfo(device, &record, cone, module));
        const std::size_t before = record.FSignalList.size();
        ASSERT_GT(before, 0U);

        // One faulty file decides for the whole set-up: a good cone with an uncertified module is
        // refused just as the reverse is. Naming no file at all is refused too.
        EXPECT_EQ(ReadCalibrationInfo(device, &record, c.cone, c.module), c.accepted) << c.what;
        EXPECT_EQ(identsOf(device.FSignalList), c.read) << c.what;
        std::vector<TSignalIdent> inRecord = identsOf(record.FSignalList);
        ASSERT_GE(inRecord.size(), c.read.size()) << c.what;
        // Cuts the derived signals off behind the ones read. The size was checked above, so this
        // shortens the list and does not pad it.
        inRecord.resize(c.read.size()); // the derived signals follow
        EXPECT_EQ(inRecord, c.read) << c.what;
        if (c.accepted) {
            // SampleTime stands in no file; finding it shows that the derived signals were added.
            EXPECT_NE(GetASignal(&record, TSignalIdent::SampleTime), nullptr) << c.what;
        } else {
            // A refused set-up leaves nothing to measure with, derived signals included.
            EXPECT_TRUE(record.FSignalList.empty()) << c.what;
        }
    }
    EXPECT_EQ(warning.shows, 0);
}

TEST_F(CalibrationFileReading, RefusedModuleLeavesNoSignalBehind)
{
    CalFile editedModule = moduleFile();
    // Editing the serial number makes the certificate invalid, while the cone file beside it stays
    // good. Its signals must go as well.
    editedModule.set("Instrument", "SerialNumber", "MAG.0043");
    TCalDevice device;
    TCpt record;
    EXPECT_FALSE(ReadCalibrationInfo(
        device, &record, write(coneFile(), "cone.cal"), write(editedModule, "module.cal")));
    for (const TSignalIdent ident :
        {TSignalIdent::MagX, TSignalIdent::MagY, TSignalIdent::MagZ, TSignalIdent::Temperature})
        EXPECT_EQ(GetASignal(&record, ident), nullptr);
    EXPECT_TRUE(device.FSignalList.empty());
    // What was read stays known to the caller that reports it.
    EXPECT_EQ(device.FModuleSerialNumber, QStringLiteral("MAG.0043"));
}

TEST_F(CalibrationFileReading, SetUpWithoutRecordIsRefused)
{
    TCalDevice device;
    EXPECT_FALSE(ReadCalibrationInfo(device, nullptr, write(coneFile(), "cone.cal"), QString()));
    // The null record is noticed before any file is read into the device, so even the identity
    // fields stay empty.
    EXPECT_TRUE(device.FSerialNumber.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// The calibration in use

TEST_F(CalibrationFileReading, OnlyTheCalibrationInUseChangesSettingsAndWarns)
{
    TCalDevice device;
    TCpt record;
    ASSERT_TRUE(ReadCalibrationInfo(
        device, &record, write(coneFile(), "cone.cal"), write(moduleFile(), "module.cal")));
    // Set after the read, to values that applying these files would change, so the checks below
    // can tell reading from applying.
    MainSettings->UseSMP = false;
    MainSettings->SpecialeModuleShiftValue = 36;

    // A stored log's or a total-force file's calibration: read, nothing applied.
    std::unique_ptr<TCalDevice> logDevice;
    std::unique_ptr<TCpt> logRecord;
    // The cone file is read again by the name the device stored.
    ASSERT_TRUE(ReadCalibrationFile(logDevice, logRecord, device.FFilename));
    EXPECT_FALSE(MainSettings->UseSMP);
    EXPECT_EQ(warning.shows, 0);

    // The calibration in use: both expired in 2030, one warning naming both.
    EXPECT_TRUE(ApplyCalibrationToSettings(device));
    EXPECT_TRUE(MainSettings->UseSMP);
    // 255 mm is 25.5 cm, which rounds to 26.
    EXPECT_EQ(MainSettings->SpecialeModuleShiftValue, 26);
    EXPECT_EQ(warning.shows, 1);
    // The text starts with the cone's file name without its folder.
    EXPECT_TRUE(warning.caption.startsWith(QStringLiteral("cone.cal, ")))
        << warning.caption.toStdString();
    EXPECT_TRUE(warning.caption.contains(QStringLiteral("MAG.0042")))
        << warning.caption.toStdString();

    // Within twelve months: no warning; a cone without a module leaves the shift alone.
    rtl::Clock::SetManual(rtl::EncodeDate(2024, 6, 1));
    TCalDevice coneOnly;
    TCpt coneRecord;
    CalFile noModule = coneFile();
    // Switched off after certifying, which the certificate allows because it covers the date and
    // the serial number alone.
    noModule.set("Instrument", "Ec_Module", "0");
    ASSERT_TRUE(ReadCalibrationInfo(coneOnly, &coneRecord, write(noModule, "c2.cal"), QString()));
    // Reset by hand, since the recorder keeps counting through the whole test.
    warning.shows = 0;
    EXPECT_TRUE(ApplyCalibrationToSettings(coneOnly));
    EXPECT_FALSE(MainSettings->UseSMP);
    // 26 is left from the apply above: this device has no module distance, and the setting is then
    // not written.
    EXPECT_EQ(MainSettings->SpecialeModuleShiftValue, 26);
    EXPECT_EQ(warning.shows, 0);
}

// ---------------------------------------------------------------------------------------------
// The device

TEST(CalDevice, AssignToSharesSignalsAndCopiesTheIdentityButNotCertificates)
{
    TCalDevice source;
    source.FSerialNumber = QStringLiteral("S1");
    source.FDevice = TDevice::dSubCone;
    source.FCalDateStr = QStringLiteral("01-01-2024");
    source.FFilename = QStringLiteral("/a/cone.cal");
    source.FLegacyFile = true;
    source.FCalDate = 45000;
    source.FDist_tip_sleeve_mm = 80;
    source.FNet_area_ratio = 0.7;
    source.FModuleSerialNumber = QStringLiteral("M1");
    source.FModuleCalDateStr = QStringLiteral("02-01-2024");
    source.FModuleFilename = QStringLiteral("/a/module.cal");
    source.FCertificate = QStringLiteral("c");
    source.FModuleCertificate = QStringLiteral("m");
    source.FNet_area_ratio_sleeve = 0.9;
    // Two signals here and one in the destination, so adding to the destination's list instead of
    // replacing it would leave three.
    source.FSignalList = {std::make_shared<TSignal>(), std::make_shared<TSignal>()};

    TCalDevice dest;
    dest.FSignalList = {std::make_shared<TSignal>()};
    source.AssignTo(dest);
    EXPECT_EQ(dest.FSerialNumber, source.FSerialNumber);
    EXPECT_EQ(dest.FDevice, source.FDevice);
    EXPECT_EQ(dest.FCalDateStr, source.FCalDateStr);
    EXPECT_EQ(dest.FFilename, source.FFilename);
    EXPECT_TRUE(dest.FLegacyFile);
    EXPECT_EQ(dest.FCalDate, 45000);
    EXPECT_EQ(dest.FDist_tip_sleeve_mm, 80);
    EXPECT_DOUBLE_EQ(dest.FNet_area_ratio, 0.7);
    EXPECT_EQ(dest.FModuleSerialNumber, source.FModuleSerialNumber);
    EXPECT_EQ(dest.FModuleCalDateStr, source.FModuleCalDateStr);
    EXPECT_EQ(dest.FSignalList, source.FSignalList); // the same signals
    // These four fields stay at their initial values in the copy, so code that needs the module's
    // file name, a certificate or the sleeve's net area ratio has to take it from the source.
    EXPECT_TRUE(dest.FModuleFilename.isEmpty());
    EXPECT_TRUE(dest.FCertificate.isEmpty());
    EXPECT_TRUE(dest.FModuleCertificate.isEmpty());
    EXPECT_DOUBLE_EQ(dest.FNet_area_ratio_sleeve, 0.0);
}

TEST(CalDevice, ClearingTheListLeavesTheRecordsSignals)
{
    TCalDevice device;
    EXPECT_EQ(device.FDevice, TDevice::dUnknown);
    EXPECT_TRUE(device.FSignalList.empty());
    TCpt record;
    auto signal = std::make_shared<TSignal>();
    device.FSignalList.push_back(signal);
    record.AddSignal(signal);
    // A weak pointer sees whether the signal lives without being one of its owners; after the
    // reset that follows, the two lists alone own it.
    const std::weak_ptr<TSignal> watch = signal;
    signal.reset();
    device.ClearSignalList();
    EXPECT_TRUE(device.FSignalList.empty());
    ASSERT_FALSE(watch.expired());
    // Clearing the device's list must not reset the pointer back to the list, which belongs to the
    // record.
    EXPECT_EQ(record.FSignalList.front()->FSignalList, &record.FSignalList);
}

// ---------------------------------------------------------------------------------------------
// Small routines

TEST(CalibrationFileRoutines, SerialNumberAfterTheFirstPoint)
{
    // Cuts at the first point, so later points stay in the number. Without a point the whole text
    // is the number, and with nothing behind the point it is empty.
    EXPECT_EQ(GetSerieNummer(QStringLiteral("AB12.3456")), QStringLiteral("3456"));
    EXPECT_EQ(GetSerieNummer(QStringLiteral("XY7.2018.77")), QStringLiteral("2018.77"));
    EXPECT_EQ(GetSerieNummer(QStringLiteral("12345")), QStringLiteral("12345"));
    EXPECT_EQ(GetSerieNummer(QStringLiteral("AB.")), QString());
    EXPECT_EQ(GetSerieNummer(QString()), QString());
}

TEST_F(CalibrationFileReading, FileTypeAndCalibrationDateOfAFile)
{
    CalFile smp;
    smp.set("Instrument", "Type", "5").set("Instrument", "CalDate", "14-03-2024");
    const QString smpFile = write(smp, "smp.cal");
    CalFile untyped;
    // The file has a date that cannot be read and no type, which reads as 100.
    untyped.set("Instrument", "CalDate", "garbage");
    const QString untypedFile = write(untyped, "untyped.cal");

    EXPECT_TRUE(CheckCalFileType(smpFile, 5));
    EXPECT_FALSE(CheckCalFileType(smpFile, 1));
    EXPECT_TRUE(CheckCalFileType(untypedFile, 100));
    // A missing file must not pass for a file without a type, although 100 is what an absent type
    // reads as.
    EXPECT_FALSE(CheckCalFileType(path("none.cal"), 100));

    EXPECT_DOUBLE_EQ(ReadCalfileCalDate(smpFile), rtl::EncodeDate(2024, 3, 14));
    // An unreadable date, a missing file and a missing key all give 0, so a caller cannot tell
    // them apart by the result.
    EXPECT_DOUBLE_EQ(ReadCalfileCalDate(untypedFile), 0.0);
    EXPECT_DOUBLE_EQ(ReadCalfileCalDate(path("none.cal")), 0.0);
    CalFile noDate;
    noDate.set("Instrument", "Type", "1");
    EXPECT_DOUBLE_EQ(ReadCalfileCalDate(write(noDate, "nodate.cal")), 0.0); // 30-12-1899
}

// ---------------------------------------------------------------------------------------------
// From memory, as the fuzz target reads

TEST_F(CalibrationFileReading, ReadsIniTextFromMemory)
{
    // Has no file name, so its content comes from SetStrings and nothing is read from disk.
    rtl::TMemIniFile ini {QString()};
    ini.SetStrings(coneFile().lines());
    TCalDevice device;
    TCpt record;
    // The name is stored as the device's file name and is not opened; no such file exists in the
    // folder.
    ASSERT_TRUE(ReadCalibrationFile(device, record, ini, QStringLiteral("memory.cal")));
    EXPECT_EQ(record.FSignalList.size(), 6U);
    EXPECT_EQ(device.FFilename, QStringLiteral("memory.cal"));

    rtl::TMemIniFile garbage {QString()};
    // A section and a date key are there, but "1" is no date, so the refusal has to come from the
    // value.
    garbage.SetStrings({QStringLiteral("[Instrument]"), QStringLiteral("CalDate=1")});
    Earlier earlier;
    EXPECT_FALSE(ReadCalibrationFile(earlier.device, earlier.record, garbage, QString()));
    earlier.expectUntouched();
}

TEST_F(CalibrationFileReading, TotalForceSensorFileIsReadForTheDerivedSignals)
{
    CalFile sensor;
    // Neither certified nor in date: the file was calibrated in 2020 and the clock stands in 2030.
    // It is taken all the same, without a warning.
    sensor.set("Instrument", "Type", "6").set("Instrument", "CalDate", "01-01-2020");
    sensor.addSignal(TSignalIdent::Qt_Hydr, TSignalSource::ch3, lineCal("1.5", "10", "20"));
    // With this setting on, the set-up reader opens the named file while it adds the derived
    // signals, so both settings must be in place before the read.
    MainSettings->UseTotalForce = true;
    MainSettings->TotalForceFileName = write(sensor, "force.cal");

    TCalDevice device;
    TCpt record;
    ASSERT_TRUE(ReadCalibrationInfo(device, &record, write(coneFile(), "cone.cal"), QString()));
    const TSignal *force = GetASignal(&record, TSignalIdent::Qt_Hydr);
    ASSERT_NE(force, nullptr);
    // 1.5 is the zero from the sensor's own file, so the signal carries that file's calibration
    // and not a default one.
    EXPECT_DOUBLE_EQ(force->ChanCal()->FChannelCal->FZeroCalValue, 1.5);
    // The sensor's file is no part of the set-up: its identity and signal stay out of the device.
    EXPECT_EQ(device.FSerialNumber, QStringLiteral("XY7.2018.77"));
    EXPECT_EQ(GetSignalFromList(TSignalIdent::Qt_Hydr, &device.FSignalList), nullptr);
    EXPECT_EQ(warning.shows, 0);
}
