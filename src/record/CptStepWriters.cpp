#include "record/CptStepWriters.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StepAppend.h"
#include "record/CPTclass.h"
#include "record/RecordLog.h"

#include <QDir>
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
    } catch (const std::exception &e) {
        error = FileFailureText(e);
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

QString FileFailureText(const std::exception &Failure)
{
    if (const auto *io = dynamic_cast<const rtl::EInOutError *>(&Failure);
        io && !io->fileName().isEmpty())
        return QLatin1Char('"') + QDir::toNativeSeparators(io->fileName()) +
            QStringLiteral("\": ") + (io->diskFull() ? _("the disk is full") : io->reason());
    if (const auto *own = dynamic_cast<const rtl::Exception *>(&Failure))
        return own->message();
    return QString::fromLocal8Bit(Failure.what());
}

void WriteTextStepLines(const QString &Path, const QByteArray &Lines, bool Begin)
{
    if (Begin)
        rtl::writeFileAtomically(Path, Lines);
    else
        rtl::AppendStep(Path, Lines);
}

void WriteClosingStepLines(const QString &Path, const QByteArray &Lines, bool Begin)
{
    if (Begin)
        rtl::writeFileAtomically(Path, Lines);
    else
        rtl::AppendStepOnce(Path, Lines);
}

namespace {

// Writes the lines waiting for Path; they stop waiting once they are in.
void writeWaiting(TCpt &ACpt, std::map<QString, TWaitingStepLines>::iterator Waiting)
{
    const TWaitingStepLines &lines = Waiting->second;
    lines.Write(Waiting->first, lines.Lines, lines.Begin);
    ACpt.FWaitingStepLines.erase(Waiting);
}

} // namespace

void BeginStepFile(TCpt &ACpt, const QString &Path, const QStringList &Lines)
{
    // An older file's lines have no place in the new one.
    ACpt.FWaitingStepLines[Path] = {rtl::joinAnsiLines(Lines), true, &WriteTextStepLines};
    writeWaiting(ACpt, ACpt.FWaitingStepLines.find(Path));
}

void WriteStepLines(
    TCpt &ACpt, const QString &Path, const QStringList &Lines, const TStepFileWrite &Write)
{
    const QByteArray bytes = rtl::joinAnsiLines(Lines);
    const auto waiting = ACpt.FWaitingStepLines.find(Path);
    if (waiting == ACpt.FWaitingStepLines.end()) {
        if (bytes.isEmpty())
            return;
        try {
            Write(Path, bytes, false);
        } catch (...) {
            ACpt.FWaitingStepLines[Path] = {bytes, false, Write};
            throw;
        }
        return;
    }
    waiting->second.Lines += bytes;
    waiting->second.Write = Write;
    writeWaiting(ACpt, waiting);
}

void CatchUpStepFiles(TCpt &ACpt)
{
    std::exception_ptr first;
    for (auto waiting = ACpt.FWaitingStepLines.begin(); waiting != ACpt.FWaitingStepLines.end();) {
        const auto next = std::next(waiting);
        try {
            writeWaiting(ACpt, waiting);
        } catch (...) {
            // The first failure goes to the caller; the lines of every failed file wait.
            if (!first)
                first = std::current_exception();
            else
                qCWarning(lcRecord).noquote() << "Step lines for" << waiting->first
                                              << "still wait:" << rtl::CaughtExceptionText();
        }
        waiting = next;
    }
    if (first)
        std::rethrow_exception(first);
}
