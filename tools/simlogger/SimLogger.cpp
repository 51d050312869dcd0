// A simulated CPT data logger on a pseudo-terminal, so that Sondara can run a sounding, and the
// end-to-end tests can drive the real serial layer, without hardware.
#include "PseudoTerminal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <random>
#include <unistd.h>
#include <utility>
#include <variant>

namespace {

const char *const Description = R"(Simulated CPT data logger on a pseudo-terminal.

Prints the terminal's device path as the first line on stdout, then answers the logger
commands that Sondara sends on it:
  T<nnn>  sample interval in units of 10 ms (T010 = 100 ms, T000 as T001; 100 ms at start)
  G       restart the pulse counter and start sending lines
  C       continue sending lines
  Q       stop sending lines
  X1, X0  switch the alarm valve on, off
Each line is LF, the fields each followed by "|", then CR: the channel counts (8, or 25 with
--separators 29), the pulse counter, a line number, the logger time in seconds and hundredths.
At start the logger sends its "Version" banner.

The rig (--push after-zero, the default) works as a crew does: the cone rests unloaded at the
surface, and the depth counter stands still, until Sondara has taken its zero reading (a "G"
that restarts the running logger, then a "Q"); the next "G" begins the push. A closed alarm valve (X1)
holds the push until it opens (X0). The push ends when Sondara, having let the logger continue
("C") after the stop, starts the end zero reading ("G"): the rods are up, and the cone reads as at
the surface again. With --push always the cone goes down whenever the logger sends, from the
first "G". A dissipation test holds the rods: a "C" after a "Q" that finds the logger sampling at
250 ms or slower stops the push where it is, and a restart after a "Q" at a faster interval lets it
go on (the watchdog's "C" without a "Q" changes nothing).

The rig and the logger run on the logger's own line counter, never on the computer's clock: every
line advances the depth by the speed times the sample interval, the logger time by the interval,
and the pore pressure's decay at rest by the interval. A busy computer sends the lines late but
never changes what they hold. With --verbose every command and control is reported on stderr
with the number of the last line sent before it took effect ("simlogger: line 12: Q: stopped").

The automatic discontinuous cones (--cone auto, --cone autofric) push in strokes of 20 cm,
reported in fields 3 and 4 (above 6000 counts: that rod moves):
  cone stroke   one line with field 3 high and field 4 low while the counter stands, then the
                counter runs 4 cm with field 1 carrying the cone load (autofric: 4 cm, then
                5 cm more with field 1 carrying the cone and jacket load)
  change        one line with both fields high
  tube stroke   one line with field 3 low and field 4 high, then both low while the counter runs
                the 20 cm of the stroke with field 2 carrying the total force
At soil depth z cm (the stroke's start plus the centimetres the counter ran in that phase) the
loads, in mV, are: cone 450 + 600 * layer(z) * min(z / 10, 1); jacket
60 * (1 - layer(z)) * min(z / 10, 1); total force cone + 0.5 * z; with
layer(z) = 0.5 + 0.5 * sin(z / 53) * cos(z / 131). Outside its phase field 1 reads 450 and field 2
reads 50. The other channels read 0.

Faults, by name (--fault MODE:N, repeatable):
  garbled  every N-th line: garbage bytes in place of the line
  missing  every N-th line: the line is not sent
  nocr     every N-th line: the line is sent without its CR
  banner   every N-th line: the "Version" banner in place of the line (a logger reset: the
           pulse counter restarts at 0)
  silence  after N lines: no more lines
  unplug   after N lines: the terminal closes and the logger exits

Control commands on stdin, one per line, at run time:
  garbled | missing | nocr    the next line has that fault
  banner                      send the banner now (the pulse counter restarts)
  silence [SECONDS]           stop sending, for SECONDS or until "resume"
  resume                      end the silence
  unplug                      close the terminal and exit
  speed CM_PER_S              new push speed (resting below the surface the pore pressure's
                              excess decays with a time constant of 4 s of logger time)
  cable on|off                all eight inputs at the open-input level (cable problem)
  unloaded on|off             the channels read as at the surface (the cone pulled up)
  fullscale                   send the full-scale answer line ("FullScale=<counts>")

Point a COM number at the terminal with a link in Sondara's application-data folder:
  ln -sf <path> ~/.config/Sondara/ports/com1)";

// None has two uses: no fault on this line, and a name that faultFromName() does not know.
enum class Fault { None, Garbled, Missing, NoCr, Banner, Silence, Unplug };

// Where an automatic discontinuous cone is in its stroke.
enum class StrokePhase { ConeStart, Cone, Change, TubeStart, Tube };

// Serves both --fault and the control commands. For an unknown name parseOptions() reports an
// error, while control() goes on to compare its other commands.
Fault faultFromName(const QString &name)
{
    static const std::pair<const char *, Fault> names[] = {
        {"garbled", Fault::Garbled},
        {"missing", Fault::Missing},
        {"nocr", Fault::NoCr},
        {"banner", Fault::Banner},
        {"silence", Fault::Silence},
        {"unplug", Fault::Unplug},
    };
    for (const auto &[text, fault] : names)
        if (name == QLatin1String(text))
            return fault;
    return Fault::None;
}

struct ScheduledFault
{
    Fault fault;
    // A period for garbled, missing, nocr and banner, but for silence and unplug the number of
    // lines that pass before the fault strikes once.
    qint64 lines;
};

struct Options
{
    int channels = 8;
    QString cone = QStringLiteral("cfip");
    // A load of 450 mV is sent as 450000 counts at 1000 counts per mV and as 1350 at 3. The value
    // 3 also selects the smaller number in the "FullScale" answer.
    double countsPerMv = 1000;
    double speed = 2;
    bool pushAlways = false;
    double pulsesPerCm = 10;
    QList<ScheduledFault> faults;
    unsigned seed = 1;
    double noiseMv = 0.5;
    bool verbose = false;
};

// Bytes from the terminal go through command(), which starts and stops the line timer and follows
// the crew's work: zero reading, push, dissipation test, end zero. Lines from stdin go through
// control(), which injects faults and changes the rig. Each tick() first takes in both inputs,
// then advances depth and time by one sample interval, and last decides what is sent. Depth and
// logger time advance nowhere else, so a line depends on the line count and the commands, not on
// when the process woke.
class SimLogger : public QObject
{
public:
    // The noise distribution needs a deviation above 0. With 0 it is built but not drawn from, as
    // each draw is guarded by noiseMv > 0.
    explicit SimLogger(const Options &options)
        : options(options)
        , noise(0.0, options.noiseMv)
    {
        // Channel noise and garbage bytes share this generator. The same seed repeats a run only
        // if the same lines are built in the same order, since a missing or silent line draws
        // nothing.
        random.seed(options.seed);
        // Qt's default coarse timer may be off by some 5 percent; the precise type keeps the lines
        // close to the sample interval.
        lineTimer.setTimerType(Qt::PreciseTimer);
        connect(&lineTimer, &QTimer::timeout, this, &SimLogger::tick);
        silenceTimer.setSingleShot(true);
        connect(&silenceTimer, &QTimer::timeout, this, [this] { silent = false; });
    }

    // Opens the terminal pair; the slave path, or an empty string with the reason on stderr.
    QString openTerminal()
    {
        const QString path = terminal.open();
        if (path.isEmpty())
            return path;
        // The notifiers are made only now because the master descriptor exists only after the
        // terminal is open.
        commandNotifier = new QSocketNotifier(terminal.master(), QSocketNotifier::Read, this);
        connect(commandNotifier, &QSocketNotifier::activated, this, &SimLogger::readCommands);
        controlNotifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(controlNotifier, &QSocketNotifier::activated, this, &SimLogger::readControl);
        sendFramed("Version 1.0 simulated CPT logger");
        return path;
    }

private:
    // Each entry names the last line sent before it took effect, so that a test can tell which
    // lines a command changed.
    void log(const QString &text)
    {
        if (options.verbose)
            std::fprintf(stderr, "simlogger: line %lld: %s\n", lines, qPrintable(text));
    }

    // What Sondara sends: single letters, "T" with three digits, "X" with one.
    void readCommands()
    {
        char buffer[256];
        ssize_t n;
        // This loop ends when a read brings nothing, so it relies on a master that does not block.
        // Otherwise tick(), which also calls this, would hang here.
        while ((n = ::read(terminal.master(), buffer, sizeof buffer)) > 0)
            for (ssize_t i = 0; i < n; ++i)
                command(buffer[i]);
    }

    // Takes one byte at a time and keeps an unfinished "T" or "X" in pending, so a command may
    // arrive split over several reads. "T025" collects four characters and then sets 25 * 10 = 250
    // ms.
    void command(char c)
    {
        if (!pending.isEmpty()) {
            pending += c;
            if (pending.startsWith('X')) {
                // Any other character after the "X" is swallowed together with it and has no
                // effect.
                if (c == '0' || c == '1')
                    valve(c == '1');
                pending.clear();
                return;
            }
            // A non-digit breaks off an unfinished "T" and then counts as a command itself: "T0G"
            // acts as "G". Clearing pending first keeps the recursion to one level.
            if (!std::isdigit(static_cast<unsigned char>(c))) {
                pending.clear();
                command(c);
                return;
            }
            if (pending.size() == 4) {
                // The lower limit turns T000 into 10 ms.
                setInterval(std::max(1, pending.mid(1).toInt()) * 10);
                pending.clear();
            }
            return;
        }
        switch (c) {
        case 'T':
        case 'X':
            pending += c;
            break;
        case 'G':
            log("G: counter restarted, sending");
            pulses = 0;
            held = false;
            stopped = false;
            // The zero reading is used up here whether or not a push begins. From a stopped
            // logger, "G", "G", "Q", "G" begins it: the second "G" finds the timer running, the
            // "Q" records that as a zero reading, and the third "G" starts the push.
            if (std::exchange(zeroReadingTaken, false) && !pushing) {
                log("push started");
                pushing = true;
            } else if (pushing && continued) {
                // Only a "G" whose preceding start was a "C" ends the push. A second "G" directly
                // after the one that began it restarts the counter and the push goes on.
                log("push ended: the rods are up");
                pushing = false;
            }
            // Cleared after the test above, which still needs to know how the previous run was
            // started.
            continued = false;
            start();
            break;
        case 'C':
            // The watchdog's "C" to a logger that is sending changes nothing: not a zero
            // reading that runs, nor a push or a test.
            if (lineTimer.isActive()) {
                log("C: already sending");
                break;
            }
            log("C: sending");
            zeroReadingTaken = false;
            continued = true;
            // The crew holds the rods for a dissipation test and pushes on after it.
            if (std::exchange(stopped, false)) {
                // The interval in force now decides, so a "T" must come before the "C" to count.
                // After "Q", "T025", "C" the interval is 250 ms and the rods are held; after "Q",
                // "T010", "C" it is 100 ms and they go on.
                held = intervalMs >= DissipationIntervalMs;
                if (held)
                    log("rods held for a dissipation test");
            }
            start();
            restartedRun = false;
            break;
        case 'Q':
            log("Q: stopped");
            // A "Q" to a logger that is already stopped leaves the result of the earlier "Q"
            // alone. The timer must be asked before it is stopped below.
            if (lineTimer.isActive())
                zeroReadingTaken = restartedRun;
            lineTimer.stop();
            stopped = true;
            break;
        default:
            break;
        }
    }

    // A closed valve holds the rig.
    void valve(bool close)
    {
        log(QStringLiteral("valve %1").arg(close ? "on" : "off"));
        valveClosed = close;
    }

    // A closed valve or held rods stop the cone with --push always too. The lines keep coming
    // meanwhile, with the depth counter standing still.
    bool coneGoesDown() const { return (options.pushAlways || pushing) && !valveClosed && !held; }

    void setInterval(int ms)
    {
        log(QStringLiteral("interval %1 ms").arg(ms));
        intervalMs = ms;
        // A running timer is restarted so that the new interval holds from now on; a stopped one
        // takes it up in start().
        if (lineTimer.isActive())
            lineTimer.start(intervalMs);
    }

    void start()
    {
        // Must be read before the timer is started, or every start would look like a restart. A
        // timer that already runs is left alone, so a "G" in between does not shift the rhythm of
        // the lines.
        restartedRun = lineTimer.isActive();
        if (!lineTimer.isActive())
            lineTimer.start(intervalMs);
    }

    void tick()
    {
        // What came while the line was due is taken first, in the order it was sent (a test's
        // control before the command it then makes Sondara send): the line shows its effect
        // however late this process was woken.
        drainControl();
        readCommands();
        if (!lineTimer.isActive())
            return; // stopped by it
        // The line is counted before the faults are applied. A missing or silent line therefore
        // still uses a number and moves the cone, and the receiver sees a gap, such as 4 followed
        // by 6 with missing:5.
        ++lines;
        loggerMs += intervalMs;
        const bool moving = coneGoesDown() && options.speed > 0;
        // Rest time also builds up at speed 0, with the valve closed and while no push is on; one
        // moving line sets it back to 0.
        restMs = moving ? 0 : restMs + intervalMs;
        if (moving) {
            // The step is in pulses and may be a fraction: 2 cm/s * 10 pulses/cm * 100 ms / 1000 =
            // 2 pulses, which is 0.2 cm.
            const double step = options.speed * options.pulsesPerCm * intervalMs / 1000.0;
            if (strokeWise())
                stroke(step);
            else
                pulses += step;
        }
        // A fault asked for on stdin holds for one line and is used up here even if a scheduled
        // fault replaces it below. When several scheduled faults fall on the same line, the last
        // one given wins.
        Fault fault = std::exchange(nextFault, Fault::None);
        for (const ScheduledFault &s : options.faults) {
            const bool once = s.fault == Fault::Silence || s.fault == Fault::Unplug;
            if (once ? lines == s.lines + 1 : lines % s.lines == 0)
                fault = s.fault;
        }
        // Tested before the silence, so a scheduled unplug also happens while the logger is
        // silent.
        if (fault == Fault::Unplug)
            return unplug();
        if (fault == Fault::Silence) {
            log("silent");
            silent = true;
        }
        // Depth and time have already advanced, so after a silence the lines go on as if the
        // earlier ones had been lost on the way.
        if (silent)
            return;
        switch (fault) {
        case Fault::Garbled:
            return send(garbage());
        case Fault::Missing:
            return;
        case Fault::Banner:
            return banner();
        case Fault::NoCr:
            return send('\n' + dataLine());
        default:
            return send('\n' + dataLine() + '\r');
        }
    }

    bool strokeWise() const
    {
        return options.cone == QLatin1String("auto") || options.cone == QLatin1String("autofric");
    }

    // One line of the stroke cycle: what the line reports, and how far the counter runs.
    void stroke(double step)
    {
        // Runs the depth counter by one step, cut at the end of the phase, and tells whether the
        // phase is complete. With a step of 2 pulses and 10 pulses per cm, the 4 cm cone phase
        // takes 40 / 2 = 20 lines. What is cut off a step is not carried into the next phase.
        const auto run = [&](double cm) {
            const double moved = std::min(step, cm * options.pulsesPerCm - phasePulses);
            phasePulses += moved;
            pulses += moved;
            return phasePulses >= cm * options.pulsesPerCm;
        };
        // The 9 cm of autofric are 4 cm of cone alone and 5 cm of cone with jacket.
        const double coneCm = options.cone == QLatin1String("autofric") ? 9 : 4;
        // The line reports the phase it was made in, while the switch already sets the phase of
        // the next line.
        linePhase = phase;
        switch (phase) {
        case StrokePhase::ConeStart:
            phasePulses = 0;
            phase = StrokePhase::Cone;
            break;
        case StrokePhase::Cone:
            if (run(coneCm))
                phase = StrokePhase::Change;
            break;
        case StrokePhase::Change:
            phase = StrokePhase::TubeStart;
            break;
        case StrokePhase::TubeStart:
            // The tube stroke starts again at the soil depth where the cone stroke began. The
            // depth counter is not set back, so one whole stroke adds 4 + 20 = 24 cm to it, or 29
            // cm for autofric, while the soil depth gains 20.
            phasePulses = 0;
            phase = StrokePhase::Tube;
            break;
        case StrokePhase::Tube:
            if (run(StrokeCm))
                phase = StrokePhase::ConeStart;
            break;
        }
        // Taken before the stroke's depth is raised, so the last tube line still belongs to its
        // own stroke: 0 + 200 / 10 = 20 cm in the first one. The next stroke then starts from 20
        // cm.
        lineDepthCm = strokeDepthCm + phasePulses / options.pulsesPerCm;
        if (phase == StrokePhase::ConeStart && linePhase == StrokePhase::Tube)
            strokeDepthCm += StrokeCm;
    }

    QByteArray dataLine()
    {
        if (strokeWise())
            return withTimeFields(strokeChannels());
        return withTimeFields(channels());
    }

    // The stroke cone's channels: the loads of the phase, the two status fields.
    QByteArray strokeChannels()
    {
        // stroke() runs only while the cone moves, so when it stands still the lines repeat the
        // phase and loads of the last moving one, with fresh noise.
        const double z = lineDepthCm;
        double cone = 450;
        double total = 50;
        long long rod = StatusLow;
        long long tube = StatusLow;
        // Pulled up, the cone reads as at the surface whatever phase the stroke stopped in.
        if (!unloaded) {
            switch (linePhase) {
            case StrokePhase::ConeStart:
            case StrokePhase::Cone:
                rod = StatusHigh;
                cone = coneMv(z);
                // The jacket's load joins only past 4 cm. The cone phase of auto is cut at 4 cm,
                // so this concerns autofric.
                if (phasePulses > 4 * options.pulsesPerCm)
                    cone += jacketMv(z);
                break;
            case StrokePhase::Change:
                rod = tube = StatusHigh;
                break;
            case StrokePhase::TubeStart:
                tube = StatusHigh;
                break;
            case StrokePhase::Tube:
                total = coneMv(z) + 0.5 * z;
                break;
            }
        }
        // Only the two loads pass through here; the status fields and the unused channels are sent
        // without noise.
        const auto counts = [&](double mv) {
            return QByteArray::number(std::llround(
                (mv + (options.noiseMv > 0 ? noise(random) : 0.0)) * options.countsPerMv));
        };
        QByteArray line = counts(cone) + '|' + counts(total) + '|' + QByteArray::number(rod) + '|' +
            QByteArray::number(tube) + '|';
        // The unused channels must still be sent, as the receiver finds the counter and time
        // fields by their place after them.
        for (int channel = 5; channel <= options.channels; ++channel)
            line += "0|";
        return line;
    }

    // The result lies between 0 and 1. Near 1 the soil acts as sand with a high cone resistance,
    // near 0 as clay with more friction and pore pressure.
    static double layer(double depthCm)
    {
        return 0.5 + 0.5 * std::sin(depthCm / 53) * std::cos(depthCm / 131);
    }
    // Rises evenly over the first 10 cm and then stays at 1, so 5 cm gives 0.5. Both kinds of cone
    // use it to start from their surface readings.
    static double loadShare(double depthCm) { return std::clamp(depthCm / 10, 0.0, 1.0); }
    // At 0 cm this gives 450 mV. At 10 cm layer() is about 0.594, so it gives 450 + 600 * 0.594,
    // about 806 mV, and the jacket adds about 24.
    static double coneMv(double z) { return 450 + 600 * layer(z) * loadShare(z); }
    static double jacketMv(double z) { return 60 * (1 - layer(z)) * loadShare(z); }

    QByteArray channels()
    {
        const double depthCm = pulses / options.pulsesPerCm;
        QByteArray line;
        for (int channel = 1; channel <= options.channels; ++channel) {
            // Before and after the push the channels read as at depth 0, whatever the counter
            // says, because the depth it last reached is kept until a "G" or a banner.
            const bool atSurface = unloaded || !(options.pushAlways || pushing);
            const double mv = millivolts(channel, atSurface ? 0.0 : depthCm) +
                (options.noiseMv > 0 ? noise(random) : 0.0);
            line += QByteArray::number(std::llround(mv * options.countsPerMv)) + '|';
        }
        return line;
    }

    // The pulse counter, the line number and the logger time after the channels.
    QByteArray withTimeFields(QByteArray line)
    {
        const qint64 ms = loggerMs;
        // Only whole pulses are sent, while the fraction stays in the counter. At 1 cm/s and 10 ms
        // a line adds 0.1 pulse, so the field rises about once in ten lines.
        line += QByteArray::number(std::llround(std::floor(pulses))) + '|';
        line += QByteArray::number(lines) + '|';
        // 12345 ms is sent as "12|34|". The hundredths are a plain number without a leading zero:
        // 12050 ms is sent as "12|5|".
        line += QByteArray::number(ms / 1000) + '|' + QByteArray::number(ms % 1000 / 10) + '|';
        return line;
    }

    // A cone's channels through soft layers of sand and clay, at their rest readings at the
    // surface and loaded within the first 10 cm; unused channels read near 0.
    double millivolts(int channel, double depthCm) const
    {
        // The test comes first, so depth, cone type and surface state do not matter while the
        // cable fault is on. channels() still adds its noise to this level.
        if (cableProblem && channel <= 8)
            return 2500;
        const double layer = SimLogger::layer(depthCm);
        const double load = loadShare(depthCm);
        // A cf cone leaves channels 3 to 6 at 0 and a cfp cone adds the pore pressure; only cfip
        // fills them all.
        const bool pore = options.cone != QLatin1String("cf");
        const bool full = options.cone == QLatin1String("cfip");
        switch (channel) {
        case 1:
            return 450 + 600 * layer * load; // cone resistance
        case 2:
            return 50 + 60 * (1 - layer) * load; // sleeve friction: higher in clay
        case 3:
            // Pore pressure; while the rods stand still below the surface its excess decays,
            // as in a dissipation test.
            return pore ? 125 + 0.1 * depthCm + 50 * (1 - layer) * load * excessLeft(depthCm) : 0;
        case 4:
            return full ? 1200 + 30 * std::sin(depthCm / 500) : 0; // inclination x
        case 5:
            return full ? 1250 + 25 * std::cos(depthCm / 400) : 0; // inclination y
        case 6:
            return full ? 900 + 0.01 * depthCm : 0; // temperature
        default:
            return 0;
        }
    }

    // The share of the excess pore pressure that remains: 1 while the cone moves or is at the
    // surface, then falling with the rest time. After 250 ms about 0.94 is left, after 4000 ms
    // about 0.37.
    double excessLeft(double depthCm) const
    {
        if (restMs == 0 || depthCm <= 0)
            return 1;
        return std::exp(-restMs / 1000.0 / DissipationSeconds);
    }

    QByteArray garbage()
    {
        // The standard does not allow a char type for this distribution, so it draws an int that
        // is then cast. The bytes may include LF, CR and "|", so garbage can look like the start
        // or end of a line.
        std::uniform_int_distribution<int> byte(0, 255), length(10, 80);
        QByteArray bytes(length(random), '\0');
        for (char &b : bytes)
            b = char(byte(random));
        return bytes;
    }

    // Only the pulse counter is reset; the line number, the logger time and the state of the push
    // run on. The normal cones take their depth from that counter, so their loads also start again
    // from the surface.
    void banner()
    {
        log("banner: counter restarted");
        pulses = 0;
        sendFramed("Version 1.0 simulated CPT logger");
    }

    void sendFramed(const QByteArray &text) { send('\n' + text + '\r'); }

    // A logger talks whether or not anyone listens: what the terminal cannot take is lost.
    void send(const QByteArray &bytes)
    {
        const int master = terminal.master();
        if (master < 0)
            return;
        // Only a full terminal gets a second try, after dropUnread() has been asked to make room.
        // If that write fails too, this line is given up and the logger goes on.
        if (::write(master, bytes.constData(), bytes.size()) < 0 && errno == EAGAIN) {
            terminal.dropUnread();
            if (::write(master, bytes.constData(), bytes.size()) < 0)
                log("line lost");
        }
    }

    void unplug()
    {
        log("unplugged");
        terminal.close();
        // exit() only asks the event loop to end, so the caller still runs to its end. When the
        // command came in through drainControl(), that includes the rest of tick().
        QCoreApplication::exit(0);
    }

    // Takes the control commands that have come, without waiting for more.
    void drainControl()
    {
        pollfd input {STDIN_FILENO, POLLIN, 0};
        // A timeout of 0 makes poll() return at once. The notifier's state is checked as well,
        // because a closed stdin keeps reporting itself ready and the loop would not end.
        while (controlNotifier->isEnabled() && ::poll(&input, 1, 0) > 0)
            readControl();
    }

    void readControl()
    {
        char buffer[256];
        // One read per call, since a second one could wait for input and hold up the lines.
        // drainControl() asks poll() before each further call.
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) { // end of input: no more control
            controlNotifier->setEnabled(false);
            return;
        }
        // A piece without a line end stays here until the rest arrives, so a command on a last
        // line that is never ended is not carried out.
        controlInput.append(buffer, n);
        qsizetype end;
        while ((end = controlInput.indexOf('\n')) >= 0) {
            control(QString::fromLocal8Bit(controlInput.left(end)).simplified());
            controlInput.remove(0, end + 1);
        }
    }

    void control(const QString &line)
    {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        if (words.isEmpty())
            return;
        const QString name = words.first();
        const QString argument = words.value(1);
        const Fault fault = faultFromName(name);
        // There is room for one such fault: a second command before the next line replaces the
        // first.
        if (fault == Fault::Garbled || fault == Fault::Missing || fault == Fault::NoCr)
            nextFault = fault;
        else if (fault == Fault::Banner)
            banner();
        else if (fault == Fault::Unplug)
            unplug();
        else if (fault == Fault::Silence) {
            // Without a positive number of seconds the silence lasts until "resume". With "silence
            // 2.5" it lasts 2500 ms on the computer's clock, not the logger's.
            silent = true;
            if (argument.toDouble() > 0)
                silenceTimer.start(int(argument.toDouble() * 1000));
        } else if (name == QLatin1String("resume")) {
            silent = false;
            silenceTimer.stop();
        } else if (name == QLatin1String("speed")) {
            // A missing or unreadable number counts as 0, which makes the cone stand still.
            options.speed = argument.toDouble();
        } else if (name == QLatin1String("cable"))
            cableProblem = argument == QLatin1String("on");
        else if (name == QLatin1String("unloaded"))
            unloaded = argument == QLatin1String("on");
        else if (name == QLatin1String("fullscale"))
            sendFramed(
                "FullScale=" + QByteArray::number(options.countsPerMv == 3 ? 30000 : 10000000));
        else {
            std::fprintf(stderr, "simlogger: unknown control command: %s\n", qPrintable(line));
            return;
        }
        log("control: " + line);
    }

    // A copy of its own, not constant, because the "speed" command changes it during the run.
    Options options;
    // The stroke cycle of the automatic discontinuous cones.
    static constexpr double StrokeCm = 20;
    // The two levels lie on either side of the 6000 counts above which a rod counts as moving.
    static constexpr long long StatusLow = 100;
    static constexpr long long StatusHigh = 8000;
    // The phase the next moving line will be in; it is one step ahead of linePhase whenever a
    // phase has just ended.
    StrokePhase phase = StrokePhase::ConeStart;
    // The phase of the last line sent, and the soil depth of its loads.
    StrokePhase linePhase = StrokePhase::ConeStart;
    double lineDepthCm = 0;
    // Pulses run in the present phase. It is set to 0 when a cone or tube stroke starts, but keeps
    // its value through the change between them.
    double phasePulses = 0;
    // The soil depth where the present stroke began. It grows by 20 cm per finished stroke and a
    // "G" does not set it back, unlike the pulse counter.
    double strokeDepthCm = 0;
    std::mt19937 random;
    std::normal_distribution<double> noise;
    // The time constant of the pore pressure's decay while the rods stand still.
    static constexpr double DissipationSeconds = 4;
    // Sondara samples a dissipation test every 250 ms, a push faster.
    static constexpr int DissipationIntervalMs = 250;
    // The logger's own clock, and how long the rods have stood still, in ms of it.
    qint64 loggerMs = 0;
    qint64 restMs = 0;
    // Whether this timer runs is also the record of whether the logger is sending; there is no
    // separate flag for it.
    QTimer lineTimer;
    QTimer silenceTimer;
    QSocketNotifier *commandNotifier = nullptr;
    QSocketNotifier *controlNotifier = nullptr;
    // Between two bytes this is empty, a lone "X", or a "T" with at most two digits.
    QByteArray pending;
    QByteArray controlInput;
    PseudoTerminal terminal;
    int intervalMs = 100;
    double pulses = 0;
    // Counts the lines that fell due, sent or not, and is never reset, since the scheduled faults
    // are reckoned from it.
    qint64 lines = 0;
    // Sondara takes its zero reading by restarting the running logger and stops it at the end;
    // how many lines that takes depends on how busy the machine is, so lines are not counted.
    // The zero page's run ends with a restart instead, and a "C" forgets any reading.
    bool restartedRun = false;
    bool zeroReadingTaken = false;
    bool pushing = false;
    bool continued = false; // the last start was a "C"
    bool stopped = false;   // a "Q" came since the last start
    bool held = false;      // the rods stand still for a dissipation test
    bool valveClosed = false;
    Fault nextFault = Fault::None;
    bool silent = false;
    bool cableProblem = false;
    bool unloaded = false;
};

// The options, or an error text.
std::variant<Options, QString> parseOptions(const QCommandLineParser &parser)
{
    // The checks stop at the first wrong option and return its text, so a returned Options has
    // passed them all.
    Options options;
    const QString separators = parser.value("separators");
    if (separators != "12" && separators != "29")
        return QStringLiteral("--separators must be 12 or 29");
    options.channels = separators == "12" ? 8 : 25;
    options.cone = parser.value("cone");
    if (!QStringList {"cf", "cfp", "cfip", "auto", "autofric"}.contains(options.cone))
        return QStringLiteral("--cone must be cf, cfp, cfip, auto or autofric");
    const QString logger = parser.value("logger");
    if (logger != "30k" && logger != "10m")
        return QStringLiteral("--logger must be 30k or 10m");
    options.countsPerMv = logger == "30k" ? 3 : 1000;
    bool ok = false;
    options.speed = parser.value("speed").toDouble(&ok);
    if (!ok || options.speed < 0)
        return QStringLiteral("--speed must be a number of cm/s");
    options.pulsesPerCm = parser.value("pulses-per-cm").toDouble(&ok);
    // Depths are found by dividing by this number, so it must not be 0.
    if (!ok || options.pulsesPerCm <= 0)
        return QStringLiteral("--pulses-per-cm must be above 0");
    options.seed = parser.value("seed").toUInt(&ok);
    if (!ok)
        return QStringLiteral("--seed must be a whole number");
    for (const QString &text : parser.values("fault")) {
        const Fault fault = faultFromName(text.section(':', 0, 0));
        const qint64 lines = text.section(':', 1).toLongLong(&ok);
        // An N of at least 1 matters beyond the message: tick() takes the line number modulo N,
        // and 0 would be a division by zero.
        if (fault == Fault::None || !ok || lines < 1)
            return QStringLiteral("bad --fault %1: give MODE:N with N at least 1").arg(text);
        // The order of the options is kept, because it decides which fault wins on a shared line.
        options.faults.append({fault, lines});
    }
    options.noiseMv = parser.value("noise").toDouble(&ok);
    if (!ok || options.noiseMv < 0)
        return QStringLiteral("--noise must be a number of mV, 0 or more");
    const QString push = parser.value("push");
    if (push != "after-zero" && push != "always")
        return QStringLiteral("--push must be after-zero or always");
    options.pushAlways = push == "always";
    options.verbose = parser.isSet("verbose");
    return options;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("sondara-simlogger");
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(Description));
    parser.addHelpOption();
    parser.addOptions({
        {"separators", "Fields per line: 12 (8 channels) or 29 (25 channels).", "12|29", "12"},
        {"cone",
            "Channels of cone: cf (qc, fs), cfp (+ u2), cfip (+ u2, inclination, temperature), "
            "auto or autofric (automatic discontinuous, see above).",
            "cf|cfp|cfip|auto|autofric", "cfip"},
        {"logger", "Counts of logger: 30k (3 counts per mV) or 10m (1000 counts per mV).",
            "30k|10m", "10m"},
        {"speed", "Push speed in cm/s.", "cm/s", "2"},
        {"push",
            "When the cone goes down: after-zero (after Sondara's zero reading, see above) or "
            "always.",
            "after-zero|always", "after-zero"},
        {"pulses-per-cm", "Depth pulses per centimetre.", "n", "10"},
        {"fault", "Fault MODE at every N-th line, or once after N lines (see above).", "MODE:N"},
        {"seed", "Seed of the channel noise and the garbage bytes.", "n", "1"},
        {"noise", "Standard deviation of the channel noise in mV (0: none).", "mV", "0.5"},
        {"verbose", "Report commands and faults on stderr."},
    });
    parser.process(app);
    const auto parsed = parseOptions(parser);
    // get_if() gives null when the variant holds the options, so this branch runs only for an
    // error text.
    if (const QString *error = std::get_if<QString>(&parsed)) {
        std::fprintf(stderr, "sondara-simlogger: %s\n", qPrintable(*error));
        return 2;
    }
    // Made after the application object, which its timers and notifiers need in order to work.
    SimLogger logger(std::get<Options>(parsed));
    const QString path = logger.openTerminal();
    if (path.isEmpty())
        return 1;
    std::printf("%s\n", qPrintable(path));
    // Without the flush the path could stay in the buffer of a pipe for as long as the event loop
    // runs, and a test reading it would wait in vain.
    std::fflush(stdout);
    return app.exec();
}
