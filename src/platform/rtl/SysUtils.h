// Number and date text of the run-time library: rounding, float and integer text both ways,
// Format, and date and time text. Every routine that depends on separators or formats takes the
// settings explicitly; files are written with InvariantFormatSettings(), what the user reads and
// types with UserFormatSettings(). TDateTime encoding and decoding is in DateTime.h.
#pragma once

#include "platform/rtl/DateTime.h"

#include <QString>

#include <array>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <variant>

namespace rtl {

struct TFormatSettings
{
    QChar DecimalSeparator = '.';
    QChar ThousandSeparator = ',';
    QChar DateSeparator = '/';
    QChar TimeSeparator = ':';
    // In date formats "/" stands for DateSeparator and ":" for TimeSeparator.
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, d mmmm yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    // Index 0 is January, and Sunday for the day names.
    std::array<QString, 12> ShortMonthNames {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<QString, 12> LongMonthNames {"January", "February", "March", "April", "May", "June",
        "July", "August", "September", "October", "November", "December"};
    std::array<QString, 7> ShortDayNames {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<QString, 7> LongDayNames {
        "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    // ffCurrency: CurrencyFormat 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"; NegCurrFormat 0..15 as the
    // system's negative currency patterns, 0 being "($1)" and 1 "-$1".
    QString CurrencyString = QStringLiteral("$");
    std::uint8_t CurrencyFormat = 0;
    std::uint8_t NegCurrFormat = 0;
    // A two-digit year is put in the hundred years that start this many years before now.
    int TwoDigitYearCenturyWindow = 50;
};

// "." decimal, "," thousands, "dd/mm/yyyy" and "hh:nn:ss", English names: for files.
const TFormatSettings &InvariantFormatSettings();
// The user's, built once from QLocale::system(); for what the user reads and types.
const TFormatSettings &UserFormatSettings();
// Only the settings window and tests change the user's settings.
void SetUserFormatSettings(const TFormatSettings &settings);
// The settings QLocale gives for a locale (what UserFormatSettings starts from).
TFormatSettings FormatSettingsFromLocale(const QLocale &locale);

// Halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). EInvalidOp for NaN, infinities and values
// outside the 64-bit range.
std::int64_t Round(double Value);
// Toward zero; EInvalidOp as Round.
std::int64_t Trunc(double Value);
// Value - Trunc(Value), with the sign of Value (NaN for NaN and infinities).
double Frac(double Value);
// Value as a Single, or Default for NaN and a value beyond a Single's range: narrowing such a
// value is undefined behaviour.
float SingleOr(double Value, float Default);

enum class TFloatFormat : std::uint8_t { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// The value is first converted to 18 significant digits, then rounded to Precision (1..18)
// significant digits and, for the fixed formats, to Digits (0..18) decimals, halves away from
// zero on that decimal text each time (1.25 -> "1.3", 0.15 -> "0.2" with one decimal).
//   ffGeneral   shortest text; exponent form ("1.5E-5", "1E20") below 1E-4 or from
//               1E<Precision> up; Digits is not used
//   ffExponent  "-d.dddE+ddd": Precision digits, at least Digits (0..4) exponent digits
//   ffFixed     Digits decimals; more than Precision integer digits gives the ffGeneral text
//   ffNumber    ffFixed with thousand separators
//   ffCurrency  ffNumber with the currency string placed as the settings say
// NaN gives "NAN", infinities "INF" and "-INF"; a value that shows as zero has no sign.
QString FloatToStrF(
    double Value, TFloatFormat Format, int Precision, int Digits, const TFormatSettings &Settings);
// ffGeneral with 15 digits: 0.1 -> "0.1", 1e-7 -> "1E-7".
QString FloatToStr(double Value, const TFormatSettings &Settings);
// Picture formats: "0" digit, "#" optional digit, "." decimal point, "," thousands (anywhere
// before the point), "E+00"/"E-00" exponent, '...' and "..." literals, up to three sections
// "positive;negative;zero". Rounds as FloatToStrF with 15 digits. An empty format is FloatToStr.
QString FormatFloat(const QString &Format, double Value, const TFormatSettings &Settings);

// One argument of Format: an integer, a float or a text, as written at the call.
class FormatArg
{
public:
    template<std::integral T>
    requires(!std::same_as<T, bool>) FormatArg(T value)
        : value(std::int64_t(value))
    {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) == 8)
            this->value = std::uint64_t(value);
    }
    FormatArg(double value)
        : value(value)
    { }
    FormatArg(const QString &value)
        : value(value)
    { }
    FormatArg(const char *value)
        : value(QString::fromUtf8(value))
    { }
    FormatArg(QChar value)
        : value(QString(value))
    { }

    const std::variant<std::int64_t, std::uint64_t, double, QString> &get() const { return value; }

private:
    std::variant<std::int64_t, std::uint64_t, double, QString> value;
};

// Format("%-8s|%6.2f|%0:s", {"a", 1.5}, settings): specifiers
//   %[index:][-][width][.precision]type, width and precision may be "*" (taken from the
//   arguments), types d u x (integers; precision = minimum digits), e f g n m (floats; e and g
//   precision = significant digits (15), f n m precision = decimals (2), rounded as FloatToStrF
//   with 15 digits), s (text; precision = maximum length) and %% for "%". EConvertError
//   "Format '...' invalid or incompatible with argument" on a bad specifier, a missing argument
//   or an argument of the wrong kind (an integer for %f, a float for %d).
QString Format(
    const QString &Format, std::initializer_list<FormatArg> Args, const TFormatSettings &Settings);

// Blanks around the text are ignored; then an optional sign, digits with at most one
// Settings.DecimalSeparator, and an optional exponent "E"/"e" with optional sign and digits.
// No thousand separators, no "NAN"/"INF". Numbers too small for a double read as zero, numbers
// too large fail.
bool TryStrToFloat(const QString &S, double &Value, const TFormatSettings &Settings);
// EConvertError "'abc' is not a valid floating point value".
double StrToFloat(const QString &S, const TFormatSettings &Settings);
double StrToFloatDef(const QString &S, double Default, const TFormatSettings &Settings);

QString IntToStr(std::int64_t Value);
// Upper-case hexadecimal with at least Digits digits (two's complement for negative values).
QString IntToHex(std::int64_t Value, int Digits);
// Blanks around the text are ignored; optional sign, then decimal digits or "$"/"0x"
// hexadecimal. Hexadecimal may use the whole unsigned range of the type (wrapping to negative).
// EConvertError "'x' is not a valid integer value".
int StrToInt(const QString &S);
int StrToIntDef(const QString &S, int Default);
bool TryStrToInt(const QString &S, int &Value);
std::int64_t StrToInt64(const QString &S);
std::int64_t StrToInt64Def(const QString &S, std::int64_t Default);
bool TryStrToInt64(const QString &S, std::int64_t &Value);

// Letters (case does not matter): c (ShortDateFormat and, when the time is not midnight,
// LongTimeFormat), d dd (day), ddd dddd (day names), ddddd (ShortDateFormat), dddddd
// (LongDateFormat), m mm mmm mmmm (month; minutes right after h/hh), yy yyyy, h hh, n nn, s ss,
// z zzz, t (ShortTimeFormat), tt (LongTimeFormat), am/pm a/p ampm (12-hour clock for h),
// "/" DateSeparator, ":" TimeSeparator, '...' and "..." literals; anything else as it is.
QString FormatDateTime(const QString &Format, TDateTime Value, const TFormatSettings &Settings);
QString DateToStr(TDateTime Value, const TFormatSettings &Settings);
QString TimeToStr(TDateTime Value, const TFormatSettings &Settings);
QString DateTimeToStr(TDateTime Value, const TFormatSettings &Settings);

// Day, month and year as numbers separated by Settings.DateSeparator, in the order of
// ShortDateFormat; without the year it is this year's (from the program's clock). A year of one
// or two digits is put within TwoDigitYearCenturyWindow years before now and the rest after.
// Blanks around are ignored. EConvertError "'x' is not a valid date".
TDateTime StrToDate(const QString &S, const TFormatSettings &Settings);
bool TryStrToDate(const QString &S, TDateTime &Value, const TFormatSettings &Settings);
// h:n[:s[.z]] with Settings.TimeSeparator (and DecimalSeparator before milliseconds), or an hour
// alone with AM/PM; AM/PM (the settings' strings, "AM"/"PM" or "A"/"P") may follow.
// EConvertError "'x' is not a valid time".
TDateTime StrToTime(const QString &S, const TFormatSettings &Settings);
bool TryStrToTime(const QString &S, TDateTime &Value, const TFormatSettings &Settings);
// A date, then optionally blanks and a time. EConvertError "'x' is not a valid date and time".
TDateTime StrToDateTime(const QString &S, const TFormatSettings &Settings);
bool TryStrToDateTime(const QString &S, TDateTime &Value, const TFormatSettings &Settings);

} // namespace rtl
