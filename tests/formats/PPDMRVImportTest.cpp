/*
 * Checks how dissipation tests stored beside an MRV sounding, in files named .D01 and up, are read
 * back. Such a file names the sounding's header, and the factor of channel 3 in that header turns
 * its readings into pressures, so both files take part in an import. The constructor writes a
 * header and a test of five samples; the tests read these back or write small .D files of their
 * own. Results are checked twice, in the TPPDTest that is filled and in the calls that reach the
 * window.
 */
#include "formats/PPDMRVImport.h"

#include "StoredSoundingFixture.h"
#include "formats/MRVDissipationFile.h"
#include "formats/MRVFileWriter.h"
#include "formats/PPDReadTarget.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace ppdmrvimporttest {

using namespace storedsoundingtest;

class DissipationWindow : public TPPDReadTarget
{
public:
    void PPDStatusBar(const QString &Cone, const QString &TestNumber, const QString &JobNumber,
        const QString &Depth) override
    {
        status = {Cone, TestNumber, JobNumber, Depth};
    }
    void PPDCPTFile(const QString &FileName) override { cptFile = FileName; }
    void Viewqc_ppd() override { }
    // The files carry no cone resistance that the import passes on, so a call here is itself a
    // failure.
    void AddPP_qcPoint(double, double, double) override { ADD_FAILURE() << "no qc is read"; }
    void AddPPPoint(double Sec, double UValue) override { points.emplace_back(Sec, UValue); }

    QStringList status;
    QString cptFile;
    std::vector<std::pair<double, double>> points;
};

class PPDMRVImportTest : public StoredSoundingTest
{
protected:
    PPDMRVImportTest()
    {
        // The cone is set before the header is written, because the header has to hold its
        // factors. The header in turn exists before the test file that refers to it.
        cpt.FOutputFileTypeSet = {TCPTFileType::MRV};
        cone(TMRVConeSignals::CFIP, "C10-CFIP", "123");
        formats::WriteMRVZeroFileStart(cpt, cpt.FFileName);
        test.FSounding = &cpt;
        test.FDepth = 1234;
        // The start lies 1000 ticks before the 32-bit counter wraps. The second sample, 1500 ticks
        // later, therefore has tick count 500, and its time is right only if the difference is
        // taken in unsigned 32-bit arithmetic.
        test.FStartTickCount = 0xFFFFFFFFU - 999U;
        formats::SaveAsMRVPPFile(test, cpt.FFileName);
        for (int i = 0; i < 5; ++i) {
            test.FCurrentPPDRec.F_TickCount = test.FStartTickCount + std::uint32_t(i) * 1500U;
            // The values run from -0.01 to 0.0592, so a negative pressure is covered too.
            test.FCurrentPPDRec.F_Value = 0.0173 * i - 0.01;
            test.FCurrentPPDRec.F_QcValue = 2.5;
            // AddPPRec keeps the sample in test for the later comparison. The writer is given only
            // the test, so the current record must be filled before it is called.
            test.AddPPRec(test.FCurrentPPDRec);
            formats::WriteMRVPPDDataLine(test);
        }
    }

    void writeFile(const QString &Path, const QByteArray &Bytes)
    {
        QFile file(Path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(Bytes);
    }

    TPPDTest test;
    TPPDTest read;
    DissipationWindow window;
};

TEST_F(PPDMRVImportTest, AWrittenTestReadsBackWithinItsScaling)
{
    ASSERT_EQ(test.FPPDFileName, dir.filePath("P1_12.D01"));
    ASSERT_TRUE(formats::ImportPPDMRVChart(&window, read, test.FPPDFileName));
    EXPECT_FLOAT_EQ(read.FDepth, 1234); // centimetres
    // One step of the stored reading is a tenth of the channel's factor. It must be above zero, or
    // the tolerance below would lose the part that allows for rounding.
    const double step = cpt.GetR3_MRV() / 10;
    ASSERT_GT(step, 0);
    // The sizes are asserted first, since the loop uses one index for all three lists.
    ASSERT_EQ(read.FPPDVarsList.size(), test.FPPDVarsList.size());
    ASSERT_EQ(window.points.size(), test.FPPDVarsList.size());
    for (std::size_t i = 0; i < read.FPPDVarsList.size(); ++i) {
        const TDispValue &w = test.FPPDVarsList[i];
        const TDispValue &r = read.FPPDVarsList[i];
        EXPECT_EQ(read.CalcTimeInSec(r.F_TickCount), test.CalcTimeInSec(w.F_TickCount)) << i;
        // Within half a logger step, and the header's factor is written to a few digits.
        EXPECT_NEAR(r.F_Value, w.F_Value, step / 2 + 1e-3 * std::abs(w.F_Value)) << i;
        EXPECT_DOUBLE_EQ(window.points[i].first, double(test.CalcTimeInSec(w.F_TickCount)));
        EXPECT_DOUBLE_EQ(window.points[i].second, r.F_Value);
    }
    // The number 01 comes from the extension .D01, and the depth of 1234 cm is shown in metres as
    // 12.34.
    EXPECT_EQ(window.status, QStringList({"C10-CFIP.123", "01", "P1", "12.34"}));
    EXPECT_EQ(window.cptFile, "P1_12.100");
}

TEST_F(PPDMRVImportTest, HeaderFoundByEitherLabelAndInAnotherCase)
{
    const QString header = formats::GetMRV0FileNameFromPPD(test.FPPDFileName);
    ASSERT_FALSE(header.isEmpty());
    const QString name = QFileInfo(header).fileName();
    const QByteArray samples = "0|10|3|\r\n2|20|3|\r\n";
    const QString other = dir.filePath("other.D07");
    // This file uses the label Cpt, where other tests use Project filename, and gives the header's
    // name in lower case. The result must still be the name as it stands on disk, which matters
    // where file names are case-sensitive.
    writeFile(other, "Cpt : " + name.toLower().toLatin1() + "\r\nDepth : 2.50\r\n" + samples);
    EXPECT_EQ(formats::GetMRV0FileNameFromPPD(other), header);
    ASSERT_TRUE(formats::ImportPPDMRVChart(&window, read, other));
    EXPECT_EQ(read.FPPDVarsList.size(), 2U);
    EXPECT_EQ(window.status[1], "07");
    EXPECT_EQ(formats::GetMRV0FileNameFromPPD(dir.filePath("missing.D01")), QString());
    // A name that would read as a resource path still names a file beside the test's.
    const QString odd = dir.filePath("odd.D08");
    writeFile(odd, "Cpt : :header.MRV\r\nDepth : 2.50\r\n" + samples);
    // Qt takes a path that starts with a colon for a built-in resource, so the folder has to be
    // put in front. The name is returned although no such header was made.
    EXPECT_EQ(formats::GetMRV0FileNameFromPPD(odd), dir.path() + "/:header.MRV");
}

// The number is all that follows the D, not a fixed two characters, so D100 gives 100 and not 10.
TEST_F(PPDMRVImportTest, PPDNumbersReadPastNinetyNine)
{
    EXPECT_EQ(formats::GetPPDNumberFromFName("/p/X.D01"), "01");
    EXPECT_EQ(formats::GetPPDNumberFromFName("/p/X.D100"), "100");
}

TEST_F(PPDMRVImportTest, BadFilesAreRefusedAndLeaveTheTestAsItWas)
{
    // The opening line names a header that exists, so that a case built on it fails for its own
    // reason and not for a missing header.
    const QByteArray head = "Project filename = " +
        QFileInfo(formats::GetMRV0FileNameFromPPD(test.FPPDFileName)).fileName().toLatin1() +
        "\r\n";
    // In the case with text for seconds a good sample comes before the bad line, so the test shows
    // that samples already read are not handed over. The binary text is given its length of 7
    // because it starts with a zero byte.
    const std::pair<const char *, QByteArray> cases[] = {
        {"empty", ""},
        {"header only", head},
        {"no depth line", head + "0|1|2|\r\n"},
        {"text for seconds", head + "Depth : 1.00\r\n0|1|2|\r\nabc|1|2|\r\n"},
        {"negative seconds", head + "Depth : 1.00\r\n-5|1|2|\r\n"},
        {"binary", QByteArray("\x00\xff|\x01\r\n\xfe", 7)},
        {"header missing", "Project filename = nowhere.000\r\nDepth : 1.00\r\n0|1|2|\r\n"},
    };
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath("bad.D05");
        writeFile(path, bytes);
        TPPDTest fresh;
        DissipationWindow untouched;
        EXPECT_FALSE(formats::ImportPPDMRVChart(&untouched, fresh, path));
        EXPECT_TRUE(fresh.FPPDVarsList.empty());
        EXPECT_TRUE(untouched.points.empty());
        EXPECT_TRUE(untouched.status.isEmpty());
    }
    // A reading that the channel's factor takes beyond any number: no pressure at all.
    const QString header = formats::GetMRV0FileNameFromPPD(test.FPPDFileName);
    const QByteArray written = bytesOf(header);
    QString headerText = QString::fromLatin1(written);
    // The pattern stops at the carriage return, so the line end survives. With this factor, -1e308
    // grows past the largest double, about 1.8e308, although the reading itself is still a valid
    // number.
    headerText.replace(QRegularExpression(QStringLiteral("Cal Factor. 3 :[^\r]*")),
        QStringLiteral("Cal Factor. 3 : 1.000000E+0003"));
    writeFile(header, headerText.toLatin1());
    writeFile(dir.filePath("huge.D07"), head + "Depth : 1.00\r\n0|1|2|\r\n3|-1e308|2|\r\n");
    TPPDTest fresh;
    DissipationWindow untouched;
    EXPECT_FALSE(formats::ImportPPDMRVChart(&untouched, fresh, dir.filePath("huge.D07")));
    EXPECT_TRUE(fresh.FPPDVarsList.empty());
    EXPECT_TRUE(untouched.points.empty());
    // The recorded factor is put back, because good.D06 refers to the same header.
    writeFile(header, written);
    // Ending in CR LF, the last line is no sample and no bad number.
    writeFile(dir.filePath("good.D06"), head + "Depth : 1.00\r\n0|1|2|\r\n");
    EXPECT_TRUE(formats::ImportPPDMRVChart(&window, read, dir.filePath("good.D06")));
    EXPECT_EQ(read.FPPDVarsList.size(), 1U);
}

} // namespace ppdmrvimporttest
