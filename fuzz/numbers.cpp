// Feeds bytes as text to the number and date parsers with the invariant and a comma-separator
// setting, and round-trips every finite value read through FloatToStr.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

rtl::TFormatSettings commaSettings()
{
    rtl::TFormatSettings s;
    s.DecimalSeparator = ',';
    s.ThousandSeparator = '.';
    s.DateSeparator = '-';
    s.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    return s;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void exercise(const QString &text, const rtl::TFormatSettings &s)
{
    double value = 0;
    if (rtl::TryStrToFloat(text, value, s)) {
        check(std::isfinite(value));
        // 15 digits do not always give the same double back, but they must read back and
        // print the same again (beyond 1E308 they may round past the largest double).
        const QString printed = rtl::FloatToStr(value, s);
        double again = 0;
        if (std::fabs(value) < 1e308) {
            check(rtl::TryStrToFloat(printed, again, s));
            check(rtl::FloatToStr(again, s) == printed);
        }
        const QString exact = rtl::FloatToStrF(value, rtl::TFloatFormat::ffExponent, 18, 0, s);
        check(rtl::TryStrToFloat(exact, again, s));
        rtl::FloatToStrF(value, rtl::TFloatFormat::ffFixed, 15, 2, s);
        rtl::FloatToStrF(value, rtl::TFloatFormat::ffNumber, 18, 18, s);
        rtl::FormatFloat(QStringLiteral("#,##0.00;(0.0);'zero'"), value, s);
        rtl::FormatFloat(QStringLiteral("0.000E+00"), value, s);
    }
    rtl::StrToIntDef(text, 0);
    rtl::StrToInt64Def(text, 0);
    rtl::TDateTime date = 0;
    if (rtl::TryStrToDate(text, date, s)) {
        check(rtl::StrToDate(rtl::DateToStr(date, s), s) == date);
    }
    rtl::TryStrToTime(text, date, s);
    if (rtl::TryStrToDateTime(text, date, s))
        rtl::DateTimeToStr(date, s);
    // The text as a picture and a date format must never crash either.
    rtl::FormatFloat(text, 1234.5678, s);
    rtl::FormatDateTime(text, 45356.5, s);
    try {
        rtl::Format(text, {1, 2.5, "x"}, s);
    } catch (const rtl::EConvertError &) { }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const rtl::TFormatSettings comma = commaSettings();
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    exercise(text, rtl::InvariantFormatSettings());
    exercise(text, comma);
    return 0;
}
