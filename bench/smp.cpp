// The SMP module's costs: one depth step (AddSMPData: seven signals and a side-file line) at a
// short and a long sounding, which must cost alike, and one frame received and computed.
#include "QtBenchMain.h"
#include "links/SMPObject.h"
#include "platform/serial/ApdComPort.h"
#include "platform/serial/FakeComPortDevice.h"
#include "record/CPTclass.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const TSignalIdent moduleSignals[] = {TSignalIdent::Er_ave, TSignalIdent::Er_up,
    TSignalIdent::Er_lo, TSignalIdent::conducave, TSignalIdent::conducUp, TSignalIdent::conducLo,
    TSignalIdent::TemperatureSMP};

TSMPMeasValues someValues()
{
    TSMPMeasValues v;
    v.Wtotx = 558.5;
    v.Wtoty = 505.6;
    v.Ctotx = 1565.2;
    v.Ctoty = 1625.7;
    v.Ttot = 22.4;
    v.IonconcX = 239.2;
    v.IonconcY = 276.3;
    return v;
}

// Time of one step with Existing steps already stored; the side file is appended as in a
// sounding (opened, written and closed per line).
void BM_AddSMPData(benchmark::State &state)
{
    const auto existing = static_cast<std::size_t>(state.range(0));
    QTemporaryDir dir;
    TCpt cpt;
    TSMPObject smp;
    for (TSignalIdent ident : moduleSignals) {
        auto signal = std::make_shared<TSignal>();
        signal->FSignalIdent = ident;
        signal->FCalcMethod = TCalcMethod::calcm10;
        smp.AddSignal(signal);
    }
    smp.FCpt = &cpt;
    const TSMPMeasValues values = someValues();
    for (std::size_t i = 0; i < existing; ++i)
        smp.AddSMPData(values, false);
    smp.F_Filename = dir.filePath(QStringLiteral("B1_1.GEF"));

    constexpr int window = 1024;
    int sinceReset = 0;
    for (auto _ : state) {
        cpt.F_PenetrationLength += 0.01;
        smp.AddSMPData(values, false);
        if (++sinceReset == window) {
            state.PauseTiming();
            for (const TSignalPtr &signal : smp.FSignalList)
                signal->FValueList.resize(existing);
            sinceReset = 0;
            state.ResumeTiming();
        }
    }
    state.counters["signals"] = static_cast<double>(smp.FSignalList.size());
}
BENCHMARK(BM_AddSMPData)->Arg(10)->Arg(10000);

// One frame from the port: the receiver's bytes and the computation, up to the data event.
void BM_SMPFrame(benchmark::State &state)
{
    const serial::FakeComPorts fakes;
    serial::TApdComPort port;
    port.SetComNumber(2);
    port.SetOpen(true);
    TSMPObject smp;
    smp.FSmpCalConst.WCx80 = 40;
    smp.FSmpCalConst.WCy80 = 45;
    smp.FSmpCalConst.ECConstantx[1] = 0.35;
    smp.FSmpCalConst.ECConstanty[1] = 0.4;
    std::int64_t frames = 0;
    smp.onSMPData = [&frames](TSMPObject &, const TSMPMeasValues &) { ++frames; };
    port.OnTriggerAvail = [&smp](serial::TApdComPort *CP, int Count) {
        smp.handlecommdata(*CP, Count);
    };
    const QByteArray frame("S 40000 10000 46000 31250 12000 28000 15500 30500 11800 27600 15200 "
                           "33000  9000 26000 17000 29000 13000 22000 20500 46000 10000 40000\x1d");
    auto *device = static_cast<serial::TFakeComPortDevice *>(port.device());
    device->feed(QByteArray(1, TSMPObject::FrameEnd));
    for (auto _ : state)
        device->feed(frame);
    if (frames != state.iterations())
        state.SkipWithError("a frame was not computed");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SMPFrame);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksInQtApplication<QCoreApplication>(argc, argv);
}
