/*
 * Condenses centimetre-wise signals of a sounding made in strokes into GEF data rows, one per
 * stroke. Both writers walk the depth one centimetre at a time and drive a small state machine by
 * which signals have a sample there: total resistance alone means the tube is moving, cone or
 * friction samples mark the later parts of the stroke. Maxima and the last tube sample are
 * gathered along the way and written once the stroke closes. A stroke whose cone part never shows
 * up is recognised by counting centimetres and filled from the neighbouring strokes. Each row has
 * to be started before its cells are set, and the row count is stored last.
 */
#include "formats/GefAutoDiscRows.h"

#include "platform/rtl/ShortestText.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTUtilRouts.h"
#include "record/SamplesByCentimetre.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace formats {

namespace {

using S = TSignalIdent;

// Lengths are compared as whole centimetres, so that a float such as 1.15, stored slightly below
// that value, still counts as 115.
std::int64_t centimetres(double Metres)
{
    return rtl::Round(Metres * 100);
}

// The neighbouring stroke's maximum: Before walks towards the start of the list.
double neighbourValue(const TSignal &Asignal, float Length, bool Before)
{
    const auto &samples = Asignal.FValueList;
    const auto cm = [&](std::size_t i) { return centimetres(double(samples[i].Length)); };
    const std::int64_t x = centimetres(double(Length));
    std::size_t k = 0;
    // Finds the first sample no more than 5 cm before x; this relies on the samples being sorted
    // by length.
    while (k < samples.size() && cm(k) < x - 5)
        ++k;
    if (k == samples.size())
        return 0;

    const auto inStroke = [&](std::int64_t s, std::int64_t Reference) {
        return Before ? s >= Reference - 5 : s <= Reference + 5;
    };
    // i walks one way; a signed index lets the walk towards the start end below 0.
    auto i = static_cast<std::int64_t>(k);
    const std::int64_t step = Before ? -1 : 1;
    const auto inList = [&] { return i >= 0 && i < std::int64_t(samples.size()); };
    // Leaves the stroke around x. For x = 100 going back, samples down to 95 are passed over;
    // going forward, samples up to 105.
    while (inList() && inStroke(cm(std::size_t(i)), x))
        i += step;
    if (!inList())
        return 0;
    const float g = samples[std::size_t(i)].Length;
    if (g == 0)
        return 0;
    // The first sample outside fixes the reference for the neighbour, which reaches 5 cm further:
    // found at 84 going back, samples down to 79 take part. The maximum starts at 0, so negative
    // values never show.
    const std::int64_t reference = centimetres(double(g));
    double maximum = 0;
    for (; inList() && inStroke(cm(std::size_t(i)), reference); i += step)
        maximum = std::max(maximum, samples[std::size_t(i)].Value);
    return maximum;
}

// A side without a neighbour counts as 0 and the divisor stays 2: 8 on one side alone gives 4.
// Without a signal the result is 0.
double neighboursMean(const TSignal *Asignal, float Length)
{
    return Asignal ? (getPrevValue(*Asignal, Length) + getNextValue(*Asignal, Length)) / 2 : 0;
}

// The column of the first stored signal of an identity, as the CPT writer numbers them; 0 when
// the record stores no such signal.
int columnOf(const TCpt &ACpt, S Ident)
{
    // Column 1 holds the depth, so the first stored signal gets column 2. Signals that are not
    // stored take up no number.
    int column = 1;
    for (const TSignalPtr &signal : ACpt.FSignalList) {
        if (!signal || !signal->FStore)
            continue;
        ++column;
        if (signal->FSignalIdent == Ident)
            return column;
    }
    return 0;
}

// A stroke-wise channel: its column and its samples by centimetre.
struct Channel
{
    Channel(const TCpt &ACpt, S Ident)
        : signal(GetASignal(&ACpt, Ident))
        , column(signal ? columnOf(ACpt, Ident) : 0)
        , at(signal)
    { }
    // Declared before column and at, because both are initialised from it.
    const TSignal *signal;
    int column;
    TSamplesByCentimetre at;
};

// The rows of one data part: row 1 at the start depth, then one per stroke.
class StrokeRows
{
public:
    StrokeRows(const TCpt &ACpt, gef::GefDocument &Gef, std::initializer_list<const Channel *> Used)
        : gef(Gef)
        , preDrill(ACpt.FDepthStart == TDepthStart::dsPreDrillDepth
                  ? rtl::DecimalOfSingle(ACpt.F_PreDrill)
                  : 0.0)
    {
        // Row 1 is the start of the sounding: the pre-drilled depth, or 0 when the sounding does
        // not start there, with zeros in the channels used.
        gef.set_data(1, rows, preDrill);
        for (const Channel *channel : Used)
            set(*channel, 0);
    }
    // The next stroke's row, with its depth.
    void next()
    {
        ++rows;
        // Depths follow from the row number at a fixed 20 cm per stroke, not from the samples.
        // With 1.5 m pre-drilled, row 4 gets 3 * 2 / 10 + 1.5 = 2.1 m.
        const double depth = (rows - 1) * 2 / 10.0 + preDrill;
        gef.set_data(1, rows, std::round(depth * 100) / 100);
    }
    void set(const Channel &Column, double Value)
    {
        // Column 0 marks a channel the record does not store; its values are dropped, so callers
        // need not check.
        if (Column.column > 0)
            gef.set_data(Column.column, rows, Value);
    }
    void finish() { gef.set_lastscan(rows); }

private:
    gef::GefDocument &gef;
    double preDrill;
    // The row being written: the start row first.
    int rows = 1;
};

double valueOr0(const TSignalValue *Sample)
{
    return Sample ? Sample->Value : 0;
}

// Waiting lasts until the first total resistance sample. After that the phases cycle from Tube
// through Cone, and Friction where it is measured, back to Tube.
enum class Phase { Waiting, Tube, Cone, Friction };

} // namespace

double getPrevValue(const TSignal &Asignal, float Length)
{
    return neighbourValue(Asignal, Length, true);
}

double getNextValue(const TSignal &Asignal, float Length)
{
    return neighbourValue(Asignal, Length, false);
}

// Writes the rows for a cone without friction. A stroke's row combines the total resistance from
// the end of the tube phase with the highest cone resistance of the cone phase that follows it.
void writeAutoDiscRows(const TCpt &ACpt, gef::GefDocument &Gef)
{
    const Channel qc(ACpt, S::qc_a), qt(ACpt, S::Qt_a), hydr(ACpt, S::Qt_Hydr),
        time(ACpt, S::SampleTime);
    StrokeRows rows(ACpt, Gef, {&qc, &qt, &hydr, &time});
    const int n = std::max(GetMaxDepth(qc.signal), GetMaxDepth(qt.signal));

    Phase phase = Phase::Waiting;
    // Counts centimetres with a total resistance sample, restarting at 1 when a cone phase begins.
    int counter = 0;
    double qcv = 0;
    const TSignalValue *last = nullptr, *previous = nullptr, *remembered = nullptr,
                       *lastHydr = nullptr;
    for (int i = 1; i <= n; ++i) {
        const float length = float(i / 100.0);
        const TSignalValue *pq = qc.at.At(i), *pt = qt.at.At(i), *ph = hydr.at.At(i),
                           *pm = time.at.At(i);
        bool rowDue = false;
        switch (phase) {
        case Phase::Waiting:
            if (pt) {
                phase = Phase::Tube;
                ++counter;
                last = pt;
                lastHydr = ph;
            }
            break;
        case Phase::Tube:
            // The cone phase starts here. last is left alone from now on, so it keeps the tube's
            // final value until the row is written.
            if (pq) {
                counter = 1;
                phase = Phase::Cone;
                qcv = std::max(qcv, pq->Value);
            }
            if (pt && phase != Phase::Cone) {
                previous = last;
                last = pt;
                lastHydr = ph;
                ++counter;
                // Kept in case no cone phase follows: 20 cm is a full stroke, so this sample then
                // stands for its end.
                if (counter == 20)
                    remembered = pt;
                if (counter >= 30) {
                    // A stroke without a cone phase: its cone resistance from its neighbours.
                    qcv = neighboursMean(qc.signal, length);
                    last = remembered;
                    // The 10 cm walked since the remembered sample already belong to the next
                    // stroke. Counting on from 10, another missing cone phase is noticed 20 cm
                    // later, which keeps one row per stroke.
                    counter = 10;
                    rowDue = true;
                }
            }
            break;
        case Phase::Cone:
        case Phase::Friction:
            if (pq) {
                qcv = std::max(qcv, pq->Value);
                // At the last centimetre no gap can follow to close the stroke, so the row is
                // written at once.
                rowDue = i == n;
            } else {
                rowDue = true;
                phase = Phase::Tube;
            }
            if (pt)
                ++counter;
            break;
        }
        if (!rowDue)
            continue;
        rows.next();
        rows.set(qc, qcv);
        // A sharp drop in the tube's last centimetre is the load coming off: the one before it
        // stands for the stroke.
        const TSignalValue *total = last;
        // With 10 followed by 4 the ratio is 0.4 and 10 is written; 10 followed by 6 keeps 6. The
        // test for 0 guards the division.
        if (last && previous && previous->Value != 0 && last->Value / previous->Value < 0.5)
            total = previous;
        rows.set(qt, valueOr0(total));
        rows.set(time, valueOr0(pm));
        rows.set(hydr, valueOr0(lastHydr));
        // Cleared so that the next stroke's maximum starts afresh.
        qcv = 0;
    }
    rows.finish();
}

// The same walk for a cone with a friction sleeve, where the row waits until the friction phase
// has ended as well. The total resistance is taken as it is, without the test for a sharp drop.
void writeAutoDiscFricRows(const TCpt &ACpt, gef::GefDocument &Gef)
{
    const Channel qc(ACpt, S::qc_a), fs(ACpt, S::fs_a), qt(ACpt, S::Qt_a), hydr(ACpt, S::Qt_Hydr),
        time(ACpt, S::SampleTime);
    StrokeRows rows(ACpt, Gef, {&qc, &qt, &fs, &time, &hydr});
    const int n =
        std::max({GetMaxDepth(qc.signal), GetMaxDepth(qt.signal), GetMaxDepth(fs.signal)});

    Phase phase = Phase::Waiting;
    int counter = 0;
    double qcv = 0, fsv = 0;
    const TSignalValue *last = nullptr, *remembered = nullptr, *lastHydr = nullptr;
    for (int i = 1; i <= n; ++i) {
        const float length = float(i / 100.0);
        const TSignalValue *pq = qc.at.At(i), *pf = fs.at.At(i), *pt = qt.at.At(i),
                           *ph = hydr.at.At(i), *pm = time.at.At(i);
        bool rowDue = false;
        switch (phase) {
        case Phase::Waiting:
            if (pt) {
                phase = Phase::Tube;
                ++counter;
                last = pt;
                lastHydr = ph;
            }
            break;
        case Phase::Tube:
            if (pq) {
                counter = 1;
                phase = Phase::Cone;
                qcv = pq->Value;
            }
            if (pt && phase != Phase::Cone) {
                last = pt;
                lastHydr = ph;
                ++counter;
                if (counter == 20)
                    remembered = pt;
                if (counter >= 30) {
                    // As in the writer without friction, the sample at 20 cm closes the stroke and
                    // the count resumes at 10; here the friction is estimated from the neighbours
                    // too.
                    last = remembered;
                    counter = 10;
                    fsv = neighboursMean(fs.signal, length);
                    qcv = neighboursMean(qc.signal, length);
                    rowDue = true;
                }
            }
            break;
        case Phase::Cone:
            if (pf) {
                phase = Phase::Friction;
                if (pf->Value > 0)
                    fsv = pf->Value;
            }
            // Once friction samples begin, cone values no longer raise qcv, not even the one in
            // this same centimetre. A cone phase that ends without friction also moves on to
            // Friction, where the next centimetre can close the stroke.
            if (pq && phase == Phase::Cone) {
                rowDue = i == n;
                qcv = std::max(qcv, pq->Value);
            } else {
                phase = Phase::Friction;
            }
            if (pt)
                ++counter;
            break;
        case Phase::Friction:
            if (pf) {
                fsv = std::max(fsv, pf->Value);
                rowDue = i == n;
            } else {
                // No usable friction was measured in this stroke, so the mean of the neighbouring
                // strokes takes its place.
                if (fsv < 0.01)
                    fsv = neighboursMean(fs.signal, length);
                rowDue = true;
                phase = Phase::Tube;
            }
            if (pt)
                ++counter;
            break;
        }
        if (!rowDue)
            continue;
        rows.next();
        rows.set(qc, qcv);
        rows.set(qt, valueOr0(last));
        rows.set(fs, fsv);
        rows.set(time, valueOr0(pm));
        rows.set(hydr, valueOr0(lastHydr));
        qcv = 0;
        fsv = 0;
    }
    rows.finish();
}

} // namespace formats
