/*
 * Writes a sounding and its dissipation tests as Quillon text, either step by step during the test
 * or as a whole from a finished record. The step functions belong in file order: the header, then
 * data lines, with each dissipation block as head, samples and end, and last the closing section.
 * WriteQuillonFile instead works on a copy of the record, walks it centimetre by centimetre, puts
 * the dissipation blocks in between the data lines and writes all lines at once. Both ways form
 * their lines with the same helpers, so a change to one of these changes both.
 */
#include "formats/QuillonWrite.h"

#include "formats/GefRoutines.h"
#include "formats/ResultFileTexts.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/StepAppend.h"
#include "platform/rtl/SysUtils.h"
#include "record/AppStrings.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/CptStepWriters.h"
#include "record/MainAppFields.h"
#include "record/MySysUtils.h"
#include "record/PPDTest.h"
#include "record/Signal.h"

#include <algorithm>
#include <functional>

namespace {

using I = TSignalIdent;
using C = TMRVConeSignals;

bool isElectric(const TCpt &ACpt)
{
    // Every other cone type counts as mechanical in the header: it gets the mechanical standard,
    // class 7 and the method "mechanisch".
    const TConeType type = ACpt.F_ConeInformation.F_ConeType;
    return type == TConeType::ctSubtraction || type == TConeType::ctCompression;
}

bool has(const TCpt &ACpt, I Ident)
{
    return GetASignal(&ACpt, Ident) != nullptr;
}

// The first pore-pressure signal the record has, stored or not.
const TSignal *firstPorePressure(const TCpt &ACpt)
{
    // The callers test FStore on this one signal, so when the record has u1 it is u1's flag that
    // decides about the pore-pressure line, even if u2 is there as well.
    for (I ident : {I::u1, I::u2, I::u3})
        if (const TSignal *signal = GetASignal(&ACpt, ident))
            return signal;
    return nullptr;
}

const TSignal *firstOf(const TCpt &ACpt, I Ident, I Otherwise)
{
    const TSignal *signal = GetASignal(&ACpt, Ident);
    return signal ? signal : GetASignal(&ACpt, Otherwise);
}

// The five channels of the scaling sections, with the value each one carries.
QStringList scalingLines(const TCpt &ACpt, const char *Factor, const char *Inclination)
{
    // The inclination has a text of its own because its scaling factor differs from that of the
    // other channels. A channel the record lacks gets no line at all.
    const QString factor = QString::fromLatin1(Factor);
    QStringList lines;
    if (has(ACpt, I::qc))
        lines << QStringLiteral("<TIP>= ") + factor;
    if (has(ACpt, I::fs) || has(ACpt, I::fs_SubCone))
        lines << QStringLiteral("<LOCAL FRICTION>= ") + factor;
    if (has(ACpt, I::Qst))
        lines << QStringLiteral("<TOTAL FRICTION>= ") + factor;
    if (const TSignal *u = firstPorePressure(ACpt); u && u->FStore)
        lines << QStringLiteral("<PORE SHOULDER>= ") + factor;
    if (has(ACpt, I::i_res))
        lines << QStringLiteral("<INCLINATION>= ") + QString::fromLatin1(Inclination);
    return lines;
}

QStringList zeroOffsetLines(const TCpt &ACpt, bool AfterTest)
{
    // A push broken off before its end zero reading has no offsets after the test.
    if (AfterTest && ACpt.FEndZerosMissing)
        return {};
    // The Factor brings an offset into the unit of the data lines: pore pressures are written
    // times 1000 there, so their offset is too.
    const auto zero = [&](const TSignal &Signal, double Factor) {
        const double mv = AfterTest ? Signal.FZeroValue1End_mv : Signal.FZeroValue1Start_mv;
        return MyFloatToStrF(GetDifZeroToCalVal(&Signal, mv) * Factor, 3);
    };
    QStringList lines;
    if (const TSignal *qc = firstOf(ACpt, I::qc, I::qc_a))
        lines << QStringLiteral("<TIP>= ") + zero(*qc, 1);
    if (const TSignal *fs = firstOf(ACpt, I::fs, I::fs_SubCone))
        lines << QStringLiteral("<LOCAL FRICTION>= ") + zero(*fs, 1);
    if (const TSignal *qst = GetASignal(&ACpt, I::Qst))
        lines << QStringLiteral("<TOTAL FRICTION>= ") + zero(*qst, 1);
    if (const TSignal *u = firstPorePressure(ACpt); u && u->FStore)
        lines << QStringLiteral("<PORE SHOULDER>= ") + zero(*u, 1000);
    if (has(ACpt, I::i_res))
        lines << QStringLiteral("<INCLINATION>= 0.0");
    return lines;
}

QString standardText(const TCpt &ACpt)
{
    // MainSettings must be set before any header is written. A setting outside the listed values
    // leaves the NORM line empty.
    const TMainSettings &s = *MainSettings;
    if (isElectric(ACpt)) {
        switch (s.Standard_ECPT) {
        case TStandard_ECPT::ISO_22476_1:
            return QStringLiteral("ISO 22476-1");
        case TStandard_ECPT::ASTM_D5778_12:
            return QStringLiteral("ASTM D5778-12");
        case TStandard_ECPT::Other_Standard_ECPT:
            return s.Standard_ECPT_Other;
        }
        return QString();
    }
    switch (s.Standard_MCPT) {
    case TStandard_MCPT::ISO_22476_12_TM4:
        return QStringLiteral("ISO 22476-12 TM4");
    case TStandard_MCPT::ASTM_D3441_05:
        return QStringLiteral("ASTM D3441-05");
    case TStandard_MCPT::Other_Standard_MCPT:
        return s.Standard_MCPT_Other;
    }
    return QString();
}

// The channels of a data line: marker, signal (the second identity where the first is missing),
// factor, decimals, and whether it is a pore pressure.
struct QuillonChannel
{
    const char *marker;
    I ident;
    // Equal to ident where a channel has no second choice; firstOf then just repeats the same
    // lookup.
    I otherwise;
    // From the record's unit to the file's. The importer divides pore pressures by 1000, so the
    // two must change together.
    double factor;
    int decimals;
    bool porePressure;
};
// The order of the rows is the order on the line. One decimal after a factor of 1000 still keeps
// four decimals of the record's value: 0.1254 is written as 125.4.
constexpr QuillonChannel QuillonChannels[] = {
    {"#1:", I::qc, I::qc, 1, 2, false},
    {"#2:", I::fs, I::fs_SubCone, 1, 3, false},
    {"#3:", I::u1, I::u1, 1000, 1, true},
    {"#4:", I::u2, I::u2, 1000, 1, true},
    {"#5:", I::u3, I::u3, 1000, 1, true},
    {"#6:", I::i_res, I::i_res, 1, 2, false},
    {"#7:", I::Qst, I::Qst, 1, 2, false},
    {"#8:", I::Qt_Hydr, I::Qt_Hydr, 1, 2, false},
    {"#9:", I::SoudingSpeed, I::SoudingSpeed, 1, 2, false},
    {"#10:", I::conducUp, I::conducUp, 1, 2, false},
    {"#13:", I::Temperature, I::Temperature, 1, 2, false},
    {"#20:", I::Rf, I::Rf, 1, 2, false},
};

// A data line; SampleOf gives a channel's sample for this line, or null to leave it out.
QString dataLine(const TCpt &ACpt, double Length, bool StoredPorePressuresOnly,
    const std::function<const TSignalValue *(const TSignal &)> &SampleOf)
{
    // With qc 3.2, fs 0.045 and u2 0.125 at 1.25 m the line becomes
    // "*D:1.25#1:3.20#2:0.045#4:125.0!". The closing "!" ends the last value for the importer.
    QString line = QStringLiteral("*D:") + MyFloatToStrF(Length, 2);
    for (const QuillonChannel &channel : QuillonChannels) {
        const TSignal *signal = firstOf(ACpt, channel.ident, channel.otherwise);
        if (!signal || (channel.porePressure && StoredPorePressuresOnly && !signal->FStore))
            continue;
        // A missing sample leaves out the marker as well as the value, so a reader finds no value
        // there instead of a false 0.
        if (const TSignalValue *sample = SampleOf(*signal)) {
            // A void is written as it is, whatever the channel's factor.
            const double value =
                sample->Value == VoidSampleValue ? VoidSampleValue : sample->Value * channel.factor;
            line += QLatin1String(channel.marker) + MyFloatToStrF(value, channel.decimals);
        }
    }
    return line + QLatin1Char('!');
}

bool atInterval(std::int64_t Centimetres)
{
    // A setting of 0 or less counts as 1, which keeps the remainder below from dividing by zero.
    // With a setting of 2 the centimetres 0, 2 and 4 pass and 1 and 3 do not.
    const int interval = std::max(MainSettings->QuillonDataInterval, 1);
    return Centimetres % interval == 0;
}

std::int64_t centimetres(double Length)
{
    // Rounding matters here: 1.15 * 100 comes out just below 115 in floating point, and cutting
    // off the fraction would give 114.
    return rtl::Round(Length * 100);
}

QString blockHead(const TPPDTest &APPDTest)
{
    // FDepth is in centimetres: test 1 at 1234 gives "[DISSIPATION TEST=1 DEPTH=12.34]". The
    // importer takes the depth from between "DEPTH=" and "]".
    return QStringLiteral("[DISSIPATION TEST=") + QString::number(APPDTest.FNumber) +
        QStringLiteral(" DEPTH=") + MyFloatToStrF(static_cast<double>(APPDTest.FDepth) / 100, 2) +
        QLatin1Char(']');
}

// The sample line; empty for a sample at the test's start.
QString sampleLine(const TPPDTest &APPDTest, const TDispValue &Sample)
{
    // The rounded value decides whether there is a line: 0.4 becomes 0 and is left out, 1.4
    // becomes 1 and is written as "*A:1.0".
    const double seconds =
        static_cast<double>(rtl::Round(APPDTest.GetPPDDurationSec(Sample.F_TickCount) / 1000.0));
    if (seconds == 0)
        return QString();
    // The order of the parts matters, because the importer reads the pressure from "#4:" up to
    // "#1:".
    return QStringLiteral("*A:") + MyFloatToStrF(seconds, 1) + QStringLiteral("#4:") +
        MyFloatToStrF(Sample.F_Value * 1000, 1) + QStringLiteral("#1:") +
        MyFloatToStrF(Sample.F_QcValue, 2) + QLatin1Char('!');
}

// The empty string puts a blank line between the block and what follows it.
const QStringList BlockEnd = {QStringLiteral("[DISSIPATION TEST END]"), QString()};

QStringList closingLines(const TCpt &ACpt)
{
    // The heading is written even when there are no offsets to list; the importer takes it as the
    // end of the data.
    return QStringList {QString(), QStringLiteral("[ZERO OFFSETS AFTER TESTING]")} +
        zeroOffsetLines(ACpt, true) + QStringList {QStringLiteral("[END]")};
}

// A test's block goes into its sounding's raw file behind the steps still waiting for it.
void appendLines(TPPDTest &APPDTest, const QString &FileName, const QStringList &Lines)
{
    // A test without a sounding has no waiting steps to keep in order with, so its lines go
    // straight to the file.
    if (APPDTest.FSounding)
        WriteStepLines(*APPDTest.FSounding, FileName, Lines);
    else
        rtl::AppendStep(FileName, rtl::joinAnsiLines(Lines));
}

// The samples of one signal in length order, walked forward once for a whole file: the first
// sample at each centimetre, without searching the list from its start every time.
class LengthCursor
{
public:
    // Only a reference to the list is kept: the signal must outlive the cursor, and its list must
    // not change in the meantime.
    explicit LengthCursor(const TSignal &ASignal)
        : samples(ASignal.FValueList)
    { }
    // Calls must come with rising centimetres, since the cursor never goes back. For samples at 1,
    // 2, 2 and 4 cm, at(2) returns the second sample, at(3) moves past both samples at 2 and
    // returns null, and at(4) returns the last. A hit does not move the cursor on, so asking for
    // the same centimetre again gives the same sample.
    const TSignalValue *at(std::int64_t Centimetres)
    {
        while (next < samples.size() && centimetres(samples[next].Length) < Centimetres)
            ++next;
        if (next < samples.size() && centimetres(samples[next].Length) == Centimetres)
            return &samples[next];
        return nullptr;
    }

private:
    const std::vector<TSignalValue> &samples;
    std::size_t next = 0;
};

void appendBlock(QStringList &Lines, TPPDTest &APPDTest)
{
    Lines << blockHead(APPDTest);
    for (const TDispValue &sample : APPDTest.FPPDVarsList) {
        // The test's current record follows the loop, as it does for lines written one at a time,
        // and afterwards holds the last sample.
        APPDTest.FCurrentPPDRec = sample;
        if (const QString line = sampleLine(APPDTest, sample); !line.isEmpty())
            Lines << line;
    }
    Lines << BlockEnd;
}

} // namespace

namespace formats {

QString GetRefStr(int ZIDNumber)
{
    // A number that is not listed leaves the reference point empty in the header.
    switch (ZIDNumber) {
    case 0:
        return RefLevOwnreferencelevelStr;
    case 1:
        return RefLevLowLowWaterSpringStr;
    case 31000:
        return RefLevNAPStr;
    case 32000:
        return RefLevOstendLevelStr;
    case 32001:
        return RefLevTAWStr;
    case 49000:
        return RefLevNormalNullStr;
    default:
        return QString();
    }
}

QString GetFixedLength(const QString &Text, int Length)
{
    // Zeros go in front: "123" at length 6 becomes "000123". A longer text is kept whole, not cut.
    return Text.rightJustified(Length, QLatin1Char('0'));
}

QString GetConeTypeStrQuillon(const TCpt &ACpt)
{
    // The setting decides whether the pore pressure shows in the name: switched off, the set CFIP
    // is written as "CFI". The set P on its own stays "P" either way.
    const bool u = MainSettings->Use_U_if_pressent;
    const auto withU = [u](const char *With, const char *Without) {
        return QString::fromLatin1(u ? With : Without);
    };
    switch (GetConeType(&ACpt)) {
    case C::P:
        return QStringLiteral("P");
    case C::CT_C:
    case C::CT_D:
    case C::CT_A:
        return QStringLiteral("CT");
    case C::CFT_A:
    case C::CFT_D:
    case C::CFTemp:
        return QStringLiteral("CFT");
    case C::CFIT:
        return QStringLiteral("CFIT");
    case C::CII:
        return QStringLiteral("CII");
    case C::CI:
        return QStringLiteral("CI");
    case C::CFIP:
    case C::CFIPT:
        return withU("CFIP", "CFI");
    case C::CFI:
        return QStringLiteral("CFI");
    case C::CFIPE:
        return withU("CFIPE", "CFIE");
    case C::CFIE:
        return QStringLiteral("CFIE");
    case C::CFIPS:
        return withU("CFIPS", "CFIS");
    case C::CP:
        return withU("CP", "C");
    case C::C:
    case C::M10C:
        return QStringLiteral("C");
    case C::CFP:
        return withU("CFP", "CF");
    case C::CF:
        return QStringLiteral("CF");
    case C::FF:
        return QStringLiteral("FF");
    case C::CFIIP:
    case C::CFIIPT:
    case C::CFIIP_MAG:
        return withU("CFIIP", "CFII");
    case C::CFII:
    case C::CFIIT:
    case C::CFII_MAG:
        return QStringLiteral("CFII");
    case C::CFD:
        return QStringLiteral("CFD");
    case C::CFIPF:
        return withU("CFIPF", "CFIF");
    default:
        return QString();
    }
}

QString GetVirtualConeTypeStrRoutQuillon(const TCpt &ACpt)
{
    const TConeInfoObject &info = ACpt.F_ConeInformation;
    // Without a calibration for channel 1 the area counts as 0, so the designation then reads like
    // "S0".
    const double area = info.F_Channel1Cal ? info.F_Channel1Cal->FArea : 0;
    int serial = 0;
    // A serial number of "60123" gives the letter P; "51234", or a text that is no whole number,
    // gives S.
    const bool newStyle =
        rtl::TryStrToInt(info.F_ConeSerialnr.trimmed(), serial) && serial >= 60000;
    const QString subtraction = QLatin1String(newStyle ? "P" : "S");
    QString letter;
    switch (info.F_ConeType) {
    case TConeType::ctSubtraction:
        letter = subtraction;
        break;
    case TConeType::ctCompression:
        letter = QStringLiteral("C");
        break;
    case TConeType::ctMechanical:
        letter = QStringLiteral("M");
        break;
    case TConeType::ctDiscDouble:
    case TConeType::ctDiscTriple:
        letter = QStringLiteral("D");
        break;
    case TConeType::ctDiscDoubleAuto:
    case TConeType::ctDiscFrictionAuto:
        letter = QStringLiteral("A");
        break;
    // The remaining cone types get a letter only with these four signal sets. With any other set
    // the letter stays empty and the area is dropped with it, which leaves a text such as "-CFI".
    default: {
        const C set = GetConeType(&ACpt);
        if (set == C::CFIIT || set == C::CFIIPT || set == C::CFII_MAG || set == C::CFIIP_MAG)
            letter = subtraction;
        break;
    }
    }
    // A subtraction cone with serial number 60123, area 10 and the set CFI gives "P10-CFI".
    const QString designation =
        letter.isEmpty() ? QString() : letter + rtl::FloatToStr(area, rtl::UserFormatSettings());
    return designation + QLatin1Char('-') + GetConeTypeStrQuillon(ACpt);
}

QString GetQuillonConeTypeString(const TCpt &ACpt)
{
    // The designation settles the common cases: "P10-CFI" becomes "P10-CFI-10". C10 is not in the
    // first list, so such a cone goes on to the table by signal set, where "C10-CFI" becomes
    // "CFI20-10".
    const QString d = GetVirtualConeTypeStrRoutQuillon(ACpt);
    const auto contains = [&d](std::initializer_list<const char *> Parts) {
        return std::any_of(Parts.begin(), Parts.end(),
            [&d](const char *Part) { return d.contains(QLatin1String(Part)); });
    };
    if (contains({"P10", "M10", "S10"}))
        return d + QStringLiteral("-10");
    if (contains({"S15", "P15", "C15"}))
        return d + QStringLiteral("-15");
    const bool u = MainSettings->Use_U_if_pressent;
    const bool c10 = contains({"C10"});
    // Signal sets that go through this get an empty cone type unless the designation holds "C10".
    const auto ifC10 = [c10](const char *Text) {
        return c10 ? QString::fromLatin1(Text) : QString();
    };
    switch (GetConeType(&ACpt)) {
    case C::P:
        return QStringLiteral("P");
    case C::C:
    case C::M10C:
        return QStringLiteral("C");
    case C::CT_C:
        return QStringLiteral("M-10");
    case C::CT_D:
    case C::CT_A:
        return QStringLiteral("CT");
    case C::CFT_A:
    case C::CFT_D:
    case C::CFTemp:
        return QStringLiteral("CFT");
    case C::CFIT:
        return QStringLiteral("CFIT");
    case C::CII:
        return QStringLiteral("CII");
    case C::CI:
        return QStringLiteral("CI");
    case C::CF:
        return ifC10("CF");
    case C::CFI:
    case C::CFII:
    case C::CFIIT:
        return ifC10("CFI20-10");
    case C::CP:
        return QLatin1String(u ? "CP" : "C");
    case C::CFP:
        return ifC10(u ? "CFP20-10" : "CF20-10");
    case C::FF:
        return QStringLiteral("FF");
    case C::CFIE:
        return QStringLiteral("CFIE");
    case C::CFD:
        return QStringLiteral("CFD");
    case C::CFIPF:
        return QLatin1String(u ? "CFIPF" : "CFIF");
    case C::CFIP:
    case C::CFIPE:
    case C::CFIPS:
    case C::CFIPT:
    case C::CFIIP:
    case C::CFIIPT:
        return ifC10(u ? "CFIP20-10" : "CFI20-10");
    default:
        return QString();
    }
}

QStringList QuillonHeaderLines(const TCpt &ACpt, TQuillonFType FType)
{
    const bool raw = FType == TQuillonFType::ft_RAW;
    const TMainSettings &s = *MainSettings;
    const TConeInfoObject &info = ACpt.F_ConeInformation;
    // The processed file names the client of the next sounding's record, where the crew keeps
    // it up to date; the raw file is written at the start, from the sounding's own.
    const TCpt *clientRecord = raw || !MainRunState->CurrentCPT ? &ACpt : MainRunState->CurrentCPT;
    QString rig = GetUnit_TypeStr(ACpt.F_Unit_type);
    if (ACpt.F_Unit_type == TUnit_type::ut_OtherTypeOfRig)
        rig += ACpt.f_OtherTypeOfRig + QLatin1Char(' ');
    // The importer tests the first line for "[TEST]" and looks up job number, job description,
    // test number, date, time, cone type and cone serie # by these exact keys. Renaming one here
    // loses its value on reading back.
    QStringList lines = {
        QStringLiteral("[TEST]"),
        QStringLiteral("<QUILLON! header>"),
        QStringLiteral("job number=") + ACpt.F_JobNumber,
        QStringLiteral("client=") + clientRecord->F_ClientName,
        QStringLiteral("job description=") + ACpt.FProjectName,
        QStringLiteral("elevation="),
        QStringLiteral("test number=") + ACpt.F_SoundingNr,
        QStringLiteral("test name=") + ACpt.F_SoundingNr,
        QStringLiteral("date=") + ResultFileDate(ACpt.F_StartDate),
        QStringLiteral("time=") + ResultFileTime(ACpt.F_StartTime),
        QStringLiteral("cone type=") + GetQuillonConeTypeString(ACpt),
        QStringLiteral("cone serie #=") + GetFixedLength(info.F_ConeSerialnr, 6),
        QStringLiteral("calibration date=") + info.F_CalDate,
        QStringLiteral("inclinometer type="),
        QStringLiteral("inclinometer serie #="),
        QStringLiteral("operator=") + ACpt.F_Operator,
        QStringLiteral("reference level=") + MyFloatToStrF(ACpt.F_GroundLevel, 2),
        QStringLiteral("reference point=") + GetRefStr(s.ZIDNumber),
        QStringLiteral("pre drilled=") + MyFloatToStrF(ACpt.F_PreDrill, 2),
        QStringLiteral("QUILLON!-remark 1="),
        QStringLiteral("QUILLON!-remark 2="),
        QStringLiteral("stock #=9831578204"),
        QStringLiteral("MS version=QOM"),
        QStringLiteral("MS serie #=2GEN-QOM int"),
        QStringLiteral("CCI version=QUILLON! 7.1"),
        QStringLiteral("CCI serie #=9703.25"),
        QStringLiteral("QUILLON! version=QUILLON! 7.1"),
        QStringLiteral("QUILLON! serie #=9703.25"),
        QStringLiteral("CPT system=") + rig,
        QStringLiteral("<user header>"),
        QStringLiteral("NORM=") + standardText(ACpt),
        QStringLiteral("CLASS=") +
            (isElectric(ACpt) ? QString::number(int(ACpt.F_Application_class))
                              : QStringLiteral("7")),
    };
    // The line is left out when no level is entered; a text that is no number is written as 0.
    if (!ACpt.FWaterLevel.isEmpty())
        lines << QStringLiteral("GROUNDWATER LEVEL=") +
                MyFloatToStrF(StrToFloatDef(ACpt.FWaterLevel, 0), 2);
    // The area is rounded to a whole number below and is 0 when channel 1 has no calibration.
    const double area = info.F_Channel1Cal ? info.F_Channel1Cal->FArea : 0;
    lines << QStringLiteral("CPT method=") +
            QLatin1String(isElectric(ACpt) ? "elektrischContinu" : "mechanisch")
          // The raw file is begun before the crew names the stop criterion.
          << QStringLiteral("Stopcriterium=") + (raw ? QString() : AfterTestStopCriterionText(ACpt))
          << QStringLiteral("Depth scan step=") + QString::number(s.QuillonDataInterval) +
            QStringLiteral(" cm")
          << QStringLiteral("conusopp=") + QString::number(rtl::Round(area)) << QString()
          << QStringLiteral("[SCALING FACTORS]");
    // The importer refuses a file whose <TIP> factor is missing or 0, so the factor must not
    // become zero. "[DATA]" has to stay the last line, because the data lines are added directly
    // behind the header.
    lines << scalingLines(ACpt, "12.000", "1.000") << QString()
          << QStringLiteral("[SCALING OFFSETS]") << scalingLines(ACpt, "0.000", "0.000")
          << QString() << QStringLiteral("[ZERO OFFSETS BEFORE TESTING]")
          << zeroOffsetLines(ACpt, false) << QString() << QStringLiteral("[DATA]");
    return lines;
}

void WriteQuillonCptInfo(TCpt &ACpt, TQuillonFType FType)
{
    // The header has to be in the file before any step, so this runs before the other step
    // functions.
    BeginStepFile(ACpt, GetQuillonFileName(ACpt.FFileName, FType), QuillonHeaderLines(ACpt, FType));
}

void WriteQuillonCPTdataLine(TCpt &ACpt, TQuillonFType FType, double Length)
{
    // Lengths between the intervals are dropped: with an interval of 2 a step at 1.01 m is skipped
    // and one at 1.02 m is written.
    if (!atInterval(centimetres(Length)))
        return;
    const TSignalPtr first = ACpt.FSignalList.empty() ? nullptr : ACpt.FSignalList.front();
    QStringList lines;
    if (first) {
        // The newest sample of the first signal sets the index for the whole line. A signal that
        // has no sample at that index yet is left out; with an empty first signal the index is -1
        // and the line holds only its depth.
        const auto index = static_cast<std::ptrdiff_t>(first->FValueList.size()) - 1;
        lines << dataLine(ACpt, Length, false, [index](const TSignal &Signal) {
            return index >= 0 && index < std::ssize(Signal.FValueList)
                ? &Signal.FValueList[static_cast<std::size_t>(index)]
                : nullptr;
        });
    }
    WriteStepLines(ACpt, GetQuillonFileName(ACpt.FFileName, FType), lines);
}

void WriteQuillonPPDInfo(TPPDTest &APPDTest, const QString &FileName)
{
    appendLines(APPDTest, FileName, {blockHead(APPDTest)});
}

void WriteQuillonPPDdataLine(TPPDTest &APPDTest, const QString &FileName)
{
    // The sample comes from FCurrentPPDRec, so the caller must have set it first. A sample at the
    // start gives no line, but appendLines is still called with an empty list.
    const QString line = sampleLine(APPDTest, APPDTest.FCurrentPPDRec);
    appendLines(APPDTest, FileName, line.isEmpty() ? QStringList() : QStringList {line});
}

void WriteQuillonPPDEnd(TPPDTest &APPDTest, const QString &FileName)
{
    appendLines(APPDTest, FileName, BlockEnd);
}

void WriteQuillonZeroValueEnd(TCpt &ACpt, TQuillonFType FType)
{
    WriteStepLines(ACpt, GetQuillonFileName(ACpt.FFileName, FType), closingLines(ACpt),
        &WriteClosingStepLines);
}

void WriteQuillonFile(TCpt &ACpt, TQuillonFType FType)
{
    // The shift and the filter below change sample values; working on a copy keeps them out of the
    // record itself.
    TCpt copy;
    ACpt.AssignTo(copy);
    const TMainSettings &s = *MainSettings;
    if (s.ShiftFsForQuillon) {
        // The samples that no measured value reaches are void.
        ShiftSignalValues(copy, I::fs, I::fs, 8, VoidSampleValue, true);
        ShiftSignalValues(copy, I::fs_SubCone, I::fs_SubCone, 8, VoidSampleValue, true);
    }
    // Shift and filter must both be done before the cursors are made, since a cursor refers to the
    // value list of its signal.
    if (s.FilterTypeQuillon)
        copy.Filter(1);

    // This signal sets how far the file runs. Without any of the three nothing is written, and a
    // file already there stays as it is.
    const TSignal *reference = GetASignal(&copy, I::qc);
    if (!reference)
        reference = GetASignal(&copy, I::qc_a);
    if (!reference)
        reference = GetASignal(&copy, I::MagX);
    if (!reference)
        return;

    QStringList lines = QuillonHeaderLines(copy, FType);
    // The cursors live for the whole walk and keep their place from line to line.
    std::vector<std::pair<const TSignal *, LengthCursor>> cursors;
    for (const TSignalPtr &signal : copy.FSignalList)
        if (signal)
            cursors.emplace_back(signal.get(), LengthCursor(*signal));
    // There is no test for a signal without a cursor. It relies on dataLine taking its signals
    // from the same copy the cursors were made from.
    const auto cursorOf = [&cursors](const TSignal &Signal) -> LengthCursor & {
        return std::find_if(cursors.begin(), cursors.end(), [&Signal](const auto &entry) {
            return entry.first == &Signal;
        })->second;
    };
    auto pending = copy.FPPDList.begin();
    // The number of samples is used as the last depth in centimetres, which supposes one reference
    // sample per centimetre, starting at 1.
    const auto count = static_cast<std::int64_t>(reference->FValueList.size());
    for (std::int64_t b = 1; b <= count; ++b) {
        if (!atInterval(b))
            continue;
        // A block goes in front of the first written line at or below its depth: with an interval
        // of 2, a test at 1235 cm comes before the line of 1236. One line takes at most one block,
        // so a second test at the same depth waits for the next line. The tests are taken in list
        // order, so the list must run from shallow to deep.
        if (pending != copy.FPPDList.end() && (*pending)->FDepth <= static_cast<float>(b)) {
            appendBlock(lines, **pending);
            ++pending;
        }
        // Unlike the line written during the test, this one leaves out pore pressures that are not
        // marked for storing.
        lines << dataLine(copy, static_cast<double>(b) / 100, true,
            [&](const TSignal &Signal) { return cursorOf(Signal).at(b); });
    }
    // Tests deeper than the last written line, or still waiting behind another, follow here so
    // that none is lost.
    for (; pending != copy.FPPDList.end(); ++pending)
        appendBlock(lines, **pending);
    lines << closingLines(copy);
    rtl::WriteAnsiFile(GetQuillonFileName(copy.FFileName, FType), lines);
}

} // namespace formats
