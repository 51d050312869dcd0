// What the program asks of a chart series: points added one at a time, and clearing.
#pragma once

namespace chart {

// A depth-chart series seen from the data: the chart layer implements it, tests record it.
class TChartSeries
{
public:
    virtual ~TChartSeries() = default;
    // Adds one point: X on the horizontal (value) axis, Y on the vertical (length) axis.
    virtual void AddXY(double X, double Y) = 0;
    virtual void Clear() = 0;
};

} // namespace chart
