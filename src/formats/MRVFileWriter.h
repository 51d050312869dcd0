// The MRV file pair of a sounding: the header file (start part when recording starts, end part at
// the end of the sounding), the data file with one logger-layout line per stored depth step, and
// the file of zero rows up to the predrill depth.
#pragma once

#include <QString>

class TCpt;

// The shell calls these steps by the same names; here they are the file formats' own.
namespace formats {

// Creates the data file empty, then the header file with its start part. FileName is the
// sounding's file name; raises rtl::EInOutError when a file cannot be written.
void WriteMRVZeroFileStart(TCpt &ACpt, const QString &FileName);
// Appends the end part to the header file (created when missing); a header file that already
// ends with this part is left as it is.
void WriteMRVZeroFileEnd(TCpt &ACpt, const QString &FileName);
// The header file at Path lacks the end part that only the end of its sounding writes, or holds
// it cut short before its list of dissipation files. A file that cannot be read is not taken for
// one.
bool MRVHeaderFileLacksItsEnd(const QString &Path);
// Appends the line of the latest stored step to the data file (created when missing).
void WriteMRVOneFileLineAndClose(TCpt &ACpt, const QString &FileName);
// The data line of sample index Index: eight channel counts, twice the number of its depth step
// counted from the top, seconds and hundredths, each followed by "|".
QString BuildDigitiserLine(const TCpt &ACpt, int Index);
// Creates the zero-row file and writes one zero row per centimetre of PreDrill metres.
void AddZeroLinesToOneFile(TCpt &ACpt, double PreDrill);

// The parts of the header file as they are written.
QStringList MRVZeroFileStartLines(const TCpt &ACpt);
QStringList MRVZeroFileEndLines(const TCpt &ACpt);

// "Sounding Machine ID": a keyed hash of this computer's machine id, "XXXX-XXXX"; the id itself
// never leaves the computer.
QString SoundingMachineID(const QByteArray &MachineId);
// The same for the id in /etc/machine-id (an empty id when it cannot be read).
QString SoundingMachineID();

// A number in the header's scientific form: exactly 15 characters, " 1.000000E+0001"; an
// infinite or NaN value gives the void text "N.A." in those 15.
QString MRVScientific(double Value);

} // namespace formats
