/*
 * Sets up a module link in two stages and later copies its signals into a sounding.
 * CreateSMPObjectNew loads the calibration, takes the parameters from the settings and opens the
 * port; CreateSMPSignals then fills the object's signal list from a fixed table. AddSMPSignals
 * reads that list, so it has nothing to copy until the signals exist. The main settings are the
 * shared state: loading the calibration file writes them, and the parameters and the module type
 * are read from them.
 */
#include "links/SMPRoutines.h"

#include "links/LinksLog.h"
#include "platform/chart/ChartSeries.h"
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Exceptions.h"
#include "platform/serial/ApdComPort.h"
#include "platform/vcl/Dialogs.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/MainAppFields.h"

#include <exception>
#include <memory>

namespace {

using S = TSignalIdent;

// One row of the table below: what differs between the module's signals. What they have in common
// is set in newModuleSignal.
struct SignalDefinition
{
    S ident;
    TSignalSource source;
    TColor color;
    const char *unit;
};

constexpr TColor Teal = RGB(0, 128, 128);
constexpr TColor Olive = RGB(128, 128, 0);

// The module's signals, in the object's order.
const SignalDefinition moduleSignals[] = {
    {S::Er_ave, TSignalSource::chEr_ave, Teal, "Perm. Ave"},
    {S::Er_up, TSignalSource::chEr_up, Teal, "Perm. up"},
    {S::Er_lo, TSignalSource::chEr_lo, Teal, "Perm. low"},
    {S::conducave, TSignalSource::ch_conducave, Olive, "cond.[S/m]"},
    {S::conducUp, TSignalSource::ch_conducUp, Olive, "cond. up [S/m]"},
    {S::conducLo, TSignalSource::ch_conducLo, Olive, "cond. low [s/m]"},
    {S::TemperatureSMP, TSignalSource::ss_Calulated, Olive, "T [\u00B0C]"},
};

TSignalPtr newModuleSignal(const SignalDefinition &Definition)
{
    auto signal = std::make_shared<TSignal>();
    signal->FSignalIdent = Definition.ident;
    signal->FSignalSource = Definition.source;
    signal->FCalcMethod = TCalcMethod::calcm10;
    signal->FFormatId = TFormatId::fi6_2;
    signal->FDispPos = TDispPos::dpna;
    signal->FColor = Definition.color;
    signal->FSignalUnitStr = QString::fromUtf8(Definition.unit);
    signal->FStore = true;
    signal->FView = true;
    return signal;
}

// The series may be null and SetRange empty when there is no measuring window; calling an empty
// std::function would throw, hence the test.
void bindValueChart(TSignal &Signal, const std::function<void(double, double)> &SetRange,
    chart::TChartSeries *Series, double Maximum)
{
    Signal.F_Pointseries = Series;
    if (SetRange)
        SetRange(0, Maximum);
}

} // namespace

namespace SMP_Routines {

// The rings have their own measured points and series inductance and resistance, while the
// reference points, the oscillator and the remaining values are single ones used for both. An
// oscillator setting of 0 is passed on as it is and replaced when the first frame is computed.
TSMPparameters SMPParametersFromSettings()
{
    const TMainSettings &s = *MainSettings;
    TSMPparameters p;
    p.F_Wg0 = s.Wg_zerox;
    p.F_WgM0X = s.WgzeroMeasx;
    p.F_Wg100 = s.WgSpanX;
    p.F_WgM100X = s.WgSpanMeasX;
    p.F_Ec0 = s.EcZeroX;
    p.F_EcM0X = s.EcZeroMeasX;
    p.F_Ec100 = s.EcSpanX;
    p.F_EcM100X = s.EcSpanMeasX;
    p.F_OffsetTemp = s.TempOffX;
    p.F_FOSC2 = s.FOscX;
    p.F_An = s.AnX;
    p.F_LSerieX = s.LserialX;
    p.F_RSerieX = s.RSerialX;
    p.F_WgM0Y = s.WgZeroMeasY;
    p.F_WgM100Y = s.WgSpanMeasY;
    p.F_EcM0Y = s.EcZeroMeasY;
    p.F_EcM100Y = s.EcSpamEasY;
    p.F_LSerieY = s.LSerialY;
    p.F_RSerieY = s.RSerialY;
    return p;
}

bool CreateSMPObjectNew(int SMP_Port, QPointer<TSMPObject> &ASMP, QObject *Owner,
    serial::TApdComPort &Port, const TSMPEvent &OnData)
{
    // Shared ending for a refused file and a port that fails to open. Deleting the object also
    // takes its signals and its loaded constants with it.
    const auto refuse = [&ASMP] {
        vcl::MessageDlg(_("Error reading SMP files. Can not start SMP communication."),
            vcl::TMsgDlgType::mtInformation, {vcl::TMsgDlgBtn::mbOK});
        delete ASMP.data();
        ASMP = nullptr;
        return false;
    };
    if (!ASMP)
        ASMP = new TSMPObject(Owner);
    // The file's module constants apply to the sounding that reads it, so it is read before the
    // parameters are taken from the settings.
    if (!ASMP->loadSMPcalvaluesIniFile(MainSettings->SMPFileName))
        return refuse();
    ASMP->FSMPparameters = SMPParametersFromSettings();
    ASMP->onSMPData = OnData;
    Port.SetComNumber(SMP_Port);
    // A port number outside 1 to 32 returns without the message and keeps the object, with its
    // constants, parameters and handler already set.
    if (SMP_Port < 1 || SMP_Port > 32)
        return false;
    try {
        Port.SetOpen(true);
    } catch (const std::exception &) {
        // A port that cannot be opened leaves the module as unusable as a refused file.
        qCWarning(lcLinks).noquote()
            << "The SMP module's port did not open:" << rtl::CaughtExceptionText();
        return refuse();
    }
    return Port.Open();
}

// Signals are appended to the object's list, so a second call on the same object would add another
// seven. FCpt must be set beforehand if a record's signals are to make room at the bottom places.
void CreateSMPSignals(TSMPObject &ASMP, const TSMPValueCharts &Charts)
{
    for (const SignalDefinition &definition : moduleSignals) {
        TSignalPtr signal = newModuleSignal(definition);
        switch (definition.ident) {
        case S::Er_ave:
            RemoveSigFromChartPos(TGeoChartPosition::Bottom2, ASMP.FCpt);
            signal->FGeoChartPosition = TGeoChartPosition::Bottom2;
            break;
        case S::Er_up:
            signal->FGeoChartPosition = TGeoChartPosition::NoPos;
            // The upper permittivity has no place in the geo chart but drives the small chart,
            // with an axis from 0 to 80.
            bindValueChart(*signal, Charts.SetMagYRange, Charts.MagY_Series, 80);
            break;
        case S::Er_lo:
            signal->FGeoChartPosition = TGeoChartPosition::NoPos;
            break;
        case S::conducave:
            RemoveSigFromChartPos(TGeoChartPosition::Bottom3, ASMP.FCpt);
            signal->FGeoChartPosition = TGeoChartPosition::Bottom3;
            break;
        case S::conducUp:
            bindValueChart(*signal, Charts.SetMagXRange, Charts.MagX_Series, 0.5);
            break;
        // The lower conductivity and the temperature keep the chart position a new TSignal has.
        default:
            break;
        }
        ASMP.AddSignal(signal);
    }
}

void AddSMPSignals(TCpt &ACpt, const TSMPObject *ASMP)
{
    if (!ASMP)
        return;
    // Any type other than the two-ring one is treated as a single ring, which provides the upper
    // signals and the temperature.
    const bool twoRing = MainSettings->SMPType == TSMPType::SMP_two_ring;
    const auto provided = [twoRing](S Ident) {
        return twoRing || Ident == S::TemperatureSMP || Ident == S::conducUp || Ident == S::Er_up;
    };
    for (const TSignalPtr &signal : ASMP->FSignalList) {
        if (!signal || !provided(signal->FSignalIdent))
            continue;
        // A copy: the writer shifts and releases its record's signals, never the module's.
        auto copy = std::make_shared<TSignal>();
        signal->AssignTo(*copy);
        // The copy in the record must not hold on to the measuring window's chart series, which
        // stays with the module's own signal.
        copy->F_Pointseries = nullptr;
        ACpt.AddSignal(copy);
    }
}

} // namespace SMP_Routines
