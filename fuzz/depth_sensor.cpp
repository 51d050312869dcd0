// Random bytes from the depth sensor's port, in pieces whose sizes the input decides. Whatever
// arrives, a reading is always a height of four digits: 0 to 9.999 m.
#include "links/DepthSensor.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TDepthSensor sensor;
    std::size_t at = 0;
    while (at < size) {
        const std::size_t piece = 1 + data[at] % 32;
        const std::size_t end = at + piece < size ? at + piece : size;
        sensor.Receive(QByteArray(
            reinterpret_cast<const char *>(data + at), static_cast<qsizetype>(end - at)));
        at = end;
        if (!(sensor.SensorHeight >= 0 && sensor.SensorHeight < 10))
            std::abort();
    }
    return 0;
}
