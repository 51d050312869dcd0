/*
 * Imports a sounding stored as two text files whose names differ in the first character of the
 * extension: "0" for the header, "1" for the data. The header is parsed into a plain structure,
 * then applied to the record, which builds its signals; the data lines are then replayed through
 * the record's own line handling, as if they came from the logger. ImportMRV does both after
 * checking both files. LoadMRVZeroFile and LoadMRVOneFile do one half each, and the header half
 * must come first. The cone and date helpers also serve the log reader.
 */
#include "formats/MRVimport.h"

#include "formats/GEF_Import.h"
#include "formats/ImportSignals.h"
#include "formats/StoredFileReading.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/SysUtils.h"
#include "platform/system/FileFinder.h"
#include "record/DigitiserRoutines.h"
#include "record/MainAppFields.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <optional>

// Splits at the first dot: "S15CFII.1721" gives type S15CFII and serial number 1721. Without a dot
// the whole text is the type, and the serial number stays as it was.
void SplitConeFilename(TCpt &ACpt, const QString &FileName)
{
    TConeInfoObject &cone = ACpt.F_ConeInformation;
    const qsizetype dot = FileName.indexOf(u'.');
    if (dot < 0) {
        cone.SetMRVConeTypeStr(FileName);
        return;
    }
    cone.SetMRVConeTypeStr(FileName.left(dot));
    cone.SetConeSerialnr(FileName.mid(dot + 1));
}

// The first row with a text contained in the designation decides, and none gives C. "S15CFIIP"
// stops at "CFIIP"; were "CFI" tested earlier, it would match there and lose the rest. A new row
// must therefore stand above every shorter text it contains.
TMRVConeSignals ExtractMRVConeSignalsFromMRV(const QString &Str)
{
    using M = TMRVConeSignals;
    struct Row
    {
        std::initializer_list<const char *> texts;
        M set;
    };
    // Tested top to bottom: the longer designations come before the ones they contain.
    static const std::array<Row, 25> rows {{
        {{"S10-CFII-10", "S15-CFII-15", "P10-CFII-10", "P15-CFII-15"}, M::CFI},
        {{"S10-CFIIP-10", "S15-CFIIP-15", "P10-CFIIP-10", "P15-CFIIP-15"}, M::CFIP},
        {{"CFPTXY"}, M::CFIIP},
        {{"A10CT"}, M::CT_A},
        {{"A10CFT"}, M::CFT_A},
        {{"S10CFT", "S15CFT", "C10CFT", "C15CFT"}, M::CFTemp},
        {{"CFIPE"}, M::CFIPE},
        {{"CFIIP"}, M::CFIIP},
        {{"CFIIT"}, M::CFIIT},
        {{"CFIPF"}, M::CFIPF},
        {{"CFIPT"}, M::CFIPT},
        {{"CFIP"}, M::CFIP},
        {{"CFIE"}, M::CFIE},
        {{"CFII"}, M::CFII},
        {{"CFIT"}, M::CFIT},
        {{"CFI"}, M::CFI},
        {{"CFT"}, M::CFT_D},
        {{"CFP"}, M::CFP},
        {{"CII"}, M::CII},
        {{"CP"}, M::CFP},
        {{"FF"}, M::FF},
        {{"CF"}, M::CF},
        {{}, M::CT_C}, // "CT" together with "M10", tested below
        {{"M10C"}, M::M10C},
        {{"CI"}, M::CI},
    }};
    const QString text = Str.toUpper();
    for (const Row &row : rows) {
        // This row has no texts and needs two parts at once. Its place before "M10C" matters:
        // "M10CT" contains both and must come out as CT_C.
        if (row.set == M::CT_C) {
            if (text.contains(QLatin1String("CT")) && text.contains(QLatin1String("M10")))
                return M::CT_C;
            continue;
        }
        for (const char *part : row.texts)
            if (text.contains(QLatin1String(part)))
                return row.set;
    }
    return M::C;
}

// Reads the cone type that SplitConeFilename stored, so it must run after it. Types with "S10" or
// "C10" get 10 and 150; every other text, an empty one included, gets 15 and 225.
void ExtractConeAreas(TCpt &ACpt)
{
    TConeInfoObject &cone = ACpt.F_ConeInformation;
    const QString type = cone.F_MRVConeTypeStr.toUpper();
    const bool ten = type.contains(QLatin1String("S10")) || type.contains(QLatin1String("C10"));
    cone.F_Channel1Cal->FArea = ten ? 10 : 15;
    cone.F_Channel2Cal->FArea = ten ? 150 : 225;
}

// Reads day-month-year and falls back to the present moment whenever a part is missing or the date
// does not exist, so a caller that wants to keep an old date must test the text first.
rtl::TDateTime ExtractDateTime(const QString &TimeDate)
{
    const rtl::TDateTime now = rtl::Now();
    const qsizetype first = TimeDate.indexOf(u'-');
    if (first < 0)
        return now;
    const qsizetype second = TimeDate.indexOf(u'-', first + 1);
    if (second < 0)
        return now;
    bool dayOk = false;
    bool monthOk = false;
    bool yearOk = false;
    // At most three characters count as the day, and four as the year, so text after the year does
    // no harm. "2004-11-05" gives day 200, which is no date, and hence the present moment.
    const int day = TimeDate.left(std::min<qsizetype>(first, 3)).trimmed().toInt(&dayOk);
    const int month = TimeDate.mid(first + 1, second - first - 1).trimmed().toInt(&monthOk);
    const int year = TimeDate.mid(second + 1, 4).trimmed().toInt(&yearOk);
    rtl::TDateTime date = 0;
    if (!dayOk || !monthOk || !yearOk || !rtl::TryEncodeDate(year, month, day, date))
        return now;
    return date;
}

namespace {

// "T12.1AB" with "0" becomes "T12.0AB". A name without an extension comes back unchanged, so the
// header and data names are then the same.
QString withExtensionStart(const QString &FileName, QChar First)
{
    const qsizetype dot = FileName.lastIndexOf(u'.');
    // A dot in a folder name is no extension.
    if (dot < 0 || dot + 1 >= FileName.size() || FileName.indexOf(u'/', dot) >= 0)
        return FileName;
    QString name = FileName;
    name[dot + 1] = First;
    return name;
}

} // namespace

QString GetNulFileName(const QString &FileName)
{
    return withExtensionStart(FileName, u'0');
}

QString GetOneFileName(const QString &FileName)
{
    return withExtensionStart(FileName, u'1');
}

namespace {

// What the header file holds, read before anything of the record changes.
struct MrvHeader
{
    QString client;
    QString jobNumber;
    QString coneDesignation;
    double preDrill = 0;
    QString coneTypeLetter;
    QString date;
    QString startTime;
    QString location;
    QString testNumber;
    double groundLevel = 0;
    // Empty when the file has no such label, which leaves the channel as the reset made it. A
    // label with an unreadable number holds 0 and is applied.
    std::array<std::optional<double>, 3> calFactors;
    // Empty when none of the six labels is there; only then is the inclination channel left alone.
    std::optional<std::array<double, 6>> slopes;
};

// A value after its 19-character label (from column 20) of the first line with that label.
std::optional<QString> labelled(const QStringList &Lines, const QString &Label)
{
    // The label need only start the line, and the first match ends the search. A line shorter than
    // the label column gives an empty text, not a failure.
    for (const QString &line : Lines)
        if (line.startsWith(Label))
            return line.mid(19);
    return std::nullopt;
}

QString labelledText(const QStringList &Lines, const QString &Label)
{
    return labelled(Lines, Label).value_or(QString());
}

double labelledNumber(const QStringList &Lines, const QString &Label)
{
    return DotNumberOr0(labelledText(Lines, Label));
}

// A calibration factor: the text after "Cal Factor. n :" with its sign, in the user's number
// format or with "."; 0 when it is neither.
std::optional<double> calFactor(const QStringList &Lines, int Number)
{
    const QString label = QStringLiteral("Cal Factor. %1 :").arg(Number);
    for (const QString &line : Lines) {
        if (!line.startsWith(label))
            continue;
        const QString text = line.mid(label.size()).trimmed();
        double value = 0;
        // The user's format goes first, "." second: where the decimal sign is a comma, "1,25" is
        // read here and "1.25" by the fallback, both as 1.25.
        if (rtl::TryStrToFloat(text, value, rtl::UserFormatSettings()) && std::isfinite(value))
            return value;
        return DotNumberOr0(text);
    }
    return std::nullopt;
}

// Looks beside the given file first, then by bare file name under the projects folder, where the
// first hit is taken. MainRunState is needed only for that second search.
std::optional<QString> findHeaderFile(const QString &FileName)
{
    const QString name = GetNulFileName(FileName);
    if (QFileInfo::exists(name))
        return name;
    const QString projects = MainRunState->RootDir + MainRunState->ProjectsStr;
    const QStringList found =
        TBWFileFinder::SearchForFiles(projects, QFileInfo(name).fileName(), true);
    if (found.isEmpty())
        return std::nullopt;
    return found.front();
}

std::optional<MrvHeader> readHeader(const QString &FileName)
{
    const std::optional<QString> path = findHeaderFile(FileName);
    if (!path)
        return std::nullopt;
    QStringList lines;
    for (TNumberedLine &line : CompleteLines(ReadFileBytes(*path)))
        lines << std::move(line.Text);
    // The first line must hold the client label; a file that is empty or starts with "CONVERTED"
    // is no header. Nothing of the record has been touched at this point.
    if (lines.isEmpty() || lines.front() == QLatin1String("CONVERTED") ||
        !lines.front().contains(QLatin1String("Client")))
        return std::nullopt;
    MrvHeader header;
    header.client = lines.front().mid(19);
    header.jobNumber = labelledText(lines, QStringLiteral("Job Number"));
    header.coneDesignation = labelledText(lines, QStringLiteral("ConeNumber"));
    header.preDrill = labelledNumber(lines, QStringLiteral("Pre Drill"));
    header.coneTypeLetter = labelledText(lines, QStringLiteral("ConeType"));
    // The blank after the word is part of the label, so a longer word that begins the same way
    // does not match.
    header.date = labelledText(lines, QStringLiteral("Date "));
    header.startTime = labelledText(lines, QStringLiteral("Time Start"));
    header.location = labelledText(lines, QStringLiteral("Location"));
    header.testNumber = labelledText(lines, QStringLiteral("TestNumber"));
    header.groundLevel = labelledNumber(lines, QStringLiteral("Ground level"));
    for (int i = 0; i < 3; ++i)
        header.calFactors[static_cast<std::size_t>(i)] = calFactor(lines, i + 1);
    // The first slope block; the seventh line repeats the sixth.
    static const char *const slopeLabels[] = {"Slope 0 Degrees", "Slope 5 Degrees",
        "Slope 10 Degrees", "Slope 15 Degrees", "Slope 20 Degrees", "Slope 25 Degrees"};
    std::array<double, 6> slopes {};
    bool anySlope = false;
    for (std::size_t i = 0; i < slopes.size(); ++i) {
        const std::optional<QString> text = labelled(lines, QLatin1String(slopeLabels[i]));
        // One label found is enough to keep all six slopes, and those missing then read as 0.
        anySlope = anySlope || text.has_value();
        slopes[i] = DotNumberOr0(text.value_or(QString()));
    }
    if (anySlope)
        header.slopes = slopes;
    return header;
}

// Only the first letter counts, in either case. An empty or unknown text keeps Current; the blank
// put in for an empty text leads to the default branch.
TConeType coneTypeOfLetter(const QString &Text, TConeType Current)
{
    const QString letter = Text.trimmed().left(1).toUpper();
    switch (letter.isEmpty() ? u' ' : letter.front().unicode()) {
    case u'C':
        return TConeType::ctCompression;
    case u'S':
        return TConeType::ctSubtraction;
    case u'M':
        return TConeType::ctMechanical;
    case u'T':
        return TConeType::ctDiscTriple;
    case u'D':
        return TConeType::ctDiscDouble;
    default:
        return Current;
    }
}

// The order matters: the reset comes first because it would wipe what follows, the designation is
// split before the areas are taken from it, and the signals are built last, from the finished cone
// information.
void applyHeader(const MrvHeader &Header, TCpt &ACpt)
{
    TConeInfoObject &cone = ACpt.F_ConeInformation;
    cone.ResetForNewCone();
    ACpt.SetClientName(Header.client);
    ACpt.SetJobNumber(Header.jobNumber);
    cone.FConeFile = Header.coneDesignation;
    SplitConeFilename(ACpt, Header.coneDesignation);
    ExtractConeAreas(ACpt);
    TMRVConeSignals set = ExtractMRVConeSignalsFromMRV(Header.coneDesignation);
    ACpt.SetPreDrill(rtl::SingleOr(Header.preDrill, 0));
    cone.SetConeType(coneTypeOfLetter(Header.coneTypeLetter, cone.F_ConeType));
    ACpt.SetStartDate(ExtractDateTime(Header.date));
    if (const std::optional<rtl::TDateTime> time = ResultFileTimeOf(Header.startTime))
        ACpt.SetStartTime(*time);
    ACpt.SetLocation(Header.location);
    ACpt.SetSoundingNr(Header.testNumber);
    ACpt.SetGroundLevel(rtl::SingleOr(Header.groundLevel, 0));

    const TChannelCalPtr channels[] = {cone.F_Channel1Cal, cone.F_Channel2Cal, cone.F_Channel3Cal};
    for (std::size_t i = 0; i < Header.calFactors.size(); ++i) {
        if (!Header.calFactors[i])
            continue;
        // The stored factor is ten times the one used: 25 becomes 2.5. The channel type is set
        // with it, so that a single value is what the channel uses.
        channels[i]->FSingleCalValue = *Header.calFactors[i] / 10;
        channels[i]->FChannelType = TChannelType::chSingleCalvalue;
    }
    if (Header.slopes) {
        // The writer keeps the slopes at a counts factor of 3 whatever the logger used; the
        // live factor converts the stored counts, so the slopes are brought to it.
        const double scale = CountsTo_mV == 0 ? 1 : 3 / CountsTo_mV;
        const std::array<double, 6> &s = *Header.slopes;
        TChannelCal &incl = *cone.F_Channel4Cal;
        incl.FSlope0_or_Xmin20 = s[0] * scale;
        incl.FSlope5_or_X0 = s[1] * scale;
        incl.FSlope10_or_X20 = s[2] * scale;
        incl.FSlope15_or_Ymin20 = s[3] * scale;
        incl.FSlope20_or_Y0 = s[4] * scale;
        incl.FSlope25_or_Y20 = s[5] * scale;
        incl.FChannelType = TChannelType::chInclination;
        // Compares the slope as stored, before scaling, so the outcome does not depend on the live
        // factor. It overrides the set found from the designation.
        if (s[5] == 833)
            set = TMRVConeSignals::CFIP;
    }
    // Waits until here because the slopes may have changed the set, and precedes the signal list
    // that is built from it.
    cone.SetConeSignals(set);
    FillSignalListFromConeInfo(ACpt);
}

// A data line: twelve numbers (a zero row: eight), each followed by "|".
bool isDataLine(const QString &Line)
{
    if (!Line.endsWith(u'|'))
        return false;
    // The last "|" is cut off before the split, which would otherwise give an empty thirteenth
    // field.
    const QStringList fields = Line.chopped(1).split(u'|');
    if (fields.size() != 12 && fields.size() != 8)
        return false;
    return std::ranges::all_of(fields, [](const QString &f) { return DotNumber(f).has_value(); });
}

// The data lines of the file, every one checked before the record takes any.
QStringList readDataLines(const QString &DataName)
{
    QStringList lines;
    for (TNumberedLine &line : CompleteLines(ReadFileBytes(DataName))) {
        // Blank lines are passed over, but any other line that is no data line raises with its
        // number, so a damaged file is refused as a whole.
        if (line.Text.trimmed().isEmpty())
            continue;
        if (!isDataLine(line.Text))
            RaiseDamagedLine(DataName, line.Number);
        lines << std::move(line.Text);
    }
    return lines;
}

// Steps the record took before the file's first line: the zero rows of a sounding that started
// at its predrill depth, which the sample numbers count and the data file leaves out.
int zeroRowsBefore(const QStringList &Lines, const TCpt &ACpt)
{
    // No lines means nothing to count from, and so no zero rows.
    if (Lines.isEmpty())
        return 0;
    const QStringList fields = Lines.front().split(u'|');
    // Without the cut of the last "|", a full line splits into 13 fields and a zero row into 9. A
    // zero row has no sample number, so nothing is missing before it.
    if (fields.size() < 10)
        return 0;
    const double predrillRows = TCpt::PreDrillZeroRows(ACpt.F_PreDrill);
    // A first sample number of 21 means 20 steps came before, but no more are added than the
    // predrill depth accounts for. The predrill must be in the record already, which applyHeader
    // sees to.
    const double before = std::clamp(DotNumberOr0(fields[8]) - 1, 0.0, predrillRows);
    return static_cast<int>(rtl::Round(before));
}

void replay(const QStringList &Lines, TCpt &ACpt)
{
    // A stored sounding is only read: no step goes to any file.
    struct NoOutputs
    {
        TCpt &cpt;
        // Initialised before the constructor body empties the set, and after cpt, which it reads;
        // the order of these two members must stay. The destructor puts the set back even when a
        // line raises.
        const TCPTFileTypeSet outputs = cpt.FOutputFileTypeSet;
        explicit NoOutputs(TCpt &ACpt)
            : cpt(ACpt)
        {
            cpt.FOutputFileTypeSet = {};
        }
        ~NoOutputs() { cpt.FOutputFileTypeSet = outputs; }
        NoOutputs(const NoOutputs &) = delete;
        NoOutputs &operator=(const NoOutputs &) = delete;
    } noOutputs(ACpt);
    const int zeroRows = zeroRowsBefore(Lines, ACpt);
    // Set before the first row goes in, and only if there are rows to add; otherwise the record
    // keeps its own depth start.
    if (zeroRows > 0)
        ACpt.FDepthStart = TDepthStart::dsPreDrillDepth;
    static const QString zeroRow = QStringLiteral("0|0|0|0|0|0|0|0|");
    // The zero rows go first, so the record's step count agrees with the sample numbers of the
    // lines that follow.
    for (int row = 0; row < zeroRows; ++row)
        ACpt.AddDigitiserLine(zeroRow, zeroRow, false, false, false, 12);
    for (const QString &line : Lines)
        ACpt.AddDigitiserLine(line, line, false, false, false, 12);
}

} // namespace

// Takes either name of the pair, as readHeader looks for the "0" file itself. False leaves the
// record unchanged.
bool LoadMRVZeroFile(const QString &OneFileName, TCpt &ACpt)
{
    const std::optional<MrvHeader> header = readHeader(OneFileName);
    if (!header)
        return false;
    applyHeader(*header, ACpt);
    return true;
}

// Needs a record to which the header has been applied, for the signals that take the values and
// the predrill that limits the zero rows. All lines are checked before the first is replayed.
bool LoadMRVOneFile(const QString &OneFileName, TCpt &ACpt)
{
    const QString dataName = GetOneFileName(OneFileName);
    if (!QFileInfo::exists(dataName))
        return false;
    replay(readDataLines(dataName), ACpt);
    return true;
}

bool ImportMRV(TGefReadTarget *ChartForm, const QString &MRV1FileName, TCpt &ACpt)
{
    const std::optional<MrvHeader> header = readHeader(MRV1FileName);
    const QString dataName = GetOneFileName(MRV1FileName);
    if (!header || !QFileInfo::exists(dataName))
        return false;
    // Reading the lines before applying the header means a damaged data line raises while the
    // record is still as it was.
    const QStringList lines = readDataLines(dataName);
    applyHeader(*header, ACpt);
    // Comes between the two steps: the header has created the signals, and the charts are
    // connected before the values arrive.
    if (ChartForm)
        ChartForm->ConnectSignalsToChart(false, false);
    replay(lines, ACpt);
    return true;
}
