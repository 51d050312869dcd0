// The logger link's depth steps, push speed, live values, dissipation intake and zero readings.
#include "links/Auto_DiscFriction.h"
#include "links/Auto_Discontinuous.h"
#include "links/DigitiserLink.h"
#include "links/LinkPeers.h"
#include "links/alarm.h"
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/DigitiserRoutines.h"
#include "record/MainAppFields.h"
#include "record/MySysUtils.h"
#include "record/PPDTest.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// A logger count as the link's Integer: out-of-range noise sticks to the ends of the range.
int toInt(std::int64_t Value)
{
    return static_cast<int>(std::clamp<std::int64_t>(
        Value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool autoDiscMethod(TMeasurinMRVthod Method)
{
    return Method == TMeasurinMRVthod::mmAutoDisc || Method == TMeasurinMRVthod::mmAutoFrictionDisc;
}

// The signals whose live values show under the charts.
bool liveValueSignal(TSignalIdent Ident)
{
    // The ranges compare enumerator positions, so the order of TSignalIdent decides which signals
    // are shown and checked for limits. An identifier inserted inside a range joins it.
    const auto in = [Ident](TSignalIdent First, TSignalIdent Last) {
        return Ident >= First && Ident <= Last;
    };
    using enum TSignalIdent;
    return in(qc, Temperature) || in(Qst, i_y) || in(EC_MRV_EC, MagZ2) || Ident == Gamma_count;
}

// The limit check of one live value. Counts is the signal's own field, less its start zero.
void checkLimit(const TSignal &ASignal, double Value, double Counts, double Depth)
{
    // Display positions count from 0, the groups handed to the alarms from 1.
    const int group = static_cast<int>(ASignal.FDispPos) + 1;
    const double limit = ASignal.FMaxValue;
    using enum TSignalIdent;
    switch (ASignal.FSignalIdent) {
    case qc:
    case qc_a:
        CheckFor_qc_alarm(Value, ASignal, Depth, group);
        break;
    case Qt_a:
    case Qt:
        CheckFor_Qt_alarm(Value, limit, Depth, group);
        break;
    case Qt_Hydr:
        CheckFor_Qt_Hydr_alarm(Value, limit, Depth, group);
        break;
    case Qst:
        CheckFor_Qst_alarm(Value, limit, Depth, group);
        break;
    case Temperature:
        CheckFor_Temperture_alarm(Value, limit, Depth, group);
        break;
    case i_res:
        CheckFor_incl_alarm(Value, limit, Depth, group);
        break;
    case fs:
    case fs_SubCone:
        CheckFor_fs_alarm(Counts, ASignal, Depth, group);
        break;
    case u1:
    case u2:
    case u3:
        // Pore pressure is passed on at ten times its panel value: 0.25 on the panel goes to the
        // check as 2.5. Its limit has to be on that same scale.
        CheckFor_pp_alarm(10 * Value, limit, Depth, group);
        break;
    default:
        break;
    }
}

QString panelNumber(double Value)
{
    return rtl::FloatToStrF(Value, rtl::TFloatFormat::ffFixed, 4, 3, rtl::UserFormatSettings());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Depth-step intake

int TDigitiserLink::readPulsesAndTime(const QString &Line)
{
    // The time is left in DigitiserLineTime as a side effect, where enterSpeed picks it up, so
    // this must run before it for each line. Seconds 12 and hundredths 34 give 12.34.
    const int pulses = toInt(GetValueFromDigitiserLine(Line, GetPulsCountPos()));
    const auto seconds = static_cast<double>(GetValueFromDigitiserLine(Line, GetSecondsPos()));
    const auto hundredths = static_cast<double>(GetValueFromDigitiserLine(Line, GetTenmSecPos()));
    DigitiserLineTime = static_cast<float>(hundredths / 100 + seconds);
    return pulses;
}

int TDigitiserLink::simulatePulses(int PulsCount)
{
    // The simulated count starts from the logger's own and then rises by at least one per line,
    // never falling. A first line with 500 gives 501, a second with 500 gives 502, and one with
    // 600 gives 601. Zero marks a simulation that has not started.
    SimulatorPulscount =
        SimulatorPulscount == 0 ? PulsCount : std::max(SimulatorPulscount, PulsCount);
    // The computer's time of day, to the millisecond.
    const double seconds = rtl::Frac(rtl::Now()) * 86400.0;
    DigitiserLineTime = static_cast<float>(std::round(seconds * 1000) / 1000);
    // At the top of the int range the count stays put, because a further increment would overflow.
    if (SimulatorPulscount < std::numeric_limits<int>::max())
        ++SimulatorPulscount;
    return SimulatorPulscount;
}

void TDigitiserLink::enterSpeed(int PulsCount)
{
    // The previous push's last line is no start for this one's speed.
    if (firstLineOfPush) {
        // Taking the line itself as its predecessor makes the first distance zero, so a push
        // begins with speed 0 instead of a jump from wherever the last one ended.
        PulsCountPrevious = PulsCount;
        DigitiserLineTimePrevious = DigitiserLineTime;
        firstLineOfPush = false;
    }
    Speed = CalcSpeedAndEnterValueArray(PulsCount, DigitiserLineTime);
}

// Takes one measuring line through a fixed order: count and time, speed, live values, stroke,
// depth steps, then the display. The speed has to be known before the steps, which derive their
// time from it, and the stroke before the steps, which depend on it. One line may store no sample,
// or several when the count has moved more than a centimetre.
void TDigitiserLink::HandleDigtiserLine(const QString &AValue)
{
    // The intake runs only while a window measures.
    TCpt *cpt = MainRunState->ActiveChartFormSounding;
    if (!cpt)
        return;

    sideStep([&] {
        LinkPeers->HideLoggerDataPanel();
        if (SimulationMode)
            LinkPeers->ShowLoggerDataEdit(AValue);
    });

    // The line as received is stored beside the working copy, which from here on may get a new
    // total force and a new time.
    const QString rawLine = AValue;
    QString line = AValue;
    const TMeasurinMRVthod method = MainRunState->MeasurinMRVthod;
    const bool storeInFile = !autoDiscMethod(method);
    // The stroke still comes from the previous line here, since CheckAutoDiscStates runs further
    // down. The first standstill line after a total-force stroke therefore goes unchanged, and the
    // addition starts with the next one.
    if (method == TMeasurinMRVthod::mmAutoDisc &&
        DiscAutoStates == TDiscAutoStates::daQt_with_PS_qc)
        line = links::AddqcToQtForAutoDisc(line, *cpt);

    int pulses = readPulsesAndTime(line);
    const bool simulate = SimulationMode || LinkPeers->DepthSymChecked();
    // Has to follow readPulsesAndTime: it replaces both the count and the line time that were read
    // there.
    if (simulate)
        pulses = simulatePulses(pulses);
    sideStep([&] { LinkPeers->ShowDiepteSimLabel(simulate); });

    enterSpeed(pulses);
    sideStep([&] { ShowDigitiserValueUnderChart(line, *cpt); });

    // The stroke follows the line's status once; the steps of the line then follow the stroke.
    if (method == TMeasurinMRVthod::mmAutoDisc) {
        links::CheckAutoDiscStates(*this, line, *cpt);
        // Runs before the 10 cm check. After a tube change the base equals the count, so the
        // second check finds no jump and the event is logged once, under its own text.
        links::CheckTubeForChange(*this, pulses);
        links::CheckPulsCountValuesADisc(*this, pulses);
    } else if (method == TMeasurinMRVthod::mmAutoFrictionDisc) {
        links::CheckAutoDiscStatesFric(*this, line, *cpt);
        links::CheckTubeForChangeFric(*this, pulses);
        links::CheckPulsCountValuesADisc(*this, pulses);
    }

    // The cap is tested first: a step beyond it stays pending for the next line, so the depth
    // never runs ahead of what the record holds.
    for (int steps = 0; steps < MaxStepsPerLine && CalculateDepth(line, pulses); ++steps) {
        // Speed is in cm/s and a step is one centimetre, so its reciprocal is the duration of the
        // step: 2 cm/s adds 0.5 s. Without a positive speed a fixed 20 s is added, which avoids
        // dividing by zero and keeps the time rising.
        CptTime += Speed > 0 ? 1.0 / Speed : 20.0;
        line = Correcttime_in_digitizer_line(line, CptTime);
        cpt->AddDigitiserLine(line, rawLine, storeInFile, true, MainRunState->MeasureValuesAt0_cm,
            SepperatorCharCount);
        sideStep([&] { SetChartDepth(Depth / 100); });
        if (MainSettings->UseSMP && LinkPeers->HasSMPObject())
            sideStep([&] { LinkPeers->AddSMPData(MainRunState->MeasureValuesAt0_cm); });
        // Cleared after the first stored sample. While it is set, CalculateDepth answers true for
        // the continuous methods without moving the depth, and the loop would store the same depth
        // until the cap.
        MainRunState->MeasureValuesAt0_cm = false;
    }

    sideStep([&] { showPenetrationLength(); });

    if (autoDiscMethod(method) && TerugloopCountsDisplay > 0 &&
        DiscAutoStates == TDiscAutoStates::daTotalForce)
        TerugloopCountsDisplay = toInt(std::int64_t {TerugloopCountsDisplay} +
            TerugloopCountsStartCount - std::int64_t {pulses});

    sideStep([&] { showSpeed(Speed); });

    // Done after the last step, so that all steps of the line still see the state they were
    // decided in.
    if (method == TMeasurinMRVthod::mmAutoDisc)
        links::UpdateAutoDiscScreenInfo(*cpt);
    else if (method == TMeasurinMRVthod::mmAutoFrictionDisc)
        links::UpdateAutoDiscScreenInfoFric(*cpt);
}

// Answers whether one more step is due and moves the counters by that step, so a caller repeats it
// until it returns false. A true result must be followed by storing a sample, or that centimetre
// is missing from the record. The automatic methods leave the decision to their sequencers.
bool TDigitiserLink::CalculateDepth(const QString &AValue, int PulsCount)
{
    // A call made while another is still deciding gets no step, so the counters cannot move twice
    // for one decision. The guard lifts the lock on every way out.
    if (DepthCalcActive)
        return false;
    DepthCalcActive = true;
    const auto release = qScopeGuard([this] { DepthCalcActive = false; });

    const double ppc = MainSettings->puls_per_cm;
    switch (MainRunState->MeasurinMRVthod) {
    case TMeasurinMRVthod::mmElectricCone:
    case TMeasurinMRVthod::mmContMechHead:
        if (MainRunState->MeasureValuesAt0_cm) {
            // One sample at the start depth; the depth itself stays.
            PulsCountMax = PulsCount;
            DisplayPulsCountMax = PulsCount;
            return true;
        }
        // The base advances by one centimetre's pulses, not to the count itself, so the remainder
        // carries over. With 10 pulses per cm, a base of 500 and a count of 525, two calls give
        // steps at 510 and 520; the third would need 530 and returns false.
        if (PulsCountMax + ppc <= PulsCount) {
            PulsCountMax += ppc;
            Depth += 1;
            DisplayPulsCountMax = PulsCount;
            return true;
        }
        return false;
    case TMeasurinMRVthod::mmAutoDisc:
        return links::AutoDiscDepthStep(*this, PulsCount);
    case TMeasurinMRVthod::mmAutoFrictionDisc:
        return links::AutoDiscFricDepthStep(*this, AValue, PulsCount);
    case TMeasurinMRVthod::mmDisc:
        return false;
    }
    return false;
}

float TDigitiserLink::CalcSpeedAndEnterValueArray(int Value, float LineTime)
{
    const double ppc = MainSettings->puls_per_cm;
    // Widened to double before subtracting, so counts at opposite ends of the int range cannot
    // overflow. Without a pulse setting 30 pulses per cm stand in for the divisor.
    const double distance = (double(Value) - PulsCountPrevious) / (ppc == 0 ? 30.0 : ppc);
    double dt = double(LineTime) - double(DigitiserLineTimePrevious);
    // Two lines with the same time would divide by zero; they count as half a second apart.
    if (dt == 0)
        dt = 0.5;
    PulsCountPrevious = Value;
    DigitiserLineTimePrevious = LineTime;

    // Moves each speed one place back and drops the oldest. The copy runs from the end because the
    // ranges overlap; from the front it would spread the first value over the whole array.
    std::copy_backward(SpeedArray.begin(), SpeedArray.end() - 1, SpeedArray.end());
    SpeedArray.front() = static_cast<float>(distance / dt);
    const double sum = std::accumulate(SpeedArray.begin(), SpeedArray.end(), 0.0);
    // The divisor is SpeedLines from the first line on. After InitSpeedArray(0) the shown speed
    // therefore climbs gradually as the zeros are pushed out.
    return static_cast<float>(sum / SpeedLines);
}

void TDigitiserLink::InitSpeedArray(int Value)
{
    SpeedArray.fill(static_cast<float>(Value));
}

// Picks a window of fixed length that moves on in jumps of 0.6 of the interval, so consecutive
// windows overlap by 0.4 and the latest part of the curve stays in view. With an interval of 10,
// depths below 10 give 0 to 10, a depth of 12 gives 6 to 16, and a depth of 16 gives 12 to 22. A
// zero or negative interval, or a depth that is not finite, gives no window.
std::optional<TDepthWindow> ChartDepthWindow(double Depth, int DepthInterval)
{
    if (DepthInterval <= 0 || !std::isfinite(Depth))
        return std::nullopt;
    const double di = DepthInterval;
    if (Depth < di)
        return TDepthWindow {0, di};
    const double step = di - di / 2.5;
    const double k = std::trunc((Depth - di) / step);
    return TDepthWindow {step * (k + 1), step * (k + 1) + di};
}

void TDigitiserLink::SetChartDepth(float Depth)
{
    // Without a window the axis keeps its present range.
    if (const auto window = ChartDepthWindow(Depth, LinkPeers->DepthInterval()))
        LinkPeers->SetDepthAxis(window->Minimum, window->Maximum);
}

void TDigitiserLink::showSpeed(float Value)
{
    const QString text = _("Velocity:") + QLatin1Char(' ') +
        rtl::Format(QStringLiteral("%3.2f"), {double(Value)}, rtl::UserFormatSettings()) +
        QStringLiteral(" cm/s");
    LinkPeers->SetPanelText(TLinkPanel::VelocityPanel, text);
    LinkPeers->SetAnalogMeter(TLinkMeter::VelocityAnalogMeter, Value);
    if (MainRunState->MAG_CPT_Force_MRV_format || MainSettings->UseSMP) {
        LinkPeers->SetAnalogMeter(TLinkMeter::VelocityMagPageAnalogMeter, Value);
        LinkPeers->SetPanelText(TLinkPanel::SpeedMagPagePanel, text);
    }
}

void TDigitiserLink::showPenetrationLength()
{
    // The precision counts all digits: 99.99 m fits in four, but from 10000 cm on, 100.00 m needs
    // five to keep its two decimals.
    const int precision = Depth < 10000 ? 4 : 5;
    const QString text = _("Penetration length") + QLatin1Char(' ') +
        rtl::FloatToStrF(
            Depth / 100.0, rtl::TFloatFormat::ffFixed, precision, 2, rtl::UserFormatSettings()) +
        QStringLiteral(" m");
    LinkPeers->SetPanelText(TLinkPanel::CPTLengthPanel, text);
    LinkPeers->SetPanelText(TLinkPanel::LengthMagPagePanel, text);
}

// ---------------------------------------------------------------------------------------------
// Live values

void TDigitiserLink::ShowDigitiserValueUnderChart(const QString &ValueStr, TCpt &ACpt)
{
    // The magnetometer panels are appended to per signal: start each line empty.
    for (const TLinkPanel panel :
        {TLinkPanel::MagxValuePanel, TLinkPanel::MAGYValuePanel, TLinkPanel::MAGZValuePanel})
        sideStep([&] { LinkPeers->SetPanelText(panel, QString()); });

    const bool magPage = MainRunState->MAG_CPT_Force_MRV_format || MainSettings->UseSMP;
    // The hydraulic total force and the temperature share one panel. When there is a hydraulic
    // signal, the temperature text is left out so it cannot overwrite it.
    const bool hydraulicQt = GetASignal(MainRunState->CurrentCPT, TSignalIdent::Qt_Hydr);
    // The starting x never reaches the compass, which is set only after an i_x signal was found.
    // The starting y does count when there is no i_y signal.
    double x = 400;
    double y = 0;
    bool xTaken = false;

    for (const TSignalPtr &signal : ACpt.FSignalList) {
        if (!signal || !liveValueSignal(signal->FSignalIdent))
            continue;
        // The signal's source and the number of separators give the place of its field; the field
        // just before it supplies the second value for the conversion.
        const int p = SignalFieldPos(signal->FSignalSource, SepperatorCharCount);
        auto value1 = static_cast<double>(GetValueFromDigitiserLine(ValueStr, p));
        auto value2 = static_cast<double>(GetValueFromDigitiserLine(ValueStr, p - 1));
        const double value =
            signal->CalcEngValue(value1, value2, ACpt.f_depth, ACpt.f_depth, true, true);

        sideStep([&] {
            const QString fmt = MyFormatFloatToStr(value, signal->FFormatId);
            const auto set = [](TLinkPanel Panel, const QString &Text) {
                LinkPeers->SetPanelText(Panel, Text);
            };
            const auto append = [](TLinkPanel Panel, const QString &Text) {
                LinkPeers->AppendPanelText(Panel, Text);
            };
            using enum TSignalIdent;
            switch (signal->FSignalIdent) {
            case qc:
            case qc_a:
                set(TLinkPanel::QcValuePanel, "qc: " + fmt + " MPa");
                set(TLinkPanel::QcValueInMagPanel, "qc: " + fmt + " MPa");
                break;
            case Qt_Hydr:
                set(TLinkPanel::TemperaturePanel, _("Qt Hydr.:") + ' ' + fmt + " kN");
                break;
            case fs_a:
            case fs:
            case fs_SubCone:
                set(TLinkPanel::FsValuePanel, "fs: " + fmt + " MPa");
                break;
            case Rf:
                set(TLinkPanel::RfValuePanel, "Rf: " + fmt + " %");
                break;
            case u1:
            case u2:
            case u3:
                set(TLinkPanel::UValuePanel, "u: " + fmt + " MPa");
                break;
            case Temperature:
                if (!hydraulicQt)
                    set(TLinkPanel::TemperaturePanel, _("T:") + ' ' + fmt + " °C");
                break;
            case Qst:
                set(TLinkPanel::FsValuePanel, "Qst: " + fmt + " kN");
                break;
            case i_res:
                set(TLinkPanel::IresValuePanel, "I: " + fmt + " °");
                break;
            case EC_MRV_EC:
                append(TLinkPanel::MagxValuePanel,
                    "EC: " + MyFormatFloatToStr(value, TFormatId::fi6_6) + " S/m ");
                break;
            case EC_MRV_T:
                append(TLinkPanel::MAGYValuePanel,
                    "T: " + MyFormatFloatToStr(value, TFormatId::fi6_1) + "C° ");
                break;
            case MagX:
            case MagY:
            case MagZ:
            case MagX2:
            case MagY2:
            case MagZ2: {
                static constexpr TLinkPanel panels[] = {TLinkPanel::MagxValuePanel,
                    TLinkPanel::MAGYValuePanel, TLinkPanel::MAGZValuePanel};
                static constexpr const char *labels[] = {
                    "X: ", "Y: ", "Z: ", "X2: ", "Y2: ", "Z2: "};
                // Counts on the six magnetometer identifiers being consecutive from MagX. MagY2
                // gives 4, so it takes the label "Y2: " and, by the remainder 1, the panel that
                // MagY writes to.
                const int axis = int(signal->FSignalIdent) - int(MagX);
                append(panels[axis % 3],
                    labels[axis] + MyFormatFloatToStr(value, TFormatId::fi6_4) + " µT ");
                break;
            }
            // Set rather than appended, so the count replaces whatever the panel received earlier
            // in this line.
            case Gamma_count:
                set(TLinkPanel::MagxValuePanel, MyFormatFloatToStr(value, TFormatId::fi6_0));
                break;
            default:
                break;
            }
        });

        // The two inclinations arrive as separate signals in list order, so they are held back and
        // drawn as one position after the loop.
        if (signal->FSignalIdent == TSignalIdent::i_x) {
            x = value;
            xTaken = true;
        } else if (signal->FSignalIdent == TSignalIdent::i_y) {
            y = value;
        }

        sideStep([&] { checkLimit(*signal, value, value1, ACpt.F_PenetrationLength); });

        // Only a higher value counts: despite the name, a large negative reading does not raise
        // the maximum.
        signal->FAbsMaxMeasuredValue = std::max(signal->FAbsMaxMeasuredValue, value);
    }

    if (xTaken)
        sideStep([&] {
            LinkPeers->SetCompassPosition(TLinkCompass::XYCompassChart, x, y);
            if (magPage)
                LinkPeers->SetCompassPosition(TLinkCompass::XYCompassMagPageChart, x, y);
        });

    // The valve follows the checks of the whole line.
    sideStep([] { SetResetAlarmValve(); });
}

// ---------------------------------------------------------------------------------------------
// Dissipation intake

void TDigitiserLink::HandlePPDigtiserLine(const QString &AValue)
{
    TPPDTest *ppd = MainRunState->CurrentPPD;
    // The test takes the line before the panels are refreshed from its current record. Without a
    // test the line still goes on, because speed and depth are followed there.
    if (ppd)
        LinkPeers->PPDAddDigitiserLine(*ppd, AValue);
    ShowPPValues(ppd, AValue);
}

void TDigitiserLink::ShowPPValues(TPPDTest *APPD, const QString &ALine)
{
    // Does more than show values: it reads the line's time, enters its speed and may take a depth
    // step, so it must be called once per line.
    const int pulses = readPulsesAndTime(ALine);
    enterSpeed(pulses);

    // At most one step per line while the cone stands for the test.
    if (TCpt *cpt = MainRunState->ActiveChartFormSounding; cpt && CalculateDepth(ALine, pulses))
        cpt->AddDigitiserLine(ALine, ALine, !autoDiscMethod(MainRunState->MeasurinMRVthod), true,
            MainRunState->MeasureValuesAt0_cm, SepperatorCharCount);

    sideStep([&] { showPenetrationLength(); });

    if (!APPD)
        return;
    sideStep([&] {
        const TDispValue &current = APPD->FCurrentPPDRec;
        const double ubegin = LinkPeers->UbeginValue();
        // f_depth divided by 100 is the reference pressure that the percentage is measured from;
        // without a sounding it is 0.
        const double h = APPD->FSounding ? APPD->FSounding->f_depth / 100 : 0.0;
        // The part of the initial excess over h that is left. With h 0.1, a start of 0.5 and a
        // present value of 0.3 it is 0.2 / 0.4, or 50 %. When the start equals h there is no
        // excess to divide by, and 0 is shown.
        const double u = ubegin == h ? 0.0 : (current.F_Value - h) / (ubegin - h) * 100;
        LinkPeers->SetValuePanelPPDStatusBar(
            5, _("Ubegin: ") + panelNumber(ubegin) + QStringLiteral(" MPa"));
        LinkPeers->SetValuePanelPPDStatusBar(
            2, _("U2: ") + panelNumber(current.F_Value) + QStringLiteral(" MPa"));
        LinkPeers->SetValuePanelPPDStatusBar(
            0, _("qc: ") + panelNumber(current.F_QcValue) + QStringLiteral(" MPa"));
        // The test converts the sleeve friction of each line too: its panel shows it.
        LinkPeers->SetValuePanelPPDStatusBar(
            1, _("fs: ") + panelNumber(current.F_fsValue) + QStringLiteral(" MPa"));
        LinkPeers->SetValuePanelPPDStatusBar(
            7, _("Time: ") + FromSecsToTimeString(APPD->FPPDTimeSec));
        LinkPeers->SetValuePanelPPDStatusBar(9, _("U [%]: ") + panelNumber(u));
    });
}

// ---------------------------------------------------------------------------------------------
// Zero readings

void TDigitiserLink::HandleCalLine(const QString &AValue)
{
    // The test comes before anything is stored and so also guards the sample arrays against
    // overrun. The stop is sent on the first line after the last sample, not with that sample.
    if (SamplesForCal >= ZeroSamples) {
        // The reading is complete: the logger may stop until the state moves on.
        StopCommunication();
        return;
    }
    // Raised before storing, so the count is the number of samples held and the newest sits at the
    // count less one. Line fields count from 1 and array rows from 0.
    ++SamplesForCal;
    sideStep([&] { LinkPeers->SetCalProgressBar(SamplesForCal); });
    for (int field = 1; field <= 8; ++field)
        CHArrays[field - 1][SamplesForCal - 1] =
            static_cast<float>(GetValueFromDigitiserLine(AValue, field));
}

bool TDigitiserLink::CalibrationReady()
{
    if (SamplesForCal < ZeroSamples)
        return false;
    // The flag is only raised here; an incomplete reading returns false and leaves it as it was.
    CalibrationOK = true;
    return true;
}

// Averages a channel over the full ZeroSamples, so the result holds only once CalibrationReady has
// returned true; before that, slots not yet filled by this reading count as well. Channels run
// from 1 to 8 and others give 0.
float TDigitiserLink::GetZeroValue(int Channel) const
{
    if (Channel < 1 || Channel > 8)
        return 0;
    const auto &samples = CHArrays[Channel - 1];
    return static_cast<float>(std::accumulate(samples.begin(), samples.end(), 0.0) / ZeroSamples);
}

namespace {

// A zero reading of a line field in millivolts; without a counts factor there is none.
float zero_mV(const TDigitiserLink &Link, int Position)
{
    return CountsTo_mV == 0 ? 0.0F : static_cast<float>(Link.GetZeroValue(Position) / CountsTo_mV);
}

} // namespace

void TDigitiserLink::StoreZeroValuesStart(TCpt &ASounding) const
{
    for (const TSignalPtr &signal : ASounding.FSignalList) {
        if (!signal)
            continue;
        const int p = ChannelIDToDataStringPos(signal->FSignalSource);
        signal->FZeroValue1Start_mv = zero_mV(*this, p);
        // A signal on field 1 has no field before it. Its second position is then 0, which
        // GetZeroValue answers with a zero.
        signal->FZeroValue2Start_mv = zero_mV(*this, p - 1);
    }
}

// The end zeros go into fields of their own, so the start zeros that AddqcToQtForAutoDisc uses
// stay as they were.
void TDigitiserLink::StoreZeroValuesEnd(TCpt &ASounding) const
{
    for (const TSignalPtr &signal : ASounding.FSignalList) {
        if (!signal)
            continue;
        const int p = ChannelIDToDataStringPos(signal->FSignalSource);
        signal->FZeroValue1End_mv = zero_mV(*this, p);
        signal->FZeroValue2End_mv = zero_mV(*this, p - 1);
    }
}

// Prepares the link for a new push; without it, depth, time and speed would carry on from the last
// one.
void TDigitiserLink::ResetSoundingVars()
{
    const TCpt *cpt = MainRunState->ActiveChartFormSounding;
    // Depth counts in centimetres and the pre-drilled length is in metres, so 1.5 m starts the
    // push at 150. With another depth start, or without a sounding, it begins at 0.
    DepthOffset = cpt && MainSettings->DepthStart == TDepthStart::dsPreDrillDepth
        ? cpt->F_PreDrill * 100
        : 0.0F;
    Depth = DepthOffset;
    sideStep([&] { SetChartDepth(Depth / 100); });
    // Zero is only a placeholder: the sample at the start depth, or the unknown stroke of the
    // automatic cone, sets the base to the logger's count.
    PulsCountMax = 0;
    TerugloopCounts = 0;
    QtPulsCountMax = 0;
    DisplayPulsCountMax = 0;
    TerugloopCountsCalc = false;
    DepthCalcActive = false;
    InitSpeedArray(0);
    CptTime = 0;
    // Zero lets the next simulated line start again from the logger's own count.
    SimulatorPulscount = 0;
    // Makes enterSpeed take the next line as its own starting point.
    firstLineOfPush = true;
}
