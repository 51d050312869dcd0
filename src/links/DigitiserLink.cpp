#include "links/DigitiserLink.h"

#include "links/Auto_DiscFriction.h"
#include "links/Auto_Discontinuous.h"
#include "links/CableCheck.h"
#include "links/LinkPeers.h"
#include "links/LinksLog.h"
#include "links/LoggerCommands.h"
#include "links/OffshoreRouts.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/serial/ApdComPort.h"
#include "record/CPTclass.h"
#include "record/MainAppFields.h"

#include <QScopeGuard>

#include <algorithm>

namespace {

int ordinal(TSoundingStates State)
{
    return static_cast<int>(State);
}

// States in which the logger is expected to send all the time: here every received byte
// re-arms the watchdog, so it fires only after 2 s of silence.
bool watchdogState(TSoundingStates State)
{
    using enum TSoundingStates;
    switch (State) {
    case sdZeroValues:
    case sdZeroCal:
    case sdStarted:
    case sdPP:
    case sdDepthReached:
    case sdZeroValuesEnd:
    case sdCommCheck:
        return true;
    default:
        return false;
    }
}

// States in which the zero-value page shows every line: the end zero reading too, so that its
// current values are those of the unloaded cone, not the last ones before the reading.
bool zeroPageState(TSoundingStates State)
{
    const int s = ordinal(State);
    return (s >= ordinal(TSoundingStates::sdZeroValues) &&
               s <= ordinal(TSoundingStates::sdZeroCalSeabedEnd_offshore)) ||
        State == TSoundingStates::sdWaitForPullingRots ||
        State == TSoundingStates::sdZeroValuesEnd || State == TSoundingStates::sdHoisting_offshore;
}

} // namespace

TDigitiserLink::TDigitiserLink()
{
    CommunicationTimer.SetInterval(2000);
    CommunicationTimer.SetEnabled(false);
    CommunicationTimer.OnTimer = [this] { CommunicationTimerTimer(); };
    DiscStatesTimer.SetInterval(3000);
    DiscStatesTimer.SetEnabled(false);
    DiscStatesTimer.OnTimer = [this] { DiscStatesTimerTimer(); };
    CheckCableProblemTimer.SetInterval(1000);
    CheckCableProblemTimer.SetEnabled(true);
    CheckCableProblemTimer.OnTimer = [this] { CheckCableProblemTimerTimer(); };

    RecBuffer.reserve(RecBufferCapacity);
    DiscAutoStates = TDiscAutoStates::daUnKnown;
    DiscAutoFricStates = TDiscAutoFricStates::dafrUnKnown;
}

TDigitiserLink::~TDigitiserLink()
{
    if (attachedPort) {
        attachedPort->OnTriggerAvail = nullptr;
        if (LoggerPort() == attachedPort)
            SetLoggerPort(nullptr);
    }
}

void TDigitiserLink::AttachPort(serial::TApdComPort *Port)
{
    if (attachedPort && attachedPort != Port)
        attachedPort->OnTriggerAvail = nullptr;
    attachedPort = Port;
    SetLoggerPort(Port);
    if (!Port)
        return;
    Port->OnTriggerAvail = [this](serial::TApdComPort *, int Count) {
        // A bad byte or line never stops acquisition.
        try {
            DigitiserReceive(Count);
        } catch (...) {
            qCWarning(lcLinks).noquote()
                << "Receiving from the logger failed:" << rtl::CaughtExceptionText();
        }
    };
}

// ---------------------------------------------------------------------------------------------
// Commands

int TDigitiserLink::samplingInterval() const
{
    return MainSettings->HighSpeedSampling ? 50 : 100;
}

void TDigitiserLink::SetTimeBasedVar(int Int_ms)
{
    FTimeBasedVar = Int_ms;
    const auto n = std::min<std::int64_t>(rtl::Round(Int_ms / 10.0), 999);
    SendString(QStringLiteral("T%1").arg(n, 3, 10, QLatin1Char('0')));
}

void TDigitiserLink::DigitiserStart()
{
    SendString(QStringLiteral("G"));
    // A running watchdog keeps its time.
    if (!CommunicationTimer.Enabled())
        CommunicationTimer.SetEnabled(true);
    CommunicationActive = false;
}

void TDigitiserLink::DigitiserContinue()
{
    SendString(QStringLiteral("C"));
    if (!CommunicationTimer.Enabled())
        CommunicationTimer.SetEnabled(true);
    CommunicationActive = false;
}

void TDigitiserLink::StopCommunication()
{
    SendString(QStringLiteral("Q"));
    CommunicationTimer.SetEnabled(false);
}

void TDigitiserLink::DigitiserStart100or50ms()
{
    SetTimeBasedVar(samplingInterval());
    DigitiserStart();
}

void TDigitiserLink::openLoggerPort()
{
    serial::TApdComPort *port = LoggerPort();
    if (!port)
        return;
    try {
        port->SetOpen(true);
    } catch (const rtl::Exception &) {
        // The command that follows reports the missing port.
    }
}

void TDigitiserLink::sendValveCommand(const char *Command, bool RestartCounter)
{
    StopCommunication();
    openLoggerPort();
    SendString(QString::fromLatin1(Command));
    SetTimeBasedVar(samplingInterval());
    if (RestartCounter)
        DigitiserStart();
    else
        DigitiserContinue();
}

void TDigitiserLink::SetAlarmValve()
{
    sendValveCommand("X1", false);
}

void TDigitiserLink::ResetAlarmValve()
{
    sendValveCommand("X0", false);
}

void TDigitiserLink::ResetAlarmValveResetCounter()
{
    sendValveCommand("X0", true);
}

void TDigitiserLink::StartCalibrationBefore()
{
    SamplesForCal = 0;
    CalibrationOK = false;
    MainRunState->MoveSoundingState(TSoundingStates::sdZeroCal);
    SetTimeBasedVar(samplingInterval());
    DigitiserStart();
    dropLinesBeforeRestart();
}

void TDigitiserLink::StartCalibrationAfter()
{
    SamplesForCal = 0;
    CalibrationOK = false;
    MainRunState->MoveSoundingState(TSoundingStates::sdZeroValuesEnd);
    SetTimeBasedVar(samplingInterval());
    DigitiserStart();
    dropLinesBeforeRestart();
}

// A zero reading averages what the logger measured after its restart: lines still on their way
// from before it (the cone still loaded, on a computer that fell behind) would falsify it.
void TDigitiserLink::dropLinesBeforeRestart()
{
    if (serial::TApdComPort *port = LoggerPort(); port && port->Open())
        port->FlushInBuffer();
    if (ReceiverStates == TReceiverStates::recDIGData)
        ReceiverStates = TReceiverStates::recDIGWaitForLFeed;
}

// ---------------------------------------------------------------------------------------------
// Receiver

void TDigitiserLink::DigitiserReceive(int DataSize)
{
    if (!CommunicationActive)
        CommunicationActive = true;
    CommunicationCheck();
    serial::TApdComPort *port = LoggerPort();
    if (!port)
        return;
    try {
        for (int i = 0; i < DataSize; ++i)
            ReceiveByte(port->GetChar());
    } catch (...) {
        // The bytes not read yet are offered again with the next event.
        qCWarning(lcLinks).noquote()
            << "Reading from the logger stopped:" << rtl::CaughtExceptionText();
    }
}

void TDigitiserLink::ReceiveByte(char Byte)
{
    switch (ReceiverStates) {
    case TReceiverStates::recDIGWaitForLFeed:
        if (Byte == '\n') {
            ReceiverStates = TReceiverStates::recDIGData;
            RecBuffer.resize(0);
            RecBufferIndex = 1;
        }
        break;
    case TReceiverStates::recDIGData:
        if (Byte == '\r') {
            // The receiver is ready for the next line before this one is handled, so a failure
            // in the handling never glues two lines together.
            const QString line = rtl::FromAnsi(RecBuffer);
            ReceiverStates = TReceiverStates::recDIGWaitForLFeed;
            if (DigitiserLineOk(line) ||
                MainRunState->SoundingStates == TSoundingStates::sdGetFullScaleCounts)
                HandleReceivedStr(line);
        } else if (RecBuffer.size() >= RecBufferCapacity) {
            // No line is this long: drop it and wait for the start of the next one, which
            // this byte may be.
            RecBuffer.resize(0);
            RecBufferIndex = 1;
            ReceiverStates = TReceiverStates::recDIGWaitForLFeed;
            ReceiveByte(Byte);
        } else {
            RecBuffer.append(Byte);
            ++RecBufferIndex;
        }
        break;
    case TReceiverStates::recDIGIdle:
    case TReceiverStates::recDIGLFeed:
        break;
    }
}

void TDigitiserLink::HandleReceivedStr(const QString &AStr)
{
    const TSoundingStates state = MainRunState->SoundingStates;
    QString line = AStr;

    sideStep([&] { CheckCableProblem(line, state, CheckCableProblemTimerFlag); });

    sideStep([&] { LinkPeers->ShowDigitizerstringdebugPanel(line); });

    if (MainSettings->InvertDepthPuls)
        line = InvertPulseCounter(line);

    // Offshore, in the states of a sounding: the line goes to the sounding's side log.
    sideStep([&] { OffshoreLogLine(buffer_CPT_log_File, line); });

    if (zeroPageState(state))
        sideStep([&] { LinkPeers->ShowZeroValues(line); });

    switch (state) {
    case TSoundingStates::sdCheckIfThereIsDataNow:
    case TSoundingStates::sdCheckbautrate9600:
    case TSoundingStates::sdCheckbautrate115200:
        DataReceived = true;
        CheckDataStr = line;
        break;
    case TSoundingStates::sdGetFullScaleCounts:
        if (line.contains(QLatin1Char('='))) {
            sideStep([&] { LinkPeers->AddZeroReadingAfterMemo(line); });
            MainRunState->MoveSoundingState(TSoundingStates::sdStartZeroValuesBeforeTest);
        }
        break;
    case TSoundingStates::sdZeroCal:
    case TSoundingStates::sdZeroCalSeabedStart_offshore:
    case TSoundingStates::sdZeroCalSeabedEnd_offshore:
    case TSoundingStates::sdZeroValuesEnd:
        HandleCalLine(line);
        break;
    case TSoundingStates::sdStarted:
    case TSoundingStates::sdDepthReached:
        HandleDigtiserLine(line);
        break;
    case TSoundingStates::sdPP:
        HandlePPDigtiserLine(line);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Watchdog and timers

void TDigitiserLink::CommunicationCheck()
{
    if (!watchdogState(MainRunState->SoundingStates))
        return;
    CommunicationTimer.SetEnabled(false);
    CommunicationTimer.SetEnabled(true);
    CommunicationActive = false;
}

void TDigitiserLink::CommunicationTimerTimer()
{
    CommunicationTimer.SetEnabled(false);
    if (CommunicationActive || NoCommMessageActive)
        return;
    // The commands may show the missing-port dialog, whose event loop may fire this again.
    NoCommMessageActive = true;
    const auto release = qScopeGuard([this] { NoCommMessageActive = false; });
    // A silent logger moves nothing: the gauges show no speed until its lines come back (and
    // not the last speed while a box about the missing port waits for the crew).
    if (watchdogState(MainRunState->SoundingStates))
        sideStep([this] { showSpeed(0); });
    SetTimeBasedVar(samplingInterval());
    DigitiserContinue();
    // Outside the measuring states nothing waits for the lines: one retry, then the link waits
    // for the next command instead of pestering a logger that may be unplugged.
    if (!watchdogState(MainRunState->SoundingStates))
        CommunicationTimer.SetEnabled(false);
}

void TDigitiserLink::DiscStatesTimerTimer()
{
    DiscStatesTimer.SetEnabled(false);
}

void TDigitiserLink::CheckCableProblemTimerTimer()
{
    CheckCableProblemTimerFlag = true;
}

void TDigitiserLink::LoggerRestarted()
{
    const TSoundingStates state = MainRunState->SoundingStates;
    if ((state != TSoundingStates::sdStarted && state != TSoundingStates::sdDepthReached) ||
        MainRunState->MeasurinMRVthod != TMeasurinMRVthod::mmAutoDisc)
        return;
    links::LogAutoDiscEvent(*this, 0, 0, QStringLiteral("Reset digitiser"));
}
