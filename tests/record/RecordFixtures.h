// Test doubles and scoped global settings shared by the sounding-record tests.
#pragma once

#include "platform/chart/ChartSeries.h"
#include "record/ConeInformation.h"
#include "record/CptStepWriters.h"
#include "record/DigitiserLine.h"
#include "record/DigitiserRoutines.h"
#include "record/MainAppFields.h"
#include "record/Signal.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace recordtest {

// A chart series that keeps the points it is given, (horizontal, vertical).
class RecordingSeries : public chart::TChartSeries
{
public:
    std::vector<std::pair<double, double>> points;
    void AddXY(double X, double Y) override { points.emplace_back(X, Y); }
    void Clear() override { points.clear(); }
};

// Sets the counts factor for the life of the object.
class ScopedCountsTo_mV
{
public:
    explicit ScopedCountsTo_mV(double Value)
        : saved(CountsTo_mV)
    {
        CountsTo_mV = Value;
    }
    ~ScopedCountsTo_mV() { CountsTo_mV = saved; }
    ScopedCountsTo_mV(const ScopedCountsTo_mV &) = delete;
    ScopedCountsTo_mV &operator=(const ScopedCountsTo_mV &) = delete;

private:
    double saved;
};

// Sets the main window's settings fields for the life of the object.
class ScopedSettings
{
public:
    ScopedSettings()
        : saved(*MainSettings)
    { }
    ~ScopedSettings() { *MainSettings = saved; }
    ScopedSettings(const ScopedSettings &) = delete;
    ScopedSettings &operator=(const ScopedSettings &) = delete;

private:
    TMainSettings saved;
};

// Sets the main window's run-time fields for the life of the object.
class ScopedRunState
{
public:
    ScopedRunState()
        : saved(*MainRunState)
    { }
    ~ScopedRunState() { *MainRunState = saved; }
    ScopedRunState(const ScopedRunState &) = delete;
    ScopedRunState &operator=(const ScopedRunState &) = delete;

private:
    TMainRunState saved;
};

// A logger link whose zero readings the test gives, installed as the global one.
class ScopedZeroLine : public TDigitiserLine
{
public:
    std::map<int, float> zeros; // counts by line field
    ScopedZeroLine()
        : saved(DigitiserLine)
    {
        DigitiserLine = this;
    }
    ~ScopedZeroLine() override { DigitiserLine = saved; }
    ScopedZeroLine(const ScopedZeroLine &) = delete;
    ScopedZeroLine &operator=(const ScopedZeroLine &) = delete;

    float GetZeroValue(int Position) const override
    {
        const auto found = zeros.find(Position);
        return found == zeros.end() ? 0.0F : found->second;
    }

private:
    TDigitiserLine *saved;
};

// Installs writer doubles and a failure-report catcher; puts the previous writers back after.
class ScopedStepWriters
{
public:
    QStringList reports;
    ScopedStepWriters()
        : saved(CptStepWriters())
    {
        CptStepWriters() = {};
        SetStepWriteFailureReport([this](const QString &Message) { reports << Message; });
    }
    ~ScopedStepWriters()
    {
        CptStepWriters() = saved;
        SetStepWriteFailureReport(nullptr);
    }
    ScopedStepWriters(const ScopedStepWriters &) = delete;
    ScopedStepWriters &operator=(const ScopedStepWriters &) = delete;
    TCptStepWriters &writers() { return CptStepWriters(); }

private:
    TCptStepWriters saved;
};

// A single-channel holder with a one-point (stress) calibration.
inline std::unique_ptr<TChanCal> stressHolder(double Load, double Area, double CalValue)
{
    auto holder = std::make_unique<TChanCal>();
    holder->FChannelCal->FChannelType = TChannelType::ch1PCalValue;
    holder->FChannelCal->FLoad = Load;
    holder->FChannelCal->FArea = Area;
    holder->FChannelCal->FCalValue = CalValue;
    return holder;
}

inline TSignalPtr makeSignal(
    TSignalIdent Ident, TSignalSource Source, TCalcMethod Method = TCalcMethod::calcm10)
{
    auto signal = std::make_shared<TSignal>();
    signal->FSignalIdent = Ident;
    signal->FSignalSource = Source;
    signal->FCalcMethod = Method;
    return signal;
}

// A logger line with the given fields, each followed by "|" as the logger sends them.
inline QString loggerLine(std::initializer_list<long long> Fields)
{
    QString line;
    for (long long field : Fields)
        line += QString::number(field) + QLatin1Char('|');
    return line;
}

inline std::vector<double> valuesOf(const TSignal &ASignal)
{
    std::vector<double> values;
    for (const TSignalValue &sample : ASignal.FValueList)
        values.push_back(sample.Value);
    return values;
}

} // namespace recordtest
