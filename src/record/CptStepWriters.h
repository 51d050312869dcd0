// The per-step file writers that a sounding calls for every stored depth step. The file formats
// fill them in at start-up; without them a sounding writes nothing.
#pragma once

#include <QString>

#include <functional>

class TCpt;

struct TCptStepWriters
{
    // Appends the step to the Mervo log; RawDigString is the line as received.
    std::function<void(TCpt &ACpt, const QString &RawDigString, double Length, double Depth)>
        WriteCPT_MERVO_LOGFile_dataline;
    // Appends the line to the backup file of the automatic friction-jacket cone.
    std::function<void(TCpt &ACpt, const QString &Line)> writebackupHeaderLine;
    // Appends the step to the MRV data file beside FileName.
    std::function<void(TCpt &ACpt, const QString &FileName)> WriteMRVOneFileLineAndClose;
    // Appends the step to the Quillon raw file.
    std::function<void(TCpt &ACpt, double Depth)> WriteQuillonCPTdataLine;
};

// The writers in use; empty members write nothing.
TCptStepWriters &CptStepWriters();

// Where a sounding reports the first failed file write of its push; the shell shows it without
// stopping acquisition. The default only logs it.
using TStepWriteFailureReport = std::function<void(const QString &Message)>;
void SetStepWriteFailureReport(TStepWriteFailureReport Report);
void ReportStepWriteFailure(const QString &Message);

// Runs one writer of a sounding's files on its own: a file that cannot be written must neither
// stop the acquisition nor keep the other files from being written. The first failure of the
// sounding is reported, the rest counted. False when Write failed.
bool RunStepWriter(TCpt &ACpt, const char *FileKind, const std::function<void()> &Write);
