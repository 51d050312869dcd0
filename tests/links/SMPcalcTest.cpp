// The SMP module's frame computation: a frame checked against an independent reference, the
// frames it refuses, and the computations that fail as a whole.

#include "links/SMPcalc.h"

#include "support/DataFolders.h"
#include "support/SMPFiles.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

using smptest::FrameText;
using smptest::ReferenceConstants;
using smptest::ReferenceParameters;

// Shared by the tests below and const, so a test that changes a group has to work on its own copy.
const std::vector<QString> referenceGroups = smptest::ReferenceGroups();

QString smpFrame(const std::vector<QString> &Groups)
{
    return FrameText(Groups);
}

// The keys must match the names in golden-frame.txt letter for letter. A new field needs an entry
// here and a line in that file, and the expected count of 33 changes with it.
std::map<QString, double> valuesByName(const TSMPMeasValues &V)
{
    return {{"Gx", V.Gx}, {"Gy", V.Gy}, {"Cx", V.Cx}, {"Cy", V.Cy}, {"Ctotx", V.Ctotx},
        {"Ctoty", V.Ctoty}, {"Wtotx", V.Wtotx}, {"Wtoty", V.Wtoty}, {"Ttot", V.Ttot},
        {"IonconcX", V.IonconcX}, {"IonconcY", V.IonconcY}, {"A", V.A}, {"B", V.B}, {"C", V.C},
        {"D", V.D}, {"E", V.E}, {"F", V.F}, {"G", V.G}, {"H", V.H}, {"I", V.I}, {"J", V.J},
        {"K", V.K}, {"L", V.L}, {"M", V.M}, {"N", V.N}, {"O", V.O}, {"P", V.P}, {"Q", V.Q},
        {"R", V.R}, {"S", V.S}, {"TT", V.TT}, {"U", V.U}, {"V", V.V}};
}

TEST(SMPFrame, ReferenceFrameGivesTheReferenceValues)
{
    QFile file(TestDataFolder() + QStringLiteral("/smp/golden-frame.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    std::map<QString, double> expected;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        // A data line is a name and a number parted by one space. Lines with another number of
        // parts, such as the empty one after the last line end, are skipped.
        if (parts.size() == 2)
            expected[QString::fromLatin1(parts[0])] = parts[1].toDouble();
    }
    // A line that was skipped by mistake shows up here as a wrong count, before the values are
    // compared.
    ASSERT_EQ(expected.size(), 33U);

    TSMPparameters parameters = ReferenceParameters();
    TSMPMeasValues values;
    ASSERT_EQ(ComputeSMPFrame(smpFrame(referenceGroups), parameters, ReferenceConstants(), values),
        TSMPFrameResult::Computed);
    for (const auto &[name, value] : valuesByName(values)) {
        // at() throws for a name the file lacks, so a missing reference cannot pass as a zero.
        const double want = expected.at(name);
        // The tolerance is relative: a reference of 2 allows 2e-12, and a reference of 0 demands
        // exactly 0.
        EXPECT_NEAR(value, want, std::fabs(want) * 1e-12) << name.toStdString();
    }
}

TEST(SMPFrame, RefusedFramesZeroTheComputedValuesAndKeepTheRawOnes)
{
    struct Case
    {
        const char *why;
        int group; // 1-based; 0: the frame is cut instead
        const char *text;
    };
    // The replacement texts keep the width of five characters, so the content of the group causes
    // the refusal and not a shifted frame. Groups 4 and 19 are the two ends of the detector range;
    // the temperature groups on either side of it may be negative.
    const Case cases[] = {
        {"a group of five zeros", 7, "00000"},
        {"a group that is not a number", 12, "12a45"},
        {"a blank group", 22, "     "},
        {"a negative first detector group", 4, "-1234"},
        {"a negative last detector group", 19, "-0001"},
        {"a frame one character short", 0, nullptr},
    };
    for (const Case &c : cases) {
        std::vector<QString> groups = referenceGroups;
        QString frame;
        if (c.group > 0) {
            // The cases count groups from 1 and the vector from 0, so group 7 is index 6.
            groups[c.group - 1] = QString::fromLatin1(c.text);
            frame = smpFrame(groups);
        } else {
            // The groups are left as they are here, so the missing length alone must lead to the
            // refusal.
            frame = smpFrame(groups).left(132);
        }
        TSMPMeasValues values;
        // Start values other than 0 make the zeroing visible. A belongs to the raw values, and its
        // 123 has to survive the refusal.
        values.Gx = values.Wtoty = values.IonconcY = values.Ttot = 5;
        values.A = 123;
        TSMPparameters parameters = ReferenceParameters();
        EXPECT_EQ(ComputeSMPFrame(frame, parameters, ReferenceConstants(), values),
            TSMPFrameResult::Rejected)
            << c.why;
        EXPECT_EQ(values.Gx, 0) << c.why;
        EXPECT_EQ(values.Wtoty, 0) << c.why;
        EXPECT_EQ(values.IonconcY, 0) << c.why;
        EXPECT_EQ(values.Ttot, 0) << c.why;
        EXPECT_EQ(values.A, 123) << c.why;
    }
}

TEST(SMPFrame, NegativeTemperatureGroupsAreAccepted)
{
    // These are the three groups before and the three after the detector groups. "-2000" fills the
    // five characters of a group, so the frame keeps its length.
    for (int group : {1, 2, 3, 20, 21, 22}) {
        std::vector<QString> groups = referenceGroups;
        groups[group - 1] = QStringLiteral("-2000");
        TSMPparameters parameters = ReferenceParameters();
        TSMPMeasValues values;
        EXPECT_EQ(ComputeSMPFrame(smpFrame(groups), parameters, ReferenceConstants(), values),
            TSMPFrameResult::Computed)
            << group;
    }
}

TEST(SMPFrame, EqualTemperatureReferencesGiveSevenDegrees)
{
    std::vector<QString> groups = referenceGroups;
    // Group 2 is made equal to group 1 and group 21 to group 22, so both pairs of references have
    // no difference to divide by. The frame must still compute, with the fixed result 7.024.
    groups[1] = groups[0];
    groups[20] = groups[21];
    TSMPparameters parameters = ReferenceParameters();
    TSMPMeasValues values;
    ASSERT_EQ(ComputeSMPFrame(smpFrame(groups), parameters, ReferenceConstants(), values),
        TSMPFrameResult::Computed);
    EXPECT_NEAR(values.Ttot, 7.024, 1e-12);
}

TEST(SMPFrame, NoOscillatorFrequencyComputesWithTwentyMegahertzAndKeepsIt)
{
    TSMPparameters unset = ReferenceParameters();
    // A frequency of 0 stands for "not set". The computation replaces it with 20 MHz in the
    // caller's own parameters, so later frames computed with them use the same value.
    unset.F_FOSC2 = 0;
    TSMPparameters twenty = ReferenceParameters();
    twenty.F_FOSC2 = 20000000.0;
    TSMPMeasValues fromUnset;
    TSMPMeasValues fromTwenty;
    ASSERT_EQ(ComputeSMPFrame(smpFrame(referenceGroups), unset, ReferenceConstants(), fromUnset),
        TSMPFrameResult::Computed);
    ASSERT_EQ(ComputeSMPFrame(smpFrame(referenceGroups), twenty, ReferenceConstants(), fromTwenty),
        TSMPFrameResult::Computed);
    EXPECT_EQ(unset.F_FOSC2, 20000000.0);
    EXPECT_EQ(fromUnset.Cx, fromTwenty.Cx);
    EXPECT_EQ(fromUnset.Gy, fromTwenty.Gy);
    // Guards the comparisons above, which two zero results would also satisfy.
    EXPECT_NE(fromUnset.Cx, 0);
}

TEST(SMPFrame, OnlyThePermittivitySpanSetGivesEightHundredTimesTheCapacitance)
{
    // All constants not set below are 0, so the span of each ring is 1 - 0 = 1 and the
    // conductivity polynomial has no terms. Ctotx is therefore 0 and Wtotx is left as 800 times
    // Cx.
    TSmpCalConst k;
    k.WCx80 = 1;
    k.WCy80 = 1; // without it the lower ring divides by zero
    TSMPparameters parameters = ReferenceParameters();
    TSMPMeasValues values;
    ASSERT_EQ(ComputeSMPFrame(smpFrame(referenceGroups), parameters, k, values),
        TSMPFrameResult::Computed);
    EXPECT_EQ(values.Ctotx, 0);
    EXPECT_DOUBLE_EQ(values.Wtotx, 800 * values.Cx);
    EXPECT_DOUBLE_EQ(values.Wtoty, 800 * values.Cy);
}

TEST(SMPFrame, AComputationWithoutAFiniteResultFailsAndLeavesTheValues)
{
    struct Case
    {
        const char *why;
        TSmpCalConst constants;
    };
    TSmpCalConst noSpanX = ReferenceConstants();
    // Equal constants for 80 and 0 make the span zero, and the division by it has no finite
    // result. Each ring gets its own case because one bad ring is enough to fail the frame.
    noSpanX.WCx80 = noSpanX.WCx0;
    TSmpCalConst noSpanY = ReferenceConstants();
    noSpanY.WCy80 = noSpanY.WCy0;
    TSmpCalConst overflow = ReferenceConstants();
    overflow.ECConstantx[9] = 1e308; // (Gx)^9 of a few mS times this overflows
    // An empty calibration (a file without its permittivity constants): every frame fails.
    const Case cases[] = {{"ring X without a span", noSpanX}, {"ring Y without a span", noSpanY},
        {"an overflowing polynomial", overflow}, {"no constants at all", TSmpCalConst {}}};
    for (const Case &c : cases) {
        TSMPparameters parameters = ReferenceParameters();
        TSMPMeasValues values;
        // Unlike a refused frame, which zeroes the computed values, a failed one must leave them
        // untouched. The receiver treats the two differently as well: an event with zeros for the
        // first, no event for the second.
        values.Gx = 42;
        EXPECT_EQ(ComputeSMPFrame(smpFrame(referenceGroups), parameters, c.constants, values),
            TSMPFrameResult::Failed)
            << c.why;
        EXPECT_EQ(values.Gx, 42) << c.why;
    }
}

} // namespace
