/*
 * Checks the files that record a dissipation test next to a sounding: their names, the text of one
 * sample line and the order of writing. SaveAsMRVPPFile comes first, because it picks a free name,
 * writes the header and leaves the name in FPPDFileName. WriteMRVPPDDataLine then appends the
 * sample held in FCurrentPPDRec to that file.
 */
#include "formats/MRVDissipationFile.h"

#include "ResultFileFixture.h"
#include "platform/rtl/Exceptions.h"
#include "record/CptStepWriters.h"
#include "record/PPDTest.h"

#include <QFile>

#include <gtest/gtest.h>

namespace mrvdissipationtest {

using resultfiletest::ResultFileTest;

class MRVDissipationFileTest : public ResultFileTest
{
protected:
    // An empty file is enough, as the search looks at which names are taken. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void touch(const QString &Name)
    {
        QFile file(dir.filePath(Name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
};

TEST_F(MRVDissipationFileTest, NamesTakeTheFirstFreeCounter)
{
    const QString sounding = dir.filePath("X.GEF");
    EXPECT_EQ(formats::GetAvailableMRVPPDFName(sounding), dir.filePath("X.D01"));
    for (int n = 1; n <= 9; ++n)
        touch(QStringLiteral("X.D%1").arg(n, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(formats::GetAvailableMRVPPDFName(sounding), dir.filePath("X.D10"));
    for (int n = 10; n <= 99; ++n)
        touch(QStringLiteral("X.D%1").arg(n));
    // Past .D99 each test still gets a file of its own.
    EXPECT_EQ(formats::GetAvailableMRVPPDFName(sounding), dir.filePath("X.D100"));
    touch("X.D100");
    EXPECT_EQ(formats::GetAvailableMRVPPDFName(sounding), dir.filePath("X.D101"));
}

TEST_F(MRVDissipationFileTest, SampleLinesHoldSecondsAndScaledIntegers)
{
    // Seconds round half to even: 1500 ms and 2500 ms both give 2. The other fields fit u / r3 *
    // 10 and qc / r1, as in 1.234 / 2.5 * 10 = 4.9, written as 5, and 12.75 / 0.25 = 51.
    const struct
    {
        std::uint32_t ms;
        double u;
        double qc;
        double r1;
        double r3;
        const char *line;
    } cases[] = {
        {400, 0.1234, 1.0, 0.5, 2.5, "0|0|2|"},
        {1500, 1.234, 1.0, 0.5, 2.5, "2|5|2|"},
        {2500, 1.234, 1.0, 0.5, 2.5, "2|5|2|"},
        {3000, -0.5, 12.75, 0.25, 0.1, "3|-50|51|"},
        // A factor of 0 writes 0 in its field, never a failed line.
        {3000, 1.234, 12.75, 0, 0, "3|0|0|"},
    };
    TPPDTest test;
    // Only 200 ticks are left before the wrap, so start + 400 becomes tick 200. Unsigned
    // subtraction of the start still gives 400.
    test.FStartTickCount = 0xFFFFFFFFU - 199U; // the counter wraps during the test
    for (const auto &c : cases) {
        TDispValue sample;
        sample.F_TickCount = test.FStartTickCount + c.ms;
        sample.F_Value = c.u;
        sample.F_QcValue = c.qc;
        EXPECT_EQ(formats::MRVPPDDataLine(test, sample, c.r1, c.r3), c.line) << c.line;
    }
}

TEST_F(MRVDissipationFileTest, TheFileBeginsWithItsHeaderAndTakesALinePerSample)
{
    cpt.FOutputFileTypeSet.insert(TCPTFileType::MRV);
    TPPDTest test;
    test.FSounding = &cpt;
    test.FNumber = 4;
    // The depth is held in hundredths of the header's unit, so 350 is written as 3.50.
    test.FDepth = 350;
    formats::SaveAsMRVPPFile(test, cpt.FFileName);
    EXPECT_EQ(test.FPPDFileName, dir.filePath("P1_12.D01"));
    for (int i = 0; i < 3; ++i) {
        test.FCurrentPPDRec.F_TickCount = test.FStartTickCount + std::uint32_t(i) * 1000;
        test.FCurrentPPDRec.F_Value = 0.5 * i;
        formats::WriteMRVPPDDataLine(test);
    }
    QStringList expected {
        "Project filename = " + TCpt::GetMRVzeroFileName(cpt.FFileName), "Depth : 3.50"};
    for (int i = 0; i < 3; ++i) {
        TDispValue sample;
        sample.F_TickCount = test.FStartTickCount + std::uint32_t(i) * 1000;
        sample.F_Value = 0.5 * i;
        // The line format has its own test above, so here it serves to check the order and that
        // the factors come from the sounding.
        expected << formats::MRVPPDDataLine(test, sample, cpt.GetR1_MRV(), cpt.GetR3_MRV());
    }
    expected << "";
    EXPECT_EQ(linesOf(test.FPPDFileName), expected);
    EXPECT_EQ(test.FNumber, 4); // the counter only names the file
}

TEST_F(MRVDissipationFileTest, ARemovedFileIsNotMadeAgainHalfWay)
{
    TPPDTest test;
    test.FSounding = &cpt;
    formats::SaveAsMRVPPFile(test, cpt.FFileName);
    ASSERT_TRUE(QFile::remove(test.FPPDFileName));
    // Appending must not create the file, or the samples would stand in a file without a header.
    EXPECT_THROW(formats::WriteMRVPPDDataLine(test), rtl::EInOutError);
    EXPECT_FALSE(QFile::exists(test.FPPDFileName));
}

} // namespace mrvdissipationtest
