/*
 * Turns a sounding record into a pair of text files: a header file, written in a start part and an
 * end part, and a data file with one line per depth step. The functions that build lines only read
 * the record; the Write functions pass the text to the step writers, which can keep lines waiting
 * in the sounding after a failed write. WriteMRVZeroFileStart comes first,
 * WriteMRVOneFileLineAndClose after each new sample, and WriteMRVZeroFileEnd last. The cone's
 * signal set and MainSettings->ResultantIncStore decide which inclination lines and values are
 * written.
 */
#include "formats/MRVFileWriter.h"

#include "formats/ResultFileTexts.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/CalibrationTotals.h"
#include "record/CptStepWriters.h"
#include "record/DigitiserRoutines.h"
#include "record/MainAppFields.h"
#include "record/MySysUtils.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

using C = TMRVConeSignals;

// Needed only where raw bytes are put together here; the step writers are handed lines without an
// ending.
const QByteArray LineEnd = QByteArrayLiteral("\r\n");
const QString ZeroRow = QStringLiteral("0|0|0|0|0|0|0|0|");
// The last fixed line of the header file's end part: a file that holds it holds that part whole.
const QString DissipationFilesHead = QStringLiteral("-------[ Dissipation files ]------");

bool isOneOf(C Set, std::initializer_list<C> Sets)
{
    return std::find(Sets.begin(), Sets.end(), Set) != Sets.end();
}

// Sets with one resultant inclination channel, and with an X and a Y channel.
const std::initializer_list<C> OneInclinationSets = {
    C::CFIT, C::CI, C::CFI, C::CFIP, C::CFIPE, C::CFIPS, C::CFIPT, C::CFIE, C::CFIPF};
// A set in neither this list nor the one above gets no slope lines and no calibration zero points
// in the header file.
const std::initializer_list<C> TwoInclinationSets = {
    C::CII, C::CFIIP, C::CFII, C::CFIIT, C::CFIIPT, C::CFII_MAG, C::CFIIP_MAG, C::II_MAG};

QString calFactor(int Number, double Value)
{
    return QStringLiteral("Cal Factor. %1 :").arg(Number) + formats::MRVScientific(Value);
}

QString calFactorOne(int Number)
{
    return QStringLiteral("Cal Factor. %1 : 1").arg(Number);
}

// One line for channel 3: the first kind that has a factor, else the neutral one.
QString channel3Line(const TCpt &ACpt, int Channels)
{
    if (Channels < 3)
        return calFactorOne(3);
    const TChannelType type = ACpt.F_ConeInformation.F_Channel3Type;
    const QChar letter = ACpt.F_ConeInformation.GetConeTypeChar();
    const double r3 = ACpt.GetR3_MRV();
    // The order of the two tests matters: the channel type is settled before the cone letter
    // counts. A cone lettered D whose channel 3 is chFFD gets r3 / 100, so 50 is written as 0.5
    // and not as 500.
    if (type == TChannelType::chFFD || type == TChannelType::chConductivity)
        return calFactor(3, r3 / 100);
    if (type == TChannelType::chPP || type == TChannelType::chTemperature || letter == u'D' ||
        letter == u'T')
        return calFactor(3, r3 * 10);
    return calFactorOne(3);
}

// One line for channel 4, from the kind of channel 5 when the cone has exactly four channels.
QString channel4Line(const TCpt &ACpt, int Channels)
{
    // Five or more channels give the neutral line too, not just fewer than four.
    if (Channels != 4)
        return calFactorOne(4);
    const double r5 = ACpt.GetR5_MRV();
    switch (ACpt.F_ConeInformation.F_Channel5Type) {
    case TChannelType::chFFD:
    case TChannelType::chTotalForce:
        return calFactor(4, r5 / 1000);
    case TChannelType::chC:
        return calFactor(4, r5 / 100);
    case TChannelType::chPP:
    case TChannelType::chTemperature:
        return calFactor(4, r5 * 10);
    default:
        return calFactorOne(4);
    }
}

void appendSlopes(QStringList &Lines, const TCpt &ACpt, C Set)
{
    // Labels and values are matched by position, so this list, the fixed texts and the slopes
    // array must all keep the same seven entries in the same order.
    static const QStringList labels = {QStringLiteral("Slope 0 Degrees   :"),
        QStringLiteral("Slope 5 Degrees   :"), QStringLiteral("Slope 10 Degrees  :"),
        QStringLiteral("Slope 15 Degrees  :"), QStringLiteral("Slope 20 Degrees  :"),
        QStringLiteral("Slope 25 Degrees  :"), QStringLiteral("Slope 25 Degrees  :")};
    // When the resultant is stored in place of X and Y, the cone's own slopes are not consulted. A
    // fixed scale of about 33.3 per degree is written instead: 15 degrees gives 500.
    if (MainSettings->ResultantIncStore && isOneOf(Set, TwoInclinationSets)) {
        static const QStringList fixed = {QStringLiteral("0"), QStringLiteral("167"),
            QStringLiteral("333"), QStringLiteral("500"), QStringLiteral("667"),
            QStringLiteral("833"), QStringLiteral("833")};
        for (int i = 0; i < labels.size(); ++i)
            Lines << labels[i] + fixed[i];
        return;
    }
    const TChannelCal cal = ACpt.GeTChannelCal();
    const double slopes[] = {cal.FSlope0_or_Xmin20, cal.FSlope5_or_X0, cal.FSlope10_or_X20,
        cal.FSlope15_or_Ymin20, cal.FSlope20_or_Y0, cal.FSlope25_or_Y20, cal.FSlope25_or_Y20};
    for (int i = 0; i < labels.size(); ++i) {
        // With CountsTo_mV at 1000 the slope is rescaled first: 1.5 becomes 1.5 * 1000 / 3 = 500.
        // The format then rounds to a whole number, so a small slope loses its decimals.
        const double slope = CountsTo_mV == 1000 ? slopes[i] * 1000 / 3 : slopes[i];
        Lines << labels[i] + QString::asprintf("%2.0f", slope);
    }
}

QString zeroLine(int Channel, double Millivolts)
{
    return QStringLiteral("Channel %1  : ").arg(Channel) + MyFloatToStrF(Millivolts, 1) +
        QStringLiteral("   mV");
}

// Gives the marks printed under the line "1 2 3 4 5 6 7 8", so each X or dash has to stay in its
// channel's column. The signal set alone decides, not the cone's channel count; sets without a
// case of their own, such as CFIE or CFIPE, share the default row.
QString channelRow(C Set)
{
    switch (Set) {
    case C::CII:
    case C::CI:
        return QStringLiteral("X - - X - - - -");
    case C::CFI:
        return QStringLiteral("X X - X - - - -");
    case C::CFIP:
        return QStringLiteral("X X X X - - - -");
    case C::CFIPT:
        return QStringLiteral("X X X X - X - -");
    case C::CFIIP:
        return QStringLiteral("X X X X X - - -");
    case C::CFII:
        return QStringLiteral("X X - X X - - -");
    case C::CFIIT:
        return QStringLiteral("X X - X X X - -");
    case C::CFII_MAG:
        return QStringLiteral("X X - X X X X X");
    case C::CFIIP_MAG:
        return QStringLiteral("X X X X X X X X");
    case C::II_MAG:
        return QStringLiteral("- - - X X X X X");
    default:
        return QStringLiteral("X X X X X X - -");
    }
}

// A stored signal's sample at Index; null when it has none there.
const TSignalValue *sampleAt(const TSignal &ASignal, int Index)
{
    if (Index < 0 || static_cast<std::size_t>(Index) >= ASignal.FValueList.size())
        return nullptr;
    // The pointer leads into the signal's own list, so use it only while that list is unchanged.
    return &ASignal.FValueList[static_cast<std::size_t>(Index)];
}

// The number of the step a sample was taken at, counted from the top in depth steps: the sample
// number every reader of the data file takes as the line's place, also when the record holds a
// sample at its start depth that the file leaves out.
int stepNumber(const TCpt &ACpt, int Index)
{
    // The first signal in the list stands for the whole record here, as its samples carry the
    // depth.
    const TSignalPtr first = ACpt.FSignalList.empty() ? nullptr : ACpt.FSignalList.front();
    const TSignalValue *sample = first ? sampleAt(*first, Index) : nullptr;
    const double stepMetres = static_cast<double>(ACpt.GetDepthInterval()) / 100;
    // Without a sample or a usable interval the position in the list has to do: index 0 becomes
    // step 1.
    if (!sample || stepMetres <= 0)
        return Index + 1;
    // An interval of 2 gives steps of 0.02, so a Length of 1.00 is step 50. Rounding rather than
    // truncating keeps a quotient such as 49.9999 from falling back to step 49.
    return static_cast<int>(rtl::Round(static_cast<double>(sample->Length) / stepMetres));
}

} // namespace

namespace formats {

QString MRVScientific(double Value)
{
    // A factor that is no number is written as the header's void text, in the same width.
    if (!std::isfinite(Value))
        return QStringLiteral("N.A.").rightJustified(15, QLatin1Char(' '));
    // printf gives "1.000000E+01"; the layout wants a sign position and four exponent digits.
    const QString text = QString::asprintf("%.6E", std::abs(Value));
    // For -12.5 the text is "1.250000E+01": the mantissa is 1.250000, the exponent sign is + and
    // the digits 01 are padded to 0001. With the sign in front this gives "-1.250000E+0001", which
    // is exactly 15 characters. The sign is added by hand because the number was formatted from
    // its absolute value, leaving a space for positive values and zero.
    const auto e = text.indexOf(QLatin1Char('E'));
    const QString mantissa = text.left(e);
    const QChar expSign = text.at(e + 1);
    const QString digits = text.mid(e + 2).rightJustified(4, QLatin1Char('0'));
    const QString result = (Value < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + mantissa +
        QLatin1Char('E') + expSign + digits;
    return result.rightJustified(15, QLatin1Char(' '));
}

// Derives a short, repeatable ID from the machine's own one without writing that one into the
// file. The input is trimmed so that a line end does not change the result, and the first four
// bytes of the keyed hash give eight hex digits, split in two groups of four.
QString SoundingMachineID(const QByteArray &MachineId)
{
    const QByteArray mac = QMessageAuthenticationCode::hash(
        MachineId.trimmed(), QByteArrayLiteral("Sondara"), QCryptographicHash::Sha256);
    const QString hex = QString::fromLatin1(mac.left(4).toHex().toUpper());
    return hex.left(4) + QLatin1Char('-') + hex.mid(4);
}

QString SoundingMachineID()
{
    QFile file(QStringLiteral("/etc/machine-id"));
    // A file that cannot be opened counts as empty input, so all such machines get the same ID
    // instead of an error.
    return SoundingMachineID(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

QStringList MRVZeroFileStartLines(const TCpt &ACpt)
{
    const int channels = ACpt.GetNumberMRVOfChannels();
    const C set = GetConeType(&ACpt);
    QStringList lines = {
        QStringLiteral("Client Name       :") + ACpt.F_ClientName,
        QStringLiteral("Job Number        :") + ACpt.F_JobNumber,
        QStringLiteral("ConeNumber        :") + GetVirtualConeTypeStrRout(&ACpt),
        QStringLiteral("Pre Drill         :") + MyFloatToStrF(ACpt.F_PreDrill, 2),
        QStringLiteral("ConeType          :") + ACpt.F_ConeInformation.GetConeTypeChar(),
        QStringLiteral("Nr Channels       :") + QString::number(channels),
        QStringLiteral("Date              :") + ResultFileDate(ACpt.F_StartDate),
        QStringLiteral("Time Start        :") + ResultFileTime(ACpt.F_StartTime),
        QStringLiteral("Location          :") + ACpt.F_Location,
        QStringLiteral("TestNumber        :") + ACpt.F_SoundingNr.trimmed(),
        QStringLiteral("Ground level      :") + MyFloatToStrF(ACpt.F_GroundLevel, 2),
        QString(),
        calFactor(1, ACpt.GetR1_MRV() * 10),
        calFactor(2, ACpt.GetR2_MRV() * 10),
        channel3Line(ACpt, channels),
        channel4Line(ACpt, channels),
        QString(),
    };
    // For sets without inclination nothing is added here, and the blank lines before and after
    // then stand together.
    if (isOneOf(set, OneInclinationSets) || isOneOf(set, TwoInclinationSets))
        appendSlopes(lines, ACpt, set);
    lines << QString() << QStringLiteral("--------- LOGGING MESSAGES -----------")
          << QStringLiteral("Start of Test : ") + ResultFileTime(ACpt.F_StartTime)
          << QStringLiteral("Zeroshifts before penetration :");
    // The position in this array gives the printed channel number, so ch1 has to come first. Four
    // lines are written whatever the cone's channel count.
    const TSignalSource sources[] = {
        TSignalSource::ch1, TSignalSource::ch2, TSignalSource::ch3, TSignalSource::ch4};
    for (int i = 0; i < 4; ++i)
        lines << zeroLine(i + 1, ACpt.GetZeroValueStart(sources[i]));
    return lines;
}

QStringList MRVZeroFileEndLines(const TCpt &ACpt)
{
    const C set = GetConeType(&ACpt);
    QStringList lines = {
        QStringLiteral("Time at penetration depth : ") + ResultFileTime(ACpt.F_EndDepthTimeData),
        QStringLiteral("Zeroshifts after penetration :"),
    };
    const TSignalSource sources[] = {
        TSignalSource::ch1, TSignalSource::ch2, TSignalSource::ch3, TSignalSource::ch4};
    // A push broken off before its end zero reading has no zeros after it.
    for (int i = 0; i < 4; ++i)
        lines << (ACpt.FEndZerosMissing ? QStringLiteral("Channel %1  : N.A.").arg(i + 1)
                                        : zeroLine(i + 1, ACpt.GetZeroValueEnd(sources[i])));
    lines << QStringLiteral("End of Test   : ") + ResultFileTime(ACpt.F_EndOfTestTime)
          << QStringLiteral("Operator      : ") + ACpt.F_Operator
          << QStringLiteral("User setting  : 7") << QStringLiteral("Version       : 7.0")
          << QString() << QStringLiteral("-------[ Channel Information ]----")
          << QStringLiteral("Conus file : ") + ACpt.F_ConeInformation.FConeFile
          << QStringLiteral("Channel -1  : not available");
    const QString zeroPoint = QStringLiteral("Calibration zeropoint channel %1  : ");
    // The inclination takes channel 4, and channel 5 as well when there is an X and a Y.
    // BuildDigitiserLine overwrites the same two places when it stores a resultant.
    if (isOneOf(set, OneInclinationSets)) {
        lines << zeroPoint.arg(4) + MyFloatToStrF(ACpt.GetIRes_zero_cal_Value(), 1);
    } else if (isOneOf(set, TwoInclinationSets)) {
        lines << zeroPoint.arg(4) + MyFloatToStrF(ACpt.GetIx_zero_cal_Value(), 1)
              << zeroPoint.arg(5) + MyFloatToStrF(ACpt.GetIy_zero_cal_Value(), 1);
    }
    // Adds this push to the cone's earlier metres. F_TotalMeters is taken as the record holds it,
    // which is why WriteMRVZeroFileEnd calls GetTotalMeters before it builds these lines.
    lines << QStringLiteral("Total      : ") +
            MyFloatToStrF(ACpt.F_ConeInformation.F_TotalMeters + ACpt.F_PenetrationLength, 0)
          << QStringLiteral("Enabled channels:") << QStringLiteral("1 2 3 4 5 6 7 8")
          << channelRow(set) << QString() << QStringLiteral("-------[ Version info ]------")
          << QStringLiteral("Sondara version  : V0.86")
          << QStringLiteral("Sounding Machine ID   : ") + SoundingMachineID() << QString()
          << QStringLiteral("-------[ Additional info ]------")
          << QStringLiteral("Sounding operator comments : ") + ACpt.FRemarkEnd
          << QStringLiteral("Client Test Number         : ") + ACpt.f_CPTNumberClient << QString()
          << DissipationFilesHead;
    // The tests come after the heading because their number varies and may be zero, while the
    // heading marks the part as complete. The depth is not divided by 100 as it is in the
    // dissipation file: 1250 here reads 12.50 there.
    for (const auto &test : ACpt.FPPDList)
        lines << test->FPPDFileName + QLatin1Char(',') +
                QString::number(rtl::Round(static_cast<double>(test->FDepth))) + QLatin1Char(',') +
                rtl::TimeToStr(test->FStartTime, rtl::UserFormatSettings());
    return lines;
}

void WriteMRVZeroFileStart(TCpt &ACpt, const QString &FileName)
{
    // Both files begin; a file that cannot be begun now is begun with its next write.
    std::exception_ptr failure;
    // An error on the data file is held back so that the header file still gets its turn, and is
    // raised again afterwards. If beginning the header file throws too, that second error is the
    // one the caller sees.
    try {
        BeginStepFile(ACpt, TCpt::GetMRVOneFileName(FileName), {});
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    BeginStepFile(ACpt, TCpt::GetMRVzeroFileName(FileName), MRVZeroFileStartLines(ACpt));
    if (failure)
        std::rethrow_exception(failure);
}

void WriteMRVZeroFileEnd(TCpt &ACpt, const QString &FileName)
{
    // The total as the cone file holds it now, whatever other soundings added.
    GetTotalMeters(ACpt);
    // The data file's steps that failed writes left waiting go in with the header's end.
    WriteStepLines(ACpt, TCpt::GetMRVOneFileName(FileName), {});
    WriteStepLines(ACpt, TCpt::GetMRVzeroFileName(FileName), MRVZeroFileEndLines(ACpt),
        &WriteClosingStepLines);
}

bool MRVHeaderFileLacksItsEnd(const QString &Path)
{
    try {
        // The whole line must match exactly, so changing the heading's text would make files
        // already written look as if their end were missing.
        return !rtl::FindAnsiLine(
            Path, [](const QString &Line) { return Line == DissipationFilesHead; });
    } catch (const rtl::EInOutError &) {
        // An unreadable file also answers false, so false does not prove that the end part is
        // there.
        return false;
    }
}

// Builds twelve fields, each closed by a bar: eight rounded channel values, the step number twice,
// then seconds and hundredths.
QString BuildDigitiserLine(const TCpt &ACpt, int Index)
{
    double channels[8] = {};
    const TSignal *timeSignal = nullptr;
    for (const TSignalPtr &signal : ACpt.FSignalList) {
        if (!signal)
            continue;
        // This stands before the FStore test on purpose of order: the time signal is used even
        // when it is not marked for storing. The first one found wins.
        if (signal->FSignalSource == TSignalSource::timepos && !timeSignal)
            timeSignal = signal.get();
        // A channel's place is its distance from ch1, which relies on the eight channel values
        // being consecutive in TSignalSource.
        const auto source = static_cast<int>(signal->FSignalSource);
        const auto first = static_cast<int>(TSignalSource::ch1);
        if (!signal->FStore || source < first || source > first + 7)
            continue;
        // A channel without a sample keeps its initial 0, so the line never gets shorter. If two
        // stored signals share a source, the later one in the list overwrites the earlier.
        if (const TSignalValue *sample = sampleAt(*signal, Index))
            channels[source - first] = sample->SrcValue1;
    }
    // Runs after the loop because it replaces what the loop put in channels 4 and 5. The resultant
    // goes out in hundredths, 1.25 as 125, and a missing sample gives 0. Sets with one inclination
    // channel are left alone, as theirs already is the resultant.
    if (MainSettings->ResultantIncStore && !isOneOf(GetConeType(&ACpt), OneInclinationSets)) {
        const TSignal *iRes = GetASignal(&ACpt, TSignalIdent::i_res);
        const TSignalValue *sample = iRes ? sampleAt(*iRes, Index) : nullptr;
        channels[3] = sample ? sample->Value * 100 : 0;
        channels[4] = 0;
    }
    std::int64_t seconds = 0;
    std::int64_t hundredths = 0;
    if (const TSignalValue *sample = timeSignal ? sampleAt(*timeSignal, Index) : nullptr) {
        // SrcValue2 holds seconds and SrcValue1 hundredths: 12 and 34 give 1234, split into 12 and
        // 34 again. Rounding the sum before splitting lets a carry through: 12 and 99.7 give 1300,
        // so 13 and 0 rather than 12 and 100.
        const std::int64_t t = rtl::Round((sample->SrcValue2 + sample->SrcValue1 / 100) * 100);
        seconds = t / 100;
        hundredths = t % 100;
    }
    QString line;
    for (double value : channels)
        line += QString::number(rtl::Round(value)) + QLatin1Char('|');
    const QString sampleNumber = QString::number(stepNumber(ACpt, Index));
    return line + sampleNumber + QLatin1Char('|') + sampleNumber + QLatin1Char('|') +
        QString::number(seconds) + QLatin1Char('|') + QString::number(hundredths) +
        QLatin1Char('|');
}

void WriteMRVOneFileLineAndClose(TCpt &ACpt, const QString &FileName)
{
    const TSignalPtr first = ACpt.FSignalList.empty() ? nullptr : ACpt.FSignalList.front();
    QStringList lines;
    // Only the newest sample is written, so a call is due after each one; a sample passed over is
    // not picked up by the next call.
    if (first && !first->FValueList.empty())
        lines << BuildDigitiserLine(ACpt, static_cast<int>(first->FValueList.size()) - 1);
    // With no sample the list is empty, but the call is still made so that waiting lines get
    // another chance.
    WriteStepLines(ACpt, TCpt::GetMRVOneFileName(FileName), lines);
    // A header file that could not be begun catches up with its data file.
    WriteStepLines(ACpt, TCpt::GetMRVzeroFileName(FileName), {});
}

// The row count comes from the argument and the file name from the record's FFileName. All rows
// are gathered first and written in one go, so a repeated call replaces the earlier rows instead
// of adding to them. A count of zero still writes, with empty content.
void AddZeroLinesToOneFile(TCpt &ACpt, double PreDrill)
{
    QByteArray bytes;
    for (int row = TCpt::PreDrillZeroRows(PreDrill); row > 0; --row)
        bytes += ZeroRow.toLatin1() + LineEnd;
    rtl::writeFileAtomically(TCpt::GetZeroRowsFileName(ACpt.FFileName), bytes);
}

} // namespace formats
