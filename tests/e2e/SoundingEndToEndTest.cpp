// Whole soundings through the real program: the main window and its forms as start-up makes them,
// the real serial layer against the simulated logger on a pseudo-terminal, the 500 ms tick and
// the forms' timers running in the event loop, every dialog answered by the script. Each wait is
// bounded; nothing waits a fixed time.
#include "SoundingEndToEnd.h"

using namespace e2etest;

TEST_F(SoundingEndToEnd, APushWithADissipationTestEndsInAGefFileThatReopens)
{
    // Standing still until the zero reading is taken: the zero is the surface reading.
    ASSERT_NO_FATAL_FAILURE(startLogger({"--speed", "0", "--noise", "0"}));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    main().show();
    ASSERT_NO_FATAL_FAILURE(startCpt(QStringLiteral("1")));
    ASSERT_NO_FATAL_FAILURE(reachRecording());
    // The first line is the sample at the start depth; then the push.
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 1; }, SoundingWaitMs));
    control("speed 40");
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 100; }, SoundingWaitMs)) << steps();
    // The crew watches the Cone page, without its tab, while the cone goes down.
    EXPECT_EQ(window().PageControl->currentIndex(), TChartFrm::ConePageIndex);
    EXPECT_TRUE(window().ConePage->isVisible());

    // A dissipation test at about a metre, the rods standing still.
    control("speed 0");
    main().RunState.U_pressent = true;
    dialogs.expect(TMsgDlgType::mtConfirmation, "If you wish to do a dissipation test", vcl::mrOk);
    main().startdissToolButton->click();
    ASSERT_TRUE(waitForState(S::sdPP)) << int(state());
    ASSERT_EQ(window().ASounding->FPPDList.size(), 1U);
    const TPPDTest &ppd = *window().ASounding->FPPDList.front();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ppd.FPPDVarsList.size() >= 6; }, SoundingWaitMs));
    dialogs.expect(
        TMsgDlgType::mtConfirmation, "A dissipation test is currently in progress", vcl::mrYes);
    main().stopdissToolButton->click();
    ASSERT_EQ(state(), S::sdStarted);

    control("speed 40");
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 200; }, SoundingWaitMs)) << steps();
    ASSERT_NO_FATAL_FAILURE(stopAndFinish());

    const QString path = gefFile(QStringLiteral("*_1.GEF"));
    ASSERT_FALSE(path.isEmpty());
    const GefTable gef = readGefTable(path);
    ASSERT_GE(gef.rows.size(), 150) << gef.text.toStdString();
    ASSERT_TRUE(gef.columnOfQuantity.count(1));
    // The cone's areas from its calibration, in mm².
    EXPECT_TRUE(gef.text.contains("#MEASUREMENTVAR= 1, 1000, mm"));
    EXPECT_TRUE(gef.text.contains("#MEASUREMENTVAR= 2, 15000, mm"));

    // Each row's values are the calibration applied to what the logger sent near that depth:
    // a logger line covers two centimetres, so the value may come from either end of them.
    double lastDepth = -1;
    const double lastRowCm = gef.value(gef.rows.size() - 1, 1) * 100;
    for (qsizetype r = 0; r < gef.rows.size(); ++r) {
        SCOPED_TRACE(r);
        const double depthCm = gef.value(r, 1) * 100;
        EXPECT_GT(depthCm, lastDepth);
        lastDepth = depthCm;
        for (const auto &[quantity, cal] : GefQuantities) {
            ASSERT_TRUE(gef.columnOfQuantity.count(quantity)) << quantity;
            // The sleeve's first centimetres were never measured.
            if (depthCm < cal.shiftCm || depthCm + cal.shiftCm > lastRowCm)
                continue;
            const double zero = simMillivolts(cal.channel, 0);
            double low = 1e9, high = -1e9;
            const double at = depthCm + cal.shiftCm;
            for (double d = at - 3; d <= at + 3; d += 0.5) {
                const double expected = (simMillivolts(cal.channel, d) - zero) / cal.mvPerUnit;
                low = std::min(low, expected);
                high = std::max(high, expected);
            }
            const double value = gef.value(r, quantity);
            const double tolerance = 0.002 + 0.01 * std::abs(high);
            EXPECT_GE(value, low - tolerance) << "quantity " << quantity << " at " << depthCm;
            EXPECT_LE(value, high + tolerance) << "quantity " << quantity << " at " << depthCm;
        }
    }

    // The reader gives the same samples back.
    TCpt read;
    ASSERT_TRUE(ReadGEFFileAndMakeACPT(nullptr, path, read));
    const TSignal *qc = GetASignal(&read, TSignalIdent::qc);
    ASSERT_TRUE(qc);
    ASSERT_EQ(qc->FValueList.size(), static_cast<std::size_t>(gef.rows.size()));
    for (std::size_t i = 0; i < qc->FValueList.size(); ++i) {
        EXPECT_NEAR(qc->FValueList[i].Length, gef.value(i, 1), 1e-4) << i;
        EXPECT_NEAR(qc->FValueList[i].Value, gef.value(i, 2), 1e-4) << i;
    }
}

// The README's first sounding: the simulated logger and the demonstration set-up as they come,
// the crew pressing each button as soon as it may. Every dialog but the sounding's own questions
// fails the test, so a zero-drift warning at the start or the end shows as a failure.
TEST_F(SoundingEndToEnd, TheDemonstrationSoundingRunsWithoutAWarning)
{
    ASSERT_NO_FATAL_FAILURE(startLogger({}));
    ASSERT_NO_FATAL_FAILURE(startProgram(true));
    ASSERT_TRUE(main().Settings.CPTFileTypeSet.contains(TCPTFileType::GEF));
    main().show();
    ASSERT_NO_FATAL_FAILURE(startCpt(QStringLiteral("1")));
    ASSERT_TRUE(waitForState(S::sdZeroValues)) << int(state());

    // The zero page, read for a while: no cell turns red.
    const auto cell = [&](int Column, int Row) {
        const QTableWidgetItem *item = window().ZeroValuesStringGrid->item(Row, Column);
        return item ? item->text() : QString();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return cell(5, 2).endsWith('%'); }, SoundingWaitMs));
    // Each line's noise changes the current qc reading: fifteen changes are fifteen lines.
    QString lastShown = cell(1, 2);
    int changes = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (cell(1, 2) != lastShown) {
                lastShown = cell(1, 2);
                ++changes;
            }
            return changes >= 15;
        },
        SoundingWaitMs));
    EXPECT_LE(window().Dev_qc_pr, 2) << cell(5, 2).toStdString();
    EXPECT_LE(window().Dev_fs_pr, 2) << cell(5, 3).toStdString();
    EXPECT_LE(window().Dev_U_pr, 2) << cell(5, 4).toStdString();

    dialogs.expect(TMsgDlgType::mtInformation, "Position the cone", vcl::mrOk);
    window().CalibrateButton->click();
    ASSERT_TRUE(waitForState(S::sdStarted)) << int(state());
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 15; }, SoundingWaitMs)) << steps();

    dialogs.expect(TMsgDlgType::mtConfirmation, DoYouReally, vcl::mrYes);
    main().stopcptToolButton->click();
    ASSERT_EQ(state(), S::sdWaitForPullingRots);
    dialogs.expectForm("InfoAfterTestForm", [](QDialog *) { return int(vcl::mrOk); });
    dialogs.expect(TMsgDlgType::mtInformation, "Cpt is finished.", vcl::mrOk);
    window().CalibrateButton->click();
    ASSERT_TRUE(waitForState(S::sdIdle)) << int(state());

    // The file starts at the zero the cone read at rest, and names the demonstration's company.
    const GefTable gef = readGefTable(gefFile(QStringLiteral("*_1.GEF")));
    ASSERT_GE(gef.rows.size(), 10) << gef.text.toStdString();
    for (qsizetype r = 0; r < gef.rows.size(); ++r)
        EXPECT_GT(gef.value(r, 2), -0.1) << "row " << r;
    const QString company = main().Settings.Company_executing;
    EXPECT_FALSE(company.isEmpty());
    EXPECT_TRUE(gef.text.contains("#FILEOWNER= " + company + "\r\n")) << gef.text.toStdString();
}

TEST_F(SoundingEndToEnd, ALoggerThatIsSwitchedOffSendsTheCrewBackToTheInfoPage)
{
    // The port is there, but nothing answers on it at either baud rate.
    ASSERT_NO_FATAL_FAILURE(startLogger({}));
    control("silence");
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_NO_FATAL_FAILURE(startCpt(QStringLiteral("2")));
    ASSERT_EQ(state(), S::sdCheckIfThereIsDataNow);

    dialogs.expect(TMsgDlgType::mtError,
        "The selected COM port: COM1 is available, but the logger is not responding. Is the data "
        "logger switched on?",
        vcl::mrOk);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.done(); }, SoundingWaitMs)) << int(state());
    EXPECT_EQ(state(), S::sdInfo);
    EXPECT_EQ(window().PageControl->currentIndex(), TChartFrm::CPTInfoPageIndex);
    // Nothing was recorded, and no file was made.
    EXPECT_EQ(steps(), 0U);
    EXPECT_TRUE(gefFile(QStringLiteral("*.GEF")).isEmpty());
}

TEST_F(SoundingEndToEnd, ALoggerThatFallsSilentOrSendsGarbageMidPushLeavesNoCorruptRow)
{
    ASSERT_NO_FATAL_FAILURE(startLogger({"--speed", "0", "--noise", "0", "--verbose"}));
    QByteArray loggerLog;
    QObject::connect(&logger, &QProcess::readyReadStandardError,
        [&] { loggerLog += logger.readAllStandardError(); });
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_NO_FATAL_FAILURE(startCpt(QStringLiteral("3")));
    ASSERT_NO_FATAL_FAILURE(reachRecording());
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 1; }, SoundingWaitMs));
    control("speed 40");
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 40; }, SoundingWaitMs)) << steps();

    // Silent: the link's watchdog asks the logger to go on.
    loggerLog.clear();
    control("silence");
    ASSERT_TRUE(QTest::qWaitFor([&] { return loggerLog.contains("C: sending"); }, SoundingWaitMs))
        << loggerLog.toStdString();
    EXPECT_EQ(state(), S::sdStarted);
    control("resume");
    const std::size_t afterSilence = steps();
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= afterSilence + 20; }, SoundingWaitMs));

    // Garbage in place of a few lines.
    for (int i = 0; i < 3; ++i) {
        control("garbled");
        const std::size_t before = steps();
        ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= before + 10; }, SoundingWaitMs));
    }
    EXPECT_EQ(state(), S::sdStarted);
    ASSERT_NO_FATAL_FAILURE(stopAndFinish());

    const QString path = gefFile(QStringLiteral("*_3.GEF"));
    ASSERT_FALSE(path.isEmpty());
    const GefTable gef = readGefTable(path);
    ASSERT_GE(gef.rows.size(), 80);
    const qsizetype columns = gef.rows.front().size();
    // The logger went on counting through its silence; the steps it passed are filled from the
    // lines after it, a few per line, so a row may hold a reading from further down.
    const double reachedCm = gef.value(gef.rows.size() - 1, 1) * 100 + 200;
    double lastDepth = -1;
    for (qsizetype r = 0; r < gef.rows.size(); ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(gef.rows[r].size(), columns);
        const double depthCm = gef.value(r, 1) * 100;
        EXPECT_GT(depthCm, lastDepth);
        lastDepth = depthCm;
        // Every value lies within what the simulated cone reads at the depths it reached.
        for (const auto &[quantity, cal] : GefQuantities) {
            const double zero = simMillivolts(cal.channel, 0);
            double low = 1e9, high = -1e9;
            for (double d = 0; d <= reachedCm; d += 1) {
                const double expected = (simMillivolts(cal.channel, d) - zero) / cal.mvPerUnit;
                low = std::min(low, expected);
                high = std::max(high, expected);
            }
            const double value = gef.value(r, quantity);
            EXPECT_GE(value, low - 0.01) << "quantity " << quantity << " at " << depthCm;
            EXPECT_LE(value, high + 0.01) << "quantity " << quantity << " at " << depthCm;
        }
    }
}

TEST_F(SoundingEndToEnd, APredrilledSoundingStartsAtThePredrillDepth)
{
    ASSERT_NO_FATAL_FAILURE(startLogger({"--speed", "0", "--noise", "0"}));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    main().Settings.DepthStart = TDepthStart::dsPreDrillDepth;
    ASSERT_NO_FATAL_FAILURE(startCpt(QStringLiteral("4"),
        [](TChartFrm &w) { w.PreDrillDepthEdit->setText(QStringLiteral("1.5")); }));
    ASSERT_NO_FATAL_FAILURE(reachRecording());
    EXPECT_FLOAT_EQ(window().ASounding->F_PreDrill, 1.5F);
    // The record begins with a zero sample for each centimetre of the hole.
    ASSERT_EQ(steps(), 150U);
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 151; }, SoundingWaitMs));
    control("speed 40");
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 200; }, SoundingWaitMs)) << steps();
    ASSERT_NO_FATAL_FAILURE(stopAndFinish());

    const QString path = gefFile(QStringLiteral("*_4.GEF"));
    ASSERT_FALSE(path.isEmpty());
    const GefTable gef = readGefTable(path);
    ASSERT_GE(gef.rows.size(), 50);
    // The cone entered the ground at the bottom of the predrilled hole: the first row is there,
    // and the cone's readings follow from there on.
    EXPECT_NEAR(gef.value(0, 1), 1.5, 1e-6);
    for (qsizetype r = 0; r < gef.rows.size(); ++r) {
        SCOPED_TRACE(r);
        const double pushedCm = gef.value(r, 1) * 100 - 150;
        ASSERT_GE(pushedCm, -1e-6);
        const double zero = simMillivolts(1, 0);
        double low = 1e9, high = -1e9;
        for (double d = pushedCm - 3; d <= pushedCm + 3; d += 0.5) {
            low = std::min(low, (simMillivolts(1, d) - zero) / 25);
            high = std::max(high, (simMillivolts(1, d) - zero) / 25);
        }
        EXPECT_GE(gef.value(r, 2), low - 0.002) << pushedCm;
        EXPECT_LE(gef.value(r, 2), high + 0.002) << pushedCm;
    }
}
