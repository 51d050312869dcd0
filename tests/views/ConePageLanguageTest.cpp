// The Cone page's bottom panel in the longest of the program's languages: no panel cuts its
// caption (the speed, the penetration length) and the info grids show their captions whole, at
// every width the window may have.
#include "ChartFrmFixture.h"
#include "platform/gettext/gnugettext.h"
#include "views/ChartFrmPanel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

using chartfrmtest::ChartFrmFixture;

// German from before the window is made.
struct InGerman
{
    InGerman() { gnugettext::UseLanguage(QStringLiteral("de")); }
    InGerman(const InGerman &) = delete;
    InGerman &operator=(const InGerman &) = delete;
};

struct ConePageInGerman : InGerman, ChartFrmFixture
{ };

TEST_F(ConePageInGerman, NoCaptionOfTheBottomPanelIsCutOff)
{
    ASSERT_TRUE(gnugettext::HasCatalogue());
    MainSettings->Use_U_if_pressent = true;
    addCalibrated(TSignalIdent::qc, TSignalSource::ch1, 0, 100, frm->ASounding.get());
    addCalibrated(TSignalIdent::u2, TSignalSource::ch3, 0, 100, frm->ASounding.get());
    frm->ViewTabs(true);

    // A push through the logger link: a hundred metres deep, then twelve centimetres a second.
    link.setState(TSoundingStates::sdStarted);
    long long pulses = 0;
    for (int line = 1; line <= 131; ++line) {
        pulses += line <= 100 ? 1000 : 123;
        link.feedLine(linktest::line12(pulses, line));
    }
    ASSERT_TRUE(frm->VelocityPanel->Caption().startsWith(_("Velocity:")));
    ASSERT_TRUE(frm->CPTLengthPanel->Caption().contains(QStringLiteral("10")));

    for (int width : {1024, 1280, 1281, 1920}) {
        SCOPED_TRACE(width);
        frm->resize(width, 860);
        frm->show();
        QApplication::processEvents();
        frm->FormResize();
        for (const TPanel *panel : frm->BottomPanel->findChildren<TPanel *>()) {
            if (!panel->isVisibleTo(frm) || panel->Caption().isEmpty())
                continue;
            SCOPED_TRACE(panel->objectName().toStdString());
            // Room for the bevel on either side.
            EXPECT_LE(QFontMetrics(panel->CaptionFont()).horizontalAdvance(panel->Caption()) + 2,
                panel->width())
                << panel->Caption().toStdString();
        }
        for (const QTableWidget *grid : {frm->CPTInfo1StringGrid, frm->CPTInfo2StringGrid}) {
            SCOPED_TRACE(grid->objectName().toStdString());
            // A cell draws its text inside a margin on either side.
            const int margins =
                2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
            const QFontMetrics metrics(grid->font());
            for (int row = 0; row < grid->rowCount(); ++row) {
                const QString caption = grid->item(row, 0) ? grid->item(row, 0)->text() : QString();
                EXPECT_LE(metrics.horizontalAdvance(caption) + margins, grid->columnWidth(0))
                    << caption.toStdString();
            }
        }
    }
}

} // namespace
