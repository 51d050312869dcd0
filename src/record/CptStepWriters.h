// How a sounding's result files (record/ResultFiles.h) write: each line that could not be
// written waits in the record and goes in first at the file's next write.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

class TCpt;

// Where a sounding reports the first failed write of each of its files, and that a file has
// caught up again; the shell shows it without stopping acquisition. The default only logs it.
using TStepWriteFailureReport = std::function<void(const QString &Message)>;
void SetStepWriteFailureReport(TStepWriteFailureReport Report);
void ReportStepWriteFailure(const QString &Message);

// Runs one writer of a sounding's files on its own: a file that cannot be written must neither
// stop the acquisition nor keep the other files from being written. The first failure of each
// file in the sounding is reported, every failure counted. False when Write failed.
bool RunStepWriter(TCpt &ACpt, const char *FileKind, const std::function<void()> &Write);

// Why a file could not be written, in the crew's words: the file, and that the disk is full or
// the system's reason.
QString FileFailureText(const std::exception &Failure);

// --- Files that grow step by step ---
// A write that fails leaves its lines waiting in the record; the file's next write puts them in
// first, as many whole lines as the disk takes, oldest first, so the file catches up at the next
// step that can be written (and at the end of the sounding at the latest) and holds every step in
// order. A file never holds half a line. The crew is told once per sounding and file that a file
// failed, and once that it has caught up.

// How a file takes its waiting lines (code page 1252 text, each line with CR LF): appended, or
// when Begin, as the whole file anew. Written is set to the bytes of Lines that are in the file
// then, in whole lines from the first; when that is not all of them, the write raises.
using TStepFileWrite =
    std::function<void(const QString &Path, const QByteArray &Lines, bool Begin, qint64 &Written)>;
// Appends, or writes the file anew, as many whole lines as fit.
void WriteTextStepLines(const QString &Path, const QByteArray &Lines, bool Begin, qint64 &Written);
// The same for a file's closing part, which a retry may write again: it is not appended to a file
// that already ends with it.
void WriteClosingStepLines(
    const QString &Path, const QByteArray &Lines, bool Begin, qint64 &Written);

// Begins the file at Path anew with Lines (its header): an older file of the name goes.
void BeginStepFile(TCpt &ACpt, const QString &Path, const QStringList &Lines,
    const TStepFileWrite &Write = &WriteTextStepLines);
// Adds a step's lines to the file at Path, behind the lines still waiting for it; with neither,
// the file is not touched. Raises the write's failure; the lines that did not go in then wait.
void WriteStepLines(TCpt &ACpt, const QString &Path, const QStringList &Lines,
    const TStepFileWrite &Write = &WriteTextStepLines);
// Writes the waiting lines of every file. Raises the first failure; the lines of the files that
// failed keep waiting.
void CatchUpStepFiles(TCpt &ACpt);
// For the crew, when the sounding's files are left as they are: each file that lacks lines, with
// how many still wait for it; empty when none waits.
QString WaitingStepLinesText(const TCpt &ACpt);
