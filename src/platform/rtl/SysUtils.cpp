// Format settings, rounding and integer text.
#include "platform/rtl/SysUtils.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Exceptions.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <optional>

namespace rtl {

namespace {

TFormatSettings &userSettings()
{
    // Built on the first call. UserFormatSettings hands out a reference to this same object, so a
    // reference held by a caller shows what SetUserFormatSettings assigns later.
    static TFormatSettings settings = FormatSettingsFromLocale(QLocale::system());
    return settings;
}

QChar firstCharOr(const QString &text, QChar fallback)
{
    return text.isEmpty() ? fallback : text.front();
}

// The first character that is not a letter, a quote or a blank: the separator of the fields.
QChar separatorIn(const QString &qtFormat, QChar fallback)
{
    // "dd.MM.yyyy" gives "."; a format of letters, quotes and blanks alone gives the fallback.
    for (const QChar c : qtFormat)
        if (!c.isLetter() && c != u'\'' && c != u' ')
            return c;
    return fallback;
}

// Qt's date/time letters to ours: M is the month, m the minute, H and h the hour, AP the AM/PM
// marker; time zones are dropped.
QString convertQtFormat(const QString &qtFormat)
{
    // One pass over the input, so the "m" written for a month is not turned into "n" afterwards.
    // "h:mm AP" becomes "h:nn ampm", and "HH:mm:ss t" becomes "hh:nn:ss".
    QString out;
    for (qsizetype i = 0; i < qtFormat.size(); ++i) {
        const QChar c = qtFormat.at(i);
        if (c == u'\'') { // quoted text stays quoted
            const qsizetype end = qtFormat.indexOf(u'\'', i + 1);
            // A quote that is never closed runs to the end of the format.
            const qsizetype stop = end < 0 ? qtFormat.size() : end + 1;
            out += qtFormat.mid(i, stop - i);
            i = stop - 1;
        } else if (c == u'M') {
            out += u'm';
        } else if (c == u'm') {
            out += u'n';
        } else if (c == u'H') {
            out += u'h';
        } else if (c == u'A' || c == u'a') {
            const bool withP = i + 1 < qtFormat.size() && qtFormat.at(i + 1).toLower() == u'p';
            out += QStringLiteral("ampm");
            if (withP)
                ++i;
        } else if (c == u't') {
            while (out.endsWith(u' ')) // the blank before the zone goes with it
                out.chop(1);
        } else {
            out += c;
        }
    }
    return out;
}

QString integerError()
{
    // The %1 is still open here: StrToInt and StrToInt64 fill it with the text as they were given
    // it, blanks included.
    return _("'%1' is not a valid integer value");
}

[[noreturn]] void invalidOp()
{
    throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
}

// Doubles from -2^63 up to (not including) 2^63 fit in 64 bits.
void checkInt64Range(double value)
{
    constexpr double limit = 9223372036854775808.0;
    // Written as a negated "in range" test so that NaN, for which both comparisons are false,
    // raises too. The limit 2^63 is exact as a double, which the largest 64-bit integer is not.
    if (!(value >= -limit && value < limit))
        invalidOp();
}

// Optional sign, then decimal or "$"/"0x" hexadecimal digits. Decimal must fit in
// [minimum, maximum]; hexadecimal may use the whole unsigned range of the type.
template<typename Int> std::optional<Int> parseInteger(const QString &text)
{
    using Unsigned = std::make_unsigned_t<Int>;
    const QString s = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    int base = 10;
    if (i < s.size() && s[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Nothing is left after the sign or prefix: "", "-" and "$" are no numbers.
    if (i == s.size())
        return std::nullopt;
    // The negative side reaches one further: for int, "-2147483648" is accepted and "2147483648"
    // is not. Hexadecimal gets the full unsigned range, so "$FFFFFFFF" gives -1.
    const Unsigned limit = base == 16
        ? std::numeric_limits<Unsigned>::max()
        : static_cast<Unsigned>(std::numeric_limits<Int>::max()) + (negative ? 1 : 0);
    Unsigned magnitude = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        int digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        // Tested before multiplying, since the unsigned product could wrap unnoticed. With limit
        // 2147483647 and magnitude 214748364, a next digit 7 passes (the quotient is 214748364)
        // and 8 fails (214748363).
        if (magnitude > (limit - digit) / base)
            return std::nullopt;
        magnitude = magnitude * base + digit;
    }
    // Unsigned arithmetic wraps as two's complement, which is what hexadecimal asks for.
    return static_cast<Int>(negative ? Unsigned(0) - magnitude : magnitude);
}

} // namespace

const TFormatSettings &InvariantFormatSettings()
{
    // A default-constructed TFormatSettings, so the member initialisers in the header are the
    // format of the files; changing one changes what is written and read.
    static const TFormatSettings settings;
    return settings;
}

const TFormatSettings &UserFormatSettings()
{
    return userSettings();
}

void SetUserFormatSettings(const TFormatSettings &settings)
{
    userSettings() = settings;
}

TFormatSettings FormatSettingsFromLocale(const QLocale &locale)
{
    TFormatSettings s;
    // QLocale gives its separators as strings, while the settings hold one QChar; an empty string
    // takes the fallback.
    s.DecimalSeparator = firstCharOr(locale.decimalPoint(), u'.');
    s.ThousandSeparator = firstCharOr(locale.groupSeparator(), u',');
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    s.DateSeparator = separatorIn(shortDate, u'/');
    s.ShortDateFormat = convertQtFormat(shortDate);
    s.LongDateFormat = convertQtFormat(locale.dateFormat(QLocale::LongFormat));
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    s.TimeSeparator = separatorIn(shortTime, u':');
    s.ShortTimeFormat = convertQtFormat(shortTime);
    s.LongTimeFormat = convertQtFormat(locale.timeFormat(QLocale::LongFormat));
    s.TimeAMString = locale.amText();
    s.TimePMString = locale.pmText();
    for (int month = 1; month <= 12; ++month) {
        s.ShortMonthNames[month - 1] = locale.monthName(month, QLocale::ShortFormat);
        s.LongMonthNames[month - 1] = locale.monthName(month, QLocale::LongFormat);
    }
    for (int day = 1; day <= 7; ++day) { // Qt counts from Monday, we from Sunday
        s.ShortDayNames[day % 7] = locale.dayName(day, QLocale::ShortFormat);
        s.LongDayNames[day % 7] = locale.dayName(day, QLocale::LongFormat);
    }
    s.CurrencyString = locale.currencySymbol();
    // QLocale is not asked for a pattern here; a sample amount is formatted and inspected for the
    // symbol's side and for a blank, plain or no-break.
    const bool symbolFirst = locale.toCurrencyString(1.0).startsWith(s.CurrencyString);
    const bool spaced = locale.toCurrencyString(1.0).contains(u' ') ||
        locale.toCurrencyString(1.0).contains(QChar(0x00A0));
    // Bit 0 is the symbol behind the number and bit 1 the blank, so "1 $" is 1 + 2 = 3.
    s.CurrencyFormat = static_cast<std::uint8_t>((symbolFirst ? 0 : 1) + (spaced ? 2 : 0));
    // The four patterns with a leading minus: 9 is "-$ 1", 1 is "-$1", 8 is "-1 $" and 5 is "-1$".
    s.NegCurrFormat = symbolFirst ? (spaced ? 9 : 1) : (spaced ? 8 : 5);
    return s;
}

std::int64_t Round(double Value)
{
    checkInt64Range(Value);
    double whole = std::round(Value); // halves away from zero...
    // For 2.5, std::round gives 3, but 2.5 / 2 = 1.25 rounds to 1 and doubles to 2; for 3.5, 1.75
    // rounds to 2 and gives 4. The difference is exact in a double, so only true halves come here.
    if (std::fabs(Value - std::trunc(Value)) == 0.5)
        whole = 2.0 * std::round(Value / 2.0); // ...so halves are put on the even neighbour
    checkInt64Range(whole);
    return static_cast<std::int64_t>(whole);
}

float SingleOr(double Value, float Default)
{
    // The comparison is false for NaN, which therefore takes Default along with the infinities.
    return std::fabs(Value) <= std::numeric_limits<float>::max() ? static_cast<float>(Value)
                                                                 : Default;
}

std::int64_t Trunc(double Value)
{
    // Must precede the cast, which is undefined for NaN and for values that do not fit.
    checkInt64Range(Value);
    return static_cast<std::int64_t>(Value);
}

double Frac(double Value)
{
    return Value - std::trunc(Value);
}

QString IntToStr(std::int64_t Value)
{
    return QString::number(Value);
}

QString IntToHex(std::int64_t Value, int Digits)
{
    // The cast to unsigned gives a negative value its full 16 digits whatever Digits says; padding
    // only lengthens, so 255 with 4 digits is "00FF" and no digit is ever cut off.
    return QString::number(static_cast<quint64>(Value), 16).toUpper().rightJustified(Digits, u'0');
}

bool TryStrToInt64(const QString &S, std::int64_t &Value)
{
    const auto parsed = parseInteger<std::int64_t>(S);
    // On failure Value keeps what the caller had in it.
    if (parsed)
        Value = *parsed;
    return parsed.has_value();
}

std::int64_t StrToInt64(const QString &S)
{
    std::int64_t value = 0;
    if (!TryStrToInt64(S, value))
        throw EConvertError(integerError().arg(S));
    return value;
}

std::int64_t StrToInt64Def(const QString &S, std::int64_t Default)
{
    std::int64_t value = 0;
    return TryStrToInt64(S, value) ? value : Default;
}

bool TryStrToInt(const QString &S, int &Value)
{
    // Parsing as int sets the range and the wrap: "$FFFFFFFF" is -1 here but 4294967295 in
    // TryStrToInt64.
    const auto parsed = parseInteger<int>(S);
    if (parsed)
        Value = *parsed;
    return parsed.has_value();
}

int StrToInt(const QString &S)
{
    int value = 0;
    if (!TryStrToInt(S, value))
        throw EConvertError(integerError().arg(S));
    return value;
}

int StrToIntDef(const QString &S, int Default)
{
    int value = 0;
    // Default covers both text that is no number and a number too large for int.
    return TryStrToInt(S, value) ? value : Default;
}

} // namespace rtl
