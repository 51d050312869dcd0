#include "record/CptStepWriters.h"

#include <QtDebug>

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
