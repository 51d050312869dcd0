/*
 * Rebuilds a sounding from its stored log. Each function given a file name loads the file afresh
 * through completeLog, so nothing is kept between calls. The full read splits and checks the data
 * lines and tries the calibration on a throwaway record first; only then does it fill the caller's
 * record with the header, the calibration's signals, their values and last the derived signals,
 * which need the earlier ones. A quantity's column is found by searching the Format text. Start
 * zeros and dissipation tests are read by separate calls, and the zeros need a record whose
 * signals already exist.
 */
#include "formats/MRVLogFile_Import.h"

#include "formats/GEF_Import.h"
#include "formats/ImportSignals.h"
#include "formats/MRVimport.h"
#include "formats/PPDReadTarget.h"
#include "formats/StoredFileReading.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTUtilRouts.h"
#include "record/CalDevice.h"
#include "record/CalibrationFiles.h"
#include "record/PPDTest.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>

namespace {

using S = TSignalIdent;

const QString GeneralSection = QStringLiteral("General");
const QString TestInfo = QStringLiteral("Test info");
const QString ProjectSection = QStringLiteral("Project");
const QString DataSection = QStringLiteral("Data");
const QString ZerosBefore = QStringLiteral("Zeroshifts_before_penetration_mV");
const QString ZerosDeckStart = QStringLiteral("Zero_values_Deck_Start_mV");

// The log as a crash mid-write leaves it: its last line, cut off before its line end, is left
// out. A missing file reads as an empty log.
std::unique_ptr<rtl::TMemIniFile> completeLog(const QString &FileName)
{
    // The ini object gets no file name: it holds just the lines passed to SetStrings, so every
    // later read sees the trimmed text and not the file.
    auto ini = std::make_unique<rtl::TMemIniFile>(QString {});
    // isFile is false for a folder too, so a folder's name also gives an empty log.
    if (!QFileInfo(FileName).isFile())
        return ini;
    QStringList lines;
    for (TNumberedLine &line : CompleteLines(ReadFileBytes(FileName)))
        lines << std::move(line.Text);
    ini->SetStrings(lines);
    return ini;
}

// The test by which the readers below accept a log. A missing key and an empty value count alike,
// since both read as the empty default.
bool hasSoftwareVersion(const rtl::TCustomIniFile &Ini)
{
    return !Ini.ReadString(GeneralSection, QStringLiteral("Software_version"), QString()).isEmpty();
}

// The section of the start zeros: an offshore log holds them as the deck zeros.
QString startZeroSection(const rtl::TCustomIniFile &Ini)
{
    // The deck section is also the answer when the log has neither. Reads from it then give their
    // defaults: no ch3, hence no pore pressure, and no zeros for InitZeroValues_MVO_File.
    return Ini.SectionExists(ZerosBefore) ? ZerosBefore : ZerosDeckStart;
}

// A section's keys and values, read at once; the first of a repeated key wins.
std::map<QString, QString> sectionValues(const rtl::TCustomIniFile &Ini, const QString &Section)
{
    QStringList lines;
    Ini.ReadSectionValues(Section, lines);
    std::map<QString, QString> values;
    for (const QString &line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        // A line without "=" or with nothing before it is skipped. Keys are stored in upper case,
        // which makes the map as blind to case as valueOf expects.
        if (equals > 0)
            values.try_emplace(line.left(equals).toUpper(), line.mid(equals + 1));
    }
    return values;
}

// Looks the key up in upper case, as sectionValues stored it: "S1qc" is found under "S1QC". A
// missing key gives an empty text, the same as a key without a value.
QString valueOf(const std::map<QString, QString> &Values, const QString &Key)
{
    const auto found = Values.find(Key.toUpper());
    return found == Values.end() ? QString() : found->second;
}

// "1 plus" must match exactly, while a number may have blanks around it: " 2 " gives class 2.
// Anything else, such as an empty text or "8", gives class 3.
TApplicationclass applicationClassOf(const QString &Text)
{
    if (Text == QLatin1String("1 plus"))
        return TApplicationclass::Application_class_1_plus;
    bool ok = false;
    const int number = Text.trimmed().toInt(&ok);
    // The cast relies on the enumerators of classes 1 to 7 having those same numbers; renumbering
    // the enum would change what stored logs mean.
    if (ok && number >= 1 && number <= 7)
        return static_cast<TApplicationclass>(number);
    return TApplicationclass::Application_class_3;
}

// Fills the record without checking anything, so callers test hasSoftwareVersion first. It creates
// no signals; those come from the calibration.
void readHeader(TCpt &ACpt, const rtl::TCustomIniFile &I)
{
    // The default is an empty text, so a key the log lacks clears its field instead of leaving
    // what the record held before.
    const auto text = [&I](const QString &Section, const char *Key, const QString &Default = {}) {
        return I.ReadString(Section, QLatin1String(Key), Default);
    };
    ACpt.F_CPT_Unit_name = text(GeneralSection, "CPT_Unit_name");
    ACpt.F_Company_executing = text(GeneralSection, "Company executing the test");
    ACpt.SetOperator(text(TestInfo, "Operator"));
    ACpt.FProjectName = text(ProjectSection, "Project_name");
    ACpt.SetJobNumber(text(ProjectSection, "Project_number"));
    ACpt.f_CapacityTest = I.ReadInteger(TestInfo, QStringLiteral("Capacity of the test"), 100);
    ACpt.f_CapacityOfTheRig =
        I.ReadInteger(GeneralSection, QStringLiteral("Capacity of the rig"), 100);
    ACpt.SetSoundingNr(text(TestInfo, "Test_number"));
    ACpt.f_CPTNumberClient = text(TestInfo, "Client_Test_Number");
    ACpt.SetClientName(text(TestInfo, "Client"));
    ACpt.F_Client_representative = text(TestInfo, "Client_representative");
    ACpt.F_Start_depth_relative_to_ground_surface =
        text(TestInfo, "Start_depth_relative_to_ground_surface");
    ACpt.F_Saturation_fluit = text(TestInfo, "Saturation_fluid");
    ACpt.SetLocation(text(TestInfo, "Location"));
    // An empty date leaves the record's date alone. The test is needed because ExtractDateTime
    // answers the present moment for a text it cannot read.
    if (const QString date = text(TestInfo, "Date"); !date.isEmpty())
        ACpt.SetStartDate(ExtractDateTime(date));
    if (const auto time = ResultFileTimeOf(text(TestInfo, "Start_time")))
        ACpt.SetStartTime(*time);
    // "N.A." stands here from the start of recording until the end is written. It leaves the end
    // time as it was, as does a time that cannot be read.
    const QString end = text(TestInfo, "Time_at_penetration_depth");
    if (end != QLatin1String("N.A."))
        if (const auto time = ResultFileTimeOf(end))
            ACpt.SetEndDepthTimeData(*time);
    // A level that is no number, or is beyond a Single's range, becomes 0.
    ACpt.SetGroundLevel(rtl::SingleOr(DotNumberOr0(text(TestInfo, "Ground_level", "0")), 0));
    ACpt.F_Coor_N_S = text(TestInfo, "Coor_N_S");
    ACpt.F_Coor_E_W = text(TestInfo, "Coor_E_W");
    ACpt.F_Coor_system = text(TestInfo, "Coor_system");
    ACpt.F_Ref_level = text(TestInfo, "Ref_Level", QStringLiteral("0"));
    ACpt.F_Standard = text(ProjectSection, "Standard");
    ACpt.F_Deviations_from_standard =
        text(ProjectSection, "Particulars or deviations from the standard");
    ACpt.F_Test_type = text(TestInfo, "Test type");
    ACpt.F_Application_class = applicationClassOf(text(TestInfo, "Application class"));
}

// Search texts of the Format column of a quantity; the second flag takes the second match.
struct ColumnSearch
{
    const char *text;
    bool second;
};

// The texts are compared in upper case, so "Gamma" also finds "GAMMA". Both friction signals share
// "FS", as a log is searched for one friction column. Quantities without a text, such as the
// magnetometer differences, have no column and must be calculated.
std::optional<ColumnSearch> columnSearchOf(S Ident)
{
    switch (Ident) {
    case S::qc:
        return ColumnSearch {"QC", false};
    case S::Qt_a:
        return ColumnSearch {"QT A", false};
    case S::Qt_Hydr:
        return ColumnSearch {"QT HYDR", false};
    case S::fs:
    case S::fs_SubCone:
        return ColumnSearch {"FS", false};
    case S::u1:
        return ColumnSearch {"U1", false};
    case S::u2:
        return ColumnSearch {"U2", false};
    case S::u3:
        return ColumnSearch {"U3", false};
    case S::Temperature:
        return ColumnSearch {"TEMP.", false};
    case S::Qst:
        return ColumnSearch {"QST", false};
    case S::Qt:
        return ColumnSearch {"QT", false};
    case S::i_res:
        return ColumnSearch {"RES", false};
    case S::i_x:
        return ColumnSearch {"X", false};
    case S::i_y:
        return ColumnSearch {"Y", false};
    case S::Depth_signal:
        return ColumnSearch {"Depth [m]", false};
    case S::SampleTime:
        return ColumnSearch {"Sample time", false};
    case S::EC_MRV_EC:
        return ColumnSearch {"Ec [S/m]", false};
    case S::MagX:
        return ColumnSearch {"MAGX", false};
    case S::MagY:
        return ColumnSearch {"MAGY", false};
    case S::MagZ:
        return ColumnSearch {"MAGZ", false};
    // The second sensor's fields contain the same text as the first's, so only their order in the
    // Format tells them apart: the first "MAGX" is MagX, the second MagX2.
    case S::MagX2:
        return ColumnSearch {"MAGX", true};
    case S::MagY2:
        return ColumnSearch {"MAGY", true};
    case S::MagZ2:
        return ColumnSearch {"MAGZ", true};
    case S::Gamma_count:
        return ColumnSearch {"Gamma", false};
    default:
        return std::nullopt;
    }
}

// Counts the fields from 1 and answers the first that contains the text once Skip matches have
// been passed. In "CPT data;Length;MagX;MagX" the text "MAGX" gives 3 with Skip 0 and 4 with Skip
// 1. An empty Format gives 0.
int columnPos(const QString &Format, const QString &SearchStr, int Skip)
{
    const QString format = Format.toUpper();
    const QString search = SearchStr.toUpper();
    if (format.isEmpty())
        return 0;
    int field = 0;
    qsizetype start = 0;
    while (start < format.size()) {
        ++field;
        const qsizetype semicolon = format.indexOf(u';', start);
        const qsizetype end = semicolon < 0 ? format.size() : semicolon + 1;
        // Skip goes down only on a match, because the right side of && is not evaluated otherwise.
        // Swapping the two conditions would count fields instead of matches.
        if (QStringView(format).mid(start, end - start).contains(search) && Skip-- == 0)
            return field;
        start = end;
    }
    // Not found gives 1, the "CPT data" field, which holds no measurement; callers therefore treat
    // 1 and below as having no column.
    return 1;
}

int columnOf(const QString &Format, S Ident)
{
    // The conductivity cone's temperature is the last of up to two "TEMP." fields. With one such
    // field at 5, the second search gives 1 and the maximum stays 5; with fields at 5 and 8 it is
    // 8.
    if (Ident == S::EC_MRV_T)
        return std::max(GetMVOPosValue(Format, QStringLiteral("TEMP.")),
            GetMVOPosValue2(Format, QStringLiteral("TEMP.")));
    const std::optional<ColumnSearch> search = columnSearchOf(Ident);
    if (!search)
        return 0;
    const QString text = QLatin1String(search->text);
    return search->second ? GetMVOPosValue2(Format, text) : GetMVOPosValue(Format, text);
}

// One data line, split and checked.
struct LogStep
{
    double length = 0;
    // The number of every field, 0 for one that is none, read once for all signals.
    std::vector<double> numbers;
    // 1 when the line has the inclinometer's depth field after the length.
    int shift = 0;

    // Turns a Format column into the field of this line. Columns 1 and below give 0, as does a
    // column past the line's end.
    double at(int Column) const
    {
        if (Column <= 1)
            return 0;
        // The additional field comes after the length, so only columns from 3 on move. With shift
        // 1, column 3 reads index 3; without it, index 2. Column 2 reads index 1 in both cases.
        const auto field = static_cast<std::size_t>(Column) - 1 + (Column >= 3 ? shift : 0);
        return field < numbers.size() ? numbers[field] : 0;
    }
};

// The data lines in the order of their key numbers, each checked against the Format.
std::vector<LogStep> readSteps(const rtl::TCustomIniFile &I, const QString &FileName)
{
    const QString format = I.ReadString(DataSection, QStringLiteral("Format"), QString());
    const qsizetype formatFields = format.split(u';').size();
    QStringList lines;
    I.ReadSectionValues(DataSection, lines);
    // The map sorts by key number, so steps come out in depth-step order even if the lines are
    // mixed up: C10 follows C9, not C1. Of a repeated number the first line wins.
    std::map<qint64, QString> keyed;
    for (const QString &line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        // A data key is "C" and at least one digit, so "=" stands at index 2 or later. Other keys,
        // such as Format and Samples, are passed over; the Samples count is not consulted, the
        // keys decide.
        if (equals < 2 || line.at(0).toUpper() != u'C')
            continue;
        bool ok = false;
        const qint64 number = line.mid(1, equals - 1).toLongLong(&ok);
        if (ok && number > 0)
            keyed.try_emplace(number, line.mid(equals + 1));
    }
    std::vector<LogStep> steps;
    steps.reserve(keyed.size());
    for (const auto &[number, text] : keyed) {
        const QStringList fields = text.split(u';');
        const std::optional<double> length =
            fields.size() > 1 ? DotNumber(fields[1]) : std::nullopt;
        // A line may have as many fields as the Format or one more, the inclinometer's depth. With
        // 8 Format fields, lines of 8 and 9 pass, giving shift 0 and 1, while 7 or 10 count as
        // damage.
        const qsizetype extra = fields.size() - formatFields;
        // A step must also start with "CPT data" and have a number as its length. Other fields may
        // be no number and read as 0, so a single bad measurement does not make the log
        // unreadable.
        if (fields.front() != QLatin1String("CPT data") || !length || extra < 0 || extra > 1)
            RaiseDamagedKey(FileName, QStringLiteral("[Data] C%1").arg(number));
        LogStep &step = steps.emplace_back();
        step.length = *length;
        step.shift = static_cast<int>(extra);
        step.numbers.reserve(static_cast<std::size_t>(fields.size()));
        for (const QString &field : fields)
            step.numbers.push_back(DotNumberOr0(field));
    }
    return steps;
}

// The log's calibration, read as its sections are without any setting or warning; a missing
// or malformed calibration date reads as no date.
bool readCalibration(
    const rtl::TMemIniFile &Log, const QString &FileName, TCalDevice &Device, TCpt &ACpt)
{
    const QString instrument = QStringLiteral("Instrument");
    const QString calDate = Log.ReadString(instrument, QStringLiteral("CalDate"), QString());
    rtl::TDateTime date = 0;
    rtl::TFormatSettings dashes = rtl::InvariantFormatSettings();
    dashes.DateSeparator = u'-';
    dashes.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    // With a valid date the log itself goes to the reader; only the other case needs the copy
    // below.
    if (rtl::TryStrToDate(calDate, date, dashes))
        return ReadCalibrationFile(Device, ACpt, Log, FileName);
    // The calibration reader wants a date: a copy of the log gets a stand-in, taken out again.
    rtl::TMemIniFile copy(QString {});
    QStringList lines;
    Log.GetStrings(lines);
    copy.SetStrings(lines);
    copy.WriteString(instrument, QStringLiteral("CalDate"), QStringLiteral("01-01-1900"));
    if (!ReadCalibrationFile(Device, ACpt, copy, FileName))
        return false;
    ACpt.F_ConeInformation.F_CalDate.clear();
    Device.FCalDateStr.clear();
    return true;
}

// The numbers of the dissipation tests the log holds, from the sections there are: a count or a
// number far beyond them costs nothing.
std::vector<int> testNumbers(const rtl::TCustomIniFile &Log)
{
    const int count = Log.ReadInteger(QStringLiteral("PPDT"), QStringLiteral("Count"), 0);
    return rtl::NumberedNames(Log.ReadSections(), u"PPDT", count);
}

// One of these signals is enough for a log worth showing. It is asked of the probe record, after
// the calibration has created its signals.
bool isReadable(const TCpt &ACpt)
{
    return std::ranges::any_of(ACpt.FSignalList, [](const TSignalPtr &s) {
        return s &&
            (s->FSignalIdent == S::qc || s->FSignalIdent == S::EC_MRV_EC ||
                s->FSignalIdent == S::EC_MRV_T || s->FSignalIdent == S::MagX);
    });
}

bool isPorePressure(S Ident)
{
    return Ident == S::u1 || Ident == S::u2 || Ident == S::u3;
}

// The signals whose stored fields are divided by 1000. The difference signals are left out, since
// they are calculated from values already divided.
bool isMagnetometer(S Ident)
{
    return Ident == S::MagX || Ident == S::MagY || Ident == S::MagZ || Ident == S::MagX2 ||
        Ident == S::MagY2 || Ident == S::MagZ2;
}

// The step's length goes into both length arguments, so measured and derived signals line up on
// the same depths.
void addSample(TSignal &ASignal, double Value, double Length)
{
    ASignal.AddSignalValue(Value, 0, Length, Length, false);
}

// Pairs the two sensors' samples by index and stores first minus second. It reads the values in
// the signals, not the log, so both must be filled before. An axis lacking one of its three
// signals is skipped.
void addMagnetometerDifferences(TCpt &ACpt)
{
    const S triples[][3] = {{S::MagX, S::MagX2, S::MagX_dif}, {S::MagY, S::MagY2, S::MagY_dif},
        {S::MagZ, S::MagZ2, S::MagZ_Dif}};
    for (const auto &triple : triples) {
        const TSignal *first = GetASignal(&ACpt, triple[0]);
        const TSignal *second = GetASignal(&ACpt, triple[1]);
        TSignal *difference = GetASignal(&ACpt, triple[2]);
        if (!first || !second || !difference)
            continue;
        // The shorter list sets the count: if one sensor had no column, its list is empty and the
        // difference stays empty too.
        const std::size_t count = std::min(first->FValueList.size(), second->FValueList.size());
        for (std::size_t k = 0; k < count; ++k)
            addSample(*difference, first->FValueList[k].Value - second->FValueList[k].Value,
                first->FValueList[k].Length);
    }
}

} // namespace

// Works on the complete lines only, so a serial number on a last line that was cut off does not
// count.
bool IsItAMRVLogfileFile(const QString &FileName)
{
    if (!QFileInfo(FileName).isFile())
        return false;
    const std::unique_ptr<rtl::TMemIniFile> log = completeLog(FileName);
    const rtl::TMemIniFile &ini = *log;
    return !ini.ReadString(QStringLiteral("Instrument"), QStringLiteral("SerialNumber"), QString())
                .isEmpty();
}

bool ReadCPT_MERVO_LOGFile_header(TCpt &ACpt, const QString &FileName)
{
    const std::unique_ptr<rtl::TMemIniFile> log = completeLog(FileName);
    const rtl::TMemIniFile &ini = *log;
    if (!hasSoftwareVersion(ini))
        return false;
    readHeader(ACpt, ini);
    return true;
}

int GetMVOPosValue(const QString &Format, const QString &SearchStr)
{
    return columnPos(Format, SearchStr, 0);
}

int GetMVOPosValue2(const QString &Format, const QString &SearchStr)
{
    return columnPos(Format, SearchStr, 1);
}

int GetMVOColomnPos(const rtl::TCustomIniFile &I, TSignalIdent SignalIdent)
{
    return columnOf(I.ReadString(DataSection, QStringLiteral("Format"), QString()), SignalIdent);
}

// A Position below 1 is taken as 1. Position counts the fields of the line itself: unlike
// LogStep::at, nothing is added here for the inclinometer's depth field.
double GetValueFromMVODataline(const QString &DataLine, int Position)
{
    if (Position < 1)
        Position = 1;
    return DotNumberOr0(DataLine.section(u';', Position - 1, Position - 1));
}

// 0 is also the index of the first signal, so a caller that must know whether the quantity exists
// has to ask GetASignal.
int Get_MVO_log_signalposition(const TCpt &ACpt, TSignalIdent ASignalIdent)
{
    for (std::size_t i = 0; i < ACpt.FSignalList.size(); ++i)
        if (ACpt.FSignalList[i] && ACpt.FSignalList[i]->FSignalIdent == ASignalIdent)
            return static_cast<int>(i);
    return 0;
}

// Call it once per record and before the charts are connected. It creates the signals empty;
// addMagnetometerDifferences fills them after the sensors have their values.
void Create_MagDiff_Signals(TCpt &ACpt)
{
    for (const S ident : {S::MagX_dif, S::MagY_dif, S::MagZ_Dif}) {
        TSignal *signal = CreateCatalogueSignal(ACpt, ident);
        signal->FCalcMethod = TCalcMethod::calcm1007;
        signal->FFormatId = TFormatId::fi6_1;
        signal->FColor = RGB(0xFF, 0x00, 0xFF);
    }
}

bool ReadCPT_MERVO_LOGFile(TGefReadTarget *ChartForm, const QString &FileName, TCpt &ACpt)
{
    const std::unique_ptr<rtl::TMemIniFile> log = completeLog(FileName);
    const rtl::TMemIniFile &ini = *log;
    if (!hasSoftwareVersion(ini))
        return false;
    // Comes before any change to ACpt, because a damaged line raises here.
    const std::vector<LogStep> steps = readSteps(ini, FileName);
    // The calibration decides whether the log can be shown before the record changes.
    {
        // The probe takes the whole set-up of the calibration, so a failure or an unusable log is
        // discovered while ACpt is still untouched.
        TCalDevice device;
        TCpt probe;
        if (!readCalibration(ini, FileName, device, probe))
            RaiseDamagedKey(FileName, QStringLiteral("[Instrument]"));
        const bool readable = isReadable(probe);
        // Stands before the return, so that the probe's set-up is undone for both outcomes.
        ForgetCalibrationSetUp(device, probe);
        if (!readable)
            return false;
    }
    readHeader(ACpt, ini);
    TCalDevice device;
    // The result needs no test: the same text has just been read successfully into the probe.
    readCalibration(ini, FileName, device, ACpt);
    device.ClearSignalList();

    if (GetASignal(&ACpt, S::MagX2))
        Create_MagDiff_Signals(ACpt);
    // A start zero for ch3 is what tells that the log has pore pressure. The default -1000000
    // marks a missing key, so a stored 0 still counts as present.
    const bool porePressure = ini.ReadFloat(startZeroSection(ini), QStringLiteral("ch3"), -1000000,
                                  rtl::InvariantFormatSettings()) != -1000000;
    // All signals that come from the calibration, and the magnetometer differences, exist by now.
    // The resultant and the friction ratio are created later and get their own Bind calls.
    if (ChartForm)
        ChartForm->ConnectSignalsToChart(porePressure, true);

    const QString format = ini.ReadString(DataSection, QStringLiteral("Format"), QString());
    const auto column = [&format](S Ident) { return columnOf(format, Ident); };
    for (const TSignalPtr &signal : ACpt.FSignalList) {
        // Replaces the method given when the signal was created, also that of the difference
        // signals. Signals created after this loop keep theirs.
        signal->FCalcMethod = TCalcMethod::calcm10;
        const int at = column(signal->FSignalIdent);
        // Leaves the signal empty when the Format has no column for it. Without a ch3 zero the
        // pore pressure columns are ignored even if they are there.
        if (at <= 1 || (isPorePressure(signal->FSignalIdent) && !porePressure))
            continue;
        // A magnetometer field of 48000 is stored as 48.
        const double scale = isMagnetometer(signal->FSignalIdent) ? 1000 : 1;
        signal->FValueList.reserve(steps.size());
        for (const LogStep &step : steps)
            addSample(*signal, step.at(at) / scale, step.length);
    }

    // Only when the calibration made no resultant signal of its own; one that exists took its
    // values from the "RES" column above.
    if (GetASignal(&ACpt, S::i_x) && GetASignal(&ACpt, S::i_y) && !GetASignal(&ACpt, S::i_res)) {
        TSignal *iRes = Create_inc_res(ACpt);
        if (ChartForm)
            ChartForm->BindIResSeries(*iRes);
        const int x = column(S::i_x);
        const int y = column(S::i_y);
        // The resultant of the two inclinations: 3 and 4 give 5. A missing column reads as 0,
        // leaving the size of the other.
        for (const LogStep &step : steps)
            addSample(*iRes, std::hypot(step.at(x), step.at(y)), step.length);
    }
    // Must follow the loop that fills the sensors, whose values it subtracts.
    if (GetASignal(&ACpt, S::MagX2))
        addMagnetometerDifferences(ACpt);

    // The ordinary friction signal goes first; the subtraction cone's takes its place when there
    // is none.
    const TSignal *friction = GetASignal(&ACpt, S::fs);
    if (!friction)
        friction = GetASignal(&ACpt, S::fs_SubCone);
    if (!GetASignal(&ACpt, S::Rf) && GetASignal(&ACpt, S::qc) && friction) {
        const int qcAt = column(S::qc);
        const int fsAt = column(friction->FSignalIdent);
        TSignal *rf = Create_rf(ACpt);
        if (ChartForm) {
            ChartForm->BindRfSeries(*rf);
            ChartForm->SetRfChartRange(0, 10);
        }
        for (const LogStep &step : steps) {
            const double qc = step.at(qcAt);
            const double fs = step.at(fsAt);
            // The ratio is in percent: qc 10 and fs 0.1 give 1. Where either is zero or negative
            // the sample is 0, which avoids the division by zero and keeps one sample for each
            // step.
            addSample(*rf, qc > 0 && fs > 0 ? fs / qc * 100 : 0, step.length);
        }
    }
    return true;
}

// Gathers the zeros first, checks them against the signals the record has, and assigns last, so a
// refusal leaves every zero as it was. The calibration must have created the signals before; with
// none of these four there is nothing to set and the answer is true.
bool InitZeroValues_MVO_File(TCpt &CurrentCPT, const QString &FileName)
{
    const std::unique_ptr<rtl::TMemIniFile> log = completeLog(FileName);
    const rtl::TMemIniFile &ini = *log;
    const std::map<QString, QString> zeros = sectionValues(ini, startZeroSection(ini));
    // A value beyond a Single's range is no zero either.
    const auto zero = [&zeros](const char *Channel) -> std::optional<float> {
        const std::optional<double> value = DotNumber(valueOf(zeros, QLatin1String(Channel)));
        if (!value || !std::isfinite(*value))
            return std::nullopt;
        // NaN serves as the mark for a number too large for a Single, since no finite value can be
        // mistaken for it.
        const float single = rtl::SingleOr(*value, std::numeric_limits<float>::quiet_NaN());
        return std::isnan(single) ? std::nullopt : std::optional(single);
    };
    const std::optional<float> ch1 = zero("ch1"), ch2 = zero("ch2"), ch3 = zero("ch3");
    TSignal *qc = GetASignal(&CurrentCPT, S::qc);
    TSignal *fs = GetASignal(&CurrentCPT, S::fs);
    TSignal *fsSubCone = GetASignal(&CurrentCPT, S::fs_SubCone);
    TSignal *u2 = GetASignal(&CurrentCPT, S::u2);
    // A zero the log does not hold would offset the sounding by the cone's own zero: every zero
    // this cone needs, or none.
    if (((qc || fs || fsSubCone) && !ch1) || ((fs || fsSubCone) && !ch2) || (u2 && !ch3))
        return false;
    if (qc)
        qc->FZeroValue1Start_mv = *ch1;
    // Friction needs two channels, its own ch2 first and the cone's ch1 second, which is why ch1
    // is required even without a qc signal.
    for (TSignal *friction : {fs, fsSubCone})
        if (friction) {
            friction->FZeroValue1Start_mv = *ch2;
            friction->FZeroValue2Start_mv = *ch1;
        }
    if (u2)
        u2->FZeroValue1Start_mv = *ch3;
    return true;
}

std::vector<int> PPDTestNumbersMRVlogfile(const QString &FileName)
{
    return testNumbers(*completeLog(FileName));
}

QStringList NumberOfPPDsMRVlogfile(const QString &FileName)
{
    const std::unique_ptr<rtl::TMemIniFile> log = completeLog(FileName);
    QStringList tests;
    for (const int number : testNumbers(*log)) {
        // A section without a readable Length is still listed, at depth 0, so the entries keep
        // pace with PPDTestNumbersMRVlogfile.
        const double length = log->ReadFloat(QStringLiteral("PPDT%1").arg(number),
            QStringLiteral("Length"), 0, rtl::InvariantFormatSettings());
        tests << QString::number(number) + QStringLiteral(" At depth ") +
                rtl::FloatToStrF(
                    length, rtl::TFloatFormat::ffFixed, 4, 2, rtl::UserFormatSettings());
    }
    return tests;
}

// Reads the identity and one test, not the sounding's steps or calibration. A TstNumber without a
// section gives depth 0 and no samples, and still returns true.
bool ImportPPDMRVLogfile(
    TPPDTest &APPDTest, TCpt &ACpt, const QString &FileName, int TstNumber, TPPDReadTarget *PPDForm)
{
    // These two are set before the version check, so they are changed even when the answer is
    // false. The test keeps the address of ACpt, which must outlive its use there.
    ACpt.FFileName = FileName;
    APPDTest.FSounding = &ACpt;
    const std::unique_ptr<rtl::TMemIniFile> log = completeLog(FileName);
    const rtl::TMemIniFile &ini = *log;
    if (!hasSoftwareVersion(ini))
        return false;
    ACpt.SetJobNumber(ini.ReadString(ProjectSection, QStringLiteral("Project_number"), {}));
    ACpt.FProjectName = ini.ReadString(ProjectSection, QStringLiteral("Project_name"), {});
    ACpt.SetSoundingNr(ini.ReadString(TestInfo, QStringLiteral("Test_number"), {}));
    // A missing or unreadable date gives the present moment here, as ExtractDateTime answers it.
    ACpt.SetStartDate(ExtractDateTime(ini.ReadString(TestInfo, QStringLiteral("Date"), {})));
    if (const auto time =
            ResultFileTimeOf(ini.ReadString(TestInfo, QStringLiteral("Start_time"), {})))
        ACpt.SetStartTime(*time);
    const QString cone =
        ini.ReadString(QStringLiteral("Instrument"), QStringLiteral("SerialNumber"), {});
    SplitConeFilename(ACpt, cone);
    ACpt.F_ConeInformation.F_ConeSignals = ExtractMRVConeSignalsFromMRV(cone);

    const QString section = QStringLiteral("PPDT%1").arg(TstNumber);
    const std::map<QString, QString> values = sectionValues(ini, section);
    const double depth = DotNumberOr0(valueOf(values, QStringLiteral("Length")));
    APPDTest.FNumber = TstNumber;
    // The log's Length times 100: 12.34 becomes 1234. The window gets the unmultiplied depth.
    APPDTest.FDepth = rtl::SingleOr(depth * 100, 0);
    if (PPDForm) {
        const TConeInfoObject &info = ACpt.F_ConeInformation;
        PPDForm->PPDStatusBar(info.F_MRVConeTypeStr + info.F_ConeSerialnr,
            QString::number(TstNumber), ACpt.F_JobNumber,
            rtl::FloatToStrF(depth, rtl::TFloatFormat::ffFixed, 15, 2, rtl::UserFormatSettings()));
        PPDForm->Viewqc_ppd();
    }
    // A count beyond the keys there are reads no more than they give.
    const auto samples = static_cast<int>(std::clamp<double>(
        DotNumberOr0(valueOf(values, QStringLiteral("Samples"))), 0, double(values.size())));
    // Samples are numbered from 1, each with the keys S<k>U, S<k>qc and S<k>T. A missing key reads
    // as 0, and the sample is still added.
    for (int k = 1; k <= samples; ++k) {
        const QString s = QStringLiteral("S%1").arg(k);
        TDispValue sample;
        sample.F_Value = DotNumberOr0(valueOf(values, s + QLatin1Char('U')));
        sample.F_QcValue = DotNumberOr0(valueOf(values, s + QStringLiteral("qc")));
        // Into the tick counter's range before rounding, which fails on a number past an int's.
        const double time = DotNumberOr0(valueOf(values, s + QLatin1Char('T')));
        // The limit is the last whole second whose thousandfold fits 32 bits: 4294967000 does,
        // 4294968000 would wrap. Negative times become 0, as do those that are not finite.
        const auto seconds = rtl::Round(std::isfinite(time) ? std::clamp(time, 0.0, 4294967.0) : 0);
        sample.F_TickCount = static_cast<std::uint32_t>(seconds) * 1000;
        APPDTest.AddPPRec(sample);
        // The chart gets the rounded seconds, so its points match the tick counts kept in the
        // test.
        if (PPDForm)
            PPDForm->AddPP_qcPoint(static_cast<double>(seconds), sample.F_Value, sample.F_QcValue);
    }
    return true;
}
