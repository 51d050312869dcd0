// Speed of the number text that every sample line of a sounding file goes through.
#include "QtBenchMain.h"
#include "platform/rtl/SysUtils.h"

#include <benchmark/benchmark.h>

namespace {

// Values of the size and spread of a cone's readings.
constexpr double values[] = {12.345, 0.15, -3.0625, 1234.5678, 0.001, 98765.4321, 9.96, 1e-7};

void fixedTwoDecimals(benchmark::State &state)
{
    const auto &s = rtl::InvariantFormatSettings();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rtl::FloatToStrF(
            values[i++ % std::size(values)], rtl::TFloatFormat::ffFixed, 15, 2, s));
    }
}
BENCHMARK(fixedTwoDecimals);

void generalFifteenDigits(benchmark::State &state)
{
    const auto &s = rtl::InvariantFormatSettings();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rtl::FloatToStr(values[i++ % std::size(values)], s));
}
BENCHMARK(generalFifteenDigits);

void parseFloat(benchmark::State &state)
{
    const auto &s = rtl::InvariantFormatSettings();
    const QStringList texts {"12.345", "  0.15 ", "-3.0625", "1234.5678", "1E-7", "98765.4321"};
    double value = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rtl::TryStrToFloat(texts[i++ % texts.size()], value, s));
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(parseFloat);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv);
}
