// The dissipation page's two status bars during a test, in each of the program's languages and at
// every width the window may have: no panel covers another, cuts its text or leaves the window.
#include "ChartFrmFixture.h"
#include "platform/gettext/gnugettext.h"
#include "record/PPDTest.h"
#include "views/DissipationCharts.h"
#include "views/DissipationPanelTexts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// The language from before the window is made.
struct InLanguage
{
    explicit InLanguage(const QString &Language) { gnugettext::UseLanguage(Language); }
    InLanguage(const InLanguage &) = delete;
    InLanguage &operator=(const InLanguage &) = delete;
};

// Bases are constructed in the order listed, so InLanguage picks the language before the fixture's
// constructor runs. Put after ChartFrmFixture, it would come too late for texts made there.
// GetParam() is static in GoogleTest, which is why it can feed a base initializer.
class DissipationStatusBars : public ::testing::WithParamInterface<QString>,
                              public InLanguage,
                              public chartfrmtest::ChartFrmFixture
{
public:
    DissipationStatusBars()
        : InLanguage(GetParam())
    { }
};

TEST_P(DissipationStatusBars, NoPanelCoversAnotherOrCutsItsTextAtAnyWidth)
{
    // Without its catalogue a Dutch or German run would measure untranslated texts and prove
    // nothing about that language. English passes without one.
    ASSERT_TRUE(GetParam() == QLatin1String("en") || gnugettext::HasCatalogue());
    TCpt &sounding = *frm->ASounding;
    for (auto [ident, source] : {std::pair {TSignalIdent::qc, TSignalSource::ch1},
             std::pair {TSignalIdent::fs, TSignalSource::ch2},
             std::pair {TSignalIdent::u2, TSignalSource::ch3}})
        sounding.AddSignal(recordtest::makeSignal(ident, source));

    // A test at 12.35 m as the dissipation command starts it, then the logger's lines at rest.
    InstallPPDChartPoint([](TChartFrm &Window) { return Window.PPDPage; });
    TDissipationWindowLink window(*frm->PPDPage, frm);
    window.SetPPDStatusBar(0, ConePanelStr() + QStringLiteral(" C10CFIIP.12345.CON"));
    window.SetPPDStatusBar(1, PPDPanelStr() + QStringLiteral(" 1"));
    window.SetPPDStatusBar(2, ProjectNumberPanelStr() + QStringLiteral(" P-2026-114"));
    window.SetPPDStatusBar(3, CPTFileStr() + QStringLiteral(": P-2026-114_CPT07.GEF"));
    window.SetValuePanelPPDStatusBar(8, DepthStr() + QStringLiteral(" 12.35"));
    TPPDTest test;
    test.FSounding = &sounding;
    test.FGraphForm = frm;
    frm->PPDPage->FirtsUValue = true;
    MainRunState->CurrentPPD = &test;
    link.setState(TSoundingStates::sdPP);
    // Eight equal lines, with the clock moved on by 250 before each but the first, so 1750 in all
    // between the first and the last.
    for (int i = 0; i < 8; ++i) {
        if (i > 0)
            rtl::Clock::Advance(250);
        link.feedLine(recordtest::loggerLine({16, 1, 2, 4, 5, 6, 7, 8, 35, 0, 0, 0}));
    }
    // Panels 4 and 5 must already hold their computed values, or the widths below would be checked
    // against shorter texts.
    const TPanelStatusBar *values = frm->PPDPage->ValuePanelPPDStatusBar;
    ASSERT_TRUE(values->PanelText(4).endsWith(QStringLiteral(": 2.000 MPa")));
    ASSERT_TRUE(values->PanelText(5).endsWith(QStringLiteral(": 2.000 MPa")));

    frm->PageControl->setCurrentIndex(TChartFrm::PPDPageIndex);
    for (int width : {1024, 1280, 1600, 1920}) {
        SCOPED_TRACE(width);
        frm->resize(width, 860);
        frm->show();
        // Resizing and showing leave layout work in the event queue; geometry read before it has
        // run could belong to the previous width.
        QApplication::processEvents();
        for (const TPanelStatusBar *bar :
            std::initializer_list<const TPanelStatusBar *> {frm->PPDPage->PPDStatusBar, values}) {
            SCOPED_TRACE(bar->objectName().toStdString());
            const QList<QLabel *> panels = bar->findChildren<QLabel *>();
            // The loop below sees just the labels found here, so a panel without its label must
            // stop the test and not go unmeasured.
            ASSERT_EQ(panels.size(), bar->PanelCount());
            for (qsizetype i = 0; i < panels.size(); ++i) {
                const QLabel *panel = panels[i];
                SCOPED_TRACE(panel->text().toStdString());
                const QRect place = panel->geometry();
                EXPECT_LE(QFontMetrics(panel->font()).horizontalAdvance(panel->text()),
                    panel->contentsRect().width());
                // Inside its bar, and the bar inside the window.
                EXPECT_TRUE(bar->rect().contains(place)) << place.x() << ',' << place.y();
                // A label's geometry is relative to its parent, the bar, so its corner is mapped
                // to the window before the comparison.
                EXPECT_TRUE(
                    frm->rect().contains(QRect(bar->mapTo(frm, place.topLeft()), place.size())));
                // Starting at i + 1 compares each pair once. Neighbours may touch: a panel at x 0
                // of width 100 ends at pixel 99 and does not intersect one that starts at 100.
                for (qsizetype j = i + 1; j < panels.size(); ++j)
                    EXPECT_FALSE(place.intersects(panels[j]->geometry()))
                        << panels[j]->text().toStdString();
            }
        }
    }
}

// The last argument names each run after its language, so a failure reads as ".../nl" and not as
// an index.
INSTANTIATE_TEST_SUITE_P(Languages, DissipationStatusBars,
    ::testing::Values(QStringLiteral("en"), QStringLiteral("nl"), QStringLiteral("de")),
    [](const ::testing::TestParamInfo<QString> &Info) { return Info.param.toStdString(); });

} // namespace
