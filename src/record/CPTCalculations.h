// Derived CPT quantities.
#pragma once

// The friction ratio 100 x fs / qc in percent, 100 when qc is 0, kept within 0 to 100.
double CalcFrictionRatio(double qc, double fs);
