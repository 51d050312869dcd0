// Format: printf-like text with the run-time library's specifiers and float text.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace rtl {

namespace {

// The float specifiers' default precision: significant digits for e and g, decimals otherwise.
constexpr int defaultSignificant = 15;
constexpr int defaultDecimals = 2;

// Walks the format once from left to right. pos and next carry over from one specifier to the
// next, and run() does not reset next, so an object serves a single run().
class Formatter
{
public:
    Formatter(const QString &format, std::initializer_list<FormatArg> args,
        const TFormatSettings &settings)
        : format(format)
        , args(args)
        , settings(settings)
    { }

    QString run()
    {
        QString out;
        for (pos = 0; pos < format.size();) {
            const qsizetype percent = format.indexOf(u'%', pos);
            if (percent < 0) {
                out += format.mid(pos);
                break;
            }
            // Literal text before the percent sign is copied as it is. pos then moves past the
            // sign, because specifier() expects to start just after it.
            out += format.mid(pos, percent - pos);
            pos = percent + 1;
            out += specifier();
        }
        return out;
    }

private:
    [[noreturn]] void fail() const
    {
        throw EConvertError(
            QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
    }

    // Past the end this gives a null character, which matches no specifier, so a format that
    // breaks off after "%" or "%5" ends in fail() instead of reading out of bounds.
    QChar peek() const { return pos < format.size() ? format[pos] : QChar(); }

    const FormatArg &nextArgument()
    {
        if (next >= args.size())
            fail();
        return args[next++];
    }

    // A number, "*" (taken from the arguments) or nothing.
    std::optional<int> number()
    {
        // The star's argument is used up before the value it applies to: "%*.*f" takes width,
        // precision and then the number, three arguments in that order.
        if (peek() == u'*') {
            ++pos;
            const FormatArg &arg = nextArgument();
            if (!holds<std::int64_t>(arg))
                fail();
            return static_cast<int>(std::get<std::int64_t>(arg.get()));
        }
        if (!peek().isDigit())
            return std::nullopt;
        int value = 0;
        while (peek().unicode() >= u'0' && peek().unicode() <= u'9') {
            // The cap keeps a long run of digits from overflowing int: the largest intermediate
            // value is 100000 * 10 + 9. The remaining digits are still consumed.
            value = std::min(value * 10 + (peek().unicode() - u'0'), 100000);
            ++pos;
        }
        return value;
    }

    template<typename T> static bool holds(const FormatArg &arg)
    {
        return std::holds_alternative<T>(arg.get());
    }
    static bool isInteger(const FormatArg &arg)
    {
        return holds<std::int64_t>(arg) || holds<std::uint64_t>(arg);
    }

    QString specifier()
    {
        if (peek() == u'%') {
            ++pos;
            return QStringLiteral("%");
        }
        // Whether this number is an argument index or a width shows only at the next character.
        // "%1:8.2f" reads 1 as the index, then 8 as the width; "%8d" has no colon, so 8 is the
        // width.
        const std::optional<int> first = number();
        std::optional<int> width;
        if (peek() == u':') { // "%1:s": the argument index, then the rest from there
            ++pos;
            if (!first)
                fail();
            // Later specifiers go on from here: after "%1:s" a plain "%s" takes argument 2. A
            // negative index from "*" turns into a huge unsigned value, which nextArgument()
            // rejects.
            next = static_cast<std::size_t>(*first);
        } else {
            width = first;
        }
        bool left = false;
        if (peek() == u'-') {
            left = true;
            ++pos;
        }
        if (!width)
            width = number();
        std::optional<int> precision;
        if (peek() == u'.') {
            ++pos;
            precision = number();
            if (!precision)
                fail();
        }
        // Upper and lower case letters mean the same. At the end of the format pos steps past the
        // size, but convert() then throws, so run() doesn't continue from there.
        const QChar type = peek().toLower();
        ++pos;
        const QString text = convert(type, precision);
        // The width only pads with spaces; text that is already longer is kept whole.
        const int w = width.value_or(0);
        return left ? text.leftJustified(w) : text.rightJustified(w);
    }

    QString convert(QChar type, std::optional<int> precision)
    {
        const FormatArg &arg = nextArgument();
        switch (type.unicode()) {
        case u'd':
        case u'u':
        case u'x': {
            if (!isInteger(arg))
                fail();
            QString digits;
            bool negative = false;
            if (holds<std::uint64_t>(arg)) {
                digits =
                    QString::number(std::get<std::uint64_t>(arg.get()), type == u'x' ? 16 : 10);
            } else if (type == u'd') {
                const std::int64_t v = std::get<std::int64_t>(arg.get());
                negative = v < 0;
                // Negating in unsigned arithmetic also works for the lowest 64-bit value, whose
                // magnitude doesn't fit a signed one.
                digits = QString::number(negative ? 0 - static_cast<quint64>(v) : quint64(v));
            } else {
                // Negative values show as their 32-bit (or, past that, 64-bit) pattern.
                const std::int64_t v = std::get<std::int64_t>(arg.get());
                // With x, -1 gives FFFFFFFF, while -2147483649 is below the 32-bit range and gives
                // FFFFFFFF7FFFFFFF.
                const quint64 bits =
                    v < 0 && v >= INT32_MIN ? static_cast<quint32>(v) : static_cast<quint64>(v);
                digits = QString::number(bits, type == u'x' ? 16 : 10);
            }
            digits = digits.toUpper();
            // For integers the precision is a minimum count of digits. The sign is added after the
            // zeros, so -5 with "%.3d" becomes "-005".
            digits = digits.rightJustified(precision.value_or(0), u'0');
            return negative ? u'-' + digits : digits;
        }
        case u'e':
        case u'f':
        case u'g':
        case u'n':
        case u'm': {
            // Integers are not converted: a float specifier accepts only an argument that holds a
            // double.
            if (!holds<double>(arg))
                fail();
            const double v = std::get<double>(arg.get());
            switch (type.unicode()) {
            case u'e':
                return FloatToStrF(v, TFloatFormat::ffExponent,
                    precision.value_or(defaultSignificant), 3, settings);
            case u'g':
                return FloatToStrF(v, TFloatFormat::ffGeneral,
                    precision.value_or(defaultSignificant), 3, settings);
            case u'f':
                return FloatToStrF(v, TFloatFormat::ffFixed, defaultSignificant,
                    precision.value_or(defaultDecimals), settings);
            case u'n':
                return FloatToStrF(v, TFloatFormat::ffNumber, defaultSignificant,
                    precision.value_or(defaultDecimals), settings);
            default:
                return FloatToStrF(v, TFloatFormat::ffCurrency, defaultSignificant,
                    precision.value_or(defaultDecimals), settings);
            }
        }
        case u's': {
            if (!holds<QString>(arg))
                fail();
            const QString &text = std::get<QString>(arg.get());
            // For strings the precision is a maximum length: "%.3s" turns "abcdef" into "abc".
            return precision ? text.left(*precision) : text;
        }
        default:
            fail();
        }
    }

    // Only references are kept for the format and the settings, so both must outlive the object.
    // Format() meets this by using a temporary within one expression.
    const QString &format;
    std::vector<FormatArg> args;
    const TFormatSettings &settings;
    qsizetype pos = 0;
    std::size_t next = 0;
};

} // namespace

QString Format(
    const QString &Format, std::initializer_list<FormatArg> Args, const TFormatSettings &Settings)
{
    return Formatter(Format, Args, Settings).run();
}

} // namespace rtl
