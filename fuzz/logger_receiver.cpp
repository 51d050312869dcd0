// Random bytes from the logger port through the receiver and the routing of the logger link, in
// a sounding state chosen by the first byte and with settings chosen by the second. Whatever
// arrives, nothing escapes the port event, the line buffer stays bounded, the depth routine is
// released, and on an electric cone the depth is exactly the number of stored steps.
#include "links/Auto_DiscFriction.h"
#include "links/Auto_Discontinuous.h"
#include "links/DigitiserLink.h"
#include "platform/rtl/Clock.h"
#include "platform/serial/ApdComPort.h"
#include "platform/serial/FakeComPortDevice.h"
#include "platform/system/UserFolders.h"
#include "platform/vcl/Dialogs.h"
#include "record/CPTclass.h"
#include "record/CptStepWriters.h"
#include "record/DigitiserRoutines.h"
#include "record/MainAppFields.h"
#include "record/PPDTest.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>

namespace {

void addSignal(TCpt &ACpt, TSignalIdent Ident, TSignalSource Source, TCalcMethod Method)
{
    auto signal = std::make_shared<TSignal>();
    signal->FSignalIdent = Ident;
    signal->FSignalSource = Source;
    signal->FCalcMethod = Method;
    ACpt.AddSignal(signal);
}

void setUp()
{
    // Timers follow the test clock, so no event loop is needed; the port's folders are not the
    // user's; no dialog is ever shown.
    rtl::Clock::SetManual(45000.5, 0);
    sys::SetUserFolders(
        QStringLiteral("/nonexistent/sondara-fuzz"), QStringLiteral("/nonexistent/sondara-fuzz"));
    vcl::SetDialogHandler([](const vcl::DialogRequest &) { return int(vcl::mrOk); });
    SetStepWriteFailureReport([](const QString &) {});
}

} // namespace

// The link's timers are Qt timers: they want an application object.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool ready = (setUp(), true);
    (void)ready;
    if (size < 2)
        return 0;

    *MainRunState = TMainRunState();
    *MainSettings = TMainSettings();
    CountsTo_mV = 1000;
    const auto state = static_cast<TSoundingStates>(data[0] % SoundingStatesCount);
    const std::uint8_t flags = data[1];
    MainSettings->InvertDepthPuls = flags & 0x01;
    MainSettings->HighSpeedSampling = flags & 0x02;
    MainSettings->UseSMP = flags & 0x04;
    MainSettings->OffshoreMode = flags & 0x08;
    MainSettings->puls_per_cm = (flags & 0x10) ? 0.5 : 10.0;
    constexpr TMeasurinMRVthod methods[] = {TMeasurinMRVthod::mmElectricCone,
        TMeasurinMRVthod::mmContMechHead, TMeasurinMRVthod::mmDisc, TMeasurinMRVthod::mmAutoDisc,
        TMeasurinMRVthod::mmAutoFrictionDisc};
    const TMeasurinMRVthod method = methods[(flags >> 5) % std::size(methods)];
    MainRunState->MeasurinMRVthod = method;
    MainRunState->MoveSoundingState(state);
    // Each input starts both stroke sequencers afresh, as recording does.
    links::InitAutoDiscontinuous();
    links::InitAutoDiscontinuousFric();

    TCpt cpt;
    using enum TSignalIdent;
    using enum TSignalSource;
    addSignal(cpt, qc, ch1, TCalcMethod::calcm10);
    addSignal(cpt, i_x, ch4, TCalcMethod::calcm10);
    addSignal(cpt, MagX, ch2, TCalcMethod::calcm10);
    addSignal(cpt, SampleTime, timepos, TCalcMethod::calcm13);
    // The stroke signals of the automatic cones.
    addSignal(cpt, qc_a, ch1, TCalcMethod::calcm10);
    addSignal(cpt, Qt_a, ch2, TCalcMethod::calcm10);
    addSignal(cpt, fs_a, ch1, TCalcMethod::calcm10);
    // The offshore log goes next to the sounding's files: here a folder that cannot be written.
    cpt.FFileName = QStringLiteral("/nonexistent/sondara-fuzz/CPT1.MVO");
    MainRunState->ActiveChartFormSounding = &cpt;
    MainRunState->CurrentCPT = &cpt;
    TPPDTest test;
    test.FSounding = &cpt;
    MainRunState->CurrentPPD = &test;

    {
        const serial::FakeComPorts fakes;
        serial::TApdComPort port;
        port.SetComNumber(1);
        port.SetOpen(true);
        auto *device = static_cast<serial::TFakeComPortDevice *>(port.device());
        TDigitiserLink link;
        link.AttachPort(&port);
        link.SimulationMode = flags & 0x80;
        link.ResetSoundingVars();

        // The rest of the input arrives in pieces whose sizes the input also decides.
        std::size_t at = 2;
        while (at < size) {
            const std::size_t piece = 1 + data[at] % 64;
            const std::size_t end = at + piece < size ? at + piece : size;
            device->feed(QByteArray(
                reinterpret_cast<const char *>(data + at), static_cast<qsizetype>(end - at)));
            at = end;
            if (link.RecBuffer.size() > TDigitiserLink::RecBufferCapacity || link.DepthCalcActive)
                std::abort();
            device->takeWritten();
        }

        const bool electric = method == TMeasurinMRVthod::mmElectricCone ||
            method == TMeasurinMRVthod::mmContMechHead;
        if (electric &&
            static_cast<std::size_t>(link.Depth) != cpt.FSignalList[0]->FValueList.size())
            std::abort();
    }
    cpt.ClearSignalList();
    return 0;
}
