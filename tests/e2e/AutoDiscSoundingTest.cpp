// A sounding with the plain automatic discontinuous cone through the real program: the cone file
// in the settings, Start CPT, the info page, the zero reading, a push of ten strokes against the
// simulated logger, stop and the end chain, and the files the crew takes home.
#include "SoundingEndToEnd.h"
#include "support/ConeFiles.h"

using namespace e2etest;

TEST_F(SoundingEndToEnd, ThePlainAutomaticConeGivesOneRowPerStrokeAndItsLogAndCheckFiles)
{
    constexpr int PushedStrokes = 10;
    // The plain automatic cone: the cone channel and the total force channel.
    CalibrationFileSpec spec;
    spec.Type = 3;
    spec.SignalLines << QStringLiteral("Area=10");
    spec.Signals = {
        {TSignalIdent::qc_a, TSignalSource::ch1}, {TSignalIdent::Qt_a, TSignalSource::ch2}};
    const QString cone =
        WriteCalibrationFile(GetAPPDataDocsAndSettingsLocationAndMake() + "AUTO.cal", spec);
    {
        rtl::TIniFile settings(SettingsFileName());
        settings.WriteString("LastCpt", "ConeFile", cone);
    }

    ASSERT_NO_FATAL_FAILURE(startLogger({"--cone", "auto", "--speed", "0", "--noise", "0"}));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_EQ(main().CurrentCPT()->F_ConeInformation.FConeFile, cone);
    // The file has no zero values of its own; its drift is not what this sounding is about.
    main().Settings.ZeroWarnings = false;
    main().show();
    ASSERT_NO_FATAL_FAILURE(startCpt(QStringLiteral("7")));
    ASSERT_NO_FATAL_FAILURE(reachRecording());
    ASSERT_EQ(main().RunState.MeasurinMRVthod, TMeasurinMRVthod::mmAutoDisc);

    // Ten strokes of 20 cm; the total force is sampled over the whole of each.
    control("speed 40");
    const auto pushedCm = [&] {
        const TSignal *qt = signal(TSignalIdent::Qt_a);
        return qt && !qt->FValueList.empty() ? qt->FValueList.back().Length * 100 : 0.0;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return pushedCm() >= PushedStrokes * 20; }, ConditionWaitMs))
        << pushedCm();
    ASSERT_NO_FATAL_FAILURE(stopAndFinish());

    const QString path = gefFile(QStringLiteral("*_7.GEF"));
    ASSERT_FALSE(path.isEmpty());
    const GefTable gef = readGefTable(path);
    // The row at the start, then one row per stroke, every 0.2 m: the file's records, as many as
    // LASTSCAN says.
    ASSERT_GE(gef.rows.size(), PushedStrokes + 1) << gef.text.toStdString();
    EXPECT_TRUE(gef.text.contains(QStringLiteral("#LASTSCAN= %1\r\n").arg(gef.rows.size())))
        << gef.text.toStdString();
    for (qsizetype k = 0; k < gef.rows.size(); ++k)
        EXPECT_NEAR(gef.value(k, 1), 0.2 * double(k), 0.0005) << gef.text.toStdString();
    // The end depth is the last stroke's.
    const double end = gef.value(gef.rows.size() - 1, 1);
    EXPECT_TRUE(gef.text.contains(
        QStringLiteral("#MEASUREMENTVAR= 16, %1, m,").arg(QString::number(end, 'g', 6))))
        << gef.text.toStdString();

    // The cone's area from its calibration, in mm².
    EXPECT_TRUE(gef.text.contains("#MEASUREMENTVAR= 1, 1000, mm")) << gef.text.toStdString();
    // The end zeros were taken with the cone pulled up, as at the surface.
    EXPECT_TRUE(gef.text.contains("[450.0][mV] zero measurement cone after"))
        << gef.text.toStdString();
    EXPECT_TRUE(gef.text.contains("[50.0][mV] zero measurement Qt after"))
        << gef.text.toStdString();

    // The file opens again as a sounding of the automatic cone's signals.
    TCpt reopened;
    ASSERT_TRUE(ReadGEFFileAndMakeACPT(nullptr, path, reopened));
    for (const TSignalIdent ident : {TSignalIdent::qc_a, TSignalIdent::Qt_a}) {
        const TSignal *back = GetASignal(&reopened, ident);
        ASSERT_TRUE(back) << GetSignalName(ident).toStdString();
        EXPECT_GE(int(back->FValueList.size()), PushedStrokes)
            << GetSignalName(ident).toStdString();
    }
    reopened.ClearSignalList();

    // The event log and the check file lie beside it.
    const QFileInfo file(path);
    EXPECT_TRUE(QFileInfo::exists(file.dir().filePath(file.completeBaseName() + ".log")));
    EXPECT_TRUE(QFileInfo::exists(path + ".chk"));
}
