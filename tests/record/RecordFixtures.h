// Test doubles and scoped global settings shared by the sounding-record tests.
#pragma once

#include "platform/chart/ChartSeries.h"
#include "record/ConeInformation.h"
#include "record/CptStepWriters.h"
#include "record/DigitiserLine.h"
#include "record/DigitiserRoutines.h"
#include "record/MainAppFields.h"
#include "record/Signal.h"
#include "support/FakeResultFile.h"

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

// Sets the counts factor for the test (every test starts with the program's own).
class UseCountsTo_mV
{
public:
    explicit UseCountsTo_mV(double Value) { CountsTo_mV = Value; }
    UseCountsTo_mV(const UseCountsTo_mV &) = delete;
    UseCountsTo_mV &operator=(const UseCountsTo_mV &) = delete;
};

// A logger link whose zero readings the test gives, installed as the global one.
class InstalledZeroLine : public TDigitiserLine
{
public:
    std::map<int, float> zeros; // counts by line field
    InstalledZeroLine() { DigitiserLine = this; }
    InstalledZeroLine(const InstalledZeroLine &) = delete;
    InstalledZeroLine &operator=(const InstalledZeroLine &) = delete;

    float GetZeroValue(int Position) const override
    {
        const auto found = zeros.find(Position);
        return found == zeros.end() ? 0.0F : found->second;
    }
};

// No result files but those the test adds, and a catcher of the failure reports.
class InstalledResultFiles
{
public:
    QStringList reports;
    InstalledResultFiles()
    {
        ResultFiles().clear();
        SetStepWriteFailureReport([this](const QString &Message) { reports << Message; });
    }
    InstalledResultFiles(const InstalledResultFiles &) = delete;
    InstalledResultFiles &operator=(const InstalledResultFiles &) = delete;
    FakeResultFile &add(const char *Kind) { return AddFakeResultFile(Kind); }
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
