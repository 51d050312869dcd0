// A simulated SMP conductivity and permittivity module on a pseudo-terminal, so that Sondara can
// run a sounding with the module, and the end-to-end tests can drive its real serial layer,
// without hardware.
#include "PseudoTerminal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <unistd.h>
#include <utility>
#include <variant>

namespace {

const char *const Description = R"(Simulated SMP module on a pseudo-terminal.

Prints the terminal's device path as the first line on stdout, then sends a frame at every
interval: two characters, 22 groups of five characters one blank apart (the module's raw
detector readings), and the GS character (29) that closes it. The frame is a built-in one
(--frame reference, the unit tests' reference frame; clay; sand) or 22 numbers given as
--frame N1,N2,...,N22.

Faults, by name (--fault MODE or MODE:N, repeatable):
  half     the first frame starts in its middle, as when the port opens mid-frame
  zero     every N-th frame: a group of five zeros (the module refuses the frame)
  garbled  every N-th frame: garbage bytes before the GS
  nogs     every N-th frame: the frame without its GS
  split    every N-th frame: the frame in three writes, 20 ms apart
  silence  after N frames: no more frames
  unplug   after N frames: the terminal closes and the module exits

Control commands on stdin, one per line, at run time:
  half | zero | garbled | nogs | split   the next frame has that fault
  silence [SECONDS]                     stop sending, for SECONDS or until "resume"
  resume                                end the silence
  unplug                                close the terminal and exit
Each control command taken is reported on stderr with the number of frames sent before it
("simsmp: frame 12: silence"), so that a test can tell which frames it changed.

Point a COM number at the terminal with a link in Sondara's application-data folder:
  ln -sf <path> ~/.config/Sondara/ports/com2)";

// None does double duty: it marks a frame without a fault, and faultFromName() returns it for a
// name it doesn't know.
enum class Fault { None, Half, Zero, Garbled, NoGs, Split, Silence, Unplug };

// Matches the whole name, case-sensitively. Both the --fault option and the stdin commands go
// through this table, so a name added here is accepted by both.
Fault faultFromName(const QString &name)
{
    static const std::pair<const char *, Fault> names[] = {
        {"half", Fault::Half},
        {"zero", Fault::Zero},
        {"garbled", Fault::Garbled},
        {"nogs", Fault::NoGs},
        {"split", Fault::Split},
        {"silence", Fault::Silence},
        {"unplug", Fault::Unplug},
    };
    for (const auto &[text, fault] : names)
        if (name == QLatin1String(text))
            return fault;
    return Fault::None;
}

// For the repeating faults, frames is a period; for Silence and Unplug it is the number of frames
// that go out first. It must be at least 1, because tick() divides by it; parseOptions() enforces
// that.
struct ScheduledFault
{
    Fault fault;
    qint64 frames;
};

using Groups = QList<int>;

// The reference frame is the one tools/smp-reference.py computes.
const std::pair<const char *, Groups> builtInFrames[] = {
    {"reference",
        {40000, 10000, 46000, 31250, 12000, 28000, 15500, 30500, 11800, 27600, 15200, 33000, 9000,
            26000, 17000, 29000, 13000, 22000, 20500, 46000, 10000, 40000}},
    {"clay",
        {40000, 10000, 45000, 30250, 11000, 29000, 14500, 31500, 12800, 26600, 14200, 33000, 9000,
            26000, 17000, 29000, 13000, 22000, 20500, 45000, 10000, 40000}},
    {"sand",
        {40000, 10000, 47000, 24250, 13000, 21000, 16500, 23500, 12800, 20600, 16200, 33000, 9000,
            26000, 17000, 29000, 13000, 22000, 20500, 47000, 10000, 40000}},
};

// parseOptions() overwrites the interval, groups and seed with the parser's values, whose defaults
// are set in main(), so a changed default has to be changed there too.
struct Options
{
    int intervalMs = 500;
    Groups groups = builtInFrames[0].second;
    QList<ScheduledFault> faults;
    // Kept apart from the scheduled faults because it concerns the first frame only and takes no
    // count.
    bool half = false;
    unsigned seed = 1;
};

constexpr char GroupSeparator = 29;

// Builds the frame without its GS. Group i starts at offset 2 + 6 * i, and 22 groups give 2 + 22 *
// 5 + 21 = 133 characters. rightJustified() pads but doesn't shorten, so the offsets hold only for
// numbers of at most five characters.
QByteArray frameText(const Groups &groups)
{
    QByteArray text("S ");
    for (qsizetype i = 0; i < groups.size(); ++i) {
        if (i > 0)
            text += ' ';
        text += QByteArray::number(groups[i]).rightJustified(5, ' ');
    }
    return text;
}

// Everything runs from one event loop: frameTimer drives tick(), and the stdin notifier drives
// control(), which changes only the state that the next tick reads, or unplugs at once. No locking
// is needed.
class SimSMP : public QObject
{
public:
    explicit SimSMP(const Options &options)
        : options(options)
        , halfNext(options.half)
    {
        // The same seed gives the same garbage bytes, so a garbled run can be repeated.
        random.seed(options.seed);
        frameTimer.setTimerType(Qt::PreciseTimer);
        connect(&frameTimer, &QTimer::timeout, this, &SimSMP::tick);
        silenceTimer.setSingleShot(true);
        // Ending the silence only clears the flag. frameTimer runs on throughout, so frames resume
        // at its next tick.
        connect(&silenceTimer, &QTimer::timeout, this, [this] { silent = false; });
    }

    // Opens the terminal pair; the slave path, or an empty string with the reason on stderr.
    QString openTerminal()
    {
        const QString path = terminal.open();
        if (path.isEmpty())
            return path;
        // What Sondara might send is read and dropped: the module takes no commands.
        auto *input = new QSocketNotifier(terminal.master(), QSocketNotifier::Read, this);
        connect(input, &QSocketNotifier::activated, this, [this] {
            char buffer[256];
            // The loop ends when read() returns 0 or less, so it relies on the master being
            // non-blocking; otherwise it would hold up the event loop once the input is drained.
            while (::read(terminal.master(), buffer, sizeof buffer) > 0) { }
        });
        auto *control = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(
            control, &QSocketNotifier::activated, this, [this, control] { readControl(control); });
        frameTimer.start(options.intervalMs);
        return path;
    }

private:
    void send(const QByteArray &bytes)
    {
        if (terminal.master() >= 0 && !bytes.isEmpty() &&
            ::write(terminal.master(), bytes.constData(), bytes.size()) < 0)
            std::perror("write");
    }

    // Chooses the frame's fault, builds the text, then applies the fault in steps: contents first,
    // then the GS, then cutting or splitting. A silent tick returns before counting, so the frame
    // number stands still during a silence.
    void tick()
    {
        if (silent)
            return;
        ++frames;
        // Taking the commanded fault also clears it, so it affects one frame. A scheduled fault
        // due on the same frame replaces it, and among scheduled faults the last one given wins.
        Fault fault = std::exchange(nextFault, Fault::None);
        for (const ScheduledFault &s : options.faults) {
            const bool once = s.fault == Fault::Silence || s.fault == Fault::Unplug;
            // With zero:3, frames 3, 6 and 9 match. With silence:12, only the count 13 matches,
            // after twelve frames, so a later "resume" isn't undone by the next tick.
            if (once ? frames == s.frames + 1 : frames % s.frames == 0)
                fault = s.fault;
        }
        if (fault == Fault::Unplug)
            return unplug();
        if (fault == Fault::Silence) {
            silent = true;
            return;
        }
        QByteArray text = frameText(options.groups);
        switch (fault) {
        case Fault::Zero:
            // Offset 38 is the start of group index 6. Five characters replace five, so the groups
            // after it stay in place.
            text.replace(2 + 6 * 6, 5, "00000"); // the seventh group
            break;
        case Fault::Garbled:
            for (char &c : text)
                c = char(' ' + random() % 90);
            break;
        default:
            break;
        }
        if (fault != Fault::NoGs)
            text += GroupSeparator;
        // The exchange comes first so that a pending half start is cleared whatever the fault is.
        // Of 134 characters, the last 67 are sent, GS included.
        if (std::exchange(halfNext, false) || fault == Fault::Half)
            text = text.mid(text.size() / 2);
        if (fault == Fault::Split) {
            // 134 characters give pieces of 44, 44 and 46; the last piece takes the remainder. The
            // lambdas copy the text because they run after tick() has returned.
            const qsizetype third = text.size() / 3;
            send(text.left(third));
            QTimer::singleShot(20, this, [this, text, third] { send(text.mid(third, third)); });
            QTimer::singleShot(40, this, [this, text, third] { send(text.mid(2 * third)); });
            return;
        }
        send(text);
    }

    void unplug()
    {
        terminal.close();
        // exit() only tells the event loop to end; the calling function still runs to its end.
        QCoreApplication::exit(0);
    }

    // A read may end in the middle of a command or hold several. controlText keeps the unfinished
    // line until its newline arrives.
    void readControl(QSocketNotifier *notifier)
    {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            // At end of file stdin stays readable, so an enabled notifier would fire without
            // pause. Frames go on as before.
            notifier->setEnabled(false); // stdin closed: no more commands
            return;
        }
        controlText += QByteArray(buffer, n);
        qsizetype end;
        while ((end = controlText.indexOf('\n')) >= 0) {
            const QStringList words =
                QString::fromLocal8Bit(controlText.left(end)).simplified().split(u' ');
            controlText.remove(0, end + 1);
            control(words);
        }
    }

    // The report is printed before the command takes effect. An empty line arrives as one empty
    // word and is ignored.
    void control(const QStringList &words)
    {
        const QString name = words.value(0);
        if (faultFromName(name) != Fault::None || name == QLatin1String("resume"))
            std::fprintf(stderr, "simsmp: frame %lld: %s\n", frames, qPrintable(words.join(u' ')));
        if (name == QLatin1String("resume")) {
            silent = false;
            // Without this, the timer of an earlier "silence 10" could cut short a later "silence"
            // that has no time limit.
            silenceTimer.stop();
            return;
        }
        const Fault fault = faultFromName(name);
        if (fault == Fault::Unplug) {
            unplug();
        } else if (fault == Fault::Silence) {
            silent = true;
            bool ok = false;
            const double seconds = words.value(1).toDouble(&ok);
            // "silence 0.5" starts a timer of 500 ms. Without a number, ok is false and no timer
            // is started.
            if (ok && seconds > 0)
                silenceTimer.start(int(seconds * 1000));
        } else if (fault != Fault::None) {
            // There is one slot, so a second fault command before the next frame replaces the
            // first. During a silence the fault waits for the first frame after it.
            nextFault = fault;
        } else if (!name.isEmpty()) {
            std::fprintf(stderr, "sondara-simsmp: unknown command %s\n", qPrintable(name));
        }
    }

    Options options;
    std::minstd_rand random;
    QTimer frameTimer;
    QTimer silenceTimer;
    QByteArray controlText;
    qint64 frames = 0;
    Fault nextFault = Fault::None;
    bool halfNext = false;
    bool silent = false;
    PseudoTerminal terminal;
};

// Returns the complete options, or the message for the first error found.
std::variant<Options, QString> parseOptions(const QCommandLineParser &parser)
{
    Options options;
    bool ok = false;
    options.intervalMs = parser.value("interval").toInt(&ok);
    if (!ok || options.intervalMs < 1)
        return QStringLiteral("--interval must be a number of milliseconds, 1 or more");
    const QString frame = parser.value("frame");
    bool known = false;
    for (const auto &[name, groups] : builtInFrames)
        if (frame == QLatin1String(name)) {
            options.groups = groups;
            known = true;
        }
    if (!known) {
        options.groups.clear();
        for (const QString &number : frame.split(u',')) {
            const int value = number.trimmed().toInt(&ok);
            // These are the smallest and largest numbers that fit in five characters, which keeps
            // the group offsets fixed. An empty entry, as in "1,,2", fails the conversion and is
            // refused.
            if (!ok || value < -9999 || value > 99999)
                return QStringLiteral("--frame: %1 is not a group of five characters").arg(number);
            options.groups << value;
        }
        if (options.groups.size() != 22)
            return QStringLiteral("--frame needs a built-in name or 22 numbers");
    }
    options.seed = parser.value("seed").toUInt(&ok);
    if (!ok)
        return QStringLiteral("--seed must be a whole number");
    for (const QString &text : parser.values("fault")) {
        const Fault fault = faultFromName(text.section(':', 0, 0));
        if (fault == Fault::Half) {
            options.half = true;
            continue;
        }
        // A missing count leaves an empty section, which fails the conversion, so every fault but
        // half needs its N.
        const qint64 count = text.section(':', 1).toLongLong(&ok);
        if (fault == Fault::None || !ok || count < 1)
            return QStringLiteral("bad --fault %1: give MODE:N with N at least 1").arg(text);
        options.faults.append({fault, count});
    }
    return options;
}

} // namespace

// Exits with 2 for bad option values, 1 if the terminal can't be opened, and 0 after an unplug.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("sondara-simsmp");
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(Description));
    parser.addHelpOption();
    parser.addOptions({
        {"interval", "Time between two frames.", "ms", "500"},
        {"frame", "The frame sent: reference, clay, sand, or 22 numbers separated by commas.",
            "name|N1,...,N22", "reference"},
        {"fault", "Fault MODE at every N-th frame, or once after N frames (see above).",
            "MODE[:N]"},
        {"seed", "Seed of the garbage bytes.", "n", "1"},
    });
    parser.process(app);
    const auto parsed = parseOptions(parser);
    if (const QString *error = std::get_if<QString>(&parsed)) {
        std::fprintf(stderr, "sondara-simsmp: %s\n", qPrintable(*error));
        return 2;
    }
    SimSMP module(std::get<Options>(parsed));
    const QString path = module.openTerminal();
    if (path.isEmpty())
        return 1;
    std::printf("%s\n", qPrintable(path));
    // Into a pipe, stdout is buffered, so a test waiting for the path would not get it without the
    // flush. The first frame can't go out before exec() runs the timer, so the path is printed
    // first.
    std::fflush(stdout);
    return app.exec();
}
