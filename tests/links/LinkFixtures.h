// The logger link under test: the hidden logger form on an in-memory port, with the main
// window's fields, the counts factor, the result files and the clock held for the test, and
// peers that record what the link shows.
#pragma once

#include "links/LinkPeers.h"
#include "links/LoggerCommands.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/SysUtils.h"
#include "platform/serial/ApdComPort.h"
#include "platform/serial/FakeComPortDevice.h"
#include "record/CPTclass.h"
#include "record/RecordFixtures.h"
#include "support/ScopedUserFormat.h"
#include "views/DigitiserHiddenFrm.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace linktest {

// Peers that keep what the link shows; Failing makes every display call raise.
class RecordingPeers : public TLinkPeers
{
public:
    bool Failing = false;
    std::map<TLinkPanel, QString> panels;
    std::map<TLinkPanel, int> panelWrites;
    std::map<TLinkPanel, TColor> panelColors;
    std::vector<std::pair<double, double>> depthAxes;
    std::map<TLinkMeter, double> meters;
    std::map<TLinkCompass, std::pair<double, double>> compasses;
    std::vector<int> calProgress;
    QStringList zeroPageLines;
    QStringList memoLines;
    QStringList debugLines;
    QStringList ppdLines;
    std::map<int, QString> ppdStatusBar;
    int depthInterval = 5;
    double ubegin = 0;
    bool depthSym = false;
    std::function<void(const QString &)> onPPDLine;

    void SetPanelText(TLinkPanel Panel, const QString &Text) override
    {
        fail();
        panels[Panel] = Text;
        ++panelWrites[Panel];
    }
    void AppendPanelText(TLinkPanel Panel, const QString &Text) override
    {
        fail();
        panels[Panel] += Text;
    }
    void SetPanelColor(TLinkPanel Panel, TColor Color) override
    {
        fail();
        panelColors[Panel] = Color;
    }
    int DepthInterval() const override { return depthInterval; }
    void SetDepthAxis(double Minimum, double Maximum) override
    {
        fail();
        depthAxes.emplace_back(Minimum, Maximum);
    }
    void SetAnalogMeter(TLinkMeter Meter, double Value) override
    {
        fail();
        meters[Meter] = Value;
    }
    void SetCompassPosition(TLinkCompass Compass, double X, double Y) override
    {
        fail();
        compasses[Compass] = {X, Y};
    }
    void SetCalProgressBar(int Position) override
    {
        fail();
        calProgress.push_back(Position);
    }
    void ShowZeroValues(const QString &Line) override
    {
        fail();
        zeroPageLines << Line;
    }
    void AddZeroReadingAfterMemo(const QString &Line) override
    {
        fail();
        memoLines << Line;
    }
    void ShowDigitizerstringdebugPanel(const QString &Line) override
    {
        fail();
        debugLines << Line;
    }
    void HideLoggerDataPanel() override { fail(); }
    void ShowDiepteSimLabel(bool) override { fail(); }
    bool DepthSymChecked() const override { return depthSym; }
    double UbeginValue() const override { return ubegin; }
    void SetValuePanelPPDStatusBar(int Index, const QString &Text) override
    {
        fail();
        ppdStatusBar[Index] = Text;
    }
    void PPDAddDigitiserLine(TPPDTest &, const QString &Line) override
    {
        ppdLines << Line;
        if (onPPDLine)
            onPPDLine(Line);
    }

private:
    void fail() const
    {
        if (Failing)
            throw std::runtime_error("display failed");
    }
};

// Installs peers for the test.
class InstalledPeers
{
public:
    explicit InstalledPeers(TLinkPeers &Peers) { SetLinkPeers(&Peers); }
    InstalledPeers(const InstalledPeers &) = delete;
    InstalledPeers &operator=(const InstalledPeers &) = delete;
};

// Stops the clock for the test, so the timers follow Advance.
class ManualClock
{
public:
    ManualClock() { rtl::Clock::SetManual(45000.5, 1000); }
    ManualClock(const ManualClock &) = delete;
    ManualClock &operator=(const ManualClock &) = delete;
};

// Numbers in the panels as "." decimals, whatever the machine's locale.
using ::ScopedUserFormat;

// A 12-separator line: channels 1 to 8, the pulse count, a spare field, seconds and hundredths.
inline QString line12(long long Pulses, double Seconds = 0, long long Ch1 = 0)
{
    const auto hundredths = static_cast<long long>(Seconds * 100 + 0.5);
    return recordtest::loggerLine(
        {Ch1, 2, 3, 4, 5, 6, 7, 8, Pulses, 0, hundredths / 100, hundredths % 100});
}

// A 29-separator line: 25 channels, the pulse count, a spare field and the time.
inline QString line29(long long Pulses, double Seconds = 0)
{
    const auto hundredths = static_cast<long long>(Seconds * 100 + 0.5);
    QString line;
    for (int channel = 1; channel <= 25; ++channel)
        line += QString::number(channel) + QLatin1Char('|');
    return line + recordtest::loggerLine({Pulses, 0, hundredths / 100, hundredths % 100});
}

// The bytes of a line as the logger frames it.
inline QByteArray framed(const QString &Line)
{
    return "\n" + Line.toLatin1() + "\r";
}

// The logger form on an open in-memory COM3 with a measuring window's record, an electric cone
// at 10 pulses per centimetre, and the state sdIdle. Unless told otherwise the logger has been
// sending already: the receiver stands between two lines.
class LinkHarness
{
public:
    explicit LinkHarness(bool BetweenLines = true)
    {
        port.SetComNumber(3);
        port.SetOpen(true);
        form.InstallHooks();
        form.AttachPort(&port);
        if (BetweenLines)
            feed("\r");
        MainSettings->puls_per_cm = 10.0;
        MainRunState->MeasurinMRVthod = TMeasurinMRVthod::mmElectricCone;
        MainRunState->ActiveChartFormSounding = &cpt;
        MainRunState->CurrentCPT = &cpt;
    }
    ~LinkHarness() { cpt.ClearSignalList(); }
    LinkHarness(const LinkHarness &) = delete;
    LinkHarness &operator=(const LinkHarness &) = delete;

    // The far end sends bytes; they arrive at once.
    void feed(const QByteArray &Bytes) { fake.feed(Bytes); }
    void feedLine(const QString &Line) { feed(framed(Line)); }
    // What went to the logger since the last call.
    QByteArray sent() { return fake.takeWritten(); }
    void setState(TSoundingStates State) { MainRunState->MoveSoundingState(State); }
    // A signal that stores the raw count of its field (no calibration needed).
    TSignal &addRawSignal(TSignalIdent Ident, TSignalSource Source)
    {
        auto signal = recordtest::makeSignal(Ident, Source, TCalcMethod::calcm10);
        cpt.AddSignal(signal);
        return *signal;
    }
    std::size_t stored() const
    {
        return cpt.FSignalList.empty() ? 0 : cpt.FSignalList.front()->FValueList.size();
    }

    ManualClock clock;
    recordtest::UseCountsTo_mV counts {1000};
    recordtest::InstalledResultFiles writers;
    ScopedUserFormat userFormat;
    RecordingPeers peers;
    InstalledPeers installedPeers {peers};
    serial::FakeComPorts fakes;
    serial::TApdComPort port;
    serial::TFakeComPortDevice &fake = *fakes.last();
    TDigitiserHiddenForm form;
    TCpt cpt;
};

} // namespace linktest
