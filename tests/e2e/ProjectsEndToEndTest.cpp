// The crew's stored files reopened through the projects pop-up after a sounding that wrote every
// format and a dissipation test: soundings, dissipation tests, the preview and closing them.
#include "SoundingEndToEnd.h"
#include "views/DissipationCharts.h"
#include "views/SelectMinVlaPPD.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace projectse2e {

using namespace e2etest;
using I = TSignalIdent;

struct ProjectsEndToEnd : SoundingEndToEnd
{
    QString gefPath;
    QString ppdGef;
    QString ppdMrv;
    // The pore pressures of the dissipation test, MPa, as measured.
    QList<double> ppdValues;
    float qcStartZero = 0;

    // A push with every output format and a dissipation test on the way down.
    void recordSounding()
    {
        ASSERT_NO_FATAL_FAILURE(startLogger({"--speed", "0", "--noise", "0"}));
        ASSERT_NO_FATAL_FAILURE(startProgram());
        main().Settings.CPTFileTypeSet = {
            TCPTFileType::GEF, TCPTFileType::MRV, TCPTFileType::Quillon, TCPTFileType::MERVO};
        main().show();
        ASSERT_NO_FATAL_FAILURE(startCpt(QStringLiteral("6")));
        ASSERT_NO_FATAL_FAILURE(reachRecording());
        qcStartZero = signal(I::qc)->FZeroValue1Start_mv;
        control("speed 40");
        ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 120; }, ConditionWaitMs)) << steps();
        ASSERT_NO_FATAL_FAILURE(runDissipationTest(4));
        const TPPDTest &ppd = *window().ASounding->FPPDList.front();
        for (const TDispValue &sample : ppd.FPPDVarsList)
            ppdValues << sample.F_Value;
        ppdGef = ppd.FPPDFileName;
        ppdMrv = ppd.FPPDMRVFileName;
        control("speed 40");
        ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 200; }, ConditionWaitMs)) << steps();
        ASSERT_NO_FATAL_FAILURE(stopAndFinish());
        gefPath = gefFile(QStringLiteral("*_6.GEF"));
        ASSERT_FALSE(gefPath.isEmpty());
    }

    QString beside(const QString &Suffix) const
    {
        const QFileInfo gef(gefPath);
        return gef.dir().filePath(gef.completeBaseName() + Suffix);
    }

    // "Projects", then the pop-up's item clicked.
    void choosePopUpItem(QAction *Item)
    {
        main().projectsToolButton->click();
        QMenu *menu = main().ProjectsPopupMenu;
        ASSERT_TRUE(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(Item).center());
        ASSERT_FALSE(menu->isVisible());
    }
    // The next file dialog of that name is confirmed with Files chosen.
    void choose(const char *Dialog, const QStringList &Files)
    {
        dialogs.expectForm(QLatin1String(Dialog), [Files](QDialog *d) {
            auto *dialog = static_cast<QFileDialog *>(d);
            dialog->setDirectory(QFileInfo(Files.constFirst()).absolutePath());
            QStringList names;
            for (const QString &file : Files)
                names << QLatin1Char('"') + QFileInfo(file).fileName() + QLatin1Char('"');
            dialog->selectFile(Files.size() == 1 ? Files.constFirst() : names.join(' '));
            return int(vcl::mrOk);
        });
    }
    QList<QMdiSubWindow *> frames() { return main().MdiArea->subWindowList(); }
    TChartFrm &windowOf(QMdiSubWindow *Frame)
    {
        return *qobject_cast<TChartFrm *>(Frame->widget());
    }
};

TEST_F(ProjectsEndToEnd, EveryFormatAndDissipationTestReopensAndTheLogGivesTheNextZeros)
{
    ASSERT_NO_FATAL_FAILURE(recordSounding());
    const GefTable gef = readGefTable(gefPath);
    ASSERT_GE(gef.rows.size(), 100);

    // "Open cpt" with the four soundings: four windows with the sounding's values.
    const QStringList stored = {gefPath, beside(".000"), beside("_RAW.QLX"), beside(".MVO")};
    choose("ProjectFileOpenDialog", stored);
    ASSERT_NO_FATAL_FAILURE(choosePopUpItem(main().OpencptPopupmenuitem));
    ASSERT_EQ(frames().size(), 4);
    ASSERT_EQ(main().ChartFormList.size(), 4);
    for (qsizetype i = 0; i < stored.size(); ++i) {
        TChartFrm &w = *main().ChartFormList[i];
        EXPECT_EQ(w.windowTitle(), stored[i]);
        EXPECT_EQ(w.ConePage->QcStrPanel->text(), "Tip resistance MPa");
        EXPECT_EQ(w.CPTLengthPanel->Caption(), " Project number: E2E");
        const TSignal *qc = GetASignal(w.ASounding.get(), I::qc);
        ASSERT_NE(qc, nullptr) << stored[i].toStdString();
        ASSERT_GE(qc->FValueList.size(), 50u) << stored[i].toStdString();
        // Each stored step's cone resistance is the GEF file's at that length.
        int compared = 0;
        for (const TSignalValue &sample : qc->FValueList) {
            qsizetype match = -1;
            for (qsizetype row = 0; row < gef.rows.size() && match < 0; ++row)
                if (std::abs(gef.value(row, 1) - sample.Length) < 0.0005)
                    match = row;
            if (match < 0)
                continue;
            EXPECT_NEAR(sample.Value, gef.value(match, 2), 0.01)
                << stored[i].toStdString() << " at " << sample.Length;
            ++compared;
        }
        EXPECT_GE(compared, 50) << stored[i].toStdString();
    }
    EXPECT_EQ(main().Settings.DepthInterval, 25);

    // A damaged copy of the MRV pair gives the readers' message, a text file the unknown type;
    // neither leaves a window.
    const QString damaged = QFileInfo(gefPath).dir().filePath("Damaged.100");
    ASSERT_TRUE(QFile::copy(beside(".000"), QFileInfo(damaged).dir().filePath("Damaged.000")));
    {
        QStringList lines = QString::fromLatin1([&] {
            QFile f(beside(".100"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }())
                                .split("\r\n");
        ASSERT_GE(lines.size(), 10);
        lines[4] = QStringLiteral("12|garbled");
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(lines.join("\r\n").toLatin1());
    }
    choose("ProjectFileOpenDialog", {damaged});
    dialogs.expect(TMsgDlgType::mtError, "line 5 is damaged", vcl::mrOk);
    ASSERT_NO_FATAL_FAILURE(choosePopUpItem(main().OpencptPopupmenuitem));
    const QString text = QFileInfo(gefPath).dir().filePath("notes.txt");
    {
        QFile notes(text);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("Rig serviced.\r\n");
    }
    choose("ProjectFileOpenDialog", {text});
    dialogs.expect(TMsgDlgType::mtError, "Unknown file type.", vcl::mrOk);
    ASSERT_NO_FATAL_FAILURE(choosePopUpItem(main().OpencptPopupmenuitem));
    EXPECT_EQ(frames().size(), 4);

    // "Open diss" on the log with its test chosen, and on both dissipation files.
    choose("PPD_Vista_FileOpenDialog", {beside(".MVO")});
    dialogs.expectForm("PPDsInCPTFileDlg", [](QDialog *) {
        PPDsInCPTFileDlg->PPDList->setCurrentRow(0);
        return int(vcl::mrOk);
    });
    ASSERT_NO_FATAL_FAILURE(choosePopUpItem(main().ChartPpdOpenMenuItem));
    for (const QString &file : {ppdGef, ppdMrv}) {
        choose("PPD_Vista_FileOpenDialog", {file});
        ASSERT_NO_FATAL_FAILURE(choosePopUpItem(main().ChartPpdOpenMenuItem));
    }
    ASSERT_EQ(frames().size(), 7);
    EXPECT_EQ(main().ChartFormList.size(), 4);
    for (int i = 4; i < 7; ++i) {
        TChartFrm &w = windowOf(frames()[i]);
        EXPECT_EQ(w.PageControl->currentIndex(), TChartFrm::PPDPageIndex);
        // Every measured pore pressure of the test, in order, on the chart.
        const chart::TLineSeries &u = *w.PPDPage->Series1;
        ASSERT_EQ(u.Count(), ppdValues.size()) << w.windowTitle().toStdString();
        for (int n = 0; n < u.Count(); ++n)
            EXPECT_NEAR(u.YValue(n), ppdValues[n], 0.001) << w.windowTitle().toStdString();
    }

    // The preview reads a file and leaves no window.
    choose("CptOpenDialog", {gefPath});
    main().PlotCptAction->trigger();
    EXPECT_EQ(frames().size(), 7);

    // "Close all" closes them.
    ASSERT_NO_FATAL_FAILURE(choosePopUpItem(main().CloseAllMenuItem));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames().isEmpty(); }, ConditionWaitMs));
    EXPECT_TRUE(main().ChartFormList.isEmpty());

    // The next sounding takes its start zeros from the log on the zero page.
    ASSERT_NO_FATAL_FAILURE(startCpt(QStringLiteral("7")));
    ASSERT_TRUE(waitForState(S::sdZeroValues)) << int(state());
    TSignal *nextQc = GetASignal(main().CurrentCPT(), I::qc);
    ASSERT_NE(nextQc, nullptr);
    nextQc->FZeroValue1Start_mv = -999;
    window().UseZeroFromFileCheckBox->setChecked(true);
    dialogs.expectForm("SelectCptFileForZeroValuesVistaFileOpenDialog", [this](QDialog *d) {
        static_cast<QFileDialog *>(d)->selectFile(beside(".MVO"));
        return int(vcl::mrOk);
    });
    window().CalibrateButton->click();
    EXPECT_NEAR(nextQc->FZeroValue1Start_mv, qcStartZero, 0.01);
}

} // namespace projectse2e
