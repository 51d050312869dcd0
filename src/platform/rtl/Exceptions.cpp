#include "platform/rtl/Exceptions.h"

#include <cmath>

namespace rtl {

Exception::Exception(const QString &message)
    : std::runtime_error(message.toStdString())
{ }

EInOutError::EInOutError(
    const QString &message, const QString &FileName, const QString &Reason, bool DiskFull)
    : Exception(message)
    , file(FileName)
    , why(Reason)
    , full(DiskFull)
{ }

double Divide(double numerator, double denominator)
{
    if (denominator == 0.0) {
        if (numerator == 0.0 || std::isnan(numerator))
            throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
        throw EZeroDivide(QStringLiteral("Floating point division by zero"));
    }
    return numerator / denominator;
}

} // namespace rtl
