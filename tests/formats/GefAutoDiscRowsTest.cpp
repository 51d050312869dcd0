#include "formats/GefAutoDiscRows.h"

#include "formats/GefRoutines.h"
#include "platform/gef/GefDocument.h"
#include "record/CPTclass.h"
#include "record/CalDevice.h"
#include "record/MainAppFields.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using S = TSignalIdent;

// A record of stroke-wise samples and the GEF table they are written into.
class GefAutoDiscRows : public ::testing::Test
{
protected:
    ~GefAutoDiscRows() override { cpt.ClearSignalList(); }

    TSignal &signal(S Ident, bool Store = true)
    {
        auto &found = byIdent[Ident];
        if (!found) {
            auto made = std::make_shared<TSignal>();
            made->FSignalIdent = Ident;
            made->FStore = Store;
            cpt.AddSignal(made);
            found = made.get();
        }
        return *found;
    }
    void sample(S Ident, int Centimetre, double Value)
    {
        TSignalValue value {};
        value.Length = float(Centimetre / 100.0);
        value.Value = Value;
        signal(Ident).FValueList.push_back(value);
    }
    void samples(S Ident, int First, int Last, const std::function<double(int)> &Value)
    {
        for (int cm = First; cm <= Last; ++cm)
            sample(Ident, cm, Value(cm));
    }
    // Plain strokes of 20 cm from the start: the cone's first 4 cm, the tube's 20; stroke k's
    // cone resistance is 10 k + the centimetre in the stroke, the total force the centimetre.
    void plainStrokes(int Count)
    {
        for (int k = 0; k < Count; ++k) {
            samples(
                S::qc_a, 20 * k + 1, 20 * k + 4, [k](int cm) { return 10 * k + (cm - 1) % 20; });
            samples(S::Qt_a, 20 * k + 1, 20 * k + 20, [](int cm) { return cm; });
        }
    }

    void write(bool Friction = false)
    {
        // As the GEF writer hands it over: a table without rows.
        gef.init_gef_for_editing(GetColCount(cpt), 0);
        if (Friction)
            formats::writeAutoDiscFricRows(cpt, gef);
        else
            formats::writeAutoDiscRows(cpt, gef);
    }
    double cell(S Ident, int Row) const { return gef.get_data(column(Ident), Row); }
    // The data records as the file holds them.
    QStringList dataRecords() const
    {
        const QByteArray text = gef.gefText();
        return QString::fromLatin1(text.mid(text.indexOf("#EOH=\r\n") + 7))
            .split("\r\n", Qt::SkipEmptyParts);
    }
    bool filled(S Ident, int Row) const { return gef.get_data_flag(column(Ident), Row) == 1; }
    int column(S Ident) const
    {
        int c = 1;
        for (const TSignalPtr &s : cpt.FSignalList) {
            if (!s->FStore)
                continue;
            ++c;
            if (s->FSignalIdent == Ident)
                return c;
        }
        return 0;
    }

    TCpt cpt;
    gef::GefDocument gef;
    std::map<S, TSignal *> byIdent;
};

TEST_F(GefAutoDiscRows, ARecordWithoutStrokesHasOnlyItsStartRow)
{
    signal(S::qc_a);
    signal(S::Qt_a);
    for (const bool friction : {false, true}) {
        SCOPED_TRACE(friction);
        write(friction);
        EXPECT_EQ(gef.get_lastscan(), 1);
        // The start depth and a zero in every column of the strokes, none of them void.
        EXPECT_EQ(dataRecords(), QStringList {"0;0;0;!"});
    }
}

TEST_F(GefAutoDiscRows, EachStrokeGivesOneRowOfItsConeMaximumAndTheTubesLastForce)
{
    plainStrokes(3);
    write();
    ASSERT_EQ(gef.get_lastscan(), 4);
    const double depths[] = {0, 0.2, 0.4, 0.6};
    // The first centimetre starts the tube phase, so the first stroke's cone counts from 2.
    const double qc[] = {0, 3, 13, 23};
    const double qt[] = {0, 1, 20, 40};
    for (int row = 1; row <= 4; ++row) {
        EXPECT_DOUBLE_EQ(gef.get_data(1, row), depths[row - 1]) << row;
        EXPECT_EQ(cell(S::qc_a, row), qc[row - 1]) << row;
        EXPECT_EQ(cell(S::Qt_a, row), qt[row - 1]) << row;
    }
}

TEST_F(GefAutoDiscRows, ASharpDropInTheLastTubeCentimetreIsNotWritten)
{
    plainStrokes(3);
    signal(S::Qt_a).FValueList[39].Value = 20; // 0.40 m: not below half of 39
    signal(S::Qt_a).FValueList[19].Value = 9;  // 0.20 m: below half of 19
    write();
    EXPECT_EQ(cell(S::Qt_a, 3), 19);
    EXPECT_EQ(cell(S::Qt_a, 4), 20);

    // A previous force of 0 gives no ratio: the last one stands.
    signal(S::Qt_a).FValueList[18].Value = 0;
    write();
    EXPECT_EQ(cell(S::Qt_a, 3), 9);
}

TEST_F(GefAutoDiscRows, ThirtyTubeCentimetresWithoutAConePhaseFillTheStrokeFromItsNeighbours)
{
    plainStrokes(4);
    // The second stroke's cone phase is missing.
    auto &qc = signal(S::qc_a).FValueList;
    qc.erase(qc.begin() + 4, qc.begin() + 8);
    write();
    ASSERT_GE(gef.get_lastscan(), 3);
    // The mean of the strokes before (max 3, reaching the start of the list) and after (max 23).
    EXPECT_EQ(cell(S::qc_a, 3), (3 + 23) / 2.0);
    // The twentieth sample of that tube phase.
    EXPECT_EQ(cell(S::Qt_a, 3), 21);
    EXPECT_DOUBLE_EQ(gef.get_data(1, 3), 0.4);
}

TEST_F(GefAutoDiscRows, NeighbouringStrokesAreTheMaximaOfTheGroupsBeforeAndAfter)
{
    plainStrokes(3);
    const TSignal &qc = signal(S::qc_a);
    EXPECT_EQ(formats::getPrevValue(qc, 0.03F), 0);  // the first stroke has none before it
    EXPECT_EQ(formats::getNextValue(qc, 0.03F), 13); // 0.21 .. 0.24
    EXPECT_EQ(formats::getPrevValue(qc, 0.42F), 13);
    EXPECT_EQ(formats::getPrevValue(qc, 0.30F), 13);
    // The last group reaches the end of the list and still counts.
    EXPECT_EQ(formats::getNextValue(qc, 0.30F), 23);
    EXPECT_EQ(formats::getNextValue(qc, 0.42F), 0);
    EXPECT_EQ(formats::getPrevValue(qc, 0.10F), 3);
    EXPECT_EQ(formats::getNextValue(signal(S::fs_a), 0.1F), 0);
}

TEST_F(GefAutoDiscRows, APredrilledSoundingsRowsStartBelowTheHole)
{
    cpt.FDepthStart = TDepthStart::dsPreDrillDepth;
    cpt.F_PreDrill = 1.0F;
    for (int k = 0; k < 2; ++k) {
        samples(S::qc_a, 100 + 20 * k + 1, 100 + 20 * k + 4, [](int) { return 5; });
        samples(S::Qt_a, 100 + 20 * k + 1, 100 + 20 * k + 20, [](int) { return 50; });
    }
    write();
    ASSERT_EQ(gef.get_lastscan(), 3);
    EXPECT_DOUBLE_EQ(gef.get_data(1, 1), 1.0);
    EXPECT_DOUBLE_EQ(gef.get_data(1, 2), 1.2);
    EXPECT_DOUBLE_EQ(gef.get_data(1, 3), 1.4);
}

TEST_F(GefAutoDiscRows, ValuesGoToTheColumnsOfTheirSignals)
{
    // The hydraulic force listed before the sample time, and a signal of its own in between.
    signal(S::Qt_Hydr);
    signal(S::u2);
    signal(S::Temperature, false);
    signal(S::SampleTime);
    plainStrokes(2);
    samples(S::Qt_Hydr, 1, 40, [](int cm) { return 100 + cm; });
    samples(S::SampleTime, 1, 40, [](int cm) { return 1000 + cm; });
    write();
    ASSERT_EQ(gef.get_lastscan(), 3);
    EXPECT_EQ(cell(S::Qt_Hydr, 1), 0);
    EXPECT_EQ(cell(S::SampleTime, 1), 0);
    EXPECT_FALSE(filled(S::u2, 1));
    EXPECT_FALSE(filled(S::u2, 3));
    EXPECT_EQ(cell(S::Qt_Hydr, 3), 120);
    EXPECT_EQ(cell(S::SampleTime, 3), 1025);
    EXPECT_EQ(cell(S::qc_a, 3), 13);
}

// Friction strokes: cone 3 cm, jacket 6 cm, tube 20 cm; stroke k's cone is 10 k + its centimetre,
// its friction 0.1 × (k + 1) + centimetre / 1000, the total force the centimetre.
class GefAutoDiscFricRows : public GefAutoDiscRows
{
protected:
    void frictionStrokes(int Count, int Silent = -1)
    {
        for (int k = 0; k < Count; ++k) {
            const int base = 20 * k;
            samples(S::qc_a, base + 1, base + 3, [k](int cm) { return 10 * k + (cm - 1) % 20; });
            samples(S::fs_a, base + 4, base + 9,
                [k, Silent](int cm) { return k == Silent ? 0 : 0.1 * (k + 1) + cm % 20 / 1000.0; });
            samples(S::Qt_a, base + 1, base + 20, [](int cm) { return cm; });
        }
    }
};

TEST_F(GefAutoDiscFricRows, EachStrokeGivesItsConeJacketAndTubeValues)
{
    frictionStrokes(3);
    write(true);
    ASSERT_EQ(gef.get_lastscan(), 4);
    const double qc[] = {0, 2, 12, 22};
    const double fs[] = {0, 0.109, 0.209, 0.309};
    const double qt[] = {0, 1, 20, 40};
    for (int row = 1; row <= 4; ++row) {
        EXPECT_DOUBLE_EQ(gef.get_data(1, row), 0.2 * (row - 1) + 0) << row;
        EXPECT_EQ(cell(S::qc_a, row), qc[row - 1]) << row;
        EXPECT_DOUBLE_EQ(cell(S::fs_a, row), fs[row - 1]) << row;
        EXPECT_EQ(cell(S::Qt_a, row), qt[row - 1]) << row;
    }
}

TEST_F(GefAutoDiscFricRows, AJacketStrokeWithoutFrictionIsFilledFromItsNeighbours)
{
    frictionStrokes(4, 1);
    write(true);
    ASSERT_EQ(gef.get_lastscan(), 5);
    // The stroke before the end of the jacket phase is the silent one itself (its group lies
    // within 5 cm of it); the one after gives 0.309.
    EXPECT_DOUBLE_EQ(cell(S::fs_a, 3), (0 + 0.309) / 2);
    EXPECT_DOUBLE_EQ(cell(S::fs_a, 4), 0.309);
}

} // namespace

// The GEF writer writes the stroke rows of both cones, and the file reads back.
TEST_F(GefAutoDiscFricRows, TheGefFileOfAnAutomaticConeHoldsOneRowPerStroke)
{
    QTemporaryDir dir;
    MainRunState->ACalDevice = std::make_shared<TCalDevice>();
    cpt.FFileName = dir.filePath(QStringLiteral("P1_12.GEF"));
    frictionStrokes(3);
    for (const TConeType type : {TConeType::ctDiscFrictionAuto, TConeType::ctDiscDoubleAuto}) {
        SCOPED_TRACE(int(type));
        cpt.F_ConeInformation.F_ConeType = type;
        EXPECT_TRUE(WriteGEFFile(cpt, false));
        QFile file(cpt.FFileName);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        gef::GefDocument back;
        back.read_gef(text);
        // The start row and the three strokes are the file's records, every one with its depth.
        const QList<QByteArray> records =
            text.mid(text.indexOf("#EOH=")).trimmed().split('\n').mid(1);
        ASSERT_EQ(records.size(), 4);
        EXPECT_EQ(back.get_lastscan(), 4);
        for (int row = 1; row <= 4; ++row)
            EXPECT_DOUBLE_EQ(back.get_data(1, row), 0.2 * (row - 1)) << row;
        // The end depth is the last stroke's.
        EXPECT_DOUBLE_EQ(back.get_measurementvar_waarde(16), 0.6);
        EXPECT_EQ(back.get_data(column(S::qc_a), 4), 22);
        EXPECT_EQ(back.get_data(column(S::Qt_a), 4), 40);
    }
}
