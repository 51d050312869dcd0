/*
 * Checks how the last zeros of a cone are read from a calibration file and shown as rows of label,
 * actual and calibrated zero. The tests hand an ini object to ReadConeStatistics and compare the
 * formatted texts, except the last, which goes through the dialog form. Most use one shared
 * statistics section, so the signals listed in the file decide which of its zeros appear. A
 * refused file must give false and leave the result as it was.
 */
#include "record/ConeStatistics.h"

#include "platform/rtl/IniFiles.h"
#include "support/ConeFiles.h"
#include "views/ConeStatisticsDlg.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using S = TSignalIdent;
using C = TSignalSource;

// The halves expose the rounding: 2,5 must give 3 mV and 4.5 must give 5 mV, where rounding to
// even would give 2 and 4, and -5.5 gives -6 mV. The single decimal comma checks that both
// separators are read.
const QStringList Stats {"[conestats]", "totalmeters=250.4", "Last_qc_zero=1.5", "Last_fs_zero=2,5",
    "Last_Qt_zero=3.5", "Last_Qst_zero=4.5", "Last_u_zero=-5.5"};

// The statistics of a cone file with these signals, each calibrated with a zero of 10 mV.
TConeStatistics statisticsOf(std::vector<std::pair<S, C>> Signals)
{
    QTemporaryDir dir;
    CalibrationFileSpec spec;
    spec.Signals = std::move(Signals);
    spec.SignalLines << "ZeroValue=10";
    spec.ExtraLines = Stats;
    const rtl::TMemIniFile ini(WriteCalibrationFile(dir.filePath("C.cal"), spec));
    TConeStatistics stats;
    EXPECT_TRUE(ReadConeStatistics(ini, stats));
    return stats;
}

TEST(ConeStatistics, EachRowShowsTheFirstSignalOfItsKindAndTheLastRowRuleWins)
{
    struct Case
    {
        std::vector<std::pair<S, C>> idents;
        QStringList labels;
        QStringList actual;
    };
    // Qt and Qst compete for the second row; in the second case both the label and the 5 mV come
    // from Qst. A kind that the file lacks leaves its label and both its values blank.
    const Case cases[] {
        {{{S::qc, C::ch1}, {S::fs, C::ch2}, {S::u2, C::ch3}}, {"qc", "fs", "U"},
            {"2 mV", "3 mV", "-6 mV"}},
        {{{S::qc_a, C::ch1}, {S::Qt, C::ch2}, {S::Qst, C::ch3}}, {"qc", "Qst", ""},
            {"2 mV", "5 mV", ""}},
        {{{S::fs_SubCone, C::ch2}, {S::u3, C::ch4}, {S::u1, C::ch3}}, {"", "fs", "U"},
            {"", "3 mV", "-6 mV"}},
        {{{S::Qt_a, C::ch1}}, {"", "Qt Mech.", ""}, {"", "4 mV", ""}},
    };
    for (const Case &c : cases) {
        const TConeStatistics stats = statisticsOf(c.idents);
        QStringList labels, actual, calibrated;
        for (const auto &row : stats.Rows) {
            labels << row.Label;
            actual << row.Actual;
            calibrated << row.Calibrated;
        }
        EXPECT_EQ(labels, c.labels) << labels.join(',').toStdString();
        EXPECT_EQ(actual, c.actual) << actual.join(',').toStdString();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(calibrated[i], labels[i].isEmpty() ? "" : "10 mV") << i;
        EXPECT_EQ(stats.TotalCptMeters, "Total CPT meters: 250");
        EXPECT_EQ(stats.CalDate, "Calibration date:  14-03-2024");
    }
}

TEST(ConeStatistics, UOneAndUThreeGiveUOne)
{
    QTemporaryDir dir;
    CalibrationFileSpec spec;
    spec.Signals = {{S::u3, C::ch4}, {S::u1, C::ch3}};
    spec.SignalLines = {"CalType=0", "p1x=100", "p1y=50"};
    spec.ExtraLines = Stats;
    const QString path = WriteCalibrationFile(dir.filePath("U.cal"), spec);
    // u1's calibration zero tells which signal the row shows.
    rtl::TMemIniFile ini(path);
    // The edits go to the object the reader gets, so the file needs no rewriting. u3 stands first
    // with 33, so a reader that simply took the first u signal would show 33 mV.
    ini.WriteString("Signal1", "ZeroValue", "33");
    ini.WriteString("Signal2", "ZeroValue", "11");
    TConeStatistics stats;
    ASSERT_TRUE(ReadConeStatistics(ini, stats));
    EXPECT_EQ(stats.Rows[2].Label, "U");
    EXPECT_EQ(stats.Rows[2].Calibrated, "11 mV");
}

TEST(ConeStatistics, OnlyConeFilesOfTheCurrentLayoutAreShown)
{
    QTemporaryDir dir;
    const auto ini = [&](const QStringList &Lines) {
        auto file = std::make_unique<rtl::TMemIniFile>(dir.filePath("x.cal"));
        file->SetStrings(Lines);
        return file;
    };
    TConeStatistics stats;
    stats.CalDate = "untouched";
    // The first file has [conestats] but no [Instrument]; the second has [Instrument] with an
    // empty ChannelList and no statistics.
    EXPECT_FALSE(ReadConeStatistics(
        *ini({"[General]", "Calibration_Date=14-03-2024", "Extra=1", "[conestats]"}), stats));
    EXPECT_FALSE(ReadConeStatistics(*ini({"[Instrument]", "ChannelList="}), stats));
    EXPECT_EQ(stats.CalDate, "untouched");
    // The older way of marking the layout still counts; a file the reader refuses has no rows.
    EXPECT_TRUE(ReadConeStatistics(
        *ini({"[Instrument]", "ChannelList=1", "[conestats]", "totalmeters=x"}), stats));
    // A total that is no number counts as 0 and does not make the file refused.
    EXPECT_EQ(stats.TotalCptMeters, "Total CPT meters: 0");
    EXPECT_TRUE(stats.Rows[0].Label.isEmpty());
}

TEST(ConeStatisticsDialog, RefusesWhatIsNoConeFileAndShowsNothing)
{
    QTemporaryDir dir;
    TConeStatisticsDialogForm form;
    // A path that exists but is a directory must be refused just like a missing file.
    for (const QString &name : {dir.filePath("missing.cal"), dir.path()}) {
        form.FileName = name;
        EXPECT_FALSE(form.Execute()) << name.toStdString();
    }
    CalibrationFileSpec spec;
    spec.ExtraLines = Stats;
    form.FileName = WriteCalibrationFile(dir.filePath("C.cal"), spec);
    // Filling the form directly lets the labels be read without going through Execute.
    ASSERT_TRUE(form.InitDialogBox());
    EXPECT_EQ(form.Zero2Label->text(), "fs");
    EXPECT_EQ(form.ActualZero2Panel->text(), "3 mV");
    EXPECT_TRUE(form.Zero3Label->text().isEmpty());
}

} // namespace
