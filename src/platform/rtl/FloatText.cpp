// Floats to text and back: FloatToStrF, FloatToStr, FormatFloat, TryStrToFloat.
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace rtl {

namespace {

// The digit count of the first conversion: what an 80-bit extended value holds.
constexpr int conversionDigits = 18;
// FormatFloat rounds to this many significant digits before the picture's own rounding.
constexpr int pictureDigits = 15;

// A finite value as decimal text: 0.<digits> x 10^exponent, without trailing zeros; no digits
// means zero.
struct Decimal
{
    // Set for -0.0 as well, and kept when rounding leaves no digits, so code that writes a sign
    // has to check isZero() too.
    bool negative = false;
    // 123.45 is "12345" with exponent 3, and 0.05 is "5" with exponent -1.
    int exponent = 0;
    std::string digits;

    bool isZero() const { return digits.empty(); }
    // The digit at a position counted from the first significant one, zero beyond the text.
    char at(int index) const
    {
        // Negative positions also read as zero, which supplies the zeros after the point in 0.05
        // and the padding of 1200, held as "12".
        return index >= 0 && index < static_cast<int>(digits.size()) ? digits[index] : '0';
    }
};

// Keeps the form unique: zero has no digits and exponent 0, whatever exponent it had before.
void stripTrailingZeros(Decimal &d)
{
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.exponent = 0;
}

// The value correctly rounded to 18 significant digits.
Decimal toDecimal(double value)
{
    Decimal d;
    d.negative = std::signbit(value);
    if (value == 0)
        return d;
    char buffer[64];
    // The precision counts the digits after the point, so one less than 18 gives 18 significant
    // digits with the leading one.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
        std::chars_format::scientific, conversionDigits - 1);
    const std::string text(buffer, result.ptr); // "d.ddddddddddddddddde+XX"
    const auto e = text.find('e');
    d.digits = text.substr(0, 1) + text.substr(2, e - 2);
    // Scientific form puts the point after the first digit, Decimal before it, so the exponent is
    // one higher: 1.2345e+02 becomes "12345" with exponent 3.
    d.exponent = std::stoi(text.substr(e + 1)) + 1;
    stripTrailingZeros(d);
    return d;
}

// Keeps `count` significant digits, halves away from zero.
void roundAt(Decimal &d, int count)
{
    if (count >= static_cast<int>(d.digits.size()))
        return;
    // A negative count puts the cut at least one place above the leading digit, so the value is
    // below half a unit and becomes zero. A count of 0 still goes on, because the first digit may
    // round up: 0.6 to no decimals becomes 1.
    if (count < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    const bool up = d.digits[count] >= '5';
    d.digits.resize(count);
    if (up) {
        // Nines that take a carry become zeros, which this form does not store: 1996 to three
        // digits goes from "199" to "1" and then to "2", still with exponent 4, which is 2000.
        while (!d.digits.empty() && d.digits.back() == '9')
            d.digits.pop_back();
        if (d.digits.empty()) { // 9.96 -> 10.0: the carry made a new leading digit
            d.digits = "1";
            ++d.exponent;
        } else {
            ++d.digits.back();
        }
    }
    stripTrailingZeros(d);
}

QString nonFinite(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// The integer digits of a rounded value ("" below one).
QString integerDigits(const Decimal &d)
{
    QString out;
    for (int i = 0; i < d.exponent; ++i)
        out += QChar::fromLatin1(d.at(i));
    return out;
}

// `count` decimals of a rounded value.
QString fractionDigits(const Decimal &d, int count)
{
    QString out;
    for (int i = 0; i < count; ++i)
        out += QChar::fromLatin1(d.at(d.exponent + i));
    return out;
}

// A separator follows a digit when a multiple of three digits remains: in 1234567 that is after
// the 1 (six left) and after the 4 (three left).
QString grouped(const QString &digits, QChar separator)
{
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        out += digits[i];
        const qsizetype left = digits.size() - 1 - i;
        if (left > 0 && left % 3 == 0)
            out += separator;
    }
    return out;
}

// Writes the shortest plain or scientific form with at most `precision` digits. Zero returns
// before the sign is looked at, so no "-0" comes out.
QString generalText(Decimal d, int precision, const TFormatSettings &settings)
{
    roundAt(d, precision);
    if (d.isZero())
        return QStringLiteral("0");
    QString out = d.negative ? QStringLiteral("-") : QString();
    // Plain notation holds while the integer part fits the precision and at most three zeros
    // follow the point: 0.0001 has exponent -3 and stays plain, 0.00001 has -4 and becomes 1E-5.
    if (d.exponent > precision || d.exponent < -3) {
        out += QChar::fromLatin1(d.digits[0]);
        if (d.digits.size() > 1)
            out += settings.DecimalSeparator + QString::fromLatin1(d.digits.substr(1));
        return out + u'E' + QString::number(d.exponent - 1);
    }
    const QString whole = integerDigits(d);
    out += whole.isEmpty() ? QStringLiteral("0") : whole;
    // "12345" with exponent 3 has two decimals; "5" with exponent -1 also has two, "05". A
    // negative result means a whole number ending in zeros.
    const int decimals = static_cast<int>(d.digits.size()) - d.exponent;
    if (decimals > 0)
        out += settings.DecimalSeparator + fractionDigits(d, decimals);
    return out;
}

// Shows exactly `precision` digits, padded with zeros, and an exponent of at least `digits`
// digits: 12345 with precision 3 and digits 2 gives 1.23E+04. A longer exponent is not cut.
QString exponentText(Decimal d, int precision, int digits, const TFormatSettings &settings)
{
    roundAt(d, precision);
    QString out = d.negative && !d.isZero() ? QStringLiteral("-") : QString();
    out += QChar::fromLatin1(d.at(0));
    if (precision > 1) {
        out += settings.DecimalSeparator;
        for (int i = 1; i < precision; ++i)
            out += QChar::fromLatin1(d.at(i));
    }
    const int exponent = d.isZero() ? 0 : d.exponent - 1;
    out += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
    return out + QString::number(std::abs(exponent)).rightJustified(digits, u'0');
}

// Places the currency string and the sign around a number that must come without its own sign. The
// default branches serve format 0 and values outside the listed ones.
QString withCurrency(const QString &number, bool negative, const TFormatSettings &s)
{
    const QString &c = s.CurrencyString;
    if (!negative) {
        switch (s.CurrencyFormat) {
        case 1:
            return number + c;
        case 2:
            return c + u' ' + number;
        case 3:
            return number + u' ' + c;
        default:
            return c + number;
        }
    }
    const QString &n = number;
    switch (s.NegCurrFormat) {
    case 1:
        return u'-' + c + n;
    case 2:
        return c + u'-' + n;
    case 3:
        return c + n + u'-';
    case 4:
        return u'(' + n + c + u')';
    case 5:
        return u'-' + n + c;
    case 6:
        return n + u'-' + c;
    case 7:
        return n + c + u'-';
    case 8:
        return u'-' + n + u' ' + c;
    case 9:
        return u'-' + c + u' ' + n;
    case 10:
        return n + u' ' + c + u'-';
    case 11:
        return c + u' ' + n + u'-';
    case 12:
        return c + u' ' + u'-' + n;
    case 13:
        return n + u'-' + u' ' + c;
    case 14:
        return u'(' + c + u' ' + n + u')';
    case 15:
        return u'(' + n + u' ' + c + u')';
    default:
        return u'(' + c + n + u')';
    }
}

QString fixedText(
    Decimal d, TFloatFormat format, int precision, int digits, const TFormatSettings &settings)
{
    // The value is rounded twice: first to the significant digits allowed, then to the decimals
    // asked for. With precision 15, 2.345 first becomes exactly "2345", and two decimals then give
    // 2.35.
    roundAt(d, precision);
    // The integer part has more digits than the precision can vouch for, so the scientific form is
    // used: 12345 with precision 4 becomes 1.235E4.
    if (d.exponent > precision)
        return generalText(d, precision, settings);
    roundAt(d, d.exponent + digits);
    QString number = integerDigits(d);
    if (number.isEmpty())
        number = QStringLiteral("0");
    else if (format != TFloatFormat::ffFixed)
        number = grouped(number, settings.ThousandSeparator);
    if (digits > 0)
        number += settings.DecimalSeparator + fractionDigits(d, digits);
    // Tested after rounding, so -0.004 with two decimals is written 0.00 without a minus.
    const bool negative = d.negative && !d.isZero();
    if (format == TFloatFormat::ffCurrency)
        return withCurrency(number, negative, settings);
    return negative ? u'-' + number : number;
}

// One section of a FormatFloat picture, read once.
struct Picture
{
    // For "#,##0.00" there are four integer places with a minimum of one, and two fraction places
    // with a minimum of two.
    int integerPlaces = 0;  // "0" and "#" before the point
    int minimumInteger = 0; // places from the first "0" before the point on
    int fractionPlaces = 0;
    int minimumFraction = 0; // up to the last "0" after the point
    bool thousands = false;
    bool scientific = false;
    int exponentDigits = 0;
};

// Length of an exponent "E+00"/"e-0" starting at i, or 0 when there is none.
qsizetype exponentLength(const QString &section, qsizetype i)
{
    // At least one "0" must follow the sign; otherwise the letter is plain text. The size test
    // comes first because the next two characters are read.
    if (i + 2 >= section.size() || section[i].toUpper() != u'E' ||
        (section[i + 1] != u'+' && section[i + 1] != u'-') || section[i + 2] != u'0')
        return 0;
    qsizetype end = i + 2;
    while (end < section.size() && section[end] == u'0')
        ++end;
    return end - i;
}

// Length of a quoted literal starting at i (quotes included), or 0.
qsizetype quotedLength(const QString &section, qsizetype i)
{
    const QChar quote = section[i];
    if (quote != u'\'' && quote != u'"')
        return 0;
    // A quote that is not closed makes the rest of the section literal.
    const qsizetype end = section.indexOf(quote, i + 1);
    return (end < 0 ? section.size() : end + 1) - i;
}

// Counts the places before any digit is written, since right alignment and rounding need the
// totals. It must step over quotes and exponents just as formatSection does, or the counts and the
// places filled would differ.
Picture readPicture(const QString &section)
{
    Picture p;
    bool afterPoint = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (const qsizetype quoted = quotedLength(section, i)) {
            i += quoted - 1;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++p.fractionPlaces;
                if (c == u'0')
                    p.minimumFraction = p.fractionPlaces;
            } else {
                ++p.integerPlaces;
                // Once a "0" has been seen, later "#" places count as required too: "0##" needs
                // three digits.
                if (c == u'0' && p.minimumInteger == 0)
                    p.minimumInteger = 1;
                else if (p.minimumInteger > 0)
                    ++p.minimumInteger;
            }
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            p.thousands = true;
        } else if (const qsizetype length = exponentLength(section, i); length && !p.scientific) {
            p.scientific = true;
            // The letter and the sign are not digits, so "E+00" gives 2.
            p.exponentDigits = static_cast<int>(length - 2);
            i += length - 1;
        }
    }
    return p;
}

// Semicolons inside quotes do not split. The list starts with one empty section, so the first
// section exists even for an empty format.
QStringList splitSections(const QString &format)
{
    QStringList sections {QString()};
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (const qsizetype quoted = quotedLength(format, i)) {
            sections.back() += format.mid(i, quoted);
            i += quoted - 1;
        } else if (format[i] == u';') {
            sections.append(QString());
        } else {
            sections.back() += format[i];
        }
    }
    return sections;
}

struct PictureDigits
{
    QString integer;
    QString fraction;
    int exponent = 0;
    bool zero = true;
};

PictureDigits pictureDigitsFor(Decimal d, const Picture &p)
{
    PictureDigits out;
    // Drops the tail of the binary value: 1.005 is held as 1.00499999999999989, becomes 1.005 at
    // 15 digits, and then rounds to 1.01 with two decimals instead of 1.00.
    roundAt(d, pictureDigits);
    if (p.scientific) {
        roundAt(d, std::max(1, p.integerPlaces + p.fractionPlaces));
        // The exponent is what remains once the integer places have taken their digits: 12345 in
        // "0.00E+00" keeps "123" with exponent 5 - 1 = 4, giving 1.23E+04.
        out.exponent = d.isZero() ? 0 : d.exponent - p.integerPlaces;
        for (int i = 0; i < p.integerPlaces; ++i)
            out.integer += QChar::fromLatin1(d.at(i));
        for (int i = 0; i < p.fractionPlaces; ++i)
            out.fraction += QChar::fromLatin1(d.at(p.integerPlaces + i));
        if (d.isZero() && p.minimumInteger == 0)
            out.integer.clear();
    } else {
        roundAt(d, d.exponent + p.fractionPlaces);
        out.integer = integerDigits(d);
        out.fraction = fractionDigits(d, p.fractionPlaces);
    }
    // Taken after rounding, so a small value that shows as zero is treated as zero when
    // FormatFloat picks the section and the sign.
    out.zero = d.isZero();
    if (out.integer.size() < p.minimumInteger)
        out.integer = out.integer.rightJustified(p.minimumInteger, u'0');
    // Only zeros on optional places go: 1.5 in "0.0##" has the decimals "500" and keeps "5".
    while (out.fraction.size() > p.minimumFraction && out.fraction.endsWith(u'0'))
        out.fraction.chop(1);
    return out;
}

// Walks the picture a second time and puts the prepared digits on its places, copying other
// characters as they are. The picture and digits must have been made from this same section.
QString formatSection(const QString &section, const Picture &p, const PictureDigits &digits,
    bool minus, const TFormatSettings &settings)
{
    QString out = minus ? QStringLiteral("-") : QString();
    const qsizetype length = digits.integer.size();
    int integerPlace = 0;
    int fractionPlace = 0;
    bool afterPoint = false;
    bool exponentDone = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (const qsizetype quoted = quotedLength(section, i)) {
            // A closed literal loses both quotes, an unclosed one just the first.
            out += section.mid(i + 1, quoted - (section[i + quoted - 1] == c ? 2 : 1));
            i += quoted - 1;
        } else if ((c == u'0' || c == u'#') && !afterPoint) {
            // The digits are right-aligned on the places; the first place takes any surplus.
            const qsizetype last = length - p.integerPlaces + integerPlace;
            // For 1234567 in "#,##0" the first of four places ends at index 3 and writes "1,234,",
            // and the others take one digit each. For 5 the first three places end below index 0
            // and write nothing.
            const qsizetype first = integerPlace == 0 ? 0 : last;
            for (qsizetype k = std::max<qsizetype>(first, 0); k <= last; ++k) {
                out += digits.integer[k];
                const qsizetype left = length - 1 - k;
                if (p.thousands && !p.scientific && left > 0 && left % 3 == 0)
                    out += settings.ThousandSeparator;
            }
            ++integerPlace;
        } else if (c == u'0' || c == u'#') {
            // Optional zeros may have been cut off, so there can be fewer decimals than places.
            if (fractionPlace < digits.fraction.size())
                out += digits.fraction[fractionPlace];
            ++fractionPlace;
        } else if (c == u'.') {
            // The point disappears with the last decimal: 3 in "0.##" is written "3".
            if (!afterPoint && !digits.fraction.isEmpty())
                out += settings.DecimalSeparator;
            afterPoint = true;
        } else if (c == u',') {
            // only marks thousands
        } else if (const qsizetype e = exponentLength(section, i); e && !exponentDone) {
            out += c;
            // A minus is written for either form; a plus appears only when the picture asks with
            // "E+".
            if (digits.exponent < 0)
                out += u'-';
            else if (section[i + 1] == u'+')
                out += u'+';
            out += QString::number(std::abs(digits.exponent)).rightJustified(e - 2, u'0');
            exponentDone = true;
            i += e - 1;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

QString FloatToStrF(
    double Value, TFloatFormat Format, int Precision, int Digits, const TFormatSettings &Settings)
{
    if (!std::isfinite(Value))
        return nonFinite(Value);
    // Rounding and the general form rely on at least one digit, and toDecimal supplies no more
    // than 18.
    Precision = std::clamp(Precision, 1, conversionDigits);
    const Decimal d = toDecimal(Value);
    switch (Format) {
    case TFloatFormat::ffGeneral:
        return generalText(d, Precision, Settings);
    case TFloatFormat::ffExponent:
        return exponentText(d, Precision, std::clamp(Digits, 0, 4), Settings);
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber:
    case TFloatFormat::ffCurrency:
        return fixedText(d, Format, Precision, std::clamp(Digits, 0, conversionDigits), Settings);
    }
    return generalText(d, Precision, Settings);
}

QString FloatToStr(double Value, const TFormatSettings &Settings)
{
    // Fifteen digits hide binary noise: 0.1 + 0.2 reads 0.3.
    return FloatToStrF(Value, TFloatFormat::ffGeneral, 15, 0, Settings);
}

QString FormatFloat(const QString &Format, double Value, const TFormatSettings &Settings)
{
    if (!std::isfinite(Value))
        return nonFinite(Value);
    const QStringList sections = splitSections(Format);
    const Decimal d = toDecimal(Value);
    // Beyond 18 integer digits a picture cannot show the value.
    if (Format.isEmpty() || d.exponent > conversionDigits)
        return FloatToStr(Value, Settings);
    const bool negative = d.negative && !d.isZero();
    // A negative section of its own replaces the minus sign, so the value is formatted as a
    // magnitude and the section's text has to show the sign. An empty one falls back to the first
    // section with a minus.
    const bool ownNegative = negative && sections.size() > 1 && !sections[1].isEmpty();
    const QString &section = ownNegative ? sections[1] : sections[0];
    Decimal magnitude = d;
    magnitude.negative = false;
    const Picture picture = readPicture(section);
    const PictureDigits digits = pictureDigitsFor(magnitude, picture);
    // Chosen by the rounded digits, not the value: 0.001 in "0.00;-0.00;none" gives "none". That
    // section has its own places, so it is read afresh and given a plain zero.
    if (digits.zero && sections.size() > 2 && !sections[2].isEmpty()) {
        const Picture zeroPicture = readPicture(sections[2]);
        return formatSection(
            sections[2], zeroPicture, pictureDigitsFor(Decimal(), zeroPicture), false, Settings);
    }
    return formatSection(
        section, picture, digits, negative && !ownNegative && !digits.zero, Settings);
}

// Accepts the whole trimmed text or nothing; Value is written only on success. Thousand separators
// are not skipped.
bool TryStrToFloat(const QString &S, double &Value, const TFormatSettings &Settings)
{
    const QString s = S.trimmed();
    // Rebuilt as "-123.45e-6" in ASCII, the only form from_chars reads.
    std::string text;
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        // A leading plus is dropped because from_chars does not take one; in the exponent it does.
        if (s[i] == u'-')
            text += '-';
        ++i;
    }
    const auto isDigit = [&](qsizetype at) {
        return at < s.size() && s[at].unicode() >= u'0' && s[at].unicode() <= u'9';
    };
    int mantissaDigits = 0;
    // Together with integerDigits and the exponent this gives the size of the number without
    // computing it, needed when from_chars finds it out of range.
    int leadingZeros = 0; // zeros before the first significant digit, point ignored
    int integerDigits = 0;
    bool seenPoint = false;
    bool significant = false;
    for (; i < s.size(); ++i) {
        if (isDigit(i)) {
            const char digit = static_cast<char>(s[i].unicode());
            text += digit;
            ++mantissaDigits;
            significant = significant || digit != '0';
            if (!significant)
                ++leadingZeros;
            if (!seenPoint)
                ++integerDigits;
        } else if (s[i] == Settings.DecimalSeparator && !seenPoint) {
            text += '.';
            seenPoint = true;
        } else {
            break;
        }
    }
    // Rejects an empty text, a lone sign and a lone point, while "5." and ".5" pass.
    if (mantissaDigits == 0)
        return false;
    long exponent = 0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        text += 'e';
        ++i;
        bool negativeExponent = false;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
            negativeExponent = s[i] == u'-';
            text += static_cast<char>(s[i].unicode());
            ++i;
        }
        if (!isDigit(i))
            return false;
        for (; isDigit(i); ++i) {
            text += static_cast<char>(s[i].unicode());
            // Capped so that a long row of exponent digits cannot overflow; the cap affects only
            // the size test below, since the text keeps them all.
            exponent = std::min(exponent * 10 + (s[i].unicode() - u'0'), 100000L);
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    // Whatever stopped the loops, such as a second decimal separator or a letter, makes the text
    // invalid.
    if (i != s.size())
        return false;
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports too large and too small alike and leaves value unset. For 1e400 the sum
    // is 400 + 1 - 0 = 401, too large; for 0.001e-400 it is -400 + 1 - 3 = -402, so zero with the
    // text's sign.
    if (result.ec == std::errc::result_out_of_range) {
        // Too small for a double reads as zero; too large is not a value.
        if (exponent + integerDigits - leadingZeros > 0)
            return false;
        value = text.front() == '-' ? -0.0 : 0.0;
    } else if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return false;
    }
    Value = value;
    return true;
}

// Throws EConvertError with the untrimmed text in the message.
double StrToFloat(const QString &S, const TFormatSettings &Settings)
{
    double value = 0;
    if (!TryStrToFloat(S, value, Settings))
        throw EConvertError(_("'%1' is not a valid floating point value").arg(S));
    return value;
}

double StrToFloatDef(const QString &S, double Default, const TFormatSettings &Settings)
{
    double value = 0;
    // The default stands in for malformed text and for numbers too large for a double, but not for
    // tiny ones, which read as zero.
    return TryStrToFloat(S, value, Settings) ? value : Default;
}

} // namespace rtl
