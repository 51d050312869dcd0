#include "LinkFixtures.h"
#include "platform/rtl/AnsiText.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using namespace linktest;

namespace {

class LoggerReceiver : public ::testing::Test, public LinkHarness
{
protected:
    // Lines that reached the routing, as the main window's diagnostic panel shows them.
    QStringList &routed() { return peers.debugLines; }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Framing

TEST_F(LoggerReceiver, LineIsTheTextBetweenLineFeedAndCarriageReturn)
{
    const QString line = line12(900, 12.34, 1);
    // Split over several events, with bytes outside any LF..CR pair around it.
    feed("\r");
    feed("noise before\n" + line.left(10).toLatin1());
    feed(line.mid(10).toLatin1() + "\rtrailing noise");
    feed("\n" + line29(5).toLatin1() + "\r");
    EXPECT_EQ(routed(), QStringList({line, line29(5)}));
    EXPECT_EQ(form.SepperatorCharCount, 29);
    EXPECT_EQ(form.ReceiverStates, TReceiverStates::recDIGWaitForLFeed);
}

TEST(LoggerReceiverStart, BytesBeforeTheFirstLineFeedFormTheFirstLine)
{
    // The receiver starts inside a line: what comes before the first CR is a (usually invalid)
    // line of its own, the line feed before it included.
    {
        LinkHarness cut(false);
        cut.feed("3|4|5|6|7|8|0|0|12|34|\r");
        EXPECT_TRUE(cut.peers.debugLines.isEmpty());
        cut.feedLine(line12(0));
        EXPECT_EQ(cut.peers.debugLines, QStringList({line12(0)}));
    }
    {
        LinkHarness whole(false);
        whole.feedLine(line12(7));
        EXPECT_EQ(whole.peers.debugLines, QStringList({"\n" + line12(7)}));
    }
}

TEST_F(LoggerReceiver, OnlyDataLinesAreRouted)
{
    const struct
    {
        const char *what;
        QString line;
        bool routed;
    } cases[] = {
        {"12 separators", line12(1), true},
        {"29 separators", line29(1), true},
        {"11 separators", line12(1).chopped(1), false},
        {"13 separators", line12(1) + "|", false},
        {"empty", QString(), false},
        {"banner", QStringLiteral("Logger Version 4.2|1|2|3|4|5|6|7|8|9|10|11|"), false},
        // A line without its CR runs into the next one and spoils both.
        {"missing CR", line12(1) + "\n" + line12(2), false},
    };
    for (const auto &c : cases) {
        routed().clear();
        feedLine(c.line);
        EXPECT_EQ(!routed().isEmpty(), c.routed) << c.what;
    }
}

TEST_F(LoggerReceiver, BannerRestartsTheDepthCount)
{
    form.PulsCountMax = 300;
    form.DisplayPulsCountMax = 305;
    form.SepperatorCharCount = 29;
    feedLine(QStringLiteral("CPT Logger Version 3.1"));
    EXPECT_EQ(form.PulsCountMax, 0);
    EXPECT_EQ(form.DisplayPulsCountMax, 0);
    EXPECT_EQ(form.SepperatorCharCount, 29);
    QTemporaryDir folder;
    cpt.FFileName = folder.filePath(QStringLiteral("P1_1.GEF"));
    const QString log = folder.filePath(QStringLiteral("P1_1.log"));
    EXPECT_FALSE(QFile::exists(log));

    // The automatic discontinuous cone logs the restart while it measures.
    setState(TSoundingStates::sdStarted);
    MainRunState->MeasurinMRVthod = TMeasurinMRVthod::mmAutoDisc;
    feedLine(QStringLiteral("Version"));
    const QStringList lines = rtl::ReadAnsiLines(log);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" Reset digitiser"))) << lines[0].toStdString();
}

TEST_F(LoggerReceiver, OverlongLineIsDroppedAndTheNextLineStillArrives)
{
    const QByteArray noise(3 * TDigitiserLink::RecBufferCapacity, '|');
    feed("\n" + noise.left(1000));
    feed(noise.mid(1000) + "\r");
    EXPECT_LE(form.RecBuffer.size(), TDigitiserLink::RecBufferCapacity);
    EXPECT_TRUE(routed().isEmpty());

    feedLine(line12(4));
    EXPECT_EQ(routed(), QStringList({line12(4)}));

    // A line of exactly the bound is still a line; one byte more is not.
    routed().clear();
    const QString longest =
        QString(TDigitiserLink::RecBufferCapacity - line12(0).size(), '0') + line12(0);
    feedLine(longest);
    feedLine(QLatin1Char('0') + longest);
    EXPECT_EQ(routed(), QStringList({longest}));

    // The line feed that overflows the buffer starts the next line.
    routed().clear();
    feed("\n" + QByteArray(TDigitiserLink::RecBufferCapacity, 'x') + "\n" + line12(5).toLatin1() +
        "\r");
    EXPECT_EQ(routed(), QStringList({line12(5)}));
}

TEST_F(LoggerReceiver, BinaryNoiseNeverStopsTheLink)
{
    setState(TSoundingStates::sdStarted);
    QRandomGenerator random(20240611);
    for (int round = 0; round < 50; ++round) {
        QByteArray noise(random.bounded(1, 2000), Qt::Uninitialized);
        for (char &byte : noise)
            byte = static_cast<char>(random.bounded(256));
        feed(noise);
        EXPECT_LE(form.RecBuffer.size(), TDigitiserLink::RecBufferCapacity);
    }
    routed().clear();
    feed("\r");
    feedLine(line12(30));
    EXPECT_EQ(routed(), QStringList({line12(30)}));
}

TEST_F(LoggerReceiver, FailedLineLeavesTheRestOfTheEventForTheNextOne)
{
    setState(TSoundingStates::sdPP);
    int failures = 1;
    peers.onPPDLine = [&](const QString &) {
        if (failures-- > 0)
            throw std::runtime_error("disk full");
    };
    TPPDTest test;
    MainRunState->CurrentPPD = &test;

    feed(framed(line12(1)) + framed(line12(2)));
    EXPECT_EQ(peers.ppdLines, QStringList({line12(1)}));
    EXPECT_EQ(port.InBuffUsed(), framed(line12(2)).size());

    feed(framed(line12(3)));
    EXPECT_EQ(peers.ppdLines, QStringList({line12(1), line12(2), line12(3)}));
    EXPECT_EQ(port.InBuffUsed(), 0);
}

TEST_F(LoggerReceiver, InvertedPulseCounterIsTurnedBeforeAnythingReadsTheLine)
{
    MainSettings->InvertDepthPuls = true;
    setState(TSoundingStates::sdStarted);
    addRawSignal(TSignalIdent::qc, TSignalSource::ch1);
    feedLine(line12(-35));
    EXPECT_EQ(routed(), QStringList({line12(-35)}));
    EXPECT_EQ(form.Depth, 3);
    EXPECT_EQ(stored(), 3U);
}

// ---------------------------------------------------------------------------------------------
// Routing: every state against every kind of line

namespace {

enum class Route : std::uint8_t { None, Detect, FullScale, Zero, Depth, Dissipation };

Route routeOf(TSoundingStates State)
{
    using enum TSoundingStates;
    switch (State) {
    case sdCheckIfThereIsDataNow:
    case sdCheckbautrate9600:
    case sdCheckbautrate115200:
        return Route::Detect;
    case sdGetFullScaleCounts:
        return Route::FullScale;
    case sdZeroCal:
    case sdZeroCalSeabedStart_offshore:
    case sdZeroCalSeabedEnd_offshore:
    case sdZeroValuesEnd:
        return Route::Zero;
    case sdStarted:
    case sdDepthReached:
        return Route::Depth;
    case sdPP:
        return Route::Dissipation;
    default:
        return Route::None;
    }
}

// The zero-value page shows the lines from the zero readings to the seabed end zeros, while the
// rods are pulled, during the end zero reading (its current values are the unloaded cone's) and
// while hoisting offshore.
const std::set<TSoundingStates> zeroPageStates {TSoundingStates::sdZeroValues,
    TSoundingStates::sdZeroCalStart, TSoundingStates::sdZeroCal,
    TSoundingStates::sdLowering_offshore, TSoundingStates::sdZeroCalSeabedStart_offshore,
    TSoundingStates::sdZeroSeabedEnd_offshore, TSoundingStates::sdZeroCalSeabedEnd_offshore,
    TSoundingStates::sdWaitForPullingRots, TSoundingStates::sdZeroValuesEnd,
    TSoundingStates::sdHoisting_offshore};

// The states in which the logger should be sending: each byte re-arms the watchdog.
const std::set<TSoundingStates> watchedStates {TSoundingStates::sdZeroValues,
    TSoundingStates::sdZeroCal, TSoundingStates::sdStarted, TSoundingStates::sdPP,
    TSoundingStates::sdDepthReached, TSoundingStates::sdZeroValuesEnd,
    TSoundingStates::sdCommCheck};

enum class Kind : std::uint8_t { Data12, Data29, FullScaleAnswer, Banner, Invalid };

struct LineKind
{
    Kind kind;
    const char *name;
    QString line;
};

} // namespace

TEST(LoggerRouting, EveryStateTakesEveryKindOfLineAsItShould)
{
    const LineKind kinds[] = {
        {Kind::Data12, "12-field line", line12(25, 1.5, 111)},
        {Kind::Data29, "29-field line", line29(25, 1.5)},
        {Kind::FullScaleAnswer, "full-scale answer", QStringLiteral("FS=10000000")},
        {Kind::Banner, "banner", QStringLiteral("Version 2.0 FS=30000")},
        {Kind::Invalid, "11-field line", line12(25).chopped(1)},
    };

    for (int s = 0; s < SoundingStatesCount; ++s) {
        const auto state = static_cast<TSoundingStates>(s);
        for (const LineKind &kind : kinds) {
            SCOPED_TRACE(testing::Message() << "state " << s << ", " << kind.name);
            // Each case starts from the run state of a fresh start.
            *MainRunState = TMainRunState();
            LinkHarness h;
            h.addRawSignal(TSignalIdent::qc, TSignalSource::ch1);
            TPPDTest test;
            MainRunState->CurrentPPD = &test;
            h.setState(state);
            h.form.DigitiserStart();
            h.sent();
            h.feedLine(kind.line);

            const bool data = kind.kind == Kind::Data12 || kind.kind == Kind::Data29;
            const Route route = routeOf(state);
            // The full-scale answer is looked for whatever the line's layout.
            const bool accepted = data || route == Route::FullScale;
            EXPECT_EQ(h.peers.debugLines.size(), accepted ? 1 : 0);
            EXPECT_EQ(
                h.peers.zeroPageLines.size(), accepted && zeroPageStates.contains(state) ? 1 : 0);

            EXPECT_EQ(h.form.DataReceived, data && route == Route::Detect);
            EXPECT_EQ(h.form.CheckDataStr, h.form.DataReceived ? kind.line : QString());

            const bool answer = route == Route::FullScale && kind.line.contains('=');
            EXPECT_EQ(h.peers.memoLines.size(), answer ? 1 : 0);
            TSoundingStates after = state;
            if (answer)
                after = TSoundingStates::sdStartZeroValuesBeforeTest;
            EXPECT_EQ(MainRunState->SoundingStates, after);

            EXPECT_EQ(h.form.SamplesForCal, data && route == Route::Zero ? 1 : 0);
            if (data && route == Route::Zero) {
                EXPECT_EQ(h.form.GetZeroValue(8), 8.0F / TDigitiserLink::ZeroSamples);
            }

            // 25 pulses at 10 per centimetre: two steps in the push, at most one in a test.
            const std::size_t steps = !data   ? 0
                : route == Route::Depth       ? 2
                : route == Route::Dissipation ? 1
                                              : 0;
            EXPECT_EQ(h.stored(), steps);
            EXPECT_EQ(h.form.Depth, float(steps));
            EXPECT_EQ(h.peers.ppdLines.size(), data && route == Route::Dissipation ? 1 : 0);

            // Bytes re-arm the watchdog in the measuring states only; elsewhere the data that
            // arrived after the start keeps it quiet.
            EXPECT_EQ(h.form.CommunicationActive, !watchedStates.contains(state));
            rtl::Clock::Advance(2000);
            EXPECT_EQ(h.sent(), watchedStates.contains(state) ? "T010C" : "");
        }
    }
}
