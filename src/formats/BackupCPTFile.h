// The ".bak" file of the automatic friction-jacket cone: a plain-text copy of the stroke values
// beside the sounding's output file, with a short header. No command reads it back.
#pragma once

#include <QString>
#include <QStringList>

class TCpt;

// The shell calls these steps by the same names; here they are the file formats' own.
namespace formats {

// The sounding's file name with ".bak" appended.
QString BackupFileName(const TCpt &ACpt);
// Creates (or empties) the file and writes the header; raises rtl::EInOutError on failure.
void writebackupHeaderInfo(TCpt &ACpt);
// Appends the step's qc, fs and Qt lines, ALine being the logger line of the step.
void writebackupHeaderLine(TCpt &ACpt, const QString &ALine);

QStringList BackupHeaderLines(const TCpt &ACpt);
QStringList BackupStepLines(const TCpt &ACpt, const QString &ALine);

} // namespace formats
