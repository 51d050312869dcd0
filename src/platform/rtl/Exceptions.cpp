/*
 * Builds the library's errors and their texts: file failures get a translated sentence, division
 * by zero gets a typed exception, and a caught exception can be turned into a line of text.
 * Messages are stored as UTF-8 in the standard base class, and message() reads them back the same
 * way.
 */
#include "platform/rtl/Exceptions.h"

#include "platform/gettext/gnugettext.h"

#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <memory>
#include <typeinfo>

namespace rtl {

Exception::Exception(const QString &message)
    : std::runtime_error(message.toStdString())
{ }

QString FileErrorText(TFileAction Action, const QString &Path, const QString &Reason)
{
    // Whole sentences, one per action, so that each language words them its own way.
    QString text;
    switch (Action) {
    case TFileAction::Open:
        text = _("Cannot open file \"%1\": %2");
        break;
    case TFileAction::Read:
        text = _("Cannot read file \"%1\": %2");
        break;
    case TFileAction::Create:
        text = _("Cannot create file \"%1\": %2");
        break;
    case TFileAction::Write:
        text = _("Cannot write file \"%1\": %2");
        break;
    case TFileAction::Save:
        text = _("Cannot save file \"%1\": %2");
        break;
    case TFileAction::Close:
        text = _("Cannot close file \"%1\": %2");
        break;
    }
    // Both placeholders are filled in one call, so a "%2" inside the path is not taken for the
    // reason's place.
    return text.arg(Path, Reason);
}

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
        // NaN divided by zero counts as invalid, not as a division by zero; -0.0 equals 0.0 and is
        // caught as well.
        if (numerator == 0.0 || std::isnan(numerator))
            throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
        throw EZeroDivide(QStringLiteral("Floating point division by zero"));
    }
    return numerator / denominator;
}

QString CaughtExceptionText()
{
    const std::exception_ptr caught = std::current_exception();
    if (!caught)
        return QStringLiteral("no exception");
    try {
        // Rethrowing inside a local try recovers the object's type; the exception is caught again
        // here and does not leave the function.
        std::rethrow_exception(caught);
    } catch (const std::exception &e) {
        const char *mangled = typeid(e).name();
        // The demangled name is allocated with malloc, hence std::free; a null result falls back
        // to the raw name.
        const std::unique_ptr<char, decltype(&std::free)> type(
            abi::__cxa_demangle(mangled, nullptr, nullptr, nullptr), &std::free);
        return QStringLiteral("%1: %2").arg(
            QString::fromUtf8(type ? type.get() : mangled), QString::fromUtf8(e.what()));
    } catch (...) {
        return QStringLiteral("an exception of unknown type");
    }
}

} // namespace rtl
