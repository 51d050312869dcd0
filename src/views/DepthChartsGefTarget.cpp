/*
 * Passes the GEF reader's calls on to one window's charts: the general binding goes to
 * TDepthCharts, while the IRes and Rf signals get their series and value range, on the top axis,
 * straight from the Cone page.
 */
#include "views/DepthChartsGefTarget.h"

#include "platform/chart/Chart.h"
#include "record/Signal.h"

void TDepthChartsGefTarget::ConnectSignalsToChart(bool U_used, bool MVOImport)
{
    Charts.ConnectSignalsToChart(U_used, MVOImport);
}

void TDepthChartsGefTarget::BindIResSeries(TSignal &ASignal)
{
    ASignal.F_Pointseries = Charts.ConePage->Ires_Series;
}

void TDepthChartsGefTarget::BindRfSeries(TSignal &ASignal)
{
    ASignal.F_Pointseries = Charts.ConePage->Rf_Series;
}

void TDepthChartsGefTarget::SetIResChartRange(double Minimum, double Maximum)
{
    Charts.ConePage->IResChart->TopAxis().SetMinMax(Minimum, Maximum);
}

void TDepthChartsGefTarget::SetRfChartRange(double Minimum, double Maximum)
{
    Charts.ConePage->RfChart->TopAxis().SetMinMax(Minimum, Maximum);
}
