// The user's number format for the life of one object, so that a test can show that files are
// read and written alike whatever the user's format, and put the format back on every path out.
#pragma once

#include "platform/rtl/SysUtils.h"

#include <QChar>

class ScopedUserFormat
{
public:
    // "." decimals, as files carry them.
    ScopedUserFormat()
        : ScopedUserFormat(rtl::InvariantFormatSettings())
    { }
    // The user's format with Decimal as decimal separator and the other of "." and "," as the
    // thousands separator.
    explicit ScopedUserFormat(QChar Decimal)
        : ScopedUserFormat(withDecimal(Decimal))
    { }
    explicit ScopedUserFormat(const rtl::TFormatSettings &Format)
        : saved(rtl::UserFormatSettings())
    {
        rtl::SetUserFormatSettings(Format);
    }
    ~ScopedUserFormat() { rtl::SetUserFormatSettings(saved); }
    ScopedUserFormat(const ScopedUserFormat &) = delete;
    ScopedUserFormat &operator=(const ScopedUserFormat &) = delete;

private:
    static rtl::TFormatSettings withDecimal(QChar Decimal)
    {
        rtl::TFormatSettings format = rtl::UserFormatSettings();
        format.DecimalSeparator = Decimal;
        format.ThousandSeparator = Decimal == u',' ? QChar(u'.') : QChar(u',');
        return format;
    }

    rtl::TFormatSettings saved;
};
