/*
 * Turns the text of a Quillon file back into a sounding record or into one of its dissipation
 * tests. The whole file is first split into numbered lines; values in its bracketed sections are
 * looked up by key, and the "*D:" and "*A:" lines are taken apart at their channel markers. Both
 * imports check the depths and times they depend on before they store a measured value. For a
 * sounding, the identity comes first, then the cone areas, the signals, the link to the chart and
 * last the values.
 */
#include "formats/QuillonImport.h"

#include "formats/GEF_Import.h"
#include "formats/ImportSignals.h"
#include "formats/MRVimport.h"
#include "formats/PPDReadTarget.h"
#include "formats/StoredFileReading.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTUtilRouts.h"
#include "record/PPDTest.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <map>
#include <optional>

namespace {

using S = TSignalIdent;

const QString DataMarker = QStringLiteral("*D:");
const QString SampleMarker = QStringLiteral("*A:");
const QString TestHead = QStringLiteral("[DISSIPATION TEST=");
const QString TestEnd = QStringLiteral("[DISSIPATION TEST END]");
// The longest test the millisecond tick counter holds, in whole seconds.
constexpr double LongestTestSeconds = 4294967;

// The channel markers with the signal each creates, in the order of the file layout.
struct Channel
{
    // The colon is part of the marker: it keeps "#1:" from matching inside "#10:" or "#13:", so a
    // plain substring search is enough.
    const char *marker;
    TSignal *(*create)(TCpt &);
};
// There is no entry for the "#9:" that the writer can put on a line, so its value is passed over
// on reading.
const std::array<Channel, 11> Channels {{
    {"#1:", Create_qc},
    {"#2:", Create_fs},
    {"#3:", Create_u1},
    {"#4:", Create_u2},
    {"#5:", Create_u3},
    {"#6:", Create_inc_res},
    {"#7:", Create_Qt},
    {"#8:", Create_Qtsens},
    {"#10:", Create_CondUp},
    {"#13:", Create_Temp},
    {"#20:", Create_rf},
}};

// The text after Marker up to the next "#", or up to "!" when no "#" follows; nothing when the
// line lacks the marker or neither end follows it.
std::optional<QString> markedText(const QString &Line, const QString &Marker)
{
    // In "*D:1.25#1:3.20#4:125.0!" the marker "#1:" gives "3.20", ended by the next "#", and "#4:"
    // gives "125.0", ended by the "!". A value that neither sign closes counts as absent, so a
    // line cut off inside a number adds no shortened value.
    const qsizetype at = Line.indexOf(Marker);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = at + Marker.size();
    qsizetype end = Line.indexOf(u'#', start);
    if (end < 0)
        end = Line.indexOf(u'!', start);
    if (end < 0)
        return std::nullopt;
    return Line.mid(start, end - start);
}

// The depth of a "*D:" line or the time of a "*A:" line: up to the first "#" (or "!").
std::optional<double> leadingNumber(const QString &Line, const QString &Marker)
{
    const qsizetype at = Line.indexOf(Marker);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = at + Marker.size();
    qsizetype end = Line.indexOf(u'#', start);
    if (end < 0)
        end = Line.indexOf(u'!', start);
    // Unlike a channel value, this number may run to the end of the line when no sign closes it.
    return DotNumber(end < 0 ? Line.mid(start) : Line.mid(start, end - start));
}

bool isPorePressure(S Ident)
{
    return Ident == S::u1 || Ident == S::u2 || Ident == S::u3;
}

// The file's complete lines, and its ini-style sections ("key=value" lines) read from them.
struct QuillonFile
{
    // Each line keeps its number in the file, which is what a damaged line is reported with.
    std::vector<TNumberedLine> lines;

    explicit QuillonFile(const QString &FileName)
        : lines(CompleteLines(ReadFileBytes(FileName)))
    { }

    bool hasTestHead() const
    {
        return !lines.empty() && lines.front().Text.contains(QLatin1String("[TEST]"));
    }

    // The first line at or after From that holds Text; lines.size() when none.
    std::size_t find(const QString &Text, std::size_t From = 0) const
    {
        for (std::size_t i = From; i < lines.size(); ++i)
            if (lines[i].Text.contains(Text))
                return i;
        return lines.size();
    }

    std::map<QString, QString> section(const QString &Name) const
    {
        std::map<QString, QString> values;
        // When the heading is missing, find returns lines.size(), so the loop starts past the end
        // and the map stays empty.
        for (std::size_t i = find(Name) + 1; i < lines.size(); ++i) {
            const QString &line = lines[i].Text;
            if (line.trimmed().startsWith(u'['))
                break;
            const qsizetype equals = line.indexOf(u'=');
            // Keys are kept in lower case, so "<TIP>= 12.000" is found as "<tip>" with the value
            // "12.000". Of a key given twice the first value stays, because try_emplace does not
            // replace it.
            if (equals > 0)
                values.try_emplace(
                    line.left(equals).trimmed().toLower(), line.mid(equals + 1).trimmed());
        }
        return values;
    }
};

QString valueOf(const std::map<QString, QString> &Values, const char *Key)
{
    // The map's keys are in lower case, so Key must be too. A missing key and an empty value look
    // the same to the caller.
    const auto found = Values.find(QLatin1String(Key));
    return found == Values.end() ? QString() : found->second;
}

// The identity of the sounding from [TEST]: job, project, test number, date, time and cone.
void readTestSection(TCpt &ACpt, const QuillonFile &File)
{
    const std::map<QString, QString> test = File.section(QStringLiteral("[TEST]"));
    ACpt.SetJobNumber(valueOf(test, "job number"));
    ACpt.FProjectName = valueOf(test, "job description");
    ACpt.SetSoundingNr(valueOf(test, "test number"));
    ACpt.SetStartDate(ExtractDateTime(valueOf(test, "date")));
    if (const auto time = ResultFileTimeOf(valueOf(test, "time")))
        ACpt.SetStartTime(*time);
    const QString cone = valueOf(test, "cone type");
    SplitConeFilename(ACpt, cone);
    ACpt.F_ConeInformation.F_ConeSignals = ExtractMRVConeSignalsFromMRV(cone);
    // An empty serial number leaves the record's own in place, as an unreadable time does above.
    if (const QString serial = valueOf(test, "cone serie #"); !serial.isEmpty())
        ACpt.F_ConeInformation.SetConeSerialnr(serial);
}

// Only these four designations name the areas; any other leaves them as they are.
void coneAreasOf(TCpt &ACpt)
{
    TConeInfoObject &cone = ACpt.F_ConeInformation;
    const QString type = cone.F_MRVConeTypeStr;
    const auto setAreas = [&cone](double Tip, double Sleeve) {
        cone.F_Channel1Cal->FArea = Tip;
        cone.F_Channel2Cal->FArea = Sleeve;
    };
    if (type.contains(QLatin1String("S10")) || type.contains(QLatin1String("P10")))
        setAreas(10, 150);
    else if (type.contains(QLatin1String("S15")) || type.contains(QLatin1String("P15")))
        setAreas(15, 225);
}

} // namespace

bool IsItAQuillonFile(const QString &FileName)
{
    // A file that cannot be opened counts as no Quillon file. At most 4096 bytes are read, so a
    // large file without line breaks costs little to test.
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return rtl::FromAnsi(file.readLine(4096)).contains(QLatin1String("[TEST]"));
}

int GetQuillonColCount(const QString &DataLine)
{
    // A marker that stands twice on the line counts once.
    return static_cast<int>(std::ranges::count_if(Channels,
        [&DataLine](const Channel &c) { return DataLine.contains(QLatin1String(c.marker)); }));
}

void CreateSignalsForQuillonData(TCpt &ACpt, const QString &DataLine)
{
    for (const Channel &channel : Channels)
        if (DataLine.contains(QLatin1String(channel.marker)))
            channel.create(ACpt);
}

QString GetChannelQuillonSearchStr(TSignalIdent Ident)
{
    switch (Ident) {
    case S::qc:
    case S::qc_a:
        return QStringLiteral("#1:");
    case S::fs:
    case S::fs_SubCone:
        return QStringLiteral("#2:");
    case S::u1:
        return QStringLiteral("#3:");
    case S::u2:
        return QStringLiteral("#4:");
    case S::u3:
        return QStringLiteral("#5:");
    case S::i_res:
        return QStringLiteral("#6:");
    case S::Qt:
        return QStringLiteral("#7:");
    case S::Qt_Hydr:
        return QStringLiteral("#8:");
    case S::conducUp:
        return QStringLiteral("#10:");
    case S::Temperature:
        return QStringLiteral("#13:");
    case S::Rf:
        return QStringLiteral("#20:");
    default:
        // A line break never occurs within a line.
        return QStringLiteral("\n");
    }
}

void AddValueToASignal(TSignal &ASignal, const QString &DataLine, double Depth)
{
    const std::optional<QString> text =
        markedText(DataLine, GetChannelQuillonSearchStr(ASignal.FSignalIdent));
    // The signal then gets no sample for this line and may end up shorter than the others, so
    // samples belong together by depth, not by index.
    if (!text)
        return;
    double value = DotNumberOr0(*text);
    // The file holds pore pressures times 1000: "#4:125.0" becomes 0.125.
    if (isPorePressure(ASignal.FSignalIdent))
        value /= 1000;
    ASignal.AddSignalValue(value, 0, Depth, Depth, false);
}

void AddQuillonCptDataLine(TCpt &ACpt, const QString &DataLine)
{
    // An unreadable depth would become 0 here. ImportQuillon rules that out by checking the step
    // lines beforehand.
    const double depth = leadingNumber(DataLine, DataMarker).value_or(0);
    // Both frictions share the marker "#2:", so the sub-cone's is filled only when the record has
    // no fs.
    TSignal *friction = GetASignal(&ACpt, S::fs);
    if (!friction)
        friction = GetASignal(&ACpt, S::fs_SubCone);
    const S others[] = {
        S::u1, S::u2, S::u3, S::i_res, S::Qt, S::Qt_Hydr, S::conducUp, S::Temperature, S::Rf};
    if (TSignal *qc = GetASignal(&ACpt, S::qc))
        AddValueToASignal(*qc, DataLine, depth);
    if (friction)
        AddValueToASignal(*friction, DataLine, depth);
    for (const S ident : others)
        if (TSignal *signal = GetASignal(&ACpt, ident))
            AddValueToASignal(*signal, DataLine, depth);
}

bool GotoPositionInFile(const QString &Text, QIODevice &File)
{
    // The matching line is consumed, so the next read begins right behind it.
    while (!File.atEnd())
        if (rtl::FromAnsi(File.readLine()).contains(Text))
            return true;
    return false;
}

bool ImportQuillon(TGefReadTarget *ChartForm, TCpt &ACpt, const QString &FileName)
{
    const QuillonFile file(FileName);
    if (!file.hasTestHead())
        return false;
    // The factor serves only as a test of the file and scales nothing.
    const double tip =
        DotNumberOr0(valueOf(file.section(QStringLiteral("[SCALING FACTORS]")), "<tip>"));
    if (tip == 0)
        return false;

    // Every step is checked before the record takes any.
    const std::size_t data = file.find(QStringLiteral("[DATA]"));
    // Without a data section both positions are lines.size() and the loop below does not run;
    // without the closing heading the data goes on to the end of the file.
    const std::size_t end = file.find(QStringLiteral("[ZERO OFFSETS AFTER TESTING]"), data);
    // These point into file.lines, which must stay alive and unchanged until the steps are added
    // at the end.
    std::vector<const QString *> steps;
    std::optional<QString> firstLine;
    for (std::size_t i = data + 1; i < end; ++i) {
        const TNumberedLine &line = file.lines[i];
        // This one line settles which signals are made. A channel that first turns up further down
        // gets none, and its values are skipped.
        if (!firstLine && !line.Text.trimmed().isEmpty())
            firstLine = line.Text;
        const bool step = line.Text.contains(DataMarker);
        if ((step && !leadingNumber(line.Text, DataMarker)) ||
            (line.Text.contains(SampleMarker) && !leadingNumber(line.Text, SampleMarker)))
            RaiseDamagedLine(FileName, line.Number);
        if (step)
            steps.push_back(&line.Text);
    }

    ACpt.FOutputFileTypeSet.insert(TCPTFileType::Quillon);
    readTestSection(ACpt, file);
    coneAreasOf(ACpt);
    // Without a data section the identity and the areas are kept, and the import still counts as
    // done.
    if (data >= file.lines.size())
        return true;
    if (firstLine)
        CreateSignalsForQuillonData(ACpt, *firstLine);
    if (ChartForm)
        ChartForm->ConnectSignalsToChart(false, false);
    for (const QString *step : steps)
        AddQuillonCptDataLine(ACpt, *step);
    return true;
}

QStringList NumberOfPPDsQuillon(const QString &FileName)
{
    QStringList tests;
    // The loop binds to a member of the temporary QuillonFile, which keeps the whole object alive
    // until the loop ends.
    for (const TNumberedLine &line : QuillonFile(FileName).lines) {
        if (!line.Text.contains(TestHead))
            continue;
        const qsizetype depth = line.Text.indexOf(QLatin1String("DEPTH="));
        const qsizetype close = line.Text.indexOf(u']', depth);
        const QString text = depth < 0 ? QString() : line.Text.mid(depth + 6, close - depth - 6);
        // The number is the position in the file, the same count ImportPPDQuillon takes as
        // TstNumber. It is not the number in the heading, which can differ.
        tests << QString::number(tests.size() + 1) + QStringLiteral(" At depth ") + text;
    }
    return tests;
}

bool ImportPPDQuillon(
    TPPDTest &APPDTest, TCpt &ACpt, const QString &FileName, int TstNumber, TPPDReadTarget *PPDForm)
{
    // These two are set before any check, so they stay set when the function returns false.
    ACpt.FFileName = FileName;
    APPDTest.FSounding = &ACpt;
    const QuillonFile file(FileName);
    if (!file.hasTestHead() || TstNumber < 1)
        return false;
    std::size_t head = file.lines.size();
    for (int count = 0; count < TstNumber; ++count) {
        head = file.find(TestHead, head == file.lines.size() ? 0 : head + 1);
        if (head >= file.lines.size())
            return false;
    }
    const QString &headLine = file.lines[head].Text;
    const qsizetype depthAt = headLine.indexOf(QLatin1String("DEPTH="));
    const qsizetype close = headLine.indexOf(u']', depthAt);
    // A heading without a readable depth gets 1000 metres, stored below as 100000 centimetres.
    const double depth = depthAt < 0
        ? 1000
        : DotNumber(headLine.mid(depthAt + 6, close - depthAt - 6)).value_or(1000);

    // The samples are checked before the test and the record take any.
    struct Sample
    {
        double time;
        double porePressure;
        qsizetype line;
    };
    std::vector<Sample> samples;
    for (std::size_t i = head + 1; i < file.lines.size(); ++i) {
        const TNumberedLine &line = file.lines[i];
        if (line.Text.contains(TestEnd))
            break;
        if (line.Text.trimmed().isEmpty())
            continue;
        const std::optional<double> time = leadingNumber(line.Text, SampleMarker);
        if (!time)
            RaiseDamagedLine(FileName, line.Number);
        // In "*A:5.0#4:125.0#1:3.20!" the pressure is 125.0, stored as 0.125. The value behind
        // "#1:" only marks where the pressure ends and is not taken over.
        const qsizetype u = line.Text.indexOf(QLatin1String("#4:"));
        QString pressure;
        if (u >= 0) {
            qsizetype stop = line.Text.indexOf(QLatin1String("#1:"), u + 3);
            if (stop < 0)
                stop = line.Text.indexOf(u'!', u + 3);
            pressure = stop < 0 ? line.Text.mid(u + 3) : line.Text.mid(u + 3, stop - u - 3);
        }
        samples.push_back({*time, DotNumberOr0(pressure) / 1000, line.Number});
    }
    // The first sample is drawn at 1 second; the others keep their distance to it, which must be
    // a time of the test: from its start up to the tick counter's range in whole seconds.
    const double offset = samples.empty() ? 0 : samples.front().time - 1;
    for (Sample &sample : samples) {
        sample.time -= offset;
        // Times of 5, 10 and 20 have the offset 4 and become 1, 6 and 16. The negated test also
        // catches a time that is not a number. At the upper limit, 4294967 times 1000 is
        // 4294967000, which still fits the 32-bit tick count.
        if (!(sample.time >= 0 && sample.time <= LongestTestSeconds))
            RaiseDamagedLine(FileName, sample.line);
    }

    readTestSection(ACpt, file);
    APPDTest.FNumber = TstNumber;
    APPDTest.FDepth = rtl::SingleOr(depth * 100, 0);
    if (PPDForm) {
        const TConeInfoObject &cone = ACpt.F_ConeInformation;
        PPDForm->PPDStatusBar(cone.F_MRVConeTypeStr + QLatin1Char('.') + cone.F_ConeSerialnr,
            QString::number(TstNumber), ACpt.F_JobNumber,
            rtl::FloatToStrF(depth, rtl::TFloatFormat::ffFixed, 15, 2, rtl::UserFormatSettings()));
    }
    // The record gets whole seconds and the window the unrounded time: 2.3 seconds is stored as
    // 2000 ticks and drawn at 2.3.
    for (const Sample &sample : samples) {
        TDispValue record;
        record.F_Value = sample.porePressure;
        // Rounded within the range just checked, so the rounding never overflows.
        record.F_TickCount = static_cast<std::uint32_t>(rtl::Round(sample.time)) * 1000;
        APPDTest.AddPPRec(record);
        if (PPDForm)
            PPDForm->AddPPPoint(sample.time, sample.porePressure);
    }
    return true;
}
