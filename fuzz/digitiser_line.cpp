// Logger lines from the serial port: whatever bytes arrive, the line routines read zeros or
// refuse the line, and never fail.
#include "record/DigitiserLine.h"
#include "record/DigitiserRoutines.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

void exercise(const QString &line, double time)
{
    TDigitiserLine digitiser;
    digitiser.DigitiserLineOk(line);
    for (int position = -1; position <= 40; ++position)
        (void)GetValueFromDigitiserLine(line, position);
    (void)digitiser.InvertPulseCounter(line);
    (void)digitiser.Correcttime_in_digitizer_line(line, time);
    // The rewrites of a refused line's layout too: the positions come from the last data line.
    for (const int separators : {12, 29, 0, 3}) {
        digitiser.SepperatorCharCount = separators;
        (void)digitiser.InvertPulseCounter(line);
        (void)digitiser.Correcttime_in_digitizer_line(line, time);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto *chars = reinterpret_cast<const char *>(data);
    const auto length = static_cast<qsizetype>(size);
    // The first eight bytes, when there are so many, also serve as the running time.
    double time = 17.057;
    if (size >= sizeof(double))
        std::memcpy(&time, data, sizeof(double));
    exercise(QString::fromLatin1(chars, length), time);
    exercise(QString::fromUtf8(chars, length), time);
    return 0;
}
