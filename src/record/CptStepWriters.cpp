#include "record/CptStepWriters.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Exceptions.h"
#include "record/CPTclass.h"

#include <QtDebug>

#include <exception>
#include <utility>

namespace {

TStepWriteFailureReport &failureReport()
{
    static TStepWriteFailureReport report;
    return report;
}

} // namespace

TCptStepWriters &CptStepWriters()
{
    static TCptStepWriters writers;
    return writers;
}

void SetStepWriteFailureReport(TStepWriteFailureReport Report)
{
    failureReport() = std::move(Report);
}

void ReportStepWriteFailure(const QString &Message)
{
    if (const TStepWriteFailureReport &report = failureReport())
        report(Message);
    else
        qWarning().noquote() << Message;
}

bool RunStepWriter(TCpt &ACpt, const char *FileKind, const std::function<void()> &Write)
{
    QString error;
    try {
        Write();
        return true;
    } catch (const rtl::Exception &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
    } catch (...) {
        error = _("unknown error");
    }
    // Only the first failure of a sounding interrupts the operator; the rest are counted.
    if (++ACpt.FStepWriteFailures == 1)
        ReportStepWriteFailure(
            _("Writing the %1 failed: %2\nMeasuring goes on; further write errors of this "
              "sounding are not shown.")
                .arg(_(FileKind), error));
    return false;
}
