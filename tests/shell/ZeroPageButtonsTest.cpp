// The zero page's buttons through a sounding in the main window, in each of the program's
// languages: "Back" stays on the page after the zero reading (it can no longer be used) and
// "Zero reading" keeps its place beside it, both inside the window.
#include "MainFormFixture.h"
#include "platform/gettext/gnugettext.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>

namespace {

using S = TSoundingStates;

class ZeroPageButtons : public shelltest::MainFormFixture,
                        public ::testing::WithParamInterface<const char *>
{
protected:
    // Where Button lies in the sounding window.
    static QRect placeIn(const TChartFrm &Window, const QPushButton *Button)
    {
        return {Button->mapTo(&Window, QPoint(0, 0)), Button->size()};
    }
};

TEST_P(ZeroPageButtons, BackStaysAndZeroReadingKeepsItsPlaceAfterTheZeroReading)
{
    form->findChild<QAction *>(QLatin1String(GetParam()))->trigger();
    form->resize(1024, 768);
    form->show();
    TChartFrm &window = startCpt();
    qobject_cast<QMdiSubWindow *>(window.parentWidget())->showMaximized();
    setState(S::sdCheckIfThereIsDataNow);
    feedLine(linktest::line12(0, 0, 50000));
    tick();
    feedLine(QStringLiteral("FS=10000000"));
    tick();
    ASSERT_EQ(state(), S::sdZeroValues);
    QApplication::processEvents();
    const QRect zeroReading = placeIn(window, window.CalibrateButton);
    const QRect back = placeIn(window, window.BackZeroBeforeButton);
    ASSERT_TRUE(window.rect().contains(zeroReading));
    ASSERT_TRUE(window.rect().contains(back));
    ASSERT_TRUE(window.BackZeroBeforeButton->isEnabled());

    // The start zero reading, the push, and the end zero reading after it.
    window.CalibrateButton->click();
    feedZeroLines();
    dialogs.expect(vcl::TMsgDlgType::mtInformation,
        _("Position the cone to ground level and press Ok."), vcl::mrOk);
    tick();
    ASSERT_EQ(state(), S::sdStarted);
    dialogs.expect(vcl::TMsgDlgType::mtConfirmation, form->DoYouReallyStr, vcl::mrYes);
    form->NewStopButtonClick();
    ASSERT_EQ(state(), S::sdWaitForPullingRots);
    ASSERT_EQ(window.PageControl->currentIndex(), TChartFrm::ZeroValuesPageIndex);
    QApplication::processEvents();

    for (const char *moment : {"end zero reading", "after it"}) {
        SCOPED_TRACE(moment);
        EXPECT_TRUE(window.BackZeroBeforeButton->isVisible());
        EXPECT_FALSE(window.BackZeroBeforeButton->isEnabled());
        EXPECT_EQ(placeIn(window, window.BackZeroBeforeButton), back);
        EXPECT_EQ(placeIn(window, window.CalibrateButton), zeroReading);
        window.CalibrateButton->click();
        QApplication::processEvents();
    }
    EXPECT_EQ(state(), S::sdZeroValuesEnd);
}

INSTANTIATE_TEST_SUITE_P(Languages, ZeroPageButtons,
    ::testing::Values("EnglishMenuItem", "NederlandsMenuItem", "DeutschMenuItem"),
    [](const ::testing::TestParamInfo<const char *> &Info) {
        const std::string item = Info.param;
        return item[0] == 'E' ? "en" : item[0] == 'N' ? "nl" : "de";
    });

} // namespace
