// The data part of the automatic discontinuous cones' GEF file: one row per 20 cm stroke, built
// from the samples that each stroke phase leaves at its own centimetres.
#pragma once

#include "platform/gef/GefDocument.h"
#include "record/CPTclass.h"
#include "record/Signal.h"

namespace formats {

// The largest value of the stroke before the one at Length (metres); 0 without one.
double getPrevValue(const TSignal &Asignal, float Length);
// The largest value of the stroke after the one at Length (metres); 0 without one.
double getNextValue(const TSignal &Asignal, float Length);

// The rows of the cone without, and with, friction jacket: the start row and one per stroke,
// LASTSCAN their number. The caller's table holds no rows of its own, so these are all the
// file's records.
void writeAutoDiscRows(const TCpt &ACpt, gef::GefDocument &Gef);
void writeAutoDiscFricRows(const TCpt &ACpt, gef::GefDocument &Gef);

} // namespace formats
