#include "formats/GEF_Import.h"

#include "platform/rtl/SysUtils.h"

double GetZeroValueFromStr(const QString &AStr)
{
    const qsizetype open = AStr.indexOf(u'[');
    if (open < 0)
        return 0;
    const qsizetype close = AStr.indexOf(u']', open + 1);
    if (close < 0)
        return 0;
    // Files written before the zero readings were written with "." may carry a comma.
    QString number = AStr.mid(open + 1, close - open - 1);
    number.replace(u',', u'.');
    return rtl::StrToFloatDef(number, 0, rtl::InvariantFormatSettings());
}
