// Date and time text: FormatDateTime and the date and time parsers.
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <optional>

namespace rtl {

namespace {

// A moment taken apart once, so that the nested formats all work from the same values.
struct Parts
{
    int year, month, day, hour, minute, second, msec, dayOfWeek;
    // True when all four time fields are 0; format "c" then writes the date alone.
    bool midnight;
};

// The fields start at zero and are filled by the Decode calls; midnight must come after
// DecodeTime, whose results it tests.
Parts decode(TDateTime value)
{
    Parts p {};
    DecodeDate(value, p.year, p.month, p.day);
    DecodeTime(value, p.hour, p.minute, p.second, p.msec);
    p.dayOfWeek = DayOfWeek(value);
    p.midnight = p.hour == 0 && p.minute == 0 && p.second == 0 && p.msec == 0;
    return p;
}

// Nested formats (c, ddddd, t ...) may name one another; this deep is enough for any real one.
constexpr int maxNesting = 3;

bool startsWithAt(const QString &text, qsizetype at, QLatin1StringView word)
{
    return QStringView(text).mid(at).startsWith(word, Qt::CaseInsensitive);
}

// Length of the quoted piece that starts at i, both quotes included, or 0 when no quote stands
// there. In "h 'h' mm" with i at 2 the closing quote is at 4, which gives 3. A quote that is not
// closed runs to the end of the format.
qsizetype quotedLength(const QString &format, qsizetype i)
{
    const QChar quote = format[i];
    if (quote != u'\'' && quote != u'"')
        return 0;
    const qsizetype end = format.indexOf(quote, i + 1);
    return (end < 0 ? format.size() : end + 1) - i;
}

// Length of an AM/PM marker at i ("am/pm", "a/p", "ampm"), or 0.
qsizetype amPmLength(const QString &format, qsizetype i)
{
    if (startsWithAt(format, i, QLatin1StringView("am/pm")))
        return 5;
    if (startsWithAt(format, i, QLatin1StringView("ampm")))
        return 4;
    if (startsWithAt(format, i, QLatin1StringView("a/p")))
        return 3;
    return 0;
}

// The whole format is searched beforehand because the marker usually follows the hour it changes,
// as in "h:nn am/pm". Quoted text does not count.
bool hasAmPm(const QString &format)
{
    for (qsizetype i = 0; i < format.size(); ++i) {
        // One less than the length, as the loop itself adds the last step.
        if (const qsizetype quoted = quotedLength(format, i))
            i += quoted - 1;
        else if (amPmLength(format, i))
            return true;
    }
    return false;
}

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

// Walks the format once, taking at each place a quoted piece, an AM/PM marker or a run of one
// letter, in that order. Nested formats append to the same out but settle the 12-hour clock and
// the minute rule for themselves: a marker in LongTimeFormat does not change an hour written in
// the outer format.
void appendFormat(
    QString &out, const QString &format, const Parts &p, const TFormatSettings &s, int nesting)
{
    // Levels 0 to 3 are written and deeper ones add nothing, so a ShortDateFormat that contains
    // "c" or "ddddd" ends instead of recursing without limit.
    if (nesting > maxNesting)
        return;
    const bool twelveHour = hasAmPm(format);
    bool afterHour = false; // "m" right after an hour is the minute
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (const qsizetype quoted = quotedLength(format, i)) {
            // A closed piece loses two quotes, an open one only the first: 'h' has length 3 and
            // gives one character, while 'abc without its end has length 4 and gives three.
            out += format.mid(i + 1, quoted - (format[i + quoted - 1] == c ? 2 : 1));
            i += quoted;
            continue;
        }
        // Must come before the letter runs, or the "m" of "am/pm" would be written as a month.
        if (const qsizetype marker = amPmLength(format, i)) {
            const bool pm = p.hour >= 12;
            if (marker == 4) {
                out += pm ? s.TimePMString : s.TimeAMString;
            } else { // the marker's own text and case: "am/pm" -> "pm", "A/P" -> "A"
                // Integer division leaves out the slash: length 5 gives 2, so "pm" starts at i +
                // 3; length 3 gives 1, so "P" starts at i + 2.
                const qsizetype half = marker / 2;
                out += pm ? format.mid(i + half + 1, half) : format.mid(i, half);
            }
            i += marker;
            continue;
        }
        // Case makes no difference to a field, so "YYYY" and "yyyy" are one run of four.
        // Characters other than letters are taken singly.
        const QChar letter = c.toUpper();
        qsizetype count = 1;
        while (
            i + count < format.size() && format[i + count].toUpper() == letter && letter.isLetter())
            ++count;
        bool wasHour = false;
        switch (letter.unicode()) {
        case u'C':
            appendFormat(out, s.ShortDateFormat, p, s, nesting + 1);
            if (!p.midnight) {
                out += u' ';
                appendFormat(out, s.LongTimeFormat, p, s, nesting + 1);
            }
            // Each "c" is a field of its own, so only one is consumed however long the run is.
            count = 1;
            break;
        case u'D':
            if (count == 1)
                out += QString::number(p.day);
            else if (count == 2)
                out += twoDigits(p.day);
            else if (count == 3)
                out += s.ShortDayNames[p.dayOfWeek - 1];
            else if (count == 4)
                out += s.LongDayNames[p.dayOfWeek - 1];
            else if (count == 5)
                appendFormat(out, s.ShortDateFormat, p, s, nesting + 1);
            else
                appendFormat(out, s.LongDateFormat, p, s, nesting + 1);
            break;
        case u'M':
            // Only one or two letters can be the minute; "mmm" and longer stay a month name even
            // after an hour.
            if (afterHour && count <= 2)
                out += count == 1 ? QString::number(p.minute) : twoDigits(p.minute);
            else if (count == 1)
                out += QString::number(p.month);
            else if (count == 2)
                out += twoDigits(p.month);
            else if (count == 3)
                out += s.ShortMonthNames[p.month - 1];
            else
                out += s.LongMonthNames[p.month - 1];
            break;
        case u'Y':
            // For 2005, "yy" gives "05", and three or more letters give "2005".
            out += count <= 2 ? twoDigits(p.year % 100)
                              : QString::number(p.year).rightJustified(4, u'0');
            break;
        case u'H': {
            // On the 12-hour clock 0 and 12 are both written as 12, and 13 becomes 1.
            const int hour = twelveHour ? (p.hour % 12 == 0 ? 12 : p.hour % 12) : p.hour;
            out += count == 1 ? QString::number(hour) : twoDigits(hour);
            wasHour = true;
            break;
        }
        case u'N':
            out += count == 1 ? QString::number(p.minute) : twoDigits(p.minute);
            break;
        case u'S':
            out += count == 1 ? QString::number(p.second) : twoDigits(p.second);
            break;
        case u'Z':
            out += count == 1 ? QString::number(p.msec)
                              : QString::number(p.msec).rightJustified(3, u'0');
            break;
        case u'T':
            appendFormat(out, count == 1 ? s.ShortTimeFormat : s.LongTimeFormat, p, s, nesting + 1);
            break;
        default:
            // Separators and literals keep "m after h" alive: "hh:mm", "h 'h' mm".
            if (c == u'/')
                out += s.DateSeparator;
            else if (c == u':')
                out += s.TimeSeparator;
            else
                out += format.mid(i, count);
            i += count;
            continue;
        }
        // Any field other than an hour ends the minute rule: in "h:s m" the "m" is the month
        // again. Quoted text, markers and separators go past this line and leave the rule as it
        // was.
        afterHour = wasHour;
        i += count;
    }
}

// Reads text from left to right for the parsers.
class Scanner
{
public:
    // Only a reference is kept, so the text must outlive the scanner.
    explicit Scanner(const QString &text)
        : text(text)
    { }

    void skipBlanks()
    {
        while (pos < text.size() && text[pos].isSpace())
            ++pos;
    }
    bool atEnd() const { return pos >= text.size(); }
    // Blanks before the character are passed over, and stay passed over when the character does
    // not match.
    bool take(QChar c)
    {
        skipBlanks();
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    bool takeWord(const QString &word)
    {
        skipBlanks();
        // An empty word would match everywhere, so a setting left empty has to be refused here.
        // The word is compared as a prefix, without looking at what follows it.
        if (word.isEmpty() || !QStringView(text).mid(pos).startsWith(word, Qt::CaseInsensitive))
            return false;
        pos += word.size();
        return true;
    }
    // Decimal digits: the value and how many digits it had.
    std::optional<std::pair<int, int>> number()
    {
        skipBlanks();
        int value = 0;
        int digits = 0;
        while (pos < text.size() && text[pos].unicode() >= u'0' && text[pos].unicode() <= u'9') {
            // Nine digits fit an int and a tenth might not, so the value is pinned there while the
            // digits are still counted and consumed.
            if (digits < 9)
                value = value * 10 + (text[pos].unicode() - u'0');
            else
                value = 1000000000; // too large for any field
            ++digits;
            ++pos;
        }
        if (digits == 0)
            return std::nullopt;
        // The digit count keeps what the value loses: "0024" gives 24 with 4 digits, "24" gives 24
        // with 2. The year and the milliseconds depend on it.
        return std::make_pair(value, digits);
    }
    qsizetype position() const { return pos; }
    void setPosition(qsizetype p) { pos = p; }

private:
    const QString &text;
    qsizetype pos = 0;
};

enum class DateOrder { DMY, MDY, YMD };

// Notes D, M and Y in the order they first appear outside quotes; the first one alone decides.
// "dd/mm/yyyy" gives DMY, and so does a format with none of these letters.
DateOrder dateOrder(const QString &shortDateFormat)
{
    QString letters;
    for (qsizetype i = 0; i < shortDateFormat.size(); ++i) {
        if (const qsizetype quoted = quotedLength(shortDateFormat, i)) {
            i += quoted - 1;
            continue;
        }
        const QChar c = shortDateFormat[i].toUpper();
        if ((c == u'D' || c == u'M' || c == u'Y') && !letters.contains(c))
            letters += c;
    }
    if (letters.startsWith(u'Y'))
        return DateOrder::YMD;
    if (letters.startsWith(u'M'))
        return DateOrder::MDY;
    return DateOrder::DMY;
}

int currentYear()
{
    int year = 0, month = 0, day = 0;
    // Taken through the program's clock, so a clock stopped by a test also fixes the default year
    // and the century of short years.
    DecodeDate(Now(), year, month, day);
    return year;
}

// A year of one or two digits goes into the hundred years from `window` years before now.
int expandYear(int year, const TFormatSettings &s)
{
    // With the year 2024 and a window of 50, first is 1974: 80 becomes 1980, while 30 becomes
    // 1930, falls before first and moves to 2030.
    const int first = currentYear() - s.TwoDigitYearCenturyWindow;
    int full = first - first % 100 + year;
    if (full < first)
        full += 100;
    return full;
}

// Reads two or three numbers with the date separator between them and leaves the scanner behind
// the last one, so that a time can follow. What comes after is for the caller to judge.
std::optional<TDateTime> scanDate(Scanner &in, const TFormatSettings &s)
{
    std::optional<std::pair<int, int>> fields[3];
    int count = 0;
    for (; count < 3; ++count) {
        // A missing separator ends the date without an error, with count telling how many numbers
        // were read; a separator without a number behind it, as in "5/", makes it no date.
        if (count > 0 && !in.take(s.DateSeparator))
            break;
        fields[count] = in.number();
        if (!fields[count])
            return std::nullopt;
    }
    if (count < 2)
        return std::nullopt;
    const DateOrder order = dateOrder(s.ShortDateFormat);
    int year = currentYear(), month = 0, day = 0;
    // Four keeps the current year from being expanded when only day and month were given.
    int yearDigits = 4;
    if (count == 2) {
        // Without a year, YMD leaves month before day, just as MDY does.
        const bool monthFirst = order != DateOrder::DMY;
        month = fields[monthFirst ? 0 : 1]->first;
        day = fields[monthFirst ? 1 : 0]->first;
    } else {
        // Positions of the three fields: "3/4/25" is 3 April under DMY and 4 March under MDY, with
        // the year at index 2 for both.
        const int y = order == DateOrder::YMD ? 0 : 2;
        const int m = order == DateOrder::DMY ? 1 : (order == DateOrder::MDY ? 0 : 1);
        const int d = order == DateOrder::DMY ? 0 : (order == DateOrder::MDY ? 1 : 2);
        year = fields[y]->first;
        yearDigits = fields[y]->second;
        month = fields[m]->first;
        day = fields[d]->first;
    }
    // The digits as typed decide, not the value: "24" is placed in a century, "0024" remains the
    // year 24.
    if (yearDigits <= 2)
        year = expandYear(year, s);
    TDateTime value = 0;
    if (!TryEncodeDate(year, month, day, value))
        return std::nullopt;
    return value;
}

// +1 for PM, -1 for AM, 0 for neither.
int scanAmPm(Scanner &in, const TFormatSettings &s)
{
    // Longer words go first. If "P" were tried before "PM", the "M" would remain unread and the
    // caller would refuse the text.
    for (const QString &pm : {s.TimePMString, QStringLiteral("PM"), QStringLiteral("P")})
        if (in.takeWord(pm))
            return 1;
    for (const QString &am : {s.TimeAMString, QStringLiteral("AM"), QStringLiteral("A")})
        if (in.takeWord(am))
            return -1;
    return 0;
}

// Reads an hour, then optional minutes, seconds and milliseconds, each possible only after the one
// before it, and last an AM/PM word. A separator without a number behind it makes the whole no
// time.
std::optional<TDateTime> scanTime(Scanner &in, const TFormatSettings &s)
{
    const auto hour = in.number();
    if (!hour)
        return std::nullopt;
    int h = hour->first, m = 0, sec = 0, ms = 0;
    bool hasMinutes = false;
    if (in.take(s.TimeSeparator)) {
        const auto minute = in.number();
        if (!minute)
            return std::nullopt;
        m = minute->first;
        hasMinutes = true;
        if (in.take(s.TimeSeparator)) {
            const auto second = in.number();
            if (!second)
                return std::nullopt;
            sec = second->first;
            if (in.take(s.DecimalSeparator)) {
                const auto milli = in.number();
                if (!milli || milli->second > 3)
                    return std::nullopt;
                // The digits are a decimal fraction of a second: ".5" is 500 ms, ".05" is 50 and
                // ".050" is 50 too. More than three digits are refused above.
                ms = milli->first * (milli->second == 1 ? 100 : milli->second == 2 ? 10 : 1);
            }
        }
    }
    const int amPm = scanAmPm(in, s);
    // A lone number is too vague to be a time, but "7 pm" is accepted.
    if (!hasMinutes && amPm == 0)
        return std::nullopt;
    if (amPm != 0) {
        if (h < 1 || h > 12)
            return std::nullopt;
        // The remainder turns 12 into 0 before the half day is added: 12 am gives 0, 12 pm gives
        // 12 and 7 pm gives 19.
        h = h % 12 + (amPm > 0 ? 12 : 0);
    }
    TDateTime value = 0;
    if (!TryEncodeTime(h, m, sec, ms, value))
        return std::nullopt;
    return value;
}

} // namespace

QString FormatDateTime(const QString &Format, TDateTime Value, const TFormatSettings &Settings)
{
    QString out;
    // An empty format counts as "c", the short date with the time unless that is midnight.
    appendFormat(out, Format.isEmpty() ? QStringLiteral("c") : Format, decode(Value), Settings, 0);
    return out;
}

QString DateToStr(TDateTime Value, const TFormatSettings &Settings)
{
    return FormatDateTime(Settings.ShortDateFormat, Value, Settings);
}

QString TimeToStr(TDateTime Value, const TFormatSettings &Settings)
{
    return FormatDateTime(Settings.LongTimeFormat, Value, Settings);
}

QString DateTimeToStr(TDateTime Value, const TFormatSettings &Settings)
{
    return FormatDateTime(QStringLiteral("c"), Value, Settings);
}

// Blanks may surround the date, but any other text left over makes it fail. Value is written only
// on success, so the caller's earlier value survives a failure.
bool TryStrToDate(const QString &S, TDateTime &Value, const TFormatSettings &Settings)
{
    Scanner in(S);
    const auto date = scanDate(in, Settings);
    in.skipBlanks();
    if (!date || !in.atEnd())
        return false;
    Value = *date;
    return true;
}

TDateTime StrToDate(const QString &S, const TFormatSettings &Settings)
{
    TDateTime value = 0;
    if (!TryStrToDate(S, value, Settings))
        throw EConvertError(_("'%1' is not a valid date").arg(S));
    return value;
}

bool TryStrToTime(const QString &S, TDateTime &Value, const TFormatSettings &Settings)
{
    Scanner in(S);
    const auto time = scanTime(in, Settings);
    in.skipBlanks();
    if (!time || !in.atEnd())
        return false;
    Value = *time;
    return true;
}

TDateTime StrToTime(const QString &S, const TFormatSettings &Settings)
{
    TDateTime value = 0;
    if (!TryStrToTime(S, value, Settings))
        throw EConvertError(_("'%1' is not a valid time").arg(S));
    return value;
}

// The date is required and the time optional; without one the result is midnight. A date of two
// numbers also works here: in "3/4 10:30" no date separator follows the 4, so scanTime goes on
// from the 10.
bool TryStrToDateTime(const QString &S, TDateTime &Value, const TFormatSettings &Settings)
{
    Scanner in(S);
    const auto date = scanDate(in, Settings);
    if (!date)
        return false;
    in.skipBlanks();
    TDateTime time = 0;
    if (!in.atEnd()) {
        const auto scanned = scanTime(in, Settings);
        in.skipBlanks();
        if (!scanned || !in.atEnd())
            return false;
        // Still a plain fraction of a day; its sign is settled together with the date. 06:00 is
        // 0.25, which on day 2 gives 2.25 and on day -2 gives -2.25.
        time = *scanned;
    }
    // Before the epoch the time still counts forward from midnight.
    Value = *date >= 0 ? *date + time : *date - time;
    return true;
}

TDateTime StrToDateTime(const QString &S, const TFormatSettings &Settings)
{
    TDateTime value = 0;
    if (!TryStrToDateTime(S, value, Settings))
        throw EConvertError(_("'%1' is not a valid date and time").arg(S));
    return value;
}

} // namespace rtl
