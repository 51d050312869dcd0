// Random bytes from the SMP module's port through the frame receiver and the frame computation,
// with the reference calibration or none. Whatever arrives, nothing escapes the port event, the
// frame text stays bounded, and every reported frame has finite values.
#include "links/SMPObject.h"
#include "platform/serial/ApdComPort.h"
#include "platform/serial/FakeComPortDevice.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const serial::FakeComPorts fakes;
    serial::TApdComPort port;
    port.SetComNumber(2);
    port.SetOpen(true);
    TSMPObject smp;
    // The first byte: calibrated or not, and how the bytes are cut into port events.
    if (data[0] & 1) {
        smp.FSmpCalConst.WCx80 = 40;
        smp.FSmpCalConst.WCy80 = 45;
        smp.FSmpCalConst.ECConstantx[1] = 0.35;
        smp.FSmpCalConst.ECConstanty[1] = 0.4;
    }
    smp.onSMPData = [](TSMPObject &, const TSMPMeasValues &V) {
        for (double value : {V.Gx, V.Gy, V.Cx, V.Cy, V.Ctotx, V.Ctoty, V.Wtotx, V.Wtoty, V.Ttot})
            check(std::isfinite(value));
    };
    port.OnTriggerAvail = [&smp](serial::TApdComPort *CP, int Count) {
        smp.handlecommdata(*CP, Count);
    };
    auto *device = static_cast<serial::TFakeComPortDevice *>(port.device());
    const std::size_t piece = 1 + data[0] / 2;
    for (std::size_t at = 1; at < size; at += piece) {
        device->feed(QByteArray(
            reinterpret_cast<const char *>(data + at), qsizetype(std::min(piece, size - at))));
        check(smp.FRecString.size() <= TSMPObject::MaxFrameLength);
    }
    return 0;
}
