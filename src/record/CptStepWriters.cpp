/*
 * Puts a sounding's lines into a waiting entry per path before they go to disk. Beginning a file
 * replaces its entry and adding a step creates or extends it; writeWaiting then tries the whole
 * entry and either erases it or trims off what went in. Failures travel up as exceptions, and
 * RunStepWriter turns them into a count and at most one message. The report function is shared by
 * all soundings; until one is set, messages go to the log.
 */
#include "record/CptStepWriters.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StepAppend.h"
#include "record/CPTclass.h"
#include "record/MySysUtils.h"
#include "record/RecordLog.h"

#include <QDir>
#include <QtDebug>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

TStepWriteFailureReport &failureReport()
{
    static TStepWriteFailureReport report;
    return report;
}

} // namespace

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
        // Catches what is not a std::exception as well, so a failing writer of any kind ends in a
        // false result.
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
    // The file error is tested first because it carries the file name and the disk-full state;
    // without a name it falls through to the tests below.
    if (const auto *io = dynamic_cast<const rtl::EInOutError *>(&Failure);
        io && !io->fileName().isEmpty())
        return QLatin1Char('"') + QDir::toNativeSeparators(io->fileName()) +
            QStringLiteral("\": ") + (io->diskFull() ? _("the disk is full") : io->reason());
    if (const auto *own = dynamic_cast<const rtl::Exception *>(&Failure))
        return own->message();
    return QString::fromLocal8Bit(Failure.what());
}

void WriteTextStepLines(const QString &Path, const QByteArray &Lines, bool Begin, qint64 &Written)
{
    rtl::WriteWholeLines(Path, Lines, Begin, Written);
}

void WriteClosingStepLines(
    const QString &Path, const QByteArray &Lines, bool Begin, qint64 &Written)
{
    // A closing part already at the end of the file counts as fully written, so the caller stops
    // keeping it. With Begin the file is replaced anyway and its old end does not matter.
    if (!Begin && rtl::EndsWith(Path, Lines))
        Written = Lines.size();
    else
        rtl::WriteWholeLines(Path, Lines, Begin, Written);
}

namespace {

// Writes the lines waiting for Path, as many as fit; they stop waiting once they are in. The crew
// hears once per file that a file which failed has caught up.
void writeWaiting(TCpt &ACpt, std::map<QString, TWaitingStepLines>::iterator Waiting)
{
    TWaitingStepLines &lines = Waiting->second;
    // Declared outside the try so that the handler still knows how many bytes went in before the
    // failure.
    qint64 written = 0;
    try {
        lines.Write(Waiting->first, lines.Lines, lines.Begin, written);
    } catch (...) {
        written = std::clamp<qint64>(written, 0, lines.Lines.size());
        // Each step holds the offset of its first byte in Lines and its depth, so cutting the
        // front shifts the offsets. With steps at 0, 40 and 80 and 60 bytes written they become
        // -60, -20 and 20; the first is dropped, and the second, half in, is now the oldest one
        // missing.
        lines.Lines.remove(0, written);
        // The steps whose lines are all in are no longer missing.
        for (auto &step : lines.Steps)
            step.first -= written;
        while (lines.Steps.size() >= 2 && lines.Steps[1].first <= 0)
            lines.Steps.erase(lines.Steps.begin());
        // Once something is in the file, the next try must append; starting anew would wipe those
        // lines.
        lines.Begin = lines.Begin && written == 0;
        lines.Failed = true;
        throw;
    }
    const bool failed = lines.Failed;
    // Copied because erasing the entry destroys the key, which the message still needs.
    const QString path = Waiting->first;
    ACpt.FWaitingStepLines.erase(Waiting);
    if (failed && ACpt.FCaughtUpFiles.insert(path).second)
        ReportStepWriteFailure(_("\"%1\" has caught up: every line that waited is written now.")
                                   .arg(QDir::toNativeSeparators(path)));
}

} // namespace

void BeginStepFile(
    TCpt &ACpt, const QString &Path, const QStringList &Lines, const TStepFileWrite &Write)
{
    // An older file's lines have no place in the new one.
    ACpt.FWaitingStepLines[Path] = {
        rtl::joinAnsiLines(Lines), true, Write, false, {{0, ACpt.F_PenetrationLength}}};
    // An empty header is passed on as well, since the older file must still be replaced.
    writeWaiting(ACpt, ACpt.FWaitingStepLines.find(Path));
}

void WriteStepLines(
    TCpt &ACpt, const QString &Path, const QStringList &Lines, const TStepFileWrite &Write)
{
    const QByteArray bytes = rtl::joinAnsiLines(Lines);
    auto waiting = ACpt.FWaitingStepLines.find(Path);
    if (waiting == ACpt.FWaitingStepLines.end()) {
        if (bytes.isEmpty())
            return;
        waiting =
            ACpt.FWaitingStepLines
                .emplace(Path,
                    TWaitingStepLines {bytes, false, Write, false, {{0, ACpt.F_PenetrationLength}}})
                .first;
    } else {
        // A closing part that a retry writes again waits once.
        using TWriteFunction = void (*)(const QString &, const QByteArray &, bool, qint64 &);
        // The target is found only when Write holds a plain function of this exact type. A lambda
        // gives null and counts as an ordinary step, so its lines are added even if they repeat
        // the tail.
        const auto *function = Write.target<TWriteFunction>();
        const bool closing = function && *function == &WriteClosingStepLines;
        if (!closing || !waiting->second.Lines.endsWith(bytes)) {
            // The offset is taken before the lines are appended, so it marks where this step
            // starts.
            waiting->second.Steps.emplace_back(
                waiting->second.Lines.size(), ACpt.F_PenetrationLength);
            waiting->second.Lines += bytes;
        }
        // The newest writer takes over everything that waits, earlier steps included. Begin stays
        // as it was, so a header that never got in still starts the file anew.
        waiting->second.Write = Write;
    }
    writeWaiting(ACpt, waiting);
}

void CatchUpStepFiles(TCpt &ACpt)
{
    std::exception_ptr first;
    for (auto waiting = ACpt.FWaitingStepLines.begin(); waiting != ACpt.FWaitingStepLines.end();) {
        // Taken beforehand because a successful write erases the current entry and with it this
        // iterator; the others stay valid in a map.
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

QString WaitingStepLinesText(const TCpt &ACpt)
{
    if (ACpt.FWaitingStepLines.empty())
        return QString();
    QString text = _("These files lack lines that could not be written:");
    for (const auto &[path, waiting] : ACpt.FWaitingStepLines) {
        // The front step is the oldest with bytes still waiting, so its depth is where the gap in
        // the file starts.
        const double from = waiting.Steps.empty() ? 0 : waiting.Steps.front().second;
        text += QStringLiteral("\n\"") + QDir::toNativeSeparators(path) + QStringLiteral("\": ") +
            _("what was measured from %1 m on").arg(MyFloatToStrF(from, 2));
    }
    return text;
}
