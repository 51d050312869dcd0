// The zero-value page fed through the logger link: the grid, the deviations and their colours,
// the start and end zeros, the "Zero reading" command and the detection timers.
#include "ChartFrmFixture.h"
#include "record/CPTUtilRouts.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

using chartfrmtest::ChartFrmFixture;
using S = TSoundingStates;
using SI = TSignalIdent;
using SS = TSignalSource;

// A line of eight channel counts, the pulse count, a spare field and the time.
QString zeroLine(std::array<long long, 8> Channels)
{
    // The channels fill the first eight fields and the four behind them are the same in each line,
    // so the lines of the tests differ only in their counts. A count of 12340 shows on the page as
    // 12.34 mV.
    return recordtest::loggerLine({Channels[0], Channels[1], Channels[2], Channels[3], Channels[4],
        Channels[5], Channels[6], Channels[7], 0, 0, 1, 0});
}

// Adds the way onto the zero page to the window fixture. Signals are put in before openZeroPage()
// and lines are fed after it. The grid helper zero() takes the column first and then the row, and
// channels 1 to 8 have fixed rows, the channel number plus one: ch1 is row 2, ch8 is row 9.
struct ZeroPageTest : ChartFrmFixture
{
    // The detection found the logger; the full-scale delay has run out.
    void openZeroPage()
    {
        // The state has to be set before the timer fires: from another state, such as sdInfo, the
        // timer fills the labels but does not open the page.
        MainRunState->MoveSoundingState(S::sdGetFullScaleCounts);
        frm->GetFullscaleCountsTimeoutTimer.SetEnabled(true);
        // Fired by hand, so no test waits for the 500 ms interval.
        frm->GetFullscaleCountsTimeoutTimer.Fire();
    }
};

TEST_F(ZeroPageTest, LinesShowReadingsAgainstTheCalibrationZero)
{
    // The two numbers are the calibration zero and the full scale, both in mV. They are chosen so
    // that the deviation in mV and the one in percent differ for fs: 0.5 mV of 50 mV is 1.0 %.
    addCalibrated(SI::qc, SS::ch1, 12, 100);
    addCalibrated(SI::fs, SS::ch2, 5, 50);
    addCalibrated(SI::u2, SS::ch3, 0, 0); // no full scale
    addCalibrated(SI::i_y, SS::ch5, 2500, 3000);
    addCalibrated(SI::Temperature, SS::ch6, 20, 100);
    openZeroPage();
    ASSERT_EQ(MainRunState->SoundingStates, S::sdZeroValues);
    EXPECT_EQ(frm->PageControl->currentIndex(), TChartFrm::ZeroValuesPageIndex);
    // The calibration zeros are on the page as soon as it opens, before a line has come in.
    EXPECT_EQ(zero(2, 2), QStringLiteral("12 mV"));
    EXPECT_EQ(zero(2, 3), QStringLiteral("5 mV"));

    // For qc 12340 counts are 12.34 mV, 0.34 mV above its zero of 12 and so 0.34 % of 100 mV. For
    // fs 5500 counts are 5.5 mV, 0.5 mV above its zero of 5.
    link.feedLine(zeroLine({12340, 5500, 250, 0, 2501250, 21500, 0, 0}));

    EXPECT_EQ(zero(0, 2), QStringLiteral("qc"));
    EXPECT_EQ(zero(1, 2), QStringLiteral("12.34 mV"));
    // The deviation texts end in a blank, which the exact comparison needs.
    EXPECT_EQ(zero(3, 2), QStringLiteral("0.34 mV "));
    EXPECT_EQ(zero(5, 2), QStringLiteral("0.3%"));
    EXPECT_EQ(zero(0, 3), QStringLiteral("fs"));
    EXPECT_EQ(zero(1, 3), QStringLiteral("5.5 mV"));
    EXPECT_EQ(zero(5, 3), QStringLiteral("1.0%"));
    EXPECT_FALSE(zero(4, 2).isEmpty());
    // A full scale of 0 gives 100 %, on the page and in the deviation.
    EXPECT_EQ(zero(0, 4), QStringLiteral("U"));
    EXPECT_EQ(zero(5, 4), QStringLiteral("100.0%"));
    EXPECT_DOUBLE_EQ(frm->Dev_U_pr, 100.0);
    // The cell rounds to one decimal, 0.3 %, while the field keeps the full 0.34. The subtraction
    // is not exact in binary, hence the tolerance.
    EXPECT_NEAR(frm->Dev_qc_pr, 0.34, 1e-9);
    EXPECT_NEAR(frm->Dev_fs_pr, 1.0, 1e-9);
    // ch5 has the deviation in mV but no percentage; ch6 only its reading.
    EXPECT_EQ(zero(0, 6), QStringLiteral("Inc. Y"));
    // 2501.25 becomes 2501.3 at five digits and is then filled up to two decimals.
    EXPECT_EQ(zero(1, 6), QStringLiteral("2501.30 mV")); // five significant digits
    // The deviation comes from the unrounded reading: 2501.25 less 2500 is 1.25, where the rounded
    // text would give 1.30.
    EXPECT_EQ(zero(3, 6), QStringLiteral("1.25 mV "));
    EXPECT_TRUE(zero(5, 6).isEmpty());
    EXPECT_EQ(zero(0, 7), QStringLiteral("T"));
    EXPECT_EQ(zero(1, 7), QStringLiteral("21.50 mV"));
    EXPECT_TRUE(zero(3, 7).isEmpty());
    // Column widths follow the longest cell.
    const QFontMetrics metrics(frm->ZeroValuesStringGrid->font());
    // In column 1 the header is the longest text: its 13 characters beat the 10 of "2501.30 mV".
    EXPECT_EQ(frm->ZeroValuesStringGrid->columnWidth(1),
        ZeroColumnWidth(metrics, QStringLiteral("Current value")));
    // No cell of column 6 holds text, and the width of an empty text is 0, so the column
    // disappears.
    EXPECT_EQ(frm->ZeroValuesStringGrid->columnWidth(6), 0);
}

TEST_F(ZeroPageTest, ZeroSamplerGetsEveryLineWhateverThePageMakesOfIt)
{
    // With a zero and a full scale of 0 the page can only give 100 %, which must not keep the line
    // from the sampler.
    addCalibrated(SI::qc, SS::ch1, 0, 0);
    openZeroPage();
    frm->CalibrateButton->click();
    ASSERT_EQ(MainRunState->SoundingStates, S::sdZeroCal);
    for (int i = 1; i <= 3; ++i)
        link.feedLine(zeroLine({1000 * i, 0, 0, 0, 0, 0, 0, 0}));
    // One sample for each line fed since the click, and the progress bar keeps step with that
    // count.
    EXPECT_EQ(link.form.SamplesForCal, 3);
    EXPECT_EQ(frm->CalProgressBar->value(), 3);
    EXPECT_EQ(zero(5, 2), QStringLiteral("100.0%"));
}

TEST_F(ZeroPageTest, DeviationCellsTurnRedOnlyAboveTheirLimit)
{
    // The colour of the U cell depends on this setting, so it is on before the first check.
    MainSettings->Use_U_if_pressent = true;
    addCalibrated(SI::qc, SS::ch1, 0, 100);
    addCalibrated(SI::u2, SS::ch3, 0, 100);
    openZeroPage();
    // 2000 counts are 2.00 mV, exactly 2 % of 100 mV, and stay uncoloured. 2010 counts are 2.01 %,
    // which is enough for red although the cell's one decimal can not show the difference.
    link.feedLine(zeroLine({2000, 0, 2010, 0, 0, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(frm->Dev_qc_pr, 2.0);
    EXPECT_FALSE(frm->ZeroCellRed(5, 2));
    EXPECT_TRUE(frm->ZeroCellRed(5, 4));
    // Column 7 only once it holds the start zero.
    EXPECT_FALSE(frm->ZeroCellRed(7, 4));
    // The deviation was there all along; filling the start zeros is what lets column 7 take the
    // colour.
    frm->ShowZeroStartValues();
    EXPECT_TRUE(frm->ZeroCellRed(7, 4));
    MainSettings->Use_U_if_pressent = false;
    // The setting is read when the colour is asked for: the cell loses its red without a new line
    // or a refill of the grid.
    EXPECT_FALSE(frm->ZeroCellRed(5, 4));

    // Painted red, too.
    MainSettings->Use_U_if_pressent = true;
    // The pixel checks need a laid out grid, large enough for row 4 and column 5 to be in view.
    frm->resize(1200, 700);
    frm->show();
    QTableWidget *grid = frm->ZeroValuesStringGrid;
    // The model takes the row first and then the column, the other way round from zero() and
    // ZeroCellRed(): this is cell (5, 4) of the checks above.
    const QRect cell = grid->visualRect(grid->model()->index(4, 5));
    const QImage image = grid->viewport()->grab().toImage();
    // Taken two pixels above the lower edge, under the text, so that a letter does not hide the
    // background.
    EXPECT_EQ(image.pixelColor(cell.center().x(), cell.bottom() - 2), QColor(Qt::red));
    const QRect plain = grid->visualRect(grid->model()->index(2, 5));
    EXPECT_NE(image.pixelColor(plain.center().x(), plain.bottom() - 2), QColor(Qt::red));

    // The red cell's text is white, and sits as high as the text of the cells beside it.
    const auto textRows = [&](const QRect &Cell, const std::function<bool(QColor)> &IsText) {
        // Top and bottom start at the opposite edges, so the first matching pixel sets both. The
        // loops leave out the cell's outermost pixels, where grid lines could be taken for text.
        int top = Cell.bottom(), bottom = Cell.top(), count = 0;
        for (int y = Cell.top() + 1; y < Cell.bottom(); ++y)
            for (int x = Cell.left() + 1; x < Cell.right(); ++x)
                if (IsText(image.pixelColor(x, y))) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    ++count;
                }
        // Without a minimum of matching pixels the start values would pass for a text position in
        // an empty cell.
        EXPECT_GT(count, 5);
        return std::pair(top - Cell.top(), bottom - Cell.top());
    };
    // Pure red has a lightness of about 127 and full saturation, so it counts neither as white nor
    // as dark, whose limit of 120 lies just below it. Looser limits would take the background for
    // text.
    const auto white = [](QColor c) { return c.lightness() > 200 && c.saturation() < 60; };
    const auto dark = [](QColor c) { return c.lightness() < 120; };
    const auto [redTop, redBottom] = textRows(cell, white);
    const auto [plainTop, plainBottom] = textRows(plain, dark);
    // Top plus bottom is twice the middle of the text, so a difference of 2 allows the middles to
    // be one pixel apart.
    EXPECT_NEAR(redTop + redBottom, plainTop + plainBottom, 2);
    // Dark pixels in the red cell would mean that the normal text is painted as well, under or
    // beside the white one.
    int darkOnRed = 0;
    for (int y = cell.top() + 1; y < cell.bottom(); ++y)
        for (int x = cell.left() + 1; x < cell.right(); ++x)
            darkOnRed += dark(image.pixelColor(x, y)) ? 1 : 0;
    EXPECT_EQ(darkOnRed, 0);
}

// Channels 1 to 8 keep their fixed rows, while higher ones are added below row 9 as they come: CH9
// gets row 10 and CH12 row 11, not row 13.
TEST_F(ZeroPageTest, RowsGrowBelowTheHighestChannelRow)
{
    // In list order: a CH9 signal before the ch8 one, CH12 after it.
    addCalibrated(SI::Aux1, SS::CH9, 0, 100);
    addCalibrated(SI::qc, SS::ch1, 0, 100);
    addCalibrated(SI::MagZ, SS::ch8, 0, 100);
    addCalibrated(SI::Aux2, SS::CH12, 0, 100);
    addCalibrated(SI::u1, SS::ch2, 0, 100);   // not a ch2 quantity: not shown
    addCalibrated(SI::Aux2, SS::ch3, 0, 100); // shown without a label
    openZeroPage();
    // The 29-field line of a logger with 25 channels.
    link.feedLine(recordtest::loggerLine({1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 0,
        0, 12000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
    // ch8 stands in its own row although the CH9 signal came before it in the list.
    EXPECT_EQ(zero(0, 9), QStringLiteral("Mag. Z"));
    EXPECT_EQ(zero(1, 9), QStringLiteral("8.00 mV"));
    // Rows count from 0, so row 11 needs at least twelve of them.
    EXPECT_GE(frm->ZeroValuesStringGrid->rowCount(), 12);
    EXPECT_EQ(zero(0, 10), GetSignalName(SI::Aux1));
    EXPECT_EQ(zero(0, 11), GetSignalName(SI::Aux2));
    // u1 on ch2 leaves its row empty, although the line has 2000 counts for that channel.
    EXPECT_TRUE(zero(1, 3).isEmpty());
    EXPECT_TRUE(zero(0, 4).isEmpty());
    EXPECT_EQ(zero(1, 4), QStringLiteral("3.0 mV"));
}

TEST_F(ZeroPageTest, EndReadingLeavesTheStartDeviationsAlone)
{
    addCalibrated(SI::qc, SS::ch1, 0, 100);
    openZeroPage();
    link.feedLine(zeroLine({1000, 0, 0, 0, 0, 0, 0, 0}));
    // 1000 counts are 1.00 mV and so 1.0 % of full scale. Text and number are both kept, as the
    // cell and the field could change independently.
    const QString before = zero(3, 2);
    const double deviation = frm->Dev_qc_pr;
    // Waiting for the rods the link still shows lines; the end reading's lines come here too.
    MainRunState->MoveSoundingState(S::sdWaitForPullingRots);
    link.feedLine(zeroLine({4000, 0, 0, 0, 0, 0, 0, 0}));
    // Only the reading follows the line. A deviation worked out again here would be 4.0 %.
    EXPECT_EQ(zero(1, 2), QStringLiteral("4.00 mV"));
    // The end reading's lines show as the current values: the unloaded cone's, not the last
    // ones before the reading.
    MainRunState->MoveSoundingState(S::sdZeroValuesEnd);
    link.feedLine(zeroLine({5000, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(zero(1, 2), QStringLiteral("5.00 mV"));
    // The sample count covers the end reading alone: the two lines fed in the earlier states are
    // not in it.
    EXPECT_EQ(link.form.SamplesForCal, 1);
    EXPECT_EQ(zero(3, 2), before);
    EXPECT_EQ(zero(5, 2), QStringLiteral("1.0%"));
    EXPECT_DOUBLE_EQ(frm->Dev_qc_pr, deviation);
}

TEST_F(ZeroPageTest, StartAndEndZerosAndTheDriftDuringTheTest)
{
    TSignal &qc = addCalibrated(SI::qc, SS::ch1, 0, 100);
    qc.FZeroValue1Start_mv = 10;
    // A second qc, in the sounding's own list. Only this one gets end zeros, so the end columns
    // checked below can be filled from the sounding alone.
    TSignal &own = addCalibrated(SI::qc, SS::ch1, 0, 100, frm->ASounding.get());
    own.FZeroValue1Start_mv = 10;
    own.FZeroValue1End_mv = 11.5F;
    own.FZeroValue1EndSeabed_mv = 3;
    frm->ShowZeroStartValues();
    EXPECT_EQ(zero(7, 2), QStringLiteral("10.0 mV"));
    frm->ShowZeroendValues();
    EXPECT_EQ(zero(9, 2), QStringLiteral("11.5 mV"));
    // The drift is the end zero less the start zero: 11.5 - 10 = 1.5 mV, which is 1.5 % of the
    // full scale of 100 mV.
    EXPECT_EQ(zero(10, 2), QStringLiteral("1.5 mV"));
    EXPECT_FALSE(zero(12, 2).isEmpty());
    EXPECT_DOUBLE_EQ(frm->Dev_qc_during_pr, 1.5);
    // The drift has a tighter limit than the deviation from the calibration: 1.5 % is red here,
    // while 2.0 % in column 5 is not.
    EXPECT_TRUE(frm->ZeroCellRed(10, 2));
    frm->ShowZeroSeadbedEndValues();
    // The seabed zero has its own field and column; the 11.5 mV of the other end zero stays out of
    // it.
    EXPECT_EQ(zero(14, 2), QStringLiteral("3.0 mV"));
}

TEST_F(ZeroPageTest, ZeroReadingStartsOnceAndSecondPressesDoNothing)
{
    addCalibrated(SI::qc, SS::ch1, 0, 100);
    openZeroPage();
    frm->CalibrateButton->click();
    EXPECT_EQ(MainRunState->SoundingStates, S::sdZeroCal);
    // "Back" stays on the page, but leads nowhere once the reading has begun.
    EXPECT_TRUE(frm->BackZeroBeforeButton->isVisibleTo(frm));
    EXPECT_FALSE(frm->BackZeroBeforeButton->isEnabled());
    // This reading averages new lines; the flag is set when the zeros come from a file.
    EXPECT_FALSE(MainRunState->UsePrevZeros);
    link.feedLine(zeroLine({1000, 0, 0, 0, 0, 0, 0, 0}));
    link.feedLine(zeroLine({1000, 0, 0, 0, 0, 0, 0, 0}));
    // A double click during the averaging restarts nothing.
    frm->CalibrateButton->click();
    // The two samples taken so far are kept; a restart would have put the count back.
    EXPECT_EQ(link.form.SamplesForCal, 2);
    EXPECT_EQ(MainRunState->SoundingStates, S::sdZeroCal);
    // Nor does a press while the cone goes down.
    MainRunState->MoveSoundingState(S::sdStarted);
    // The handler is called directly, because click() on a disabled button does nothing and the
    // test would then pass without reaching the state check.
    frm->CalibrateButtonClick();
    EXPECT_EQ(MainRunState->SoundingStates, S::sdStarted);
    EXPECT_TRUE(frm->CalibrateButton->isEnabled());
}

TEST_F(ZeroPageTest, EndZeroReadingAfterPullingTheRods)
{
    for (S waiting : {S::sdWaitForPullingRots, S::sdHoisting_offshore}) {
        // The first round leaves the button disabled, so it is enabled again to start both rounds
        // alike.
        frm->CalibrateButton->setEnabled(true);
        MainRunState->MoveSoundingState(waiting);
        link.sent();
        frm->CalibrateButtonClick();
        EXPECT_EQ(MainRunState->SoundingStates, S::sdZeroValuesEnd);
        EXPECT_FALSE(frm->CalibrateButton->isEnabled());
        // The end reading also has to write to the logger, not just change the state.
        EXPECT_TRUE(link.sent().contains("G"));
    }
}

TEST_F(ZeroPageTest, OffshoreSeabedReadings)
{
    // The same button starts four kinds of reading, picked by the state alone: from lowering it is
    // the seabed start zero, from sdZeroSeabedEnd_offshore the seabed end zero.
    MainRunState->MoveSoundingState(S::sdLowering_offshore);
    frm->CalibrateButtonClick();
    EXPECT_EQ(MainRunState->SoundingStates, S::sdZeroCalSeabedStart_offshore);
    MainRunState->MoveSoundingState(S::sdZeroSeabedEnd_offshore);
    frm->CalibrateButtonClick();
    EXPECT_EQ(MainRunState->SoundingStates, S::sdZeroCalSeabedEnd_offshore);
    // No line was fed, so a reading that has just begun has no samples.
    EXPECT_EQ(link.form.SamplesForCal, 0);
}

TEST_F(ZeroPageTest, ZeroFileDialogCancelledLeavesThePageAsItWas)
{
    openZeroPage();
    int loads = 0;
    // The loader is replaced by a counter, which shows that a cancelled dialog never gets as far
    // as reading a file.
    frm->LoadZeroValuesFromFile = [&loads](const QString &, TCpt &) {
        ++loads;
        return QString();
    };
    frm->UseZeroFromFileCheckBox->setChecked(true);
    // The answer has to be prepared before the click, as the dialog opens and closes within it.
    dialogs.expectForm(QStringLiteral("SelectCptFileForZeroValuesVistaFileOpenDialog"),
        [](QDialog *) { return int(vcl::mrCancel); });
    frm->CalibrateButton->click();
    EXPECT_EQ(MainRunState->SoundingStates, S::sdZeroValues);
    EXPECT_TRUE(frm->BackZeroBeforeButton->isVisibleTo(frm));
    EXPECT_TRUE(frm->BackZeroBeforeButton->isEnabled());
    EXPECT_EQ(loads, 0);
}

// A cone with the two signals whose zeros a file has to supply. They are made as members, during
// construction, so they are there before a test body opens the page.
struct ZeroFileTest : ZeroPageTest
{
    TSignal *qc = &addCalibrated(SI::qc, SS::ch1, 0, 100);
    TSignal *fs = &addCalibrated(SI::fs, SS::ch2, 0, 100);

    QString write(const QString &Name, const QByteArray &Content) const
    {
        const QString path = projects.filePath(Name);
        // The local QFile closes and flushes when the function returns, so the content is complete
        // on disk before the page opens the file.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Content);
        return path;
    }
    // "Zero reading" with "Use zero values from file", the crew choosing Path in the dialog;
    // Then names what follows the dialog.
    void chooseZeroFile(const QString &Path, const std::function<void()> &Then = {})
    {
        frm->UseZeroFromFileCheckBox->setChecked(true);
        dialogs.expectForm(
            QStringLiteral("SelectCptFileForZeroValuesVistaFileOpenDialog"), [Path](QDialog *d) {
                EXPECT_EQ(d->windowTitle(), QStringLiteral("Open a cpt to get the zero values"));
                // selectFile() is a member of QFileDialog, while the script hands over the base
                // class; the cast holds only as long as the page uses Qt's own file dialog.
                static_cast<QFileDialog *>(d)->selectFile(Path);
                return int(vcl::mrOk);
            });
        // Runs after the file dialog is prepared and before the click: a message that follows the
        // choice appears within the same click, so it must be queued by then, and second.
        if (Then)
            Then();
        frm->CalibrateButton->click();
    }
};

// The header is left open, without #EOH=, so that each test can add its own lines and close it.
const QByteArray gefHeader = "#GEFID= 1, 1, 0\r\n#COLUMN= 1\r\n"
                             "#COLUMNINFO= 1, m, penetration length, 1\r\n";

TEST_F(ZeroFileTest, ZerosOfAGefFileAreTakenAndTheAveragingStarts)
{
    openZeroPage();
    const QString path = write(QStringLiteral("P_1.GEF"),
        gefHeader +
            "#MEASUREMENTVAR= 20, 0.04, MPa, [4.2][mV] zero reading before penetration\r\n"
            "#MEASUREMENTVAR= 22, 0.01, MPa, [-1.5][mV] zero reading before penetration\r\n"
            "#LASTSCAN= 0\r\n#EOH=\r\n");
    chooseZeroFile(path);
    EXPECT_TRUE(MainRunState->UsePrevZeros);
    // The zeros are the bracketed mV figures, not the 0.04 and 0.01 MPa before them. Number 20
    // goes to qc and number 22 to fs.
    EXPECT_FLOAT_EQ(qc->FZeroValue1Start_mv, 4.2F);
    EXPECT_FLOAT_EQ(fs->FZeroValue1Start_mv, -1.5F);
    EXPECT_EQ(MainRunState->SoundingStates, S::sdZeroCal);
    EXPECT_FALSE(frm->BackZeroBeforeButton->isEnabled());
}

TEST_F(ZeroFileTest, ZerosOfAMervoLogAreTakenAndTheAveragingStarts)
{
    openZeroPage();
    const QString path = write(QStringLiteral("P_1.MVO"),
        "[Instrument]\r\nSerialNumber=C10-CF.7\r\n"
        "[Zeroshifts_before_penetration_mV]\r\nch1=4.25\r\nch2=-1.50\r\nch3=0.75\r\n");
    chooseZeroFile(path);
    EXPECT_FLOAT_EQ(qc->FZeroValue1Start_mv, 4.25F);
    EXPECT_FLOAT_EQ(fs->FZeroValue1Start_mv, -1.5F);
    // The second zero of fs is that of ch1, the same 4.25 as for qc, and not the 0.75 of ch3.
    EXPECT_FLOAT_EQ(fs->FZeroValue2Start_mv, 4.25F);
    EXPECT_EQ(MainRunState->SoundingStates, S::sdZeroCal);
}

TEST_F(ZeroFileTest, AFileThatGivesNoZerosLeavesTheZerosAndThePageAndSaysWhy)
{
    // One choice of file that must be refused, with the text the crew gets to see. The name only
    // labels a failure.
    struct Case
    {
        const char *name;
        QString file;
        QByteArray content; // empty: the file is not made
        QString reason;
    };
    const Case cases[] = {
        {"missing", QStringLiteral("gone.GEF"), {}, QStringLiteral("The file can not be read.")},
        {"Mervo log", QStringLiteral("P_1.MVO"), "[Mervo log]\r\n",
            QStringLiteral("Zero values are taken from GEF and MRV files only.")},
        {"not GEF", QStringLiteral("notes.GEF"), "just some notes\r\n",
            QStringLiteral("The file is not a GEF file.")},
        {"GEF without zeros", QStringLiteral("P_2.GEF"), gefHeader + "#EOH=\r\n",
            QStringLiteral("The file holds no zero readings for this cone.")},
        {"MRV without its header file", QStringLiteral("P_3.101"), "1 2 3\r\n",
            MainRunState->CanNotFindHeaderFileStr},
        // Every file with [Instrument] SerialNumber is taken for a Mervo log.
        {"cone calibration file", QStringLiteral("C10-CF.7"),
            "[Instrument]\r\nSerialNumber=C10-CF.7\r\nType=1\r\nCalDate=01-02-2024\r\n",
            QStringLiteral("The file holds no zero readings for this cone.")},
        {"Mervo log without zeros", QStringLiteral("P_4.MVO"),
            "[General]\r\nSoftware_version=1.0\r\n[Instrument]\r\nSerialNumber=C10-CF.7\r\n",
            QStringLiteral("The file holds no zero readings for this cone.")},
        {"Mervo log without the friction zero", QStringLiteral("P_5.MVO"),
            "[Instrument]\r\nSerialNumber=C10-CF.7\r\n"
            "[Zeroshifts_before_penetration_mV]\r\nch1=4.25\r\nch3=0.75\r\n",
            QStringLiteral("The file holds no zero readings for this cone.")},
    };
    // Opened once for all cases. That works because each refusal has to leave the page ready for
    // the next choice, which the checks at the end of the loop confirm.
    openZeroPage();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, to values that none of the files hold. A file taken halfway,
        // such as P_5.MVO with its ch1=4.25 but no ch2, would show up in qc.
        qc->FZeroValue1Start_mv = 12.5F;
        fs->FZeroValue1Start_mv = -0.5F;
        const QString path =
            c.content.isEmpty() ? projects.filePath(c.file) : write(c.file, c.content);
        chooseZeroFile(
            path, [&] { dialogs.expect(vcl::TMsgDlgType::mtError, c.reason, vcl::mrOk); });
        // Stops the test when a prepared dialog did not come, as the next check relies on the last
        // one shown being the error.
        ASSERT_TRUE(dialogs.done());
        // The message names the file as well as the reason.
        EXPECT_TRUE(dialogs.shown().back().text.contains(QFileInfo(path).fileName()));
        EXPECT_FLOAT_EQ(qc->FZeroValue1Start_mv, 12.5F);
        EXPECT_FLOAT_EQ(fs->FZeroValue1Start_mv, -0.5F);
        EXPECT_EQ(MainRunState->SoundingStates, S::sdZeroValues);
        EXPECT_TRUE(frm->BackZeroBeforeButton->isVisibleTo(frm));
        EXPECT_TRUE(frm->BackZeroBeforeButton->isEnabled());
        EXPECT_TRUE(frm->CalibrateButton->isEnabled());
    }
}

TEST_F(ZeroPageTest, FullScaleTimerFillsTheLabelsAndOpensThePageOnlyWhileDetecting)
{
    link.port.SetBaud(115200);
    // Set before the page opens, because the timer fills the labels. The full scale is this factor
    // times 10000, with dots between the thousands: 3 gives 30.000 and 1000 gives 10.000.000.
    CountsTo_mV = 3;
    openZeroPage();
    // The timer switches itself off when it fires.
    EXPECT_FALSE(frm->GetFullscaleCountsTimeoutTimer.Enabled());
    EXPECT_EQ(frm->BaudrateLabel->text(), QStringLiteral("Baudrate: 115200"));
    EXPECT_EQ(frm->FullScaleCountsLabel->text(), QStringLiteral("Full scale counts: 30.000"));
    EXPECT_EQ(frm->ComPortNumberLabel->text(), QStringLiteral("COM port: COM3"));
    EXPECT_EQ(frm->CalMessagePanel->Caption(),
        QStringLiteral(
            "Make sure the cone / measuring head is unloaded when taking the zero-reading."));

    // "Back" before the delay ran out: the sounding stays on the info page.
    frm->BackZeroBeforeButton->click();
    // "Back" also closes the port, so the timer below fires with the link already down.
    ASSERT_EQ(MainRunState->SoundingStates, S::sdInfo);
    EXPECT_EQ(frm->PageControl->currentIndex(), TChartFrm::CPTInfoPageIndex);
    EXPECT_FALSE(link.port.Open());
    EXPECT_TRUE(zero(1, 2).isEmpty());
    CountsTo_mV = 1000;
    frm->GetFullscaleCountsTimeoutTimer.SetEnabled(true);
    frm->GetFullscaleCountsTimeoutTimer.Fire();
    // The late timer still renews the label; only the change of state and page is held back.
    EXPECT_EQ(frm->FullScaleCountsLabel->text(), QStringLiteral("Full scale counts: 10.000.000"));
    EXPECT_EQ(MainRunState->SoundingStates, S::sdInfo);
    EXPECT_EQ(frm->PageControl->currentIndex(), TChartFrm::CPTInfoPageIndex);
}

TEST(ZeroColumnWidthTest, SevenPixelsACharacterUnlessTheTextIsWider)
{
    QFont narrow(QStringLiteral("Sans"));
    narrow.setPixelSize(4);
    const QFontMetrics small(narrow);
    // At 4 pixels the letters are narrower than 7, so the count decides: 8 characters times 7 is
    // 56.
    EXPECT_EQ(ZeroColumnWidth(small, QStringLiteral("12.34 mV")), 56);
    // An empty text gets no margin either, which lets an unused column vanish.
    EXPECT_EQ(ZeroColumnWidth(small, QString()), 0);
    QFont wide(QStringLiteral("Sans"));
    wide.setPixelSize(40);
    const QFontMetrics large(wide);
    // Three characters would give only 21 pixels, so the measured width counts, with a margin of
    // 8.
    EXPECT_EQ(ZeroColumnWidth(large, QStringLiteral("End")),
        large.horizontalAdvance(QStringLiteral("End")) + 8);
}

TEST_F(ZeroPageTest, DetectionTimersAreOneShot)
{
    // Each timer starts switched off and has to be off again after firing, or its timeout would be
    // handled over and over.
    for (vcl::TTimer *timer : {&frm->sdCheckbautrate115200Timeout_Timer,
             &frm->sdCheckbautrate9600Timeout_Timer, &frm->StopCommDelayTimer}) {
        EXPECT_FALSE(timer->Enabled());
        timer->SetEnabled(true);
        timer->Fire();
        EXPECT_FALSE(timer->Enabled()) << timer->objectName().toStdString();
    }
    EXPECT_EQ(frm->sdCheckbautrate115200Timeout_Timer.Interval(), 1500);
    EXPECT_EQ(frm->sdCheckbautrate9600Timeout_Timer.Interval(), 1500);
    EXPECT_EQ(frm->GetFullscaleCountsTimeoutTimer.Interval(), 500);
}

TEST_F(ZeroPageTest, OffshoreCaptionsAndHeaders)
{
    MainSettings->OffshoreMode = true;
    openZeroPage();
    EXPECT_EQ(frm->CalibrateButton->text(), QStringLiteral("Zero reading deck"));
    // Rows 0 and 1 hold the two lines of the header, which is why the signals begin at row 2.
    EXPECT_EQ(zero(13, 0), QStringLiteral("Seabed start"));
    EXPECT_EQ(zero(14, 0), QStringLiteral("Seabed end"));
    EXPECT_EQ(zero(3, 1), QStringLiteral("calibration [mV]"));
    EXPECT_EQ(zero(12, 1), QStringLiteral("test [EU]"));
    EXPECT_TRUE(frm->ZeroValuesGroupBox->title().contains(QStringLiteral("C10CFIIP.CON")));
}

} // namespace
