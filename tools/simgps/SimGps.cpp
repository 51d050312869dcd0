// A simulated GPS receiver (or depth sensor) on a pseudo-terminal, so that Sondara's GPS and
// depth-sensor ports can be tried, and the end-to-end tests can drive them, without hardware.
#include "PseudoTerminal.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QList>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <unistd.h>

namespace {

// This is the --help text, so a change to the options in main(), the faults in parseFault() or the
// formats built below has to be repeated here.
const char *const Description = R"(Simulated GPS receiver on a pseudo-terminal.

Prints the terminal's device path as the first line on stdout, then sends one line per tick,
each ended by CR LF, in turn:
  --mode nmea (default)  GGA (position), HDT (heading), RMC, GSA, GSV and VTG
  --mode rd              "$GPRD,<x>,<y>,<z>" with national grid coordinates
  --mode pos             "$POS,<longitude>,<latitude>,<height>"
With --no-fix the GGA sentences carry no position. With --depth-sensor it sends depth-sensor
frames instead: a start byte 0x01, six bytes, four ignored bytes and the height in millimetres
as four ASCII digits.

Faults (--fault MODE:N, repeatable):
  badsum  every N-th sentence has a wrong checksum
  split   every N-th sentence is written in two pieces split at an odd point
  noise   every N-th sentence is preceded by random bytes without a line end

Point a COM number at the terminal with a link in Sondara's application-data folder:
  ln -sf <path> ~/.config/Sondara/ports/com2)";

// main() overwrites these fields from the parser, which carries the same defaults, so a default
// changed here alone has no effect. Only the fault periods keep the value below when their option
// is absent.
struct Options
{
    double rate = 5;
    QString mode = QStringLiteral("nmea");
    bool noFix = false;
    bool depthSensor = false;
    QByteArray latitude = "5212.3456";
    QByteArray longitude = "00512.0000";
    QByteArray heading = "90.0";
    double height = 1.234;
    // A period of 0 switches the fault off, because every() is false for it.
    int badSumEvery = 0;
    int splitEvery = 0;
    int noiseEvery = 0;
};

// The checksum is the XOR of the bytes between '$' and '*'. For example "AB" gives 0x41 ^ 0x42 =
// 0x03 and becomes "$AB*03"; without the padding the second digit would be lost.
QByteArray withChecksum(const QByteArray &Body)
{
    unsigned sum = 0;
    for (const char c : Body)
        sum ^= static_cast<unsigned char>(c);
    return '$' + Body + '*' + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper();
}

// The timer calls tick(), which takes a finished line from nextLine(), applies the noise and split
// faults and writes it to the terminal. The counter, raised once per tick, selects both the
// sentence and the lines that get a fault.
class SimGps : public QObject
{
public:
    explicit SimGps(const Options &Options)
        : options(Options)
    {
        connect(&timer, &QTimer::timeout, this, &SimGps::tick);
    }
    // Opens the terminal pair and starts sending; the slave path, or empty on failure.
    QString open()
    {
        const QString path = terminal.open();
        // 5 lines per second give 200 ms and 3 give 333 ms. The limit of 1000 in main() keeps the
        // truncated interval at 1 ms or more; at 0 the timer would fire without pause.
        if (!path.isEmpty())
            timer.start(int(1000 / options.rate));
        return path;
    }

private:
    // The bodies come without '$' and checksum, which nextLine() adds. A mode with a single body
    // repeats it on every tick.
    QList<QByteArray> cycle() const
    {
        if (options.mode == QLatin1String("rd"))
            return {"GPRD,155000.12,463000.34,-1.25"};
        if (options.mode == QLatin1String("pos"))
            return {"POS,5.2,52.2057600000,3.40"};
        // Without a fix the position fields stay empty and the quality field reads 0 instead of 1.
        // The RMC sentence below has a fixed position of its own that no option changes.
        const QByteArray gga = options.noFix ? QByteArray("GPGGA,123519.00,,,,,0,00,,,M,,M,,")
                                             : "GPGGA,123519.00," + options.latitude + ",N," +
                options.longitude + ",E,1,08,0.9,545.4,M,46.9,M,,";
        return {gga, "GPHDT," + options.heading + ",T",
            "GPRMC,123519.00,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W",
            "GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1",
            "GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45",
            "GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"};
    }

    QByteArray nextLine()
    {
        if (options.depthSensor) {
            // The height is rounded to millimetres: 1.234 gives "1234" and 0.05 gives "0050". The
            // modulo keeps the field at four digits when rounding reaches 10000, so 9.9996 wraps
            // to "0000".
            const int mm = int(options.height * 1000 + 0.5) % 10000;
            return QByteArray(1, '\x01') + "HMI001" + "0000" +
                QByteArray::number(mm).rightJustified(4, '0');
        }
        const QList<QByteArray> lines = cycle();
        // With the six nmea bodies a count of 7 selects index 1, the HDT sentence.
        const QByteArray body = lines[int(count % lines.size())];
        QByteArray line = options.mode == QLatin1String("pos") ? '$' + body : withChecksum(body);
        // The last character must still be the checksum digit here, so this comes before the CR
        // LF. Replacing '0' by '1' and anything else by '0' makes sure that the digit really
        // changes. Lines in pos mode have no checksum to spoil.
        if (options.mode != QLatin1String("pos") && every(options.badSumEvery))
            line[line.size() - 1] = line.back() == '0' ? '1' : '0';
        return line + "\r\n";
    }

    // The count starts at 0, so N = 3 hits counts 2, 5 and 8, the third, sixth and ninth line.
    // With N = 6 in nmea mode it hits the VTG sentence each time.
    bool every(int N) const { return N > 0 && count % N == N - 1; }

    void send(const QByteArray &Bytes)
    {
        if (::write(terminal.master(), Bytes.constData(), size_t(Bytes.size())) < 0)
            std::perror("write");
    }

    void tick()
    {
        QByteArray line = nextLine();
        // The noise goes in front before the split is made, so when both faults meet, the split
        // point can fall inside the noise.
        if (every(options.noiseEvery)) {
            QByteArray noise;
            for (int i = 0; i < 20; ++i) {
                const char byte = char(random() % 256);
                // A line feed would end the noise as a line of its own; as 'x' it stays joined to
                // the sentence that follows.
                noise.append(byte == '\n' ? 'x' : byte);
            }
            line.prepend(noise);
        }
        if (every(options.splitEvery)) {
            // The split point runs from 1 to size - 1, so neither piece is empty: a line of 6
            // bytes is cut after byte 1 to 5.
            const qsizetype at = 1 + qsizetype(random() % std::uint32_t(line.size() - 1));
            send(line.left(at));
            const QByteArray rest = line.mid(at);
            // The lambda holds its own copy of the rest, since the local line is gone when the
            // timer fires.
            QTimer::singleShot(5, this, [this, rest] { send(rest); });
        } else {
            send(line);
        }
        ++count;
    }

    Options options;
    QTimer timer;
    // The fixed seed makes the noise bytes and split points the same in every run with the same
    // options.
    std::mt19937 random {1};
    PseudoTerminal terminal;
    qint64 count = 0;
};

// Takes "badsum:3" and leaves the result untouched when the text is bad. A mode given twice keeps
// the later N.
bool parseFault(const QString &Text, Options &Result)
{
    bool ok = false;
    // This takes everything after the first colon, so "badsum:3:4" fails as a number, and so does
    // a text without a colon.
    const int n = Text.section(':', 1).toInt(&ok);
    if (!ok || n < 1)
        return false;
    const QString mode = Text.section(':', 0, 0);
    int *field = mode == QLatin1String("badsum") ? &Result.badSumEvery
        : mode == QLatin1String("split")         ? &Result.splitEvery
        : mode == QLatin1String("noise")         ? &Result.noiseEvery
                                                 : nullptr;
    if (!field)
        return false;
    *field = n;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("sondara-simgps");
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(Description));
    parser.addHelpOption();
    parser.addOptions({
        {"rate", "Lines per second.", "n", "5"},
        {"mode", "What the receiver sends: nmea, rd or pos (see above).", "nmea|rd|pos", "nmea"},
        {"no-fix", "GGA sentences without a position."},
        {"latitude", "GGA latitude, ddmm.mmmm (north).", "ddmm.mmmm", "5212.3456"},
        {"longitude", "GGA longitude, dddmm.mmmm (east).", "dddmm.mmmm", "00512.0000"},
        {"heading", "HDT heading in degrees.", "degrees", "90.0"},
        {"depth-sensor", "Send depth-sensor frames instead of GPS sentences."},
        {"height", "The depth sensor's height in metres, 0 to 9.999.", "m", "1.234"},
        {"fault", "Fault MODE at every N-th sentence (see above).", "MODE:N"},
    });
    // This call ends the program itself for --help and for unknown options.
    parser.process(app);

    Options options;
    bool ok = false;
    options.rate = parser.value("rate").toDouble(&ok);
    const auto fail = [](const char *Message) {
        std::fprintf(stderr, "sondara-simgps: %s\n", Message);
        return 2;
    };
    // The flag is checked before the height is parsed, because that parse overwrites it.
    if (!ok || options.rate <= 0 || options.rate > 1000)
        return fail("--rate must be a number above 0 and at most 1000");
    options.mode = parser.value("mode");
    if (options.mode != "nmea" && options.mode != "rd" && options.mode != "pos")
        return fail("--mode must be nmea, rd or pos");
    options.noFix = parser.isSet("no-fix");
    options.depthSensor = parser.isSet("depth-sensor");
    // The three texts go into the sentences as typed, without a check of their form.
    options.latitude = parser.value("latitude").toLatin1();
    options.longitude = parser.value("longitude").toLatin1();
    options.heading = parser.value("heading").toLatin1();
    options.height = parser.value("height").toDouble(&ok);
    if (!ok || options.height < 0 || options.height >= 10)
        return fail("--height must be 0 to 9.999");
    for (const QString &fault : parser.values("fault"))
        if (!parseFault(fault, options))
            return fail("bad --fault: give badsum, split or noise as MODE:N with N at least 1");

    SimGps gps(options);
    const QString path = gps.open();
    if (path.isEmpty()) {
        std::perror("sondara-simgps: terminal");
        return 1;
    }
    std::printf("%s\n", qPrintable(path));
    // Output to a pipe is buffered and exec() keeps running, so without the flush a test waiting
    // for the path would not get it. The first line follows later, as the timer needs the event
    // loop.
    std::fflush(stdout);
    return app.exec();
}
