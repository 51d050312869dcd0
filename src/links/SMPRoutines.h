// Connects the SMP module's link to the rest of the program: making the object on its port,
// giving it its seven signals, and handing the signals a module type provides to a sounding's
// result files.
#pragma once

#include "links/SMPObject.h"

#include <QPointer>

#include <functional>

class QObject;
class TCpt;

namespace chart {
class TChartSeries;
} // namespace chart

namespace serial {
class TApdComPort;
}

// The measuring window's two small value charts, which show the upper ring's conductivity (X)
// and permittivity (Y) while a module is used: each chart's series and the setting of its value
// axis. All empty without a measuring window.
struct TSMPValueCharts
{
    std::function<void(double Minimum, double Maximum)> SetMagXRange;
    chart::TChartSeries *MagX_Series = nullptr;
    std::function<void(double Minimum, double Maximum)> SetMagYRange;
    chart::TChartSeries *MagY_Series = nullptr;
};

// The routines of the module's unit, called by its name where the sounding steps and the GEF
// writer have routines of the same names.
namespace SMP_Routines {

// Makes the module's object (or reuses ASMP), reads the SMP calibration file named in the
// settings, then gives the object the settings' 19 module parameters, binds OnData and opens
// Port on SMP_Port (1 to 32). True when the port is open afterwards. A refused file, or a port
// that fails to open, shows the message and frees the object (ASMP becomes null).
bool CreateSMPObjectNew(int SMP_Port, QPointer<TSMPObject> &ASMP, QObject *Owner,
    serial::TApdComPort &Port, const TSMPEvent &OnData);

// The settings' module parameters, as the frame computation takes them.
TSMPparameters SMPParametersFromSettings();

// Gives the object its seven signals; with a record, its signals at the two bottom chart places
// the module takes are moved off them first. Charts may be null (no measuring window).
void CreateSMPSignals(TSMPObject &ASMP, const TSMPValueCharts &Charts);

// Appends to the record copies, samples included, of the object's signals that the settings'
// module type provides: temperature, upper conductivity and upper permittivity for one ring, all
// seven for two. Nothing without an object.
void AddSMPSignals(TCpt &ACpt, const TSMPObject *ASMP);

} // namespace SMP_Routines
