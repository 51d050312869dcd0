// Rebuilding a stored sounding's signals: the full signal set of a cone, and the display-only
// signals of the readers that take engineering values from a file.
#pragma once

#include "record/CPTclass.h"
#include "record/CptTypes.h"
#include "record/Signal.h"

// Empties the record's signal list and creates the signals, with their calibration holders, of
// the record's cone signal set (F_ConeInformation.F_ConeSignals). Sets without a template row
// leave the list empty.
void FillSignalListFromConeInfo(TCpt &ACpt);

// The chart slot of a signal of this identity in the record's cone signal set; NoPos for
// identities and sets the placement table does not name.
TGeoChartPosition GetChartPos(const TCpt &ACpt, const TSignal &ASignal);

// Display-only signals (the stored value is used unchanged), each appended to the record and
// returned; the record owns them.
TSignal *Create_qc(TCpt &ACpt);
TSignal *Create_fs(TCpt &ACpt);
TSignal *Create_Qst(TCpt &ACpt);
TSignal *Create_Qt(TCpt &ACpt);
TSignal *Create_Qtsens(TCpt &ACpt);
TSignal *Create_ffd1(TCpt &ACpt);
TSignal *Create_ffd2(TCpt &ACpt);
TSignal *Create_rf(TCpt &ACpt);
TSignal *Create_u1(TCpt &ACpt);
TSignal *Create_u2(TCpt &ACpt);
TSignal *Create_u3(TCpt &ACpt);
TSignal *Create_Temp(TCpt &ACpt);
TSignal *Create_Temp_EC(TCpt &ACpt);
TSignal *Create_inc_res(TCpt &ACpt);
TSignal *Create_inc_x(TCpt &ACpt);
TSignal *Create_inc_y(TCpt &ACpt);
TSignal *Create_time(TCpt &ACpt);
TSignal *Create_Er_up(TCpt &ACpt);
TSignal *Create_Er_lo(TCpt &ACpt);
TSignal *Create_Er_ave(TCpt &ACpt);
TSignal *Create_CondAve(TCpt &ACpt);
TSignal *Create_CondUp(TCpt &ACpt);
TSignal *Create_CondLo(TCpt &ACpt);
TSignal *Create_Aux1(TCpt &ACpt);

// A display-only signal of any identity, for the quantities without a routine of their own
// above: caption, colour and format from the signal catalogue.
TSignal *CreateCatalogueSignal(TCpt &ACpt, TSignalIdent Ident);
