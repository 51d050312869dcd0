// The sounding window as a whole: its pages and components, closing, the layout rules, page
// switching, the link peers of the measuring window and the self-colouring panel.
#include "ChartFrmFixture.h"
#include "formats/GEF_Import.h"
#include "platform/gef/GefDocument.h"
#include "record/CPTclass.h"
#include "views/AnalogMeter.h"
#include "views/CompassUnit.h"
#include "views/DissipationCharts.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

namespace {

using chartfrmtest::ChartFrmFixture;
using S = TSoundingStates;

// Runs the measuring window that the base fixture supplies through closing, layout, tab choice,
// link calls and stored-file reading, and checks what its widgets and the shared run state then
// hold. Tests drive the window through MainRunState, LinkPeers or the fixture's link, so the state
// must be set before the action being checked. The plain TEST cases need no window: they check the
// width shares and the self-coloured panel alone. Geometry is read only after showAt has laid the
// window out.
struct ChartFrmTest : ChartFrmFixture
{
    // The window is shown and its pending events run before FormResize is called, because the
    // layout is worked out from the page's real content size, which is settled only once Qt has
    // handled the resize and show.
    void showAt(int Width)
    {
        frm->resize(Width, 860);
        frm->show();
        QApplication::processEvents();
        frm->FormResize();
    }
};

TEST_F(ChartFrmTest, PagesAndComponentsCarryTheirNames)
{
    // The arrays run parallel and in tab order, so the test pins the index of each page as well as
    // its name. Other code selects pages by index constants such as ConePageIndex, so moving a
    // page breaks more than this test.
    const char *pages[] = {"Charts1TabSheet", "Charts2TabSheet", "ZeroValuesTabSheet",
        "CPTInfoTabSheet", "PPDTabSheet", "TabSheet2", "MagnetometerTabSheet"};
    const char *captions[] = {"Cone", "2", "Zero Values", "CPT Info", "Dissipation test",
        "Instrument Library", "Magnetometer"};
    ASSERT_EQ(frm->PageControl->count(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(frm->PageControl->widget(i)->objectName(), QString::fromLatin1(pages[i]));
        EXPECT_EQ(frm->PageControl->tabText(i), QString::fromLatin1(captions[i]));
        // Every tab starts hidden; ViewTabs later reveals the chart pages.
        EXPECT_FALSE(frm->PageControl->isTabVisible(i));
    }
    EXPECT_EQ(frm->PageControl->tabPosition(), QTabWidget::West);
    EXPECT_NE(frm->PPDTabSheet->findChild<TDissipationPage *>(), nullptr);
    // findChild searches the whole widget tree, so a component may move to another parent without
    // failing here, but renaming its object name does fail.
    for (const char *name : {"CalibrateButton", "CalMessagePanel", "CalProgressBar",
             "CPTInfo2StringGrid", "ZeroReadingAfterMemo", "UseZeroFromFileCheckBox",
             "UseZeroValuesPanel", "ZeroValuesStringGrid", "BackZeroBeforeButton",
             "NextAfterInfoButton", "StopInfoButton", "ProjectNumberEdit", "FileNameEdit",
             "UsePorePressureToggleSwitch", "XYCompassChart", "VelocityAnalogMeter",
             "CPTLengthPanel", "VelocityPanel", "TemperaturePanel", "LocalGridGroupBox"})
        EXPECT_NE(frm->findChild<QObject *>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(frm->GetFullscaleCountsTimeoutTimer.objectName(),
        QStringLiteral("GetFullscaleCountsTimeoutTimer"));
    EXPECT_EQ(frm->CanNotCloseCPTStr, QStringLiteral("Can not close a sounding in progress."));
    for (chart::TChart *c : frm->ConePage->Charts())
        EXPECT_TRUE(c->Title().isEmpty()) << c->objectName().toStdString();
    EXPECT_EQ(gridText(frm->CPTInfo2StringGrid, 0, 3), QStringLiteral("Start time CPT:"));
    EXPECT_EQ(gridText(frm->CPTInfo1PageMagStringGrid, 0, 3), QStringLiteral("CPT according to:"));
}

TEST_F(ChartFrmTest, BothPagesShowSpeedGaugesAndInclinationTargets)
{
    // The window has two sets of gauges, one for the bottom panel and one for the magnetometer
    // page, and both must be set up alike. The limits 4.0 and 2.5 are exact in binary, so a plain
    // equality check on floats works.
    for (TAnalogMeter *meter : {frm->VelocityAnalogMeter, frm->VelocityMagPageAnalogMeter}) {
        EXPECT_EQ(meter->Caption(), QStringLiteral("cm/s"));
        EXPECT_EQ(meter->Max(), 4.0f);
        EXPECT_EQ(meter->HighZoneValue(), 2.5f);
    }
    for (TCompassChart *target : {frm->XYCompassChart, frm->XYCompassMagPageChart})
        EXPECT_FALSE(target->ViewValue());
}

TEST_F(ChartFrmTest, MeasuringWindowRefusesToCloseDuringASounding)
{
    // The same window goes through the three states in turn, so a refusal must leave it fully
    // usable for the next one.
    for (S state : {S::sdStarted, S::sdZeroValues, S::sdWaitForPullingRots}) {
        MainRunState->MoveSoundingState(state);
        EXPECT_FALSE(frm->close());
        // A closed window may be deleted later rather than at once. Running the pending deletions
        // here makes a wrongly accepted close show up as a null pointer, and the ASSERT then stops
        // before the window is used.
        flushDeletes();
        ASSERT_FALSE(frm.isNull());
        EXPECT_TRUE(frm->ASounding != nullptr);
        EXPECT_EQ(MainRunState->SoundingStates, state);
    }
    EXPECT_EQ(LinkPeers, frm.data());
}

TEST_F(ChartFrmTest, ClosingOnTheInfoPageActsAsStop)
{
    // No state is set first, so the close starts from the one the fixture leaves. An accepted
    // close also ends the run: the state returns to idle and the shared references to the window
    // and its sounding are cleared, which keeps them from dangling.
    frm->close();
    flushDeletes();
    EXPECT_TRUE(frm.isNull());
    EXPECT_EQ(MainRunState->SoundingStates, S::sdIdle);
    EXPECT_TRUE(MainRunState->ActiveChartForm.isNull());
    EXPECT_TRUE(MainRunState->ChartFormList.isEmpty());
    EXPECT_EQ(MainRunState->ActiveChartFormSounding, nullptr);
}

TEST_F(ChartFrmTest, AsAnMdiChildTheRefusalHoldsForItsFrameToo)
{
    QMdiArea area;
    // addSubWindow makes the frame the parent of the window. Closing the frame asks the inner
    // window first, so a refusal there must keep both alive.
    QMdiSubWindow *frame = area.addSubWindow(frm);
    area.show();
    frame->showMaximized();
    MainRunState->MoveSoundingState(S::sdZeroCal);
    EXPECT_FALSE(frame->close());
    flushDeletes();
    ASSERT_FALSE(frm.isNull());
    EXPECT_EQ(area.subWindowList().size(), 1);
    // Moving back to the info state lifts the refusal, and the same frame then closes and takes
    // the window with it.
    MainRunState->MoveSoundingState(S::sdInfo);
    EXPECT_TRUE(frame->close());
    flushDeletes();
    EXPECT_TRUE(frm.isNull());
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_EQ(MainRunState->SoundingStates, S::sdIdle);
}

TEST_F(ChartFrmTest, StoredSoundingWindowClosesWhateverTheState)
{
    // A second window opened beside the measuring one stands for a stored sounding. It has to be
    // put in ChartFormList by hand here, and its closing must remove only its own entry, leaving
    // the running state and the link peers untouched.
    QPointer<TChartFrm> stored = new TChartFrm;
    MainRunState->ChartFormList << stored;
    MainRunState->MoveSoundingState(S::sdStarted);
    EXPECT_TRUE(stored->close());
    flushDeletes();
    EXPECT_TRUE(stored.isNull());
    EXPECT_EQ(MainRunState->ChartFormList.size(), 1);
    EXPECT_EQ(MainRunState->SoundingStates, S::sdStarted);
    EXPECT_EQ(LinkPeers, frm.data());
}

TEST_F(ChartFrmTest, MeasuringWindowHidesItsCloseItemsAndServesTheLink)
{
    EXPECT_FALSE(frm->CloseMenuItem->isVisible());
    EXPECT_FALSE(frm->CloseAllMenuItem->isVisible());
    EXPECT_EQ(MainRunState->ActiveChartFormSounding, frm->ASounding.get());
    // Set replaces a panel's text and Append adds to its end, so "3.21 m" followed by " *" reads
    // "3.21 m *". The calls go through LinkPeers to prove that the link reaches this window.
    LinkPeers->SetPanelText(TLinkPanel::CPTLengthPanel, QStringLiteral("3.21 m"));
    LinkPeers->AppendPanelText(TLinkPanel::CPTLengthPanel, QStringLiteral(" *"));
    LinkPeers->SetPanelText(TLinkPanel::QcValuePanel, QStringLiteral("qc 4.2"));
    EXPECT_EQ(frm->CPTLengthPanel->Caption(), QStringLiteral("3.21 m *"));
    EXPECT_EQ(frm->ConePage->QcValuePanel->text(), QStringLiteral("qc 4.2"));
    LinkPeers->SetCalProgressBar(4);
    EXPECT_EQ(frm->CalProgressBar->value(), 4);
    // Once the window is no longer the active one, LinkPeers must point elsewhere, or link data
    // would still be written to it.
    frm->SetActiveCPT(false);
    EXPECT_NE(LinkPeers, frm.data());
}

TEST_F(ChartFrmTest, LimitAlarmsColourTheMeasuringWindowsValuePanels)
{
    // qc on channel 1: 20000 counts are 100 MPa, its limit of 50 kN on 10 cm2 is 50 MPa.
    auto qc = recordtest::makeSignal(TSignalIdent::qc, TSignalSource::ch1, TCalcMethod::calcm101);
    auto holder = std::make_unique<TChanCal>();
    holder->FChannelCal->FArea = 10;
    holder->FChannelCal->FCalValue = 10;
    holder->FChannelCal->FLoad = 50;
    // Ownership of the calibration passes to the signal here; holder is empty afterwards, so its
    // fields have to be filled before this line.
    qc->FCalDataPoint = std::move(holder);
    qc->FCaltype = TCaltype::ctLine;
    qc->FMaxValue = 50;
    frm->ASounding->AddSignal(qc);
    const QLabel *panel = frm->ConePage->QcValuePanel;
    link.setState(S::sdStarted);

    // One count is 0.005 MPa, so 5000 counts are 25 MPa, 10002 are 50.01 MPa and 10000 are exactly
    // 50 MPa. The alarm therefore needs a value above the limit, not equal to it. The colours
    // alternate, so each line after the first has to change the panel, which also proves that an
    // alarm clears again.
    const struct
    {
        long long counts;
        QColor colour;
    } lines[] = {{20000, Qt::red}, {5000, Qt::white}, {10002, Qt::red}, {10000, Qt::white}};
    for (const auto &l : lines) {
        link.feedLine(linktest::line12(0, 0, l.counts));
        EXPECT_EQ(ColorOf(panel), l.colour) << l.counts << " counts";
    }
}

TEST_F(ChartFrmTest, ViewTabsShowsTheChartPagesAndPicksTheFirstOne)
{
    frm->ViewTabs(true);
    EXPECT_TRUE(frm->PageControl->isTabVisible(TChartFrm::ConePageIndex));
    EXPECT_TRUE(frm->PageControl->isTabVisible(TChartFrm::MagnetometerPageIndex));
    EXPECT_FALSE(frm->PageControl->isTabVisible(TChartFrm::CPTInfoPageIndex));
    // No qc signal: a module alone shows the magnetometer page.
    EXPECT_EQ(frm->PageControl->currentIndex(), TChartFrm::MagnetometerPageIndex);
    addCalibrated(TSignalIdent::qc, TSignalSource::ch1, 0, 100, frm->ASounding.get());
    // Hiding the tabs still chooses the current page: with a qc signal present the cone page
    // becomes current although its tab is not visible.
    frm->ViewTabs(false);
    EXPECT_FALSE(frm->PageControl->isTabVisible(TChartFrm::ConePageIndex));
    EXPECT_EQ(frm->PageControl->currentIndex(), TChartFrm::ConePageIndex);
}

TEST(ConeGroupWidthsTest, SharesOfThePage)
{
    struct Case
    {
        int w;
        bool mechanical, u;
        ConeWidths expected;
    };
    // A width of 0 means the group gets no room. The mechanical case splits the page between qc
    // and fs even though u is set. The widths need not add up to the page: 298 + 4 × 175 = 998,
    // while 362 + 3 × 213 = 1001, so code placing groups must not count on an exact fit.
    const Case cases[] = {
        {1000, true, true, {500, 500, 0, 0, 0}},
        {1000, false, true, {298, 175, 175, 175, 175}},
        {1000, false, false, {362, 213, 0, 213, 213}},
        {1221, false, true, {364, 214, 214, 214, 214}},
    };
    for (const Case &c : cases) {
        const ConeWidths got = ConeGroupWidths(c.w, c.mechanical, c.u);
        EXPECT_EQ(got.qc, c.expected.qc);
        EXPECT_EQ(got.fs, c.expected.fs);
        EXPECT_EQ(got.u, c.expected.u);
        EXPECT_EQ(got.rf, c.expected.rf);
        EXPECT_EQ(got.ires, c.expected.ires);
    }
}

TEST_F(ChartFrmTest, LayoutFollowsTheWindowWidth)
{
    // The U group needs both this setting and a u signal on the sounding; the end of the test
    // switches off the setting alone and the group disappears.
    MainSettings->Use_U_if_pressent = true;
    addCalibrated(TSignalIdent::qc, TSignalSource::ch1, 0, 100, frm->ASounding.get());
    addCalibrated(TSignalIdent::u2, TSignalSource::ch3, 0, 100, frm->ASounding.get());
    frm->ViewTabs(true);
    // The two widths lie on either side of the font step: 1280 still gets 14 points, 1281 gets 18.
    for (int width : {1280, 1281}) {
        SCOPED_TRACE(width);
        showAt(width);
        ASSERT_EQ(frm->width(), width);
        const int points = width <= 1280 ? 14 : 18;
        EXPECT_EQ(frm->CPTLengthPanel->font().pointSize(), points);
        EXPECT_EQ(frm->VelocityPanel->font().pointSize(), points);

        // The shares are taken from the page's content width, not the window's, since the tab bar
        // on the left and the frames take some of it.
        const int w = frm->Charts1TabSheet->contentsRect().width();
        const ConeWidths widths = ConeGroupWidths(w, false, true);
        EXPECT_TRUE(frm->U_pressent);
        EXPECT_EQ(frm->ConePage->QcGroupBox->width(), widths.qc);
        // The left edge is rounded from its own share instead of being the sum of the widths
        // before it. At w = 1000 it is 474, whereas qc + fs gives 298 + 175 = 473, so the group
        // may sit a pixel away from the temperature panel's edge.
        EXPECT_EQ(frm->ConePage->UGroupBox->x(), int(rtl::Round(0.47364 * w)));
        EXPECT_TRUE(frm->ConePage->UGroupBox->isVisible());
        EXPECT_EQ(frm->CPTLengthPanel->width(), widths.qc);
        EXPECT_EQ(frm->VelocityPanel->x(), widths.qc);
        EXPECT_EQ(frm->CPTInfo2StringGrid->width(), widths.fs + widths.u);
        EXPECT_EQ(frm->TemperaturePanel->x(), widths.qc + widths.fs);
        // One depth lies on one row across the page: "Save current" takes no height of the qc
        // chart.
        const auto *qcChart = frm->ConePage->QcGroupBox->findChild<chart::TChart *>();
        const auto *uChart = frm->ConePage->UGroupBox->findChild<chart::TChart *>();
        // The charts have different parents, so their positions are comparable only after mapping
        // to the window.
        EXPECT_EQ(qcChart->mapTo(frm, QPoint()).y(), uChart->mapTo(frm, QPoint()).y());
        EXPECT_EQ(qcChart->height(), uChart->height());

        const int h = frm->BottomPanel->contentsRect().height();
        // The compass is a square as high as the bottom panel, 2 pixels from the right edge, and
        // the speed gauge stands to its left. With w = 1000 and h = 100 the compass starts at 898;
        // the gauge is 109 wide, starts at 786 and ends at 895, leaving a gap of 3.
        EXPECT_EQ(frm->XYCompassChart->geometry(), QRect(w - h - 2, 0, h, h));
        const int meter = int(rtl::Round(1.09 * h));
        EXPECT_EQ(frm->VelocityAnalogMeter->geometry(), QRect(w - meter - h - 5, 0, meter, h));
    }
    // Without pore pressure the U group goes.
    MainSettings->Use_U_if_pressent = false;
    // U_pressent is worked out again on each layout, so a changed setting takes effect only after
    // FormResize.
    frm->FormResize();
    EXPECT_FALSE(frm->U_pressent);
    EXPECT_FALSE(frm->ConePage->UGroupBox->isVisible());
    EXPECT_FALSE(frm->TemperaturePanel->isVisible());
}

TEST_F(ChartFrmTest, SaveCurrentButtonRunsItsTimer)
{
    frm->StoreMaxButton->click();
    EXPECT_TRUE(link.form.SimulationMode);
    EXPECT_FALSE(frm->StoreMaxButton->isEnabled());
    EXPECT_TRUE(frm->StoreMaxTimer.Enabled());
    EXPECT_EQ(frm->StoreMaxTimer.Interval(), 700);
    // Fire runs the timer's handler directly, so the test needs no waiting. The handler must undo
    // everything the click did and stop the timer, or it would run again.
    frm->StoreMaxTimer.Fire();
    EXPECT_FALSE(link.form.SimulationMode);
    EXPECT_TRUE(frm->StoreMaxButton->isEnabled());
    EXPECT_FALSE(frm->StoreMaxTimer.Enabled());
}

TEST_F(ChartFrmTest, ShowingTheWindowRefillsTheZeroPageTexts)
{
    MainSettings->Use_U_if_pressent = false;
    // The box is ticked first so that the check below proves FormShow clears it, rather than
    // finding it unticked from the start.
    frm->UseZeroFromFileCheckBox->setChecked(true);
    frm->FormShow();
    EXPECT_FALSE(frm->UseZeroFromFileCheckBox->isChecked());
    EXPECT_FALSE(frm->UsePorePressureToggleSwitch->IsOn());
    EXPECT_EQ(TestNumberStr, QStringLiteral("Enter a cpt test no."));
    EXPECT_EQ(frm->ZeroReadingAfterMemo->toPlainText(),
        QStringLiteral("You have ended the CPT test. Now pull up all the tubes until the cone "
                       "hangs freely\nand unloaded in the CPT pusher. Is this the case, then "
                       "press « Zero reading » to\ndo the \"end-of-test\" zero reading."));
    EXPECT_EQ(gridText(frm->ZeroValuesStringGrid, 0, 0), QStringLiteral("Parameter"));
    EXPECT_EQ(gridText(frm->ZeroValuesStringGrid, 13, 0), QString());
}

TEST(TPanelTest, KeepsItsOwnColourUnderAStyle)
{
    const QString saved = qApp->styleSheet();
    // The style sheet gives every widget a blue background, which would cover a colour set through
    // the palette alone.
    qApp->setStyleSheet(QStringLiteral("QWidget { background: #2040a0; }"));
    QWidget parent;
    parent.resize(200, 100);
    // The panels are declared after their parent, so they are destroyed first and detach from it;
    // the other order would make the parent delete objects on the stack.
    TPanel alarm(&parent);
    alarm.setGeometry(10, 10, 100, 40);
    alarm.SetColor(Qt::red);
    alarm.SetCaption(QStringLiteral("qc 31.2"));
    TPanel plain(&parent);
    plain.setGeometry(120, 10, 60, 40);
    // With the parent's background switched on, the panel's own red must not be painted, even
    // though it is set afterwards.
    plain.SetParentBackground(true);
    plain.SetColor(Qt::red);
    parent.show();
    const QImage image = parent.grab().toImage();
    // The sheet belongs to the whole application, so it is put back before the checks and does not
    // leak into later tests. StyleActive is thus compared with the restored sheet, not the blue
    // one.
    qApp->setStyleSheet(saved);
    EXPECT_TRUE(TPanel::StyleActive() == !saved.isEmpty());
    // Both sample points lie 5 pixels inside their panel's top left corner, clear of the edge.
    EXPECT_EQ(image.pixelColor(15, 15), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(125, 15), QColor(Qt::red));
}

} // namespace

namespace {

// The measuring window hands the dissipation test's calls to its dissipation page, and a stored
// file's reader fills the window's own charts.
TEST_F(ChartFrmTest, DissipationCallsAndStoredFilesReachTheWindowsPages)
{
    // Calls go through the base interface, as the link makes them, so the test covers the
    // forwarding and not just the page.
    TLinkPeers &peers = *frm;
    peers.SetValuePanelPPDStatusBar(1, QStringLiteral("0.123 MPa"));
    EXPECT_EQ(frm->PPDPage->ValuePanelPPDStatusBar->PanelText(1), QStringLiteral("0.123 MPa"));
    // The value is changed on the page and read through the window, which shows that the window
    // asks the page rather than keeping an older copy.
    frm->PPDPage->UbeginValue = 0.25;
    EXPECT_EQ(peers.UbeginValue(), 0.25);

    gef::GefDocument doc;
    // The smallest useful file: column 1 is length, column 2 is qc, and two data lines match the
    // LASTSCAN count.
    doc.read_gef(QByteArray("#GEFID= 1, 1, 0\n#COLUMN= 2\n#COLUMNINFO= 1, m, length, 1\n"
                            "#COLUMNINFO= 2, MPa, qc, 2\n#LASTSCAN= 2\n#EOH=\n0.1 3\n0.2 4\n"));
    ASSERT_TRUE(MakeACPTFromGef(&frm->GefReadTarget(), doc, *frm->ASounding));
    ASSERT_EQ(frm->ConePage->qc_Series->Count(), 2);
    // qc lies along the x axis, so the second point's x is 4, the qc of the line "0.2 4", and not
    // its length.
    EXPECT_EQ(frm->ConePage->qc_Series->XValue(1), 4.0);
    frm->ASounding->ClearSignalList();
}

} // namespace
