// What the logger link calls outside itself that is built elsewhere: the sounding window's panels,
// charts and gauges, the main window's diagnostic panel, the dissipation test's intake and the SMP
// module. Every call does nothing until the owner of that side installs its own TLinkPeers.
#pragma once

#include "record/CptTypes.h"
#include "record/Signal.h"

#include <QString>

#include <cstdint>

class TCpt;
class TPPDTest;

// The value panels of the sounding window that the link writes; the names are the panels' names.
enum class TLinkPanel : std::uint8_t {
    CPTLengthPanel,
    LengthMagPagePanel,
    VelocityPanel,
    SpeedMagPagePanel,
    QcValuePanel,
    QcValueInMagPanel,
    FsValuePanel,
    RfValuePanel,
    UValuePanel,
    TemperaturePanel,
    IresValuePanel,
    MagxValuePanel,
    MAGYValuePanel,
    MAGZValuePanel,
};

// The speed gauges of the sounding window.
enum class TLinkMeter : std::uint8_t { VelocityAnalogMeter, VelocityMagPageAnalogMeter };

// The inclination targets of the sounding window.
enum class TLinkCompass : std::uint8_t { XYCompassChart, XYCompassMagPageChart };

class TLinkPeers
{
public:
    virtual ~TLinkPeers() = default;

    // --- Sounding window (the measuring window) ---

    // LoggerDataPanel.Visible := False.
    virtual void HideLoggerDataPanel() { }
    // LoggerDataEdit.Text := Line (while the "Save current" simulation runs).
    virtual void ShowLoggerDataEdit(const QString & /*Line*/) { }
    // DepthSymCheckBox.Checked: the operator asked for a simulated depth.
    virtual bool DepthSymChecked() const { return false; }
    // DiepteSimLabel.Visible := Visible.
    virtual void ShowDiepteSimLabel(bool /*Visible*/) { }
    // The window's DepthInterval: the height of the depth charts' window, metres (0: fixed).
    virtual int DepthInterval() const { return 0; }
    // Depth axis of every chart of the window whose Tag is 0, metres.
    virtual void SetDepthAxis(double /*Minimum*/, double /*Maximum*/) { }
    // <Panel>.Caption := Text.
    virtual void SetPanelText(TLinkPanel /*Panel*/, const QString & /*Text*/) { }
    // <Panel>.Caption := <Panel>.Caption + Text.
    virtual void AppendPanelText(TLinkPanel /*Panel*/, const QString & /*Text*/) { }
    // <Panel>.Color := Color (the limit alarms' red and white).
    virtual void SetPanelColor(TLinkPanel /*Panel*/, TColor /*Color*/) { }
    // <Meter>.Value := Value (VelocityAnalogMeter, VelocityMagPageAnalogMeter).
    virtual void SetAnalogMeter(TLinkMeter /*Meter*/, double /*Value*/) { }
    // <Compass>.SetPosition(X, Y) (XYCompassChart, XYCompassMagPageChart).
    virtual void SetCompassPosition(TLinkCompass /*Compass*/, double /*X*/, double /*Y*/) { }
    // CalProgressBar.Position := Position (zero-reading samples taken).
    virtual void SetCalProgressBar(int /*Position*/) { }
    // TChartFrm.ShowZeroValues(Line): the line on the zero-value page.
    virtual void ShowZeroValues(const QString & /*Line*/) { }
    // ZeroReadingAfterMemo.Lines.Add(Line): the logger's full-scale answer.
    virtual void AddZeroReadingAfterMemo(const QString & /*Line*/) { }
    // The window's UbeginValue: the pore pressure at the start of the dissipation test, MPa.
    virtual double UbeginValue() const { return 0; }
    // ValuePanelPPDStatusBar.Panels[Index].Text := Text.
    virtual void SetValuePanelPPDStatusBar(int /*Index*/, const QString & /*Text*/) { }

    // --- Main window ---

    // DigitizerstringdebugPanel.Caption := Line (hidden diagnostic panel).
    virtual void ShowDigitizerstringdebugPanel(const QString & /*Line*/) { }

    // --- The link's own windows ---

    // The communication-error window for COM port ComNumber, shown modally: What (which device's
    // port is missing) above the advice. It belongs to no measuring window: whichever peers are
    // installed, the general peers show it.
    virtual void ShowCommunicationError(int ComNumber, const QString &What);

    // --- Dissipation test ---

    // CurrentPPD.AddDigitiserLine(Line): one line into the test's sampling schedule.
    virtual void PPDAddDigitiserLine(TPPDTest & /*APPD*/, const QString & /*Line*/) { }

    // --- SMP module ---

    // Assigned(ASMP): the module's object exists. The main window holds it, whichever window
    // is installed as the peers.
    virtual bool HasSMPObject() const;
    // ASMP.AddSMPData(copy of its latest measured values, none without a fresh valid frame,
    // ValueAtZeroDepth).
    virtual void AddSMPData(bool ValueAtZeroDepth);
};

// The peers in use; never null (the do-nothing peers until a window installs its own).
extern TLinkPeers *LinkPeers;
// Installs Peers (null: the do-nothing peers) and returns the ones it replaced.
TLinkPeers *SetLinkPeers(TLinkPeers *Peers);
// Installs the general peers, which show the link's own windows whatever window is installed
// (null: none, nothing is shown), and returns the ones they replaced.
TLinkPeers *SetGeneralLinkPeers(TLinkPeers *Peers);
