// The GEF reader's hold on a sounding window: its depth charts bind the read signals.
#pragma once

#include "formats/GEF_Import.h"
#include "views/DepthCharts.h"

// Lets ReadGEFFileAndMakeACPT fill a window's depth charts. Charts.ASounding must be the record
// the reader fills.
class TDepthChartsGefTarget : public TGefReadTarget
{
public:
    explicit TDepthChartsGefTarget(TDepthCharts &Charts)
        : Charts(Charts)
    { }

    void ConnectSignalsToChart(bool U_used, bool MVOImport) override;
    void BindIResSeries(TSignal &ASignal) override;
    void BindRfSeries(TSignal &ASignal) override;
    void SetIResChartRange(double Minimum, double Maximum) override;
    void SetRfChartRange(double Minimum, double Maximum) override;

private:
    TDepthCharts &Charts;
};
