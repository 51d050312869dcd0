// The exception types of the run-time library: what the original raised, we raise.
#pragma once

#include <QString>

#include <cstdint>
#include <stdexcept>

namespace rtl {

// Base of every error the platform layer raises; carries the user-visible message.
class Exception : public std::runtime_error
{
public:
    explicit Exception(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// A text that is not a number, a date that does not exist.
class EConvertError : public Exception
{
    using Exception::Exception;
};

// Floating-point division by zero.
class EZeroDivide : public Exception
{
    using Exception::Exception;
};

// An invalid floating-point operation (0/0, square root of a negative number, ...).
class EInvalidOp : public Exception
{
    using Exception::Exception;
};

// A file could not be opened, read, written or closed.
class EInOutError : public Exception
{
public:
    using Exception::Exception;
    // The failure of an operation on FileName, with the system's Reason; DiskFull when the disk
    // had no room left.
    EInOutError(const QString &message, const QString &FileName, const QString &Reason,
        bool DiskFull = false);

    // Empty when the failure names no file.
    const QString &fileName() const { return file; }
    const QString &reason() const { return why; }
    bool diskFull() const { return full; }

private:
    QString file;
    QString why;
    bool full = false;
};

// What a failed file operation raises as its message: the action on which file, and the system's
// reason, in the crew's language.
enum class TFileAction : std::uint8_t { Open, Read, Create, Write, Save, Close };
QString FileErrorText(TFileAction Action, const QString &Path, const QString &Reason);

// An index outside a list.
class EListError : public Exception
{
    using Exception::Exception;
};

// Division as the original's floating-point unit did it: x / 0 raises EZeroDivide,
// 0 / 0 raises EInvalidOp.
double Divide(double numerator, double denominator);

// The type and message of the exception being handled, for a log line; called in a catch block.
QString CaughtExceptionText();

} // namespace rtl
