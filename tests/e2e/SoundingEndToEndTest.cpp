// Whole soundings through the real program: the main window and its forms as start-up makes them,
// the real serial layer against the simulated logger on a pseudo-terminal, the 500 ms tick and
// the forms' timers running in the event loop, every dialog answered by the script. Each wait is
// bounded; nothing waits a fixed time.
#include "SoundingEndToEnd.h"

#include "support/FakeResultFile.h"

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
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 1; }, ConditionWaitMs));
    control("speed 40");
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 100; }, ConditionWaitMs)) << steps();
    // The crew watches the Cone page, without its tab, while the cone goes down.
    EXPECT_EQ(window().PageControl->currentIndex(), TChartFrm::ConePageIndex);
    EXPECT_TRUE(window().ConePage->isVisible());

    // A dissipation test at about a metre, the rods standing still.
    ASSERT_NO_FATAL_FAILURE(runDissipationTest(6));
    ASSERT_EQ(window().ASounding->FPPDList.size(), 1U);
    ASSERT_EQ(state(), S::sdStarted);

    control("speed 40");
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 200; }, ConditionWaitMs)) << steps();
    ASSERT_NO_FATAL_FAILURE(stopAndFinish());

    const QString path = gefFile(QStringLiteral("*_1.GEF"));
    ASSERT_FALSE(path.isEmpty());
    const GefTable gef = readGefTable(path);
    ASSERT_GE(gef.rows.size(), 150) << gef.text.toStdString();
    ASSERT_TRUE(gef.columnOfQuantity.count(1));
    // The cone's areas from its calibration, in mm².
    EXPECT_TRUE(gef.text.contains("#MEASUREMENTVAR= 1, 1000, mm"));
    EXPECT_TRUE(gef.text.contains("#MEASUREMENTVAR= 2, 15000, mm"));

    // Each row's values are the calibration applied to the logger line that reached its depth:
    // at 40 cm/s and 50 ms a line covers two centimetres, so the line's depth is the row's or up
    // to two centimetres below it, however late the line came.
    constexpr double LineCm = 2;
    double lastDepth = -1;
    const double lastRowCm = gef.value(gef.rows.size() - 1, 1) * 100;
    for (qsizetype r = 0; r < gef.rows.size(); ++r) {
        SCOPED_TRACE(r);
        const double depthCm = gef.value(r, 1) * 100;
        EXPECT_GT(depthCm, lastDepth);
        lastDepth = depthCm;
        for (const auto &[quantity, cal] : GefQuantities) {
            ASSERT_TRUE(gef.columnOfQuantity.count(quantity)) << quantity;
            // The sleeve's first centimetres were never measured, nor where the tip's last ones.
            if (depthCm < cal.shiftCm || depthCm + cal.shiftCm > lastRowCm) {
                EXPECT_EQ(gef.cellText(r, quantity), gef.voidText(quantity))
                    << "quantity " << quantity << " at " << depthCm;
                continue;
            }
            const double zero = simMillivolts(cal.channel, 0);
            double low = 1e9, high = -1e9;
            const double at = depthCm + cal.shiftCm;
            for (double d = at; d <= at + LineCm; d += 0.25) {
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return cell(5, 2).endsWith('%'); }, ConditionWaitMs));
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
        ConditionWaitMs));
    EXPECT_LE(window().Dev_qc_pr, 2) << cell(5, 2).toStdString();
    EXPECT_LE(window().Dev_fs_pr, 2) << cell(5, 3).toStdString();
    EXPECT_LE(window().Dev_U_pr, 2) << cell(5, 4).toStdString();

    dialogs.expect(TMsgDlgType::mtInformation, "Position the cone", vcl::mrOk);
    window().CalibrateButton->click();
    ASSERT_TRUE(waitForState(S::sdStarted)) << int(state());
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 15; }, ConditionWaitMs)) << steps();

    ASSERT_NO_FATAL_FAILURE(pressStop());
    dialogs.expectForm("InfoAfterTestForm", [](QDialog *) { return int(vcl::mrOk); });
    // No stick at the end of this sounding: its files stay on today's list.
    dialogs.expect(TMsgDlgType::mtConfirmation, "Insert USB Stick", vcl::mrCancel);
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.done(); }, ConditionWaitMs)) << int(state());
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 1; }, ConditionWaitMs));
    control("speed 40");
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 40; }, ConditionWaitMs)) << steps();

    // Silent: the link's watchdog asks the logger to go on.
    loggerLog.clear();
    control("silence");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return loggerLog.contains("C: already sending"); }, ConditionWaitMs))
        << loggerLog.toStdString();
    EXPECT_EQ(state(), S::sdStarted);
    control("resume");
    const std::size_t afterSilence = steps();
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= afterSilence + 20; }, ConditionWaitMs));

    // Garbage in place of a few lines.
    for (int i = 0; i < 3; ++i) {
        control("garbled");
        const std::size_t before = steps();
        ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= before + 10; }, ConditionWaitMs));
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
    const double lastRowCm = gef.value(gef.rows.size() - 1, 1) * 100;
    const double reachedCm = lastRowCm + 200;
    double lastDepth = -1;
    for (qsizetype r = 0; r < gef.rows.size(); ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(gef.rows[r].size(), columns);
        const double depthCm = gef.value(r, 1) * 100;
        EXPECT_GT(depthCm, lastDepth);
        lastDepth = depthCm;
        // Every value lies within what the simulated cone reads at the depths it reached; only
        // the rows that the sleeve's offset leaves without friction hold no value.
        for (const auto &[quantity, cal] : GefQuantities) {
            const bool shiftedOut = depthCm < cal.shiftCm || depthCm + cal.shiftCm > lastRowCm;
            EXPECT_EQ(gef.cellText(r, quantity) == gef.voidText(quantity), shiftedOut)
                << "quantity " << quantity << " at " << depthCm;
            if (shiftedOut)
                continue;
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

// A shutdown or a logout ends the program with SIGTERM. Mid-push the sounding ends as closing the
// window ends it: broken off, without the end zero reading that was never taken, every file
// written with every step measured, and the program leaves its event loop without a question
// that nobody is there to answer.
TEST_F(SoundingEndToEnd, ATerminationSignalMidPushEndsTheSoundingAndTheProgramAsAClose)
{
    ASSERT_NO_FATAL_FAILURE(startLogger({"--speed", "0", "--noise", "0"}));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    main().Settings.CPTFileTypeSet = {
        TCPTFileType::GEF, TCPTFileType::MRV, TCPTFileType::Quillon, TCPTFileType::MERVO};
    main().show();
    ASSERT_NO_FATAL_FAILURE(startCpt(QStringLiteral("8")));
    ASSERT_NO_FATAL_FAILURE(reachRecording());
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 1; }, ConditionWaitMs));
    control("speed 40");
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 60; }, ConditionWaitMs)) << steps();
    const QString stem = window().ASounding->FFileName.chopped(4);

    // The program's own event loop, as it runs when the signal comes; the limit only keeps a
    // failing test from hanging.
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    limit.start(ConditionWaitMs);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(main().isVisible());
    EXPECT_FALSE(main().MainTickTimer.Enabled());

    // Every step is in every file: as many GEF rows as the Mervo log holds steps.
    const GefTable gef = readGefTable(stem + ".GEF");
    const rtl::TMemIniFile mvo(stem + ".MVO");
    const int samples = mvo.ReadInteger("Data", "Samples", -1);
    EXPECT_GE(samples, 60);
    EXPECT_EQ(gef.rows.size(), samples);
    EXPECT_TRUE(gef.text.contains("#MEASUREMENTVAR= 17, 9, -, Sounding broken off"));
    EXPECT_TRUE(gef.text.contains("#MEASUREMENTVAR= 20, ")) << gef.text.toStdString();
    EXPECT_FALSE(gef.text.contains("#MEASUREMENTVAR= 21, ")) << gef.text.toStdString();
    EXPECT_EQ(mvo.ReadString("Test info", "Stop_criteria", "?"), "Sounding broken off");
    EXPECT_EQ(mvo.ReadString("Zeroshifts_after_penetration_mV", "ch1", "?"), "N.A.");
    QFile processed(stem + "_MOD.QLX");
    ASSERT_TRUE(processed.open(QIODevice::ReadOnly));
    const QString quillon = QString::fromLatin1(processed.readAll());
    EXPECT_TRUE(quillon.contains("\r\nStopcriterium=Sounding broken off\r\n"));
    EXPECT_TRUE(quillon.contains("[ZERO OFFSETS AFTER TESTING]\r\n[END]"));
    QFile header(stem + ".000");
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        header.readAll().contains("Zeroshifts after penetration :\r\nChannel 1  : N.A.\r\n"));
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 151; }, ConditionWaitMs));
    control("speed 40");
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 200; }, ConditionWaitMs)) << steps();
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

TEST_F(SoundingEndToEnd, ASoundingAtAPlannedPositionMarksItMeasuredInThePlanFile)
{
    ASSERT_NO_FATAL_FAILURE(startLogger({"--speed", "0", "--noise", "0"}));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    main().show();
    TBoreholeViewForm &plan = *main().BoreholeViewForm;

    // The plan comes from a CSV file, imported through the plan window's menu.
    QTemporaryDir site;
    const QString csv = site.filePath(QStringLiteral("site.csv"));
    {
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Nr;X;Y\r\n1;10.5;20\r\n2;12;22.5\r\n");
    }
    dialogs.expectForm("OpenExcel", [&csv](QDialog *dialog) {
        static_cast<QFileDialog *>(dialog)->selectFile(csv);
        return int(vcl::mrOk);
    });
    dialogs.expect(TMsgDlgType::mtInformation, "Import finished.", vcl::mrOk);
    plan.ImportCSVMenuItem->trigger();
    const QString planFile = main().Settings.XMLBoreplanFile;
    ASSERT_TRUE(planFile.startsWith(site.path())) << planFile.toStdString();

    // Position 1 is chosen with "View" on the info page.
    ASSERT_NO_FATAL_FAILURE(startCpt(QStringLiteral("9"), [this](TChartFrm &w) {
        dialogs.expectForm("TBoreholeViewForm", [this](QDialog *dialog) {
            auto *f = static_cast<TBoreholeViewForm *>(dialog);
            dialogs.expect(TMsgDlgType::mtConfirmation, "Use bore hole: 1", vcl::mrYes);
            QTest::mouseClick(f->Boreholes().at(0), Qt::LeftButton);
            return f->result();
        });
        w.ViewBoreholesButton->click();
        EXPECT_EQ(w.TestNumberEdit->text(), QStringLiteral("1"));
    }));
    ASSERT_NO_FATAL_FAILURE(reachRecording());
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 1; }, ConditionWaitMs));
    control("speed 40");
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 20; }, ConditionWaitMs)) << steps();
    ASSERT_NO_FATAL_FAILURE(stopAndFinish());

    const auto planText = [&planFile] {
        QFile file(planFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray marked = planText();
    const TBorePlanLoad load = LoadBorePlanFile(planFile);
    ASSERT_TRUE(load.Loaded);
    ASSERT_EQ(load.Plan.Boreholes.size(), 2U);
    EXPECT_EQ(load.Plan.Boreholes[0].f_BoreHoleState, TBoreHoleState::BH_measured);
    EXPECT_TRUE(load.Plan.Boreholes[0].f_Boreholefile.endsWith(QStringLiteral("_1.MVO")))
        << load.Plan.Boreholes[0].f_Boreholefile.toStdString();
    EXPECT_EQ(load.Plan.Boreholes[1].f_BoreHoleState, TBoreHoleState::BH_not_measured);

    // The next sounding, with no position chosen, leaves the plan as it is.
    ASSERT_NO_FATAL_FAILURE(startCpt(QStringLiteral("10")));
    ASSERT_NO_FATAL_FAILURE(reachRecording());
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 1; }, ConditionWaitMs));
    control("speed 40");
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 20; }, ConditionWaitMs)) << steps();
    ASSERT_NO_FATAL_FAILURE(stopAndFinish());
    EXPECT_EQ(planText(), marked);
}

TEST_F(SoundingEndToEnd, AnOlderLayoutConeIsUsedAndItsFileKeepsTheMetresPushed)
{
    // The demonstration cone's calibration in the older layout, from 2017, with a lifetime total.
    const QString cone = GetAPPDataDocsAndSettingsLocationAndMake() + "OLD.CON";
    const LegacyConeFile old =
        LegacyConeFile("14-03-2017")
            .channel(0,
                {{"Area", "10"}, {"RaiseAlarmValue", "100"}, {"CalibrationZeroPoint", "450"},
                    {"CalibrationForce", "100"}, {"CalibrationNumber", "2500"}})
            .channel(1,
                {{"Area", "150"}, {"RaiseAlarmValue", "1"}, {"CalibrationZeroPoint", "50"},
                    {"CalibrationForce", "15"}, {"CalibrationNumber", "250"}})
            .channel(2,
                {{"MathDescription", "u"}, {"RaiseAlarmValue", "2"},
                    {"CalibrationZeroPoint", "125"}, {"CalibrationForce", "20"},
                    {"CalibrationNumber", "1000"}})
            .set("conestats", "totalmeters", "1234.5");
    old.write(cone);
    const QStringList before = rtl::splitAnsiLines(old.bytes());
    {
        rtl::TIniFile settings(SettingsFileName());
        settings.WriteString("LastCpt", "ConeFile", cone);
    }

    ASSERT_NO_FATAL_FAILURE(startLogger({"--speed", "0", "--noise", "0"}));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    // The calibration in use, and the warning that it is long expired.
    EXPECT_EQ(main().CurrentCPT()->F_ConeInformation.FConeFile, cone);
    EXPECT_FALSE(main().RunState.CalFileCorruptOrDamaged);
    ASSERT_TRUE(main().RunState.ACalDevice);
    EXPECT_TRUE(main().RunState.ACalDevice->FLegacyFile);
    const auto *warning = dynamic_cast<QWidget *>(NoodStopForm);
    ASSERT_TRUE(warning);
    EXPECT_TRUE(warning->isVisible());

    main().show();
    ASSERT_NO_FATAL_FAILURE(startCpt(QStringLiteral("5")));
    ASSERT_NO_FATAL_FAILURE(reachRecording());
    for (const TSignalIdent ident : {TSignalIdent::qc, TSignalIdent::fs, TSignalIdent::u2})
        EXPECT_TRUE(signal(ident)) << GetSignalName(ident).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 1; }, ConditionWaitMs));
    control("speed 40");
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 100; }, ConditionWaitMs)) << steps();
    ASSERT_NO_FATAL_FAILURE(stopAndFinish());

    // The stored total plus this sounding's length, and the end zeros of the unloaded cone.
    const GefTable gef = readGefTable(gefFile(QStringLiteral("*_5.GEF")));
    ASSERT_GE(gef.rows.size(), 50) << gef.text.toStdString();
    const rtl::TMemIniFile after(cone);
    const double total = StrToFloatDef(after.ReadString("conestats", "totalmeters", ""), 0);
    EXPECT_NEAR(total - 1234.5, gef.value(gef.rows.size() - 1, 1), 0.03);
    const auto zero = [&](const char *key) {
        return StrToFloatDef(after.ReadString("conestats", key, ""), -1e9);
    };
    EXPECT_NEAR(zero("Last_qc_zero"), simMillivolts(1, 0), 5);
    EXPECT_NEAR(zero("Last_fs_zero"), simMillivolts(2, 0), 5);
    EXPECT_GT(zero("Last_u_zero"), 100);
    EXPECT_FALSE(after.ValueExists("conestats", "Last_Qst_zero"));

    // Every line above the totals as it was, the "Extra" line that stands for a certificate too.
    QFile file(cone);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = rtl::splitAnsiLines(file.readAll());
    const qsizetype stats = before.indexOf("[conestats]");
    ASSERT_GT(stats, 0);
    EXPECT_EQ(lines.mid(0, stats + 1), before.mid(0, stats + 1));
    EXPECT_TRUE(lines.contains("Extra=bench 4"));
}

namespace {

// The lines of one of the sounding's files beside its GEF file.
QStringList besideGef(const QString &Gef, const QString &Name)
{
    QFile file(QFileInfo(Gef).dir().filePath(Name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return rtl::splitAnsiLines(file.readAll());
}

// The GEF row whose length (column 1) is Length, or -1.
qsizetype gefRowAt(const GefTable &Gef, double Length)
{
    for (qsizetype r = 0; r < Gef.rows.size(); ++r)
        if (std::abs(Gef.value(r, 1) - Length) < 0.0005)
            return r;
    return -1;
}

} // namespace

TEST_F(SoundingEndToEnd, EveryFormatHoldsEveryStepOfAPredrilledPushWithADissipationTest)
{
    ASSERT_NO_FATAL_FAILURE(startLogger({"--speed", "0", "--noise", "0"}));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    main().Settings.CPTFileTypeSet = {
        TCPTFileType::GEF, TCPTFileType::MRV, TCPTFileType::Quillon, TCPTFileType::MERVO};
    main().Settings.DepthStart = TDepthStart::dsPreDrillDepth;
    main().Settings.QuillonDataInterval = 2;
    main().show();
    ASSERT_NO_FATAL_FAILURE(startCpt(QStringLiteral("6"),
        [](TChartFrm &w) { w.PreDrillDepthEdit->setText(QStringLiteral("0.5")); }));
    ASSERT_NO_FATAL_FAILURE(reachRecording());
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 51; }, ConditionWaitMs));
    control("speed 40");
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 120; }, ConditionWaitMs)) << steps();
    ASSERT_NO_FATAL_FAILURE(runDissipationTest(4));
    const TPPDTest &ppd = *window().ASounding->FPPDList.front();
    const auto ppdSamples = static_cast<int>(ppd.FPPDVarsList.size());
    const QString ppdFile = ppd.FPPDFileName;
    control("speed 40");
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 200; }, ConditionWaitMs)) << steps();
    ASSERT_NO_FATAL_FAILURE(stopAndFinish());

    const QString gefPath = gefFile(QStringLiteral("*_6.GEF"));
    ASSERT_FALSE(gefPath.isEmpty());
    const GefTable gef = readGefTable(gefPath);
    ASSERT_GE(gef.rows.size(), 100);
    const QString stem = QFileInfo(gefPath).completeBaseName();

    // The Mervo log: a key for every step after the 50 zero rows, the count naming the last, each
    // step's cone resistance as the GEF file has it at that length.
    const rtl::TMemIniFile mvo(QFileInfo(gefPath).dir().filePath(stem + ".MVO"));
    const int samples = mvo.ReadInteger("Data", "Samples", 0);
    EXPECT_GE(samples, 200);
    EXPECT_EQ(mvo.ReadString("Test info", "Time_at_penetration_depth", "N.A.") == "N.A.", false);
    int compared = 0;
    for (int n = 51; n <= samples; ++n) {
        const QString line = mvo.ReadString("Data", "C" + QString::number(n), "");
        ASSERT_TRUE(line.startsWith("CPT data;")) << n;
        const QStringList fields = line.split(';');
        const qsizetype row = gefRowAt(gef, fields[1].toDouble());
        if (row < 0)
            continue;
        EXPECT_NEAR(fields[2].toDouble(), gef.value(row, 2), 0.002) << n;
        ++compared;
    }
    EXPECT_GE(compared, 100);
    EXPECT_FALSE(mvo.ValueExists("Data", "C" + QString::number(samples + 1)));
    EXPECT_EQ(mvo.ReadInteger("PPDT", "Count", 0), 1);
    EXPECT_EQ(mvo.ReadInteger("PPDT1", "Samples", 0), ppdSamples);
    EXPECT_TRUE(mvo.SectionExists("Instrument"));

    // The MRV pair: one data line per recorded step below the start depth, numbered by its
    // centimetre from the top, the zero rows in their own file, and the header's two parts once
    // each.
    const QStringList data = besideGef(gefPath, stem + ".100");
    ASSERT_EQ(data.size(), samples - 51);
    for (qsizetype i = 0; i < data.size(); ++i) {
        const QStringList fields = data[i].split('|');
        ASSERT_EQ(fields.size(), 13) << data[i].toStdString();
        EXPECT_EQ(fields[8].toInt(), 51 + i);
    }
    EXPECT_EQ(besideGef(gefPath, stem + ".1EF").count("0|0|0|0|0|0|0|0|"), 50);
    const QStringList header = besideGef(gefPath, stem + ".000");
    EXPECT_EQ(header.count("Zeroshifts before penetration :"), 1);
    EXPECT_EQ(header.count("Zeroshifts after penetration :"), 1);
    EXPECT_TRUE(header.last().startsWith(ppdFile + ",")) << header.last().toStdString();

    // The raw Quillon file: a line every second centimetre, the zero rows of the hole included
    // and its bottom twice (its zero row, then the first reading); each with the GEF file's cone
    // resistance; the test's block, and the closing part.
    const QStringList raw = besideGef(gefPath, stem + "_RAW.QLX");
    ASSERT_FALSE(raw.isEmpty());
    EXPECT_EQ(raw.count("[DISSIPATION TEST END]"), 1);
    EXPECT_EQ(raw.last(), "[END]");
    static const QRegularExpression dataLine(R"(^\*D:([0-9.]+)#1:(-?[0-9.]+)#)");
    double previous = 0;
    compared = 0;
    for (const QString &line : raw) {
        const QRegularExpressionMatch match = dataLine.match(line);
        if (!match.hasMatch())
            continue;
        const double length = match.captured(1).toDouble();
        const bool bottomAgain = std::abs(length - 0.5) < 1e-6 && std::abs(previous - 0.5) < 1e-6;
        EXPECT_NEAR(length - previous, bottomAgain ? 0 : 0.02, 1e-6) << line.toStdString();
        previous = length;
        if (const qsizetype row = gefRowAt(gef, length); row >= 0) {
            EXPECT_NEAR(match.captured(2).toDouble(), gef.value(row, 2), 0.006);
            ++compared;
        }
    }
    EXPECT_GE(compared, 50);
    const QStringList processed = besideGef(gefPath, stem + "_MOD.QLX");
    ASSERT_FALSE(processed.isEmpty());
    EXPECT_EQ(processed.count("[DISSIPATION TEST END]"), 1);
    EXPECT_EQ(processed.last(), "[END]");
    // No backup file for this cone.
    EXPECT_TRUE(besideGef(gefPath, stem + ".GEF.bak").isEmpty());
}

// The data folder on a small disk that fills up mid-push and stays full through the end of the
// sounding: the crew is told once which file failed and why, the end's save is told once and
// tried again on every tick, and once there is room every file holds every step, whole.
TEST_F(SoundingEndToEnd, APushOnASmallDiskEndsWithEveryStepInEveryFileOnceThereIsRoom)
{
    ASSERT_NO_FATAL_FAILURE(startLogger({"--speed", "0", "--noise", "0"}));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    main().Settings.CPTFileTypeSet = {
        TCPTFileType::GEF, TCPTFileType::MRV, TCPTFileType::Quillon, TCPTFileType::MERVO};
    main().Settings.QuillonDataInterval = 1;
    main().show();
    ASSERT_NO_FATAL_FAILURE(startCpt(QStringLiteral("9")));
    ASSERT_NO_FATAL_FAILURE(reachRecording());
    TSmallDisk disk(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), 6000);
    control("speed 40");
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 150; }, ConditionWaitMs)) << steps();
    EXPECT_EQ(disk.Room(), 0);
    const auto failures = main().findChildren<QMessageBox *>("StepWriteFailureMessage");
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.front()->text().contains("the disk is full"))
        << failures.front()->text().toStdString();

    control("speed 0");
    control("unloaded on");
    ASSERT_NO_FATAL_FAILURE(pressStop());
    std::size_t recorded = 0;
    dialogs.expectForm("InfoAfterTestForm", [&](QDialog *dialog) {
        recorded = steps();
        static_cast<TInfoAfterTestForm *>(dialog)->StopCriteriaComboBox->setCurrentIndex(0);
        return int(vcl::mrOk);
    });
    dialogs.expect(TMsgDlgType::mtInformation,
        "Mainloop error! Error while saving the GEF file\n\"", vcl::mrOk);
    window().CalibrateButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.done(); }, ConditionWaitMs));
    EXPECT_TRUE(dialogs.shown().back().text.contains("the disk is full"));
    EXPECT_EQ(state(), S::sdSaveData_atEnd_GEF);

    disk.Free();
    dialogs.expect(TMsgDlgType::mtInformation, "Saved after all: the GEF file.", vcl::mrOk);
    expectCopyAndMail();
    dialogs.expect(TMsgDlgType::mtInformation, "Cpt is finished.", vcl::mrOk);
    ASSERT_TRUE(waitForState(S::sdIdle)) << int(state());
    ASSERT_TRUE(dialogs.done());
    ASSERT_GE(recorded, 150U);

    const QString gefPath = gefFile(QStringLiteral("*_9.GEF"));
    ASSERT_FALSE(gefPath.isEmpty());
    const QString stem = QFileInfo(gefPath).completeBaseName();
    const GefTable gef = readGefTable(gefPath);
    ASSERT_EQ(gef.rows.size(), qsizetype(recorded));
    // The Mervo log: a key for every step, without a gap.
    const rtl::TMemIniFile mvo(QFileInfo(gefPath).dir().filePath(stem + ".MVO"));
    EXPECT_EQ(mvo.ReadInteger("Data", "Samples", 0), int(recorded));
    for (int n = 1; n <= int(recorded); ++n)
        ASSERT_TRUE(mvo.ReadString("Data", "C" + QString::number(n), "").startsWith("CPT data;"))
            << n;
    // The MRV data file: a line for every step below the start, numbered without a gap.
    const QStringList data = besideGef(gefPath, stem + ".100");
    ASSERT_EQ(data.size(), qsizetype(recorded) - 1);
    for (qsizetype i = 0; i < data.size(); ++i)
        ASSERT_EQ(data[i].split('|').value(8).toInt(), i + 1) << data[i].toStdString();
    // The raw Quillon file: a line every centimetre down to the last step, then its closing part.
    const QStringList raw = besideGef(gefPath, stem + "_RAW.QLX");
    double previous = 0;
    int lines = 0;
    for (const QString &line : raw) {
        if (!line.startsWith("*D:"))
            continue;
        const double length = line.mid(3, line.indexOf('#') - 3).toDouble();
        ASSERT_NEAR(length - previous, 0.01, 1e-6) << line.toStdString();
        previous = length;
        ++lines;
    }
    EXPECT_EQ(lines, qsizetype(recorded) - 1);
    EXPECT_NEAR(previous, gef.value(gef.rows.size() - 1, 1), 1e-6);
    EXPECT_EQ(raw.last(), "[END]");
    // Every step file ends with a whole line.
    for (const QString &name : {stem + ".MVO", stem + ".100", stem + ".000", stem + "_RAW.QLX"}) {
        QFile file(QFileInfo(gefPath).dir().filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_TRUE(file.readAll().endsWith("\r\n")) << name.toStdString();
    }
}

// ---------------------------------------------------------------------------------------------
// A crash mid-push: the program runs in a child process (this test program, in its crash-child
// mode) and is killed without warning; every file must hold each step the child reported and at
// most one more, whole.

namespace {

const char *const CrashHomeVariable = "SONDARA_CRASH_HOME";
const char *const CrashVariantVariable = "SONDARA_CRASH_VARIANT";

// What the child reported before it died: the last step's number and length, and the logger's
// process.
struct CrashReport
{
    int steps = 0;
    double length = 0;
    qint64 loggerPid = 0;
    bool testDone = false;
};

void readReport(const QByteArray &Output, CrashReport &Report)
{
    for (const QByteArray &line : Output.split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(' ');
        if (f.size() == 3 && f[0] == "step") {
            Report.steps = f[1].toInt();
            Report.length = f[2].toDouble();
        } else if (f.size() == 2 && f[0] == "logger") {
            Report.loggerPid = f[1].toLongLong();
        } else if (f.size() == 1 && f[0] == "tested") {
            Report.testDone = true;
        }
    }
}

// The complete lines of a file: a last line without CR LF is a torn write and is left out.
QStringList wholeLines(const QString &Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    const auto end = bytes.lastIndexOf("\r\n");
    bytes.truncate(end < 0 ? 0 : end + 2);
    QStringList lines = rtl::FromAnsi(bytes).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

} // namespace

// The child: a push with every format, each step printed once all its files are written.
TEST_F(SoundingEndToEnd, CrashChildPushesUntilItIsKilled)
{
    const QByteArray home = qgetenv(CrashHomeVariable);
    if (home.isEmpty())
        GTEST_SKIP() << "runs only as the crash test's child";
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_DOCUMENTS_DIR", home + "/Documents");
    qputenv("XDG_RUNTIME_DIR", home + "/run");
    sys::SetUserFolders({}, {});
    const bool withTest = qgetenv(CrashVariantVariable) == "after";

    ASSERT_NO_FATAL_FAILURE(startLogger({"--speed", "0", "--noise", "0"}));
    std::printf("logger %lld\n", static_cast<long long>(logger.processId()));
    std::fflush(stdout);
    ASSERT_NO_FATAL_FAILURE(startProgram());
    main().Settings.CPTFileTypeSet = {
        TCPTFileType::GEF, TCPTFileType::MRV, TCPTFileType::Quillon, TCPTFileType::MERVO};
    // Behind every result file of the program, so a step is reported once all its lines are in.
    AddFakeResultFile("step report").onStep = [](TCpt &ACpt, const TResultStep &) {
        if (ACpt.F_PenetrationLength == 0)
            return;
        const TSignal *qc = GetASignal(&ACpt, TSignalIdent::qc);
        std::printf("step %zu %.4f\n", qc ? qc->FValueList.size() : 0, ACpt.F_PenetrationLength);
        std::fflush(stdout);
    };
    main().show();
    ASSERT_NO_FATAL_FAILURE(startCpt(QStringLiteral("7")));
    ASSERT_NO_FATAL_FAILURE(reachRecording());
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 1; }, ConditionWaitMs));
    control("speed 40");
    if (withTest) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 60; }, ConditionWaitMs));
        ASSERT_NO_FATAL_FAILURE(runDissipationTest(3));
        std::printf("tested\n");
        std::fflush(stdout);
        control("speed 40");
    }
    // Until the parent kills it.
    EXPECT_TRUE(QTest::qWaitFor([] { return false; }, 5 * ConditionWaitMs)) << "never killed";
}

TEST(ResultFilesCrash, EveryFileHoldsEveryReportedStepAndAtMostOneMore)
{
    for (const char *variant : {"before", "after"}) {
        SCOPED_TRACE(variant);
        // Seeded: a failure names the moment it happened at.
        const unsigned seed = std::strcmp(variant, "before") == 0 ? 17U : 23U;
        std::mt19937 random(seed);
        const int killAt = 200 + static_cast<int>(random() % 60);
        SCOPED_TRACE(killAt);

        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(CrashHomeVariable, home.path());
        env.insert(CrashVariantVariable, variant);
        // The child's own temporary folders go with this test's.
        env.insert("TMPDIR", home.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
            {"--gtest_filter=SoundingEndToEnd.CrashChildPushesUntilItIsKilled"});
        ASSERT_TRUE(child.waitForStarted(ConditionWaitMs));

        CrashReport report;
        QByteArray output;
        const bool reached = QTest::qWaitFor(
            [&] {
                output += child.readAllStandardOutput();
                CrashReport now;
                readReport(output, now);
                return now.steps >= killAt && (std::strcmp(variant, "before") == 0 || now.testDone);
            },
            2 * ConditionWaitMs);
        child.kill();
        child.waitForFinished(ConditionWaitMs);
        output += child.readAllStandardOutput();
        readReport(output, report);
        if (report.loggerPid > 0)
            ::kill(static_cast<pid_t>(report.loggerPid), SIGKILL);
        ASSERT_TRUE(reached) << output.toStdString() << child.readAllStandardError().toStdString();
        ASSERT_GE(report.steps, killAt);
        SCOPED_TRACE(report.steps);

        QDirIterator found(home.path(), {"*_7.MVO"}, QDir::Files, QDirIterator::Subdirectories);
        ASSERT_TRUE(found.hasNext());
        const QString mvoPath = found.next();
        const QString stem = mvoPath.chopped(3);

        // The sounding's files were on today's list from the start of recording, so that the
        // copy to the stick takes them although the sounding never ended.
        QDirIterator list(home.path(), {"Today.log"}, QDir::Files, QDirIterator::Subdirectories);
        ASSERT_TRUE(list.hasNext());
        QFile today(list.next());
        ASSERT_TRUE(today.open(QIODevice::ReadOnly));
        const QString listed = QString::fromUtf8(today.readAll());
        for (const QString &file : {stem + "000", stem + "100", mvoPath, stem + "GEF",
                 stem.chopped(1) + "_RAW.QLX", stem.chopped(1) + "_MOD.QLX"})
            EXPECT_TRUE(listed.contains("|" + file + "\r\n")) << file.toStdString();

        // The Mervo log: its count names a key, and the keys run without a gap up to the last
        // reported step or one more.
        const rtl::TMemIniFile mvo(mvoPath);
        const int samples = mvo.ReadInteger("Data", "Samples", -1);
        EXPECT_TRUE(mvo.ValueExists("Data", "C" + QString::number(samples))) << samples;
        std::vector<int> keys;
        for (const QString &key : mvo.ReadSection("Data"))
            if (key.startsWith('C'))
                keys.push_back(key.mid(1).toInt());
        ASSERT_FALSE(keys.empty());
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys.back() - keys.front() + 1, static_cast<int>(keys.size()));
        EXPECT_GE(keys.back(), report.steps);
        EXPECT_LE(keys.back(), report.steps + 1);
        EXPECT_GE(samples, report.steps);
        // Nothing but whole keys of their own: no step or sample left half a line or a stray key.
        for (const QString &key : mvo.ReadSection("Data"))
            EXPECT_TRUE(key == "Format" || key == "Samples" || key.startsWith('C'))
                << key.toStdString();
        if (std::strcmp(variant, "after") == 0) {
            // The steps after the test went in before its sections, which are whole.
            EXPECT_EQ(mvo.ReadSection("PPDT"), QStringList {"Count"});
            EXPECT_EQ(mvo.ReadInteger("PPDT", "Count", -1), 1);
            const int tested = mvo.ReadInteger("PPDT1", "Samples", -1);
            EXPECT_GE(tested, 3);
            QStringList expected {"Date", "Start_time", "Length", "Samples"};
            for (int k = 1; k <= tested; ++k)
                for (const char *value : {"U", "qc", "fs", "T"})
                    expected << "S" + QString::number(k) + value;
            QStringList found = mvo.ReadSection("PPDT1");
            found.sort();
            expected.sort();
            EXPECT_EQ(found, expected);
            const QStringList sections = mvo.ReadSections();
            EXPECT_EQ(sections.indexOf("Data") + 1, sections.indexOf("PPDT"));
        }

        // The MRV data file: step numbers without a gap, up to the last reported step's length
        // in centimetres or one more.
        const QStringList data = wholeLines(stem + "100");
        ASSERT_FALSE(data.isEmpty());
        int previous = data.first().split('|').value(8).toInt() - 1;
        for (const QString &line : data) {
            const QStringList fields = line.split('|');
            ASSERT_EQ(fields.size(), 13) << line.toStdString();
            EXPECT_EQ(fields[8].toInt(), previous + 1) << line.toStdString();
            previous = fields[8].toInt();
        }
        const auto lastStep = static_cast<int>(std::lround(report.length * 100));
        EXPECT_GE(previous, lastStep);
        EXPECT_LE(previous, lastStep + 1);

        // The raw Quillon file: a line every second centimetre, the last at the last reported
        // step's length or one step on.
        double last = 0;
        for (const QString &line : wholeLines(stem.chopped(1) + "_RAW.QLX")) {
            if (!line.startsWith("*D:"))
                continue;
            const double length = line.mid(3, line.indexOf('#') - 3).toDouble();
            if (last > 0) {
                EXPECT_NEAR(length - last, 0.02, 1e-6) << line.toStdString();
            }
            last = length;
        }
        EXPECT_GE(last, report.length - 0.0105);
        EXPECT_LE(last, report.length + 0.0105);
    }
}

TEST_F(SoundingEndToEnd, ACalibrationFileFromAStickIsImportedChosenAndShowsItsTotalsAfterASounding)
{
    ASSERT_NO_FATAL_FAILURE(startLogger({"--speed", "0", "--noise", "0"}));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    // A stick with a copy of the demonstration cone and a cone file of the older layout.
    QTemporaryDir stick;
    const QString demo = main().CurrentCPT()->F_ConeInformation.FConeFile;
    ASSERT_TRUE(QFile::copy(demo, stick.filePath("DEMO2.cal")));
    LegacyConeFile().write(stick.filePath("OLD.cal"));
    const QList<TMountedVolume> volumes {{stick.path(), "/dev/sdz1", "STICK", 1, 1}};
    USBDrive.SetVolumeSource([&] { return volumes; });
    const auto restoreDrives = qScopeGuard([] { USBDrive.SetVolumeSource({}); });
    const QString instruments = main().Settings.InstrumentDirStr;
    const QString chosen = QDir(instruments).filePath("DEMO2.cal");
    main().show();

    // The stick is mounted: the next tick offers its files, and "Import" copies both.
    dialogs.expectForm("UsbDriveForm", [](QDialog *Dialog) {
        auto *offer = static_cast<TUsbDriveForm *>(Dialog);
        EXPECT_EQ(offer->ConefileListBox->count(), 2);
        offer->ImportButton->click();
        return int(vcl::mrOk);
    });
    emit main().MountChangeNotifier->MountsChanged();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.done(); }, ConditionWaitMs));
    EXPECT_TRUE(QFileInfo::exists(chosen));
    EXPECT_TRUE(QFileInfo::exists(QDir(instruments).filePath("OLD.cal")));

    // The library lists both; the new cone is chosen and the library closed.
    dialogs.expectForm("InstrumentsForm", [](QDialog *Dialog) {
        auto *library = static_cast<TInstrumentsForm *>(Dialog);
        QTableWidget *grid = library->InstrumentsStringGrid;
        int row = 0;
        QStringList names;
        for (int r = 1; r < grid->rowCount(); ++r) {
            names << grid->item(r, 1)->text();
            if (names.back() == "DEMO2.cal")
                row = r;
        }
        EXPECT_TRUE(names.contains("OLD.cal")) << names.join(' ').toStdString();
        EXPECT_GT(row, 0) << names.join(' ').toStdString();
        if (auto *box = grid->findChild<QCheckBox *>(QStringLiteral("InstrCheckBox%1").arg(row)))
            box->click();
        library->Button1->click();
        return int(vcl::mrOk);
    });
    main().instrumentsToolButton->click();
    EXPECT_EQ(main().CurrentCPT()->F_ConeInformation.FConeFile, chosen);
    EXPECT_EQ(main().RunState.ACalDevice->FFilename, chosen);
    EXPECT_EQ(rtl::TIniFile(SettingsFileName()).ReadString("LastCpt", "ConeFile", {}), chosen);

    ASSERT_NO_FATAL_FAILURE(startCpt(QStringLiteral("7")));
    ASSERT_NO_FATAL_FAILURE(reachRecording());
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 1; }, ConditionWaitMs));
    control("speed 40");
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 60; }, ConditionWaitMs))
        << steps() << " steps in state " << int(state());
    ASSERT_NO_FATAL_FAILURE(stopAndFinish());

    // "Cone statistics..." shows the totals the sounding left in the chosen cone's file.
    const double total =
        StrToFloatDef(rtl::TMemIniFile(chosen).ReadString("conestats", "totalmeters", ""), -1);
    ASSERT_GT(total, 0.3);
    dialogs
        .expectForm("CalFileOpenDialog",
            [&](QDialog *Dialog) {
                static_cast<QFileDialog *>(Dialog)->selectFile(chosen);
                return int(vcl::mrOk);
            })
        .expectForm("ConeStatisticsDialogForm", [&](QDialog *Dialog) {
            auto *statistics = static_cast<TConeStatisticsDialogForm *>(Dialog);
            EXPECT_EQ(statistics->TotalCptMetersPanel->text(),
                QStringLiteral("Total CPT meters: %1").arg(std::lround(total)));
            EXPECT_EQ(statistics->Zero1Label->text(), "qc");
            EXPECT_FALSE(statistics->ActualZero1Panel->text().isEmpty());
            return int(vcl::mrOk);
        });
    main().CalConeStatusMenuItem->trigger();
}
