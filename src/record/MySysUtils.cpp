/*
 * Converts between numbers and text for files and edit fields, and supplies the program's folders.
 * Text from MyFloatToStrF has a dot whatever the user's locale, whereas StrToFloatDef, IsItAFloat
 * and MyFormatFloatToStr follow the user's format settings, so the two groups are not
 * interchangeable. The folder functions create what they name and return it with a trailing slash,
 * ready for a file name to be appended. The functions share no state of their own.
 */
#include "record/MySysUtils.h"

#include "platform/rtl/SysUtils.h"
#include "platform/system/UserFolders.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace {

// Beyond this the integer part no longer fits the 64-bit arithmetic of the fixed text.
constexpr double largestFixedValue = 9.0e18;
// 10^18 is the largest power of ten that a signed 64-bit integer holds, so powerOfTen must not be
// asked for more.
constexpr int maxDecimals = 18;

qint64 powerOfTen(int exponent)
{
    qint64 result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

QString withTrailingSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

// Builds the text from a whole part and a scaled fraction, both as integers. Sep is ignored: the
// separator is a dot. For 2.999 with 2 decimals the whole part is 2 and the fraction rounds to
// 100, which equals the scale, so it carries and gives "3.00".
QString MyFloatToStrF(double Value, int Decimals, QChar /*Sep*/)
{
    // A sounding file must get a number, never an exception, even for a runaway value.
    if (!std::isfinite(Value) || std::fabs(Value) >= largestFixedValue)
        return rtl::FloatToStr(Value, rtl::InvariantFormatSettings());

    const int decimals = std::min(Decimals, maxDecimals);
    // Without decimals the value itself is rounded; otherwise it is cut off here, because the
    // rounding happens in the fraction and may carry.
    qint64 integerPart = decimals <= 0 ? rtl::Round(Value) : rtl::Trunc(Value);
    QString text;
    bool negativeFraction = false;
    if (decimals > 0) {
        const qint64 scale = powerOfTen(decimals);
        qint64 digits = rtl::Round(rtl::Frac(Value) * static_cast<double>(scale));
        negativeFraction = digits < 0;
        digits = std::llabs(digits);
        if (digits >= scale) { // the fraction rounded up into the next whole number
            digits = 0;
            integerPart += Value < 0 ? -1 : 1;
        }
        // The zero padding keeps the place value: 1.05 with 2 decimals has digits 5 and must read
        // "1.05", not "1.5".
        text = QString::number(integerPart) + QLatin1Char('.') +
            QString::number(digits).rightJustified(decimals, QLatin1Char('0'));
    } else {
        text = QString::number(integerPart);
    }
    // A whole part of 0 loses the sign, so -0.25 first reads "0.25" and gets its minus here.
    // -0.001 with 2 decimals has a fraction rounded to 0 and stays "0.00".
    if (!text.contains(QLatin1Char('-')) && (negativeFraction || integerPart < 0))
        text.prepend(QLatin1Char('-'));
    return text;
}

// Accepts a dot or a comma as decimal separator by changing the first foreign one to the user's:
// with a dot set, "1,5" is read as 1.5. Later ones are left as they are.
double StrToFloatDef(const QString &Str, double Default)
{
    const rtl::TFormatSettings &format = rtl::UserFormatSettings();
    QString text = Str;
    const QChar from =
        format.DecimalSeparator == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    const qsizetype at = text.indexOf(from);
    if (at >= 0)
        text[at] = format.DecimalSeparator;
    double value = 0;
    return rtl::TryStrToFloat(text, value, format) ? value : Default;
}

QString MyFormatFloatToStr(double Value, TFormatId FormatID)
{
    // The ordinal of the format is its number of decimals, so the order of the TFormatId values
    // matters.
    const int decimals = static_cast<int>(FormatID);
    const bool sevenDigits = FormatID == TFormatId::fi6_6;
    const int precision = sevenDigits ? 7 : 6;
    const int width = sevenDigits ? 7 : 6;
    return rtl::FloatToStrF(
        Value, rtl::TFloatFormat::ffFixed, precision, decimals, rtl::UserFormatSettings())
        .rightJustified(width, QLatin1Char(' '));
}

// Moves the first minus to the front so that the padding comes after it: "-5" with length 4 and
// "0" becomes "-005". Text already longer than ALenght is not cut.
QString MakeStrFixedLengthLeadingChar(int ALenght, const QString &Str, QChar LeadingChar)
{
    const qsizetype sign = Str.indexOf(QLatin1Char('-'));
    if (sign < 0)
        return Str.rightJustified(ALenght, LeadingChar);
    QString rest = Str;
    rest.remove(sign, 1);
    return QLatin1Char('-') + rest.rightJustified(ALenght - 1, LeadingChar);
}

QString CheckSeperatorForDot(const QString &ValuStr)
{
    QString text = ValuStr;
    return text.replace(QLatin1Char(','), QLatin1Char('.'));
}

// Unlike StrToFloatDef this swaps no separator, so text accepted there can be refused here.
bool IsItAFloat(const QString &AStr)
{
    double value = 0;
    return rtl::TryStrToFloat(AStr, value, rtl::UserFormatSettings());
}

// The index counts from 1; one outside the text leaves it unchanged.
void ReplaceChar(QString &Str, int index, QChar newChar)
{
    if (index >= 1 && index <= Str.size())
        Str[index - 1] = newChar;
}

// Hours are not wrapped at a day: 3725 gives "01:02:05" and 90000 gives "25:00:00".
QString FromSecsToTimeString(std::uint32_t Secs)
{
    const auto twoDigits = [](std::uint32_t n) {
        return QString::number(n).rightJustified(2, QLatin1Char('0'));
    };
    return twoDigits(Secs / 3600) + QLatin1Char(':') + twoDigits(Secs % 3600 / 60) +
        QLatin1Char(':') + twoDigits(Secs % 60);
}

QString GetAPPDataDocsAndSettingsLocationAndMake()
{
    const QString folder = withTrailingSlash(sys::AppDataFolder()) + QStringLiteral("Sondara/");
    QDir().mkpath(folder);
    return folder;
}

QString GetMyDocsAndSettingsLocationAndMake(const QString &SubDir)
{
    QString folder = withTrailingSlash(sys::PersonalFolder()) + QStringLiteral("Sondara/");
    if (!SubDir.isEmpty())
        folder = withTrailingSlash(folder + SubDir);
    QDir().mkpath(folder);
    return folder;
}

void RemoveReadOnlyAttribute(const QString &FileName)
{
    QFile file(FileName);
    // Write permission is added to the existing bits, so the other permissions survive.
    if (file.exists())
        file.setPermissions(file.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

// Returns the key to let it through, or a null character to swallow it. Only the key and its place
// are judged, so the finished text can still fail to parse.
QChar FloatInputCheckWith_EditKeyPress(
    const QString &Text, int Caret, QChar Key, QChar DecimalSeparator, QChar ThousandSeparator)
{
    const QChar rejected(0);
    if (Key == QLatin1Char('\b') || Key == QLatin1Char('\r') || Key == QLatin1Char(' ') ||
        (Key >= QLatin1Char('0') && Key <= QLatin1Char('9')) || Key == ThousandSeparator)
        return Key;

    // The caret is clamped so that a position outside the text can't reach beyond it.
    const QStringView before = QStringView(Text).left(std::clamp<qsizetype>(Caret, 0, Text.size()));
    if (Key == DecimalSeparator) {
        // Separators of the first 256 characters always pass, as the original's character set
        // test let them; a wider one only when the text has no separator yet.
        if (Key.unicode() < 256 || !Text.contains(DecimalSeparator))
            return Key;
        return rejected;
    }
    // A sign passes when only blanks precede the caret, or when the last non-blank before it is
    // the thousand separator; after "12" it is refused.
    if (Key == QLatin1Char('+') || Key == QLatin1Char('-')) {
        const QStringView trimmed = before.trimmed();
        const bool atStart = trimmed.isEmpty();
        const bool afterThousands = !atStart && trimmed.back() == ThousandSeparator;
        return atStart || afterThousands ? Key : rejected;
    }
    return rejected;
}
