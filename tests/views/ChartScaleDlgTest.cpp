// The chart scale dialog: its groups of scales, the visible toggle and what it stores.
#include "views/ChartScaleDlg.h"

#include "links/SMPObject.h"
#include "links/SMPRoutines.h"
#include "platform/gettext/gnugettext.h"
#include "record/CPTclass.h"
#include "record/MainAppFields.h"
#include "record/RecordFixtures.h"
#include "support/ScriptedDialogs.h"
#include "views/ChartFrm.h"
#include "views/ChartScaleVars.h"

#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using I = TSignalIdent;

// All signals sit on the same channel: the tests here tell them apart by their ident.
TSignalPtr signalOf(I Ident)
{
    return recordtest::makeSignal(Ident, TSignalSource::ch1);
}

TEST(ChartScaleDlg, EachSignalReadsTheScalesOfItsGroup)
{
    // Pointers to the scale variables, so that the test can change a group's scale and see whether
    // the signal follows.
    struct Case
    {
        I ident;
        double *min;
        double *max;
    };
    const Case cases[] = {{I::qc, &MS_qc_var, &FS_qc_var}, {I::qc_a, &MS_qc_var, &FS_qc_var},
        {I::Qt_a, &MS_Qt_var, &FS_Qt_var}, {I::Qt, &MS_Qt_var, &FS_Qt_var},
        {I::fs, &MS_fs_var, &FS_fs_var}, {I::fs_SubCone, &MS_fs_var, &FS_fs_var},
        {I::Rf, &MS_Rf_var, &FS_Rf_var}, {I::u1, &MS_pp_var, &FS_pp_var},
        {I::u2, &MS_pp_var, &FS_pp_var}, {I::u3, &MS_pp_var, &FS_pp_var},
        {I::Temperature, &MS_Temp_var, &FS_Temp_var}, {I::Qst, &MS_Qst_var, &FS_Qst_var},
        {I::i_res, &MS_inc_var, &FS_inc_var}, {I::i_x, &MS_inc_var, &FS_inc_var},
        {I::i_y, &MS_inc_var, &FS_inc_var}, {I::conducave, &MS_conducave_var, &FS_conducave_var},
        {I::Er_ave, &MS_Er_ave_var, &FS_Er_ave_var}, {I::Aux1, &MS_aux_var, &FS_aux_var},
        {I::ffd_signal1, &MS_FFD1_var, &FS_FFD1_var}, {I::ffd_signal2, &MS_FFD2_var, &FS_FFD2_var}};
    for (const Case &c : cases) {
        const TSignalPtr signal = signalOf(c.ident);
        // The scales are globals shared with the other tests, so they are put back after each
        // case. A failing EXPECT does not leave the loop, so the values return even then.
        const double min = *c.min;
        const double max = *c.max;
        *c.min = -123.5;
        *c.max = 456.25;
        // Both functions are static and read the variables at the call; no dialog has to be open.
        EXPECT_EQ(TCPTChartScaleDlg::GetMinValueChart(*signal), -123.5) << int(c.ident);
        EXPECT_EQ(TCPTChartScaleDlg::GetMaxValueChart(*signal), 456.25) << int(c.ident);
        *c.min = min;
        *c.max = max;
    }
    // These have no group and get 1 for both ends, while MagX below gets 0: the two fallbacks are
    // not the same.
    for (I ident : {I::conducUp, I::conducLo, I::NoSignal}) {
        EXPECT_EQ(TCPTChartScaleDlg::GetMinValueChart(*signalOf(ident)), 1);
        EXPECT_EQ(TCPTChartScaleDlg::GetMaxValueChart(*signalOf(ident)), 1);
    }
    EXPECT_EQ(TCPTChartScaleDlg::GetMaxValueChart(*signalOf(I::MagX)), 0);
}

// A chart window with an empty sounding and the dialog under test. Most tests add signals, set
// FChartForm and call InitDialogBox() to fill the grid, without running the dialog itself.
struct ChartScaleDlgFixture : ::testing::Test
{
    ScriptedDialogs dialogs;
    TChartFrm window;
    TCPTChartScaleDlg dialog;

    ChartScaleDlgFixture() { window.ASounding = std::make_unique<TCpt>(); }
    // The destructor body runs before the members go, so the window still has its sounding when
    // the signals are taken out.
    ~ChartScaleDlgFixture() override { window.ASounding->ClearSignalList(); }

    // The caption goes into the unit text, which is what the first column shows. The default
    // position puts the signal on a chart; NoPos keeps it off.
    TSignal &add(I Ident, const char *Caption, TGeoChartPosition Position = TGeoChartPosition::Top1)
    {
        TSignalPtr signal = signalOf(Ident);
        signal->FSignalUnitStr = QString::fromUtf8(Caption);
        signal->FGeoChartPosition = Position;
        window.ASounding->AddSignal(signal);
        return *signal;
    }
    // Row first, then column. The cell must have been filled, as a missing item is not checked
    // for.
    QString cell(int Row, int Col) const { return dialog.SignalStringGrid->item(Row, Col)->text(); }
    void doubleClick(int Row, int Col)
    {
        // The handler takes no arguments and works on the current cell, so that has to be set
        // first.
        dialog.SignalStringGrid->setCurrentCell(Row, Col);
        dialog.SignalStringGridDblClick();
    }
};

TEST_F(ChartScaleDlgFixture, WithoutAWindowNothingIsShown)
{
    EXPECT_FALSE(dialog.Execute(nullptr));
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(ChartScaleDlgFixture, ListsTheChartedSignalsWithTheirScalesAndVisibility)
{
    MS_aux_var = -1.5;
    FS_aux_var = 1234.567;
    add(I::SampleTime, "time");
    add(I::Aux1, "Aux [mV]").FView = false;
    add(I::qc, "unplotted", TGeoChartPosition::NoPos);
    add(I::MagX, "MagX [nT]");
    dialog.FChartForm = &window;
    ASSERT_TRUE(dialog.InitDialogBox());
    // The header and two signals: the time and the signal without a chart position get no row.
    ASSERT_EQ(dialog.SignalStringGrid->rowCount(), 3);
    EXPECT_EQ(cell(0, 1), "Min.");
    EXPECT_EQ(cell(0, 2), "Max.");
    EXPECT_EQ(cell(0, 3), "Visible");
    EXPECT_EQ(cell(1, 0), "Aux [mV]");
    // Scales show two decimals, so 1234.567 becomes 1234.57.
    EXPECT_EQ(cell(1, 1), "-1.50");
    EXPECT_EQ(cell(1, 2), "1234.57");
    EXPECT_EQ(cell(1, 3), "No");
    // Outside every group: a neutral scale.
    EXPECT_EQ(cell(2, 1), "0.00");
    EXPECT_EQ(cell(2, 3), "Yes");
}

TEST_F(ChartScaleDlgFixture, DoubleClickTogglesOnlyTheVisibleColumnOfDataRows)
{
    add(I::qc, "qc");
    dialog.FChartForm = &window;
    ASSERT_TRUE(dialog.InitDialogBox());
    doubleClick(1, 3);
    EXPECT_EQ(cell(1, 3), "No");
    doubleClick(1, 3);
    EXPECT_EQ(cell(1, 3), "Yes");
    // The header has text in this column too, and must not be turned into "Yes" or "No".
    doubleClick(0, 3);
    EXPECT_EQ(cell(0, 3), "Visible");
    doubleClick(1, 2);
    EXPECT_EQ(cell(1, 2), "50.00");
    // Any other text becomes "Yes" first.
    dialog.SignalStringGrid->item(1, 3)->setText("maybe");
    doubleClick(1, 3);
    EXPECT_EQ(cell(1, 3), "Yes");
}

TEST_F(ChartScaleDlgFixture, InGermanTheToggleAndTheStoreUseTheTranslatedYes)
{
    TSignal &qc = add(I::qc, "qc");
    // The language is set before the grid is filled, since the words are written into the cells
    // then.
    gnugettext::UseLanguage(QStringLiteral("de"));
    dialog.FChartForm = &window;
    ASSERT_TRUE(dialog.InitDialogBox());
    EXPECT_EQ(cell(1, 3), "Ja");
    dialog.SetChartSettings();
    // The store reads the cell text back. A comparison with the English "Yes" would find "Ja"
    // different and hide the signal.
    EXPECT_TRUE(qc.FView);
    doubleClick(1, 3);
    EXPECT_EQ(cell(1, 3), "Nein");
    dialog.SetChartSettings();
    EXPECT_FALSE(qc.FView);
}

TEST_F(ChartScaleDlgFixture, ListsTheSMPModulesChartedSignalsAfterTheSoundings)
{
    add(I::qc, "qc");
    // The five captions a module charts. Some occur twice in the expected rows, once for the
    // sounding's copy and once for the module's own signal.
    const QStringList moduleRows = {
        "Perm. Ave", "cond.[S/m]", "cond. up [S/m]", "cond. low [s/m]", "T [\u00B0C]"};
    struct Case
    {
        const char *name;
        std::optional<TSMPType> module;
        QStringList rows;
    };
    // With one ring only two of the sounding's copies are charted, so there are 1 + 2 + 5 rows;
    // with two rings there are 1 + 5 + 5. The case without a module comes first, because later
    // rounds set ASMP.
    const Case cases[] = {
        {"no module", std::nullopt, {"qc"}},
        {"one ring", TSMPType::SMP_one_ring,
            QStringList {"qc", "cond. up [S/m]", "T [\u00B0C]"} + moduleRows},
        {"two rings", TSMPType::SMP_two_ring, QStringList {"qc"} + moduleRows + moduleRows},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The module and the sounding's copies of its signals, as a sounding with one has them.
        std::unique_ptr<TSMPObject> smp;
        if (c.module) {
            MainSettings->SMPType = *c.module;
            smp = std::make_unique<TSMPObject>();
            smp->FCpt = window.ASounding.get();
            // The module's signals have to exist before they can be added to the sounding.
            SMP_Routines::CreateSMPSignals(*smp, TSMPValueCharts {});
            SMP_Routines::AddSMPSignals(*window.ASounding, smp.get());
            MainRunState->ASMP = smp.get();
        }
        dialog.FChartForm = &window;
        ASSERT_TRUE(dialog.InitDialogBox());
        QStringList rows;
        // Starts at 1 to leave out the header.
        for (int row = 1; row < dialog.SignalStringGrid->rowCount(); ++row)
            rows << cell(row, 0);
        EXPECT_EQ(rows, c.rows);
        if (smp) {
            // The last row is the module's own temperature, not the sounding's copy of it.
            const int last = dialog.SignalStringGrid->rowCount() - 1;
            // Both rows have the same caption, so only the stored flags can tell which signal was
            // switched: the module's changes and the sounding's copy stays visible.
            doubleClick(last, 3);
            dialog.SetChartSettings();
            EXPECT_FALSE(smp->FSignalList.back()->FView);
            EXPECT_TRUE(window.ASounding->FSignalList.back()->FView);
            // Only qc, added first, is kept, so the next case does not start with this module's
            // copies.
            window.ASounding->FSignalList.resize(1);
        }
    }
}

} // namespace
