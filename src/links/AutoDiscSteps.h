// The depth-step rules that both automatic discontinuous sequencers share, on the link's depth
// fields.
#pragma once

#include <QString>

class TCpt;
class TDigitiserLink;

namespace autodisc {

// A count as the link's Integer: out-of-range values stick to the ends of the range.
int ClampToInt(double Value);
// The pulse count in the line's own counter field.
int LinePulses(const TDigitiserLink &Link, const QString &Line);
// The setting's pulses per centimetre.
double PulsesPerCm();
// Pulses as whole centimetres, halves to even.
double CentimetresApart(double Pulses, double Ppc);

// The return stroke after a total-force push: its counts are kept, no step is taken.
void ReturnStrokeStep(TDigitiserLink &Link, int PulsCount);
// The end of the cone stroke: the return stroke's counts are added to the depth count once.
void ReturnStrokeEnd(TDigitiserLink &Link, int PulsCount);
// The tube stroke after a cone stroke: one step per centimetre of the counter.
bool TubeStep(TDigitiserLink &Link, int PulsCount);
// The total-force push: one step per centimetre, the highest count kept for the return stroke.
bool TotalForceStep(TDigitiserLink &Link, int PulsCount);
// One centimetre of the cone stroke: a sample ahead of the depth, which stays.
bool ConeStrokeStep(TDigitiserLink &Link, int PulsCount);
// A cone stroke starts at the current depth and count. The record's length starts there too: the
// first stroke of a push follows no tube stroke that could have set it (below a predrilled hole
// it would start at 0).
void StartConeStroke(TDigitiserLink &Link, TCpt &ACpt, int PulsCount);
// The counter fell back by more than a metre: the depth count starts again from it. Sets a
// pulses per centimetre of 0 to 10 first. True when it started again.
bool CheckTubeChange(TDigitiserLink &Link, int PulsCount);

} // namespace autodisc
