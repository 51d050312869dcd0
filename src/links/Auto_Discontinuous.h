// The sequencer of the automatic discontinuous cone: it follows the strokes that the logger
// reports in two status fields, decides which signal records and when a depth step is taken, and
// keeps the sequencers' event log and the cone's check file.
#pragma once

#include "record/CptTypes.h"

#include <QString>

class TCpt;
class TDigitiserLink;

// The stroke the cone is in.
extern TDiscAutoStates DiscAutoStates;
// A tube stroke was seen since recording started.
extern bool MeasDiscStarted;
// The sequencer's own stroke counter; the GEF writer keeps its own.
extern int DataBlockCount;

namespace links {

// The status of a line as the two stroke fields report it.
struct TStrokeStatus
{
    // Field 3 above 6000 counts: the inner rod moves.
    bool Rod;
    // Field 4 above 6000 counts: the tube moves.
    bool Tube;
};
TStrokeStatus StrokeStatus(const QString &Line);

// The start of recording with the automatic discontinuous cone.
void InitAutoDiscontinuous();
// The state transition of one line.
void CheckAutoDiscStates(TDigitiserLink &Link, const QString &AValue, TCpt &ACpt);
// A counter that fell back by more than a metre (the logger's tube was changed) starts the depth
// count again from there, and is logged.
void CheckTubeForChange(TDigitiserLink &Link, int PulsCount);
// A counter more than 10 cm away from the last step is taken as the new start and logged: no
// depth step is ever taken from such a jump.
void CheckPulsCountValuesADisc(TDigitiserLink &Link, int PulsCount);
// The depth-step decision of one step of the line; true when the step stores a sample.
bool AutoDiscDepthStep(TDigitiserLink &Link, int PulsCount);
// The line with the cone resistance added to the total force of field 2.
QString AddqcToQtForAutoDisc(const QString &AStr, TCpt &ACpt);
// End-of-line bookkeeping.
void UpdateAutoDiscScreenInfo(TCpt &ACpt);

// Switch the recording of the first qc_a, Qt_a or fs_a signal; false without such a signal.
bool Enabled_qc_A_signal(TCpt &ACpt, bool Enable);
bool Enabled_Qt_A_signal(TCpt &ACpt, bool Enable);
bool Enabled_fs_A_signal(TCpt &ACpt, bool Enable);

// One line of the event log of the measuring record, with the link's counters; a failed write
// is reported once per sounding and never costs a step.
void LogAutoDiscEvent(
    const TDigitiserLink &Link, double Pmax, int PulsCount, const QString &Comment);

// The check file of the automatic discontinuous cone: qc_a and Qt_a per centimetre, written whole.
void CreateExcelFile(const TCpt &ACpt, const QString &FileName);

} // namespace links
