// The SMP module's fixtures: the reference frame (tools/smp-reference.py computes the same one),
// its parameters and constants, and an SMP calibration file that holds them.
#pragma once

#include "links/SMPcalc.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace smptest {

// The 22 groups of the reference frame, five characters each.
std::vector<QString> ReferenceGroups();
// Two leading characters, the groups one blank apart, and the closing GS.
QString FrameText(const std::vector<QString> &Groups = ReferenceGroups());
QByteArray FrameBytes(const std::vector<QString> &Groups = ReferenceGroups());

TSMPparameters ReferenceParameters();
TSmpCalConst ReferenceConstants();

// Writes an SMP calibration file (type 5) with the reference constants in its signal sections
// and the reference oscillator and series values in [SMPConst]. Without the permittivity
// constants' section when WithWgCnst is false.
void WriteSMPCalibrationFile(const QString &Path, bool WithWgCnst = true);

} // namespace smptest
