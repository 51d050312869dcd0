// The link to the CPT data logger without its window: the logger commands, the receiver that cuts
// the port's bytes into lines, the routing of each line by the sounding state, the watchdog, and
// the depth steps, push speed, live values and zero readings taken from the lines. The hidden
// logger form is this class on a widget.
#pragma once

#include "links/LinksLog.h"
#include "platform/rtl/Exceptions.h"
#include "platform/serial/ApdComPort.h"
#include "platform/vcl/Timer.h"
#include "record/CptTypes.h"
#include "record/DigitiserLine.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

class TCpt;
class TPPDTest;

enum class TReceiverStates : std::uint8_t {
    recDIGIdle,
    recDIGWaitForLFeed,
    recDIGLFeed,
    recDIGData
};

class TDigitiserLink : public TDigitiserLine
{
public:
    // Far above any valid line (29 fields of a few digits each). A longer run of bytes without a
    // CR is noise: it is dropped and the receiver waits for the next LF.
    static constexpr int RecBufferCapacity = 4096;
    // A line never stores more depth steps than this; the rest stay pending for the next line.
    static constexpr int MaxStepsPerLine = 100;
    // Lines over which the push speed is averaged.
    static constexpr int SpeedLines = 30;
    // Lines of one zero reading.
    static constexpr int ZeroSamples = 10;

    TDigitiserLink();
    ~TDigitiserLink() override;
    TDigitiserLink(const TDigitiserLink &) = delete;
    TDigitiserLink &operator=(const TDigitiserLink &) = delete;

    // ---- Commands, receiver, routing and watchdog ----

    // Watchdog: fires 2000 ms after the last start or continue, or after the last received byte
    // while the logger should be sending.
    vcl::TTimer CommunicationTimer;
    // The pause of the automatic discontinuous sequencers; its handler only switches it off.
    vcl::TTimer DiscStatesTimer;
    // Lets the cable check run once a second.
    vcl::TTimer CheckCableProblemTimer;

    int FTimeBasedVar = 100;
    QByteArray RecBuffer;
    int RecBufferIndex = 1;
    TReceiverStates ReceiverStates = TReceiverStates::recDIGData;
    bool CommunicationActive = false;
    bool NoCommMessageActive = false;
    bool DataReceived = false;
    bool CheckCableProblemTimerFlag = false;
    QString CheckDataStr;
    bool SimulationMode = false;
    // Offshore log lines waiting to be written.
    QStringList buffer_CPT_log_File;

    // Reads the port's data-available events (the main window's ApdDigitizerPortTriggerAvail:
    // every failure is swallowed) and makes Port the one the commands go to.
    void AttachPort(serial::TApdComPort *Port);

    void SetTimeBasedVar(int Int_ms);
    void DigitiserStart();
    void DigitiserContinue();
    void StopCommunication();
    void DigitiserStart100or50ms();
    void SetAlarmValve();
    void ResetAlarmValve();
    void ResetAlarmValveResetCounter();
    void StartCalibrationBefore();
    void StartCalibrationAfter();

    // Reads DataSize bytes from the logger port and feeds them to the receiver.
    void DigitiserReceive(int DataSize);
    // The receiver for bytes already read (DigitiserReceive's loop body, one byte at a time).
    void ReceiveByte(char Byte);
    // Routes one accepted line by the sounding state.
    void HandleReceivedStr(const QString &AStr);
    void CommunicationCheck();
    void CommunicationTimerTimer();
    void DiscStatesTimerTimer();
    void CheckCableProblemTimerTimer();

    // ---- Depth steps, speed and zero readings ----

    int PulsCountPrevious = 0;
    float DigitiserLineTime = 0;
    float DigitiserLineTimePrevious = 0;
    bool DepthCalcActive = false;
    double CptTime = 0;
    std::array<float, SpeedLines> SpeedArray {};
    // CH1Array .. CH8Array: the zero-reading samples of line fields 1 to 8, counts.
    std::array<std::array<float, ZeroSamples>, 8> CHArrays {};
    bool CalibrationOK = false;
    float Depth = 0;
    float DepthOffset = 0;
    float Speed = 0;
    int SimulatorPulscount = 0;
    int SamplesForCal = 0;

    // Depth fields of the automatic discontinuous sequencers.
    float qc_depth = 0;
    float fs_depth = 0;
    int qc_PulsCountMax = 0;
    int fs_PulsCountMax = 0;
    int QtPulsCountMax = 0;
    int TerugloopCounts = 0;
    int TerugloopCountsDisplay = 0;
    int TerugloopCountsStartCount = 0;
    bool TerugloopCountsCalc = false;

    // Intake of a line in sdStarted and sdDepthReached.
    void HandleDigtiserLine(const QString &AValue);
    // True when the line yields one more depth step; advances the depth state.
    bool CalculateDepth(const QString &AValue, int PulsCount);
    float CalcSpeedAndEnterValueArray(int Value, float LineTime);
    void InitSpeedArray(int Value);
    // Pages the depth axis of the measuring window's charts to show Depth (metres).
    void SetChartDepth(float Depth);
    // Live values of the line under the charts, and the limit alarms.
    void ShowDigitiserValueUnderChart(const QString &ValueStr, TCpt &ACpt);
    // Intake of a line in sdPP.
    void HandlePPDigtiserLine(const QString &AValue);
    void ShowPPValues(TPPDTest *APPD, const QString &ALine);
    // One zero-reading sample.
    void HandleCalLine(const QString &AValue);
    bool CalibrationReady();
    float GetZeroValue(int Channel) const override;
    void StoreZeroValuesStart(TCpt &ASounding) const;
    void StoreZeroValuesEnd(TCpt &ASounding) const;
    // Called once when recording starts.
    void ResetSoundingVars();
    void ClearDigiterValues() { }

protected:
    void LoggerRestarted() override;

private:
    // A command followed by the sampling interval and "C" or "G", as the valve commands go.
    void sendValveCommand(const char *Command, bool RestartCounter);
    void openLoggerPort();
    void dropLinesBeforeRestart();
    int samplingInterval() const;
    // The pulse count of a line; sets DigitiserLineTime from its time fields.
    int readPulsesAndTime(const QString &Line);
    // The depth simulation: the pulse count to use in place of the line's.
    int simulatePulses(int PulsCount);
    // Takes the first line of a push as the start of the speed history.
    void enterSpeed(int PulsCount);
    // The speed panels and gauges show Value, cm/s.
    void showSpeed(float Value);
    void showPenetrationLength();

    // Runs a step that only shows or reports something (a panel, a gauge, a chart axis, an alarm
    // check): its failure must never keep the line from the depth intake or the zero sampler, so
    // it is logged with the place of the step and the line goes on. The place comes from the
    // compilers' builtins: std::source_location needs a newer clang than the sanitized build's.
    template<typename Step>
    static void sideStep(
        Step &&step, const char *caller = __builtin_FUNCTION(), int line = __builtin_LINE())
    {
        try {
            step();
        } catch (...) {
            qCWarning(lcLinks).noquote() << "A side step in" << caller << "line" << line
                                         << "failed:" << rtl::CaughtExceptionText();
        }
    }

    QPointer<serial::TApdComPort> attachedPort;
    bool firstLineOfPush = true;
};

// The window of the depth charts (metres) that shows Depth with a window DepthInterval high:
// consecutive windows overlap by 0.4 of their height. None when DepthInterval is not positive or
// Depth is no number: the axes stay as they are.
struct TDepthWindow
{
    double Minimum;
    double Maximum;
};
std::optional<TDepthWindow> ChartDepthWindow(double Depth, int DepthInterval);
