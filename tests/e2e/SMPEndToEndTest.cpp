// Soundings with the SMP module through the real program: the simulated logger on COM 1 and the
// simulated module on COM 2, an SMP calibration file made here, and what reaches the GEF file and
// the side file.
#include "SoundingEndToEnd.h"
#include "formats/GefRoutines.h"
#include "links/SMPObject.h"
#include "platform/rtl/IniFiles.h"
#include "support/SMPFiles.h"

#include <QAction>
#include <QSet>

using namespace e2etest;

namespace {

// The module's columns in the GEF file, by quantity number.
constexpr int ConductivityColumn = 23; // upper (one ring) and average (two rings)
constexpr int ConductivityLowColumn = 123;
constexpr int PermittivityUpColumn = 154;
constexpr int PermittivityLowColumn = 133;
constexpr int PermittivityAveColumn = 134;
constexpr int TemperatureColumn = 129;
// The cone's temperature comes first in the file and takes 129: the module's has its own.
const int ModuleTemperatureColumn = OwnQuantityNumber(TSignalIdent::TemperatureSMP);
// Every column of the two-ring module.
const int TwoRingColumns[] = {ConductivityColumn, ConductivityLowColumn, PermittivityUpColumn,
    PermittivityLowColumn, PermittivityAveColumn, ModuleTemperatureColumn};

class SMPEndToEnd : public SoundingEndToEnd
{
protected:
    void TearDown() override
    {
        SoundingEndToEnd::TearDown();
        if (module.state() != QProcess::NotRunning) {
            module.kill();
            module.waitForFinished(ConditionWaitMs);
        }
    }

    void startModule(const QStringList &Arguments = {"--interval", "100"})
    {
        ASSERT_NO_FATAL_FAILURE(StartSimulatorOnCom(module, "sondara-simsmp", Arguments, 2));
    }

    // The program with the module on COM 2 and its calibration file; the cone file says a module
    // is fitted.
    void startProgramWithModule(TSMPType Type)
    {
        ASSERT_NO_FATAL_FAILURE(startProgram());
        TMainSettings &s = main().Settings;
        smptest::WriteSMPCalibrationFile(smpFile);
        s.UseSMP = true;
        s.SMPFileName = smpFile;
        s.SMP_Port = 2;
        s.SMPType = Type;
        s.CPTFileTypeSet = {TCPTFileType::GEF};
        // A pseudo-terminal keeps 8 data bits whatever the port asks (the module's 7 bits are
        // refused as an invalid setting); the module's frames are plain ASCII either way.
        main().SMPPort.SetDataBits(8);
    }

    // Pushes from the surface to about Centimetres and ends the sounding.
    void pushAndFinish(std::size_t Centimetres)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 1; }, ConditionWaitMs));
        control("speed 40");
        ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= Centimetres; }, ConditionWaitMs))
            << steps();
        ASSERT_NO_FATAL_FAILURE(stopAndFinish());
    }

    static TSMPMeasValues frameValues()
    {
        TSMPparameters parameters = smptest::ReferenceParameters();
        TSMPMeasValues values;
        ComputeSMPFrame(smptest::FrameText(), parameters, smptest::ReferenceConstants(), values);
        return values;
    }

    static QList<int> quantities(const GefTable &Gef)
    {
        QList<int> list;
        for (const QString &line : Gef.text.split(QStringLiteral("\r\n")))
            if (line.startsWith(QLatin1String("#COLUMNINFO=")))
                list << line.mid(12).split(QLatin1Char(',')).value(3).trimmed().toInt();
        return list;
    }

    // Rows well past the module's shift at both ends, where every value is the frame's.
    static void expectFrameValuesInTheMiddle(const GefTable &Gef, int Quantity, double Expected)
    {
        const qsizetype rows = Gef.rows.size();
        ASSERT_GT(rows, 120);
        for (qsizetype r = 60; r < rows - 60; r += 10)
            EXPECT_NEAR(Gef.value(r, Quantity), Expected, std::fabs(Expected) * 1e-3 + 1e-3)
                << "quantity " << Quantity << " row " << r;
    }

    QProcess module;
    // In the test's own home folder.
    QString smpFile = QDir::home().filePath(QStringLiteral("SMP.cal"));
};

TEST_F(SMPEndToEnd, ATwoRingSoundingGivesBothRingsColumnsAndASideFileLinePerStep)
{
    ASSERT_NO_FATAL_FAILURE(startLogger({"--speed", "0", "--noise", "0"}));
    ASSERT_NO_FATAL_FAILURE(startModule());
    ASSERT_NO_FATAL_FAILURE(startProgramWithModule(TSMPType::SMP_two_ring));
    ASSERT_NO_FATAL_FAILURE(startCpt(QStringLiteral("21")));
    ASSERT_NO_FATAL_FAILURE(reachRecording());
    ASSERT_TRUE(main().ASMP);
    ASSERT_NO_FATAL_FAILURE(pushAndFinish(250));
    EXPECT_FALSE(main().ASMP); // freed after the result files

    const GefTable gef = readGefTable(gefFile(QStringLiteral("*_21.GEF")));
    // Seven signals; the writer's table gives the upper and the average conductivity one
    // quantity, and the module's temperature the cone's.
    const QList<int> columns = quantities(gef);
    for (int q : {ConductivityColumn, ConductivityLowColumn, PermittivityUpColumn,
             PermittivityLowColumn, PermittivityAveColumn, TemperatureColumn})
        EXPECT_EQ(columns.count(q), 1) << q;
    const TSMPMeasValues v = frameValues();
    expectFrameValuesInTheMiddle(gef, PermittivityUpColumn, v.Wtotx / 10);
    expectFrameValuesInTheMiddle(gef, PermittivityLowColumn, v.Wtoty / 10);
    expectFrameValuesInTheMiddle(gef, PermittivityAveColumn, (v.Wtotx + v.Wtoty) / 20);
    expectFrameValuesInTheMiddle(gef, ConductivityLowColumn, v.Ctoty / 10000);
    // The module sits the shift behind the tip: its values move that many rows up, the first
    // rows have none and the last rows none either, and their cells are void.
    const int shift = main().Settings.SpecialeModuleShiftValue;
    const qsizetype rows = gef.rows.size();
    for (int q : TwoRingColumns) {
        SCOPED_TRACE(q);
        EXPECT_EQ(gef.voidText(q), QStringLiteral("-9999999"));
        for (qsizetype r = 0; r < shift - 1; ++r)
            EXPECT_EQ(gef.cellText(r, q), gef.voidText(q)) << r;
        for (qsizetype r = rows - shift + 1; r < rows; ++r)
            EXPECT_EQ(gef.cellText(r, q), gef.voidText(q)) << r;
    }
    EXPECT_NEAR(gef.value(rows - shift - 2, PermittivityUpColumn), v.Wtotx / 10, 0.06);

    // One side-file line per depth step of the module, each the frame's values.
    QFile side(gefFile(QStringLiteral("*_21.SEF")));
    ASSERT_TRUE(side.open(QIODevice::ReadOnly)) << side.fileName().toStdString();
    const QList<QByteArray> lines = side.readAll().split('\n');
    ASSERT_GE(lines.size(), 200);
    EXPECT_TRUE(lines.contains(TSMPObject::SMP_MRVDataLine(v).toLatin1() + '\r'));
}

TEST_F(SMPEndToEnd, AOneRingSoundingGivesOnlyTheUpperRingsColumns)
{
    ASSERT_NO_FATAL_FAILURE(startLogger({"--speed", "0", "--noise", "0"}));
    ASSERT_NO_FATAL_FAILURE(startModule());
    ASSERT_NO_FATAL_FAILURE(startProgramWithModule(TSMPType::SMP_one_ring));
    ASSERT_NO_FATAL_FAILURE(startCpt(QStringLiteral("22")));
    ASSERT_NO_FATAL_FAILURE(reachRecording());
    ASSERT_NO_FATAL_FAILURE(pushAndFinish(200));

    const GefTable gef = readGefTable(gefFile(QStringLiteral("*_22.GEF")));
    const QList<int> columns = quantities(gef);
    for (int q : {ConductivityColumn, PermittivityUpColumn, TemperatureColumn})
        EXPECT_EQ(columns.count(q), 1) << q;
    for (int q : {ConductivityLowColumn, PermittivityLowColumn, PermittivityAveColumn})
        EXPECT_EQ(columns.count(q), 0) << q;
    expectFrameValuesInTheMiddle(gef, PermittivityUpColumn, frameValues().Wtotx / 10);
}

TEST_F(SMPEndToEnd, ARefusedModuleFileIsReportedAndTheGefFileHasNoModuleColumns)
{
    ASSERT_NO_FATAL_FAILURE(startLogger({"--speed", "0", "--noise", "0"}));
    ASSERT_NO_FATAL_FAILURE(startModule());
    ASSERT_NO_FATAL_FAILURE(startProgramWithModule(TSMPType::SMP_two_ring));
    main().Settings.SMPFileName = smpFile + QStringLiteral(".missing");
    ASSERT_NO_FATAL_FAILURE(startCpt(QStringLiteral("23")));
    ASSERT_TRUE(waitForState(S::sdZeroValues)) << int(state());
    dialogs.expect(TMsgDlgType::mtInformation, "Position the cone", vcl::mrOk);
    dialogs.expect(TMsgDlgType::mtInformation,
        "Error reading SMP files. Can not start SMP communication.", vcl::mrOk);
    window().CalibrateButton->click();
    ASSERT_TRUE(waitForState(S::sdStarted)) << int(state());
    ASSERT_NO_FATAL_FAILURE(pushAndFinish(150));

    const QList<int> columns = quantities(readGefTable(gefFile(QStringLiteral("*_23.GEF"))));
    ASSERT_FALSE(columns.isEmpty());
    for (int q : {ConductivityColumn, ConductivityLowColumn, PermittivityUpColumn,
             PermittivityLowColumn, PermittivityAveColumn})
        EXPECT_EQ(columns.count(q), 0) << q;
}

TEST_F(SMPEndToEnd, AModuleUnpluggedMidPushLeavesASoundingThatEndsNormally)
{
    ASSERT_NO_FATAL_FAILURE(startLogger({"--speed", "0", "--noise", "0"}));
    ASSERT_NO_FATAL_FAILURE(startModule({"--interval", "100", "--fault", "split:3"}));
    ASSERT_NO_FATAL_FAILURE(startProgramWithModule(TSMPType::SMP_two_ring));
    ASSERT_NO_FATAL_FAILURE(startCpt(QStringLiteral("24")));
    ASSERT_NO_FATAL_FAILURE(reachRecording());
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 1; }, ConditionWaitMs));
    control("speed 40");
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 150; }, ConditionWaitMs)) << steps();
    module.write("unplug\n");
    ASSERT_TRUE(module.waitForFinished(ConditionWaitMs));
    const auto atUnplug = qsizetype(steps());
    // The last frame stands for the module's reading for its lifetime, some 30 lines of 4 cm
    // at this speed; every step well after that has no value of the module.
    const qsizetype gone = atUnplug + 150;
    ASSERT_TRUE(QTest::qWaitFor([&] { return qsizetype(steps()) >= gone + 100; }, ConditionWaitMs))
        << steps();
    ASSERT_NO_FATAL_FAILURE(stopAndFinish());
    const GefTable gef = readGefTable(gefFile(QStringLiteral("*_24.GEF")));
    const qsizetype rows = gef.rows.size();
    ASSERT_GE(rows, gone + 100);
    // A step's module values sit the shift above its own row.
    const int shift = main().Settings.SpecialeModuleShiftValue;
    const TSMPMeasValues v = frameValues();
    for (int q : TwoRingColumns) {
        SCOPED_TRACE(q);
        EXPECT_EQ(gef.voidText(q), QStringLiteral("-9999999"));
        for (qsizetype r = gone - shift; r < rows; ++r)
            EXPECT_EQ(gef.cellText(r, q), gef.voidText(q)) << "row " << r;
    }
    // Before the module went, its steps were measured.
    for (qsizetype r = shift; r < atUnplug - shift - 20; ++r)
        EXPECT_NEAR(
            gef.value(r, PermittivityUpColumn), v.Wtotx / 10, std::fabs(v.Wtotx) * 1e-4 + 1e-3)
            << "row " << r;
}

TEST_F(SMPEndToEnd, TheSMPViewReceivesAndComputesFramesWithoutAMeasuringWindow)
{
    ASSERT_NO_FATAL_FAILURE(startModule({"--interval", "100", "--fault", "half"}));
    ASSERT_NO_FATAL_FAILURE(startProgramWithModule(TSMPType::SMP_two_ring));
    ASSERT_EQ(state(), S::sdIdle);
    ASSERT_FALSE(main().ActiveChartForm);
    main().SMPViewSMPCommunication1->trigger();
    ASSERT_TRUE(main().ASMP);
    const double want = frameValues().Wtotx;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return main().ASMP && main().ASMP->FSMPMeasValues.Wtotx == want; }, ConditionWaitMs));
}

} // namespace
