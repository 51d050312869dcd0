// The sequencer of the automatic friction-jacket cone: the strokes of the plain automatic cone
// with a jacket stroke after the cone stroke, and the counts that the friction conversion reads.
#pragma once

#include "record/CptTypes.h"

#include <QString>

class TCpt;
class TDigitiserLink;

// The stroke the cone is in.
extern TDiscAutoFricStates DiscAutoFricStates;
// A tube stroke was seen since recording started.
extern bool MeasDiscStartedFric;
// The sequencer's own stroke counter.
extern int DataBlockCountFric;

namespace links {

// The start of recording with the friction-jacket cone.
void InitAutoDiscontinuousFric();
// The state transition of one line.
void CheckAutoDiscStatesFric(TDigitiserLink &Link, const QString &AValue, TCpt &ACpt);
// As CheckTubeForChange, without the log line.
void CheckTubeForChangeFric(TDigitiserLink &Link, int PulsCount);
// The depth-step decision of one step of the line; true when the step stores a sample.
bool AutoDiscFricDepthStep(TDigitiserLink &Link, const QString &AValue, int PulsCount);
// End-of-line bookkeeping.
void UpdateAutoDiscScreenInfoFric(TCpt &ACpt);

} // namespace links
