// Whole soundings through the real program: the main window and its forms as start-up makes them,
// the real serial layer against the simulated logger on a pseudo-terminal, the 500 ms tick and
// the forms' timers running in the event loop, every dialog answered by the script. Each wait is
// bounded; nothing waits a fixed time.
#include "SoundingEndToEnd.h"

#include "platform/rtl/IniFiles.h"
#include "record/CalDevice.h"
#include "record/MySysUtils.h"
#include "record/NoodStop.h"
#include "support/LegacyConeFiles.h"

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
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 1; }, SoundingWaitMs));
    control("speed 40");
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 100; }, SoundingWaitMs)) << steps();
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 51; }, SoundingWaitMs));
    control("speed 40");
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 120; }, SoundingWaitMs)) << steps();
    control("speed 0");
    main().RunState.U_pressent = true;
    dialogs.expect(TMsgDlgType::mtConfirmation, "If you wish to do a dissipation test", vcl::mrOk);
    main().startdissToolButton->click();
    ASSERT_TRUE(waitForState(S::sdPP)) << int(state());
    const TPPDTest &ppd = *window().ASounding->FPPDList.front();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ppd.FPPDVarsList.size() >= 4; }, SoundingWaitMs));
    dialogs.expect(
        TMsgDlgType::mtConfirmation, "A dissipation test is currently in progress", vcl::mrYes);
    main().stopdissToolButton->click();
    const auto ppdSamples = static_cast<int>(ppd.FPPDVarsList.size());
    const QString ppdFile = ppd.FPPDFileName;
    control("speed 40");
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 200; }, SoundingWaitMs)) << steps();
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

    // The MRV pair: one data line per recorded step, numbered as the log numbers them, the zero
    // rows in their own file, and the header's two parts once each.
    const QStringList data = besideGef(gefPath, stem + ".100");
    ASSERT_EQ(data.size(), samples - 50);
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
