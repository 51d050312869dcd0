// Reading GEF CPT files back into a sounding record and its window, and the zero readings kept
// in a GEF or MRV header file.
#pragma once

#include "record/CPTclass.h"
#include "record/Signal.h"

#include <QString>

namespace gef {
class GefDocument;
}

// What the GEF reader needs of the sounding window it fills: binding the record's signals to
// chart series and setting the value ranges of the charts it adds a computed signal to. The
// sounding window implements it; tests and tools without a window pass their own or none.
class TGefReadTarget
{
public:
    virtual ~TGefReadTarget() = default;
    // Binds every signal of the window's record to the series of its chart.
    virtual void ConnectSignalsToChart(bool U_used, bool MVOImport) = 0;
    // Binds a computed resultant inclination to the inclination chart's series.
    virtual void BindIResSeries(TSignal &ASignal) = 0;
    // Binds a computed friction ratio to the friction-ratio chart's series.
    virtual void BindRfSeries(TSignal &ASignal) = 0;
    // The value (top) axis of the inclination chart and of the friction-ratio chart.
    virtual void SetIResChartRange(double Minimum, double Maximum) = 0;
    virtual void SetRfChartRange(double Minimum, double Maximum) = 0;
};

// Reads the GEF CPT file FName into ACpt, the record of the window ChartForm (null: no window).
// False, with ACpt as it was, for a file that is not GEF, a file without #COLUMN or #LASTSCAN,
// and a header that promises rows and is cut off before any. A dissipation report or a file
// without a penetration length column raises ERefusedSoundingFile with the reason, ACpt as it
// was, for the caller to show. Columns are read by their quantity number, every record of the
// data block (#LASTSCAN is a hint); cells without a number and rows without a length are skipped.
bool ReadGEFFileAndMakeACPT(TGefReadTarget *ChartForm, const QString &FName, TCpt &ACpt);
// The same from a document already read.
bool MakeACPTFromGef(TGefReadTarget *ChartForm, const gef::GefDocument &Gef, TCpt &ACpt);

// Sets the start zeros (mV) of the qc, fs and u2 signals of CurrentCPT from a GEF file (a name
// holding ".GEF") or else from the zero file of an MRV pair; nothing for an empty name. A file
// that cannot give them (unreadable, a Mervo log, not GEF, no zero readings for the record's
// signals, an MRV file without its header file) changes nothing: the result says why. Empty
// when the zeros were taken or the name was empty.
QString InitZeroValuesFromFile(TCpt *CurrentCPT, const QString &AFileName);
// The start zero (mV) of the signal's quantity kept in the GEF file; 0 when the file, the
// quantity or its zero record is missing.
double GetGEFZeroValuesFromFile(const TSignal *ASignal, const QString &FName);

// The millivolts between the first "[" and the "]" after it ("[12.3][mV] zero ..."), with "."
// or "," as decimal separator; 0 when a bracket is missing or the text is no number.
double GetZeroValueFromStr(const QString &AStr);
