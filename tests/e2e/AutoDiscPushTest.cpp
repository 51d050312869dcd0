// Pushes of the automatic discontinuous cones through the real serial layer: the simulated
// logger plays the strokes, the logger link follows them into the record, and the stroke rows,
// event log, check file and backup file come out of it.
#include "LoggerLinkFixture.h"
#include "formats/BackupCPTFile.h"
#include "formats/GEF_Import.h"
#include "formats/GefAutoDiscRows.h"
#include "formats/GefRoutines.h"
#include "formats/ResultFileRegister.h"
#include "links/Auto_DiscFriction.h"
#include "links/Auto_Discontinuous.h"
#include "platform/gef/GefDocument.h"
#include "platform/rtl/AnsiText.h"
#include "record/CPTUtilRouts.h"
#include "record/CalDevice.h"
#include "support/ConditionWait.h"
#include "support/FakeResultFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>

namespace {

constexpr int Strokes = 10;

// The simulated loads, in counts at 1000 counts a millivolt, at soil depth z cm (as --help of
// the simulated logger gives them).
double layer(double z)
{
    return 0.5 + 0.5 * std::sin(z / 53) * std::cos(z / 131);
}
double share(double z)
{
    return std::clamp(z / 10, 0.0, 1.0);
}
double cone(double z)
{
    return double(std::llround((450 + 600 * layer(z) * share(z)) * 1000));
}
double coneAndJacket(double z)
{
    return double(
        std::llround((450 + 600 * layer(z) * share(z) + 60 * (1 - layer(z)) * share(z)) * 1000));
}
double total(double z)
{
    return double(std::llround((450 + 600 * layer(z) * share(z) + 0.5 * z) * 1000));
}

// An automatic cone pushed 2 m at one centimetre a line, its signals storing raw counts.
class AutoDiscPush : public LoggerLinkPush
{
protected:
    TSignal &addSignal(TSignalIdent Ident, TSignalSource Source)
    {
        auto signal = std::make_shared<TSignal>();
        signal->FSignalIdent = Ident;
        signal->FSignalSource = Source;
        signal->FCalcMethod = TCalcMethod::calcm10;
        cpt.AddSignal(signal);
        return *signal;
    }

    // The logger plays the cone's strokes at Speed cm/s and the link follows them into the record
    // of a sounding file in Folder.
    void beginPush(const QString &Cone, TMeasurinMRVthod Method, float PreDrill,
        const QString &Folder, const QString &Speed = QStringLiteral("20"))
    {
        ASSERT_NO_FATAL_FAILURE(start({"--push", "always", "--cone", Cone, "--speed", Speed,
            "--noise", "0", "--pulses-per-cm", "10"}));
        CountsTo_mV = 1000;
        MainSettings->puls_per_cm = 10;
        MainSettings->HighSpeedSampling = true;
        MainSettings->DepthStart =
            PreDrill > 0 ? TDepthStart::dsPreDrillDepth : TDepthStart::dsGroundLevel;
        cpt.FDepthStart = MainSettings->DepthStart;
        cpt.F_PreDrill = PreDrill;
        cpt.FFileName = QDir(Folder).filePath(QStringLiteral("P1_12.GEF"));
        MainRunState->MeasurinMRVthod = Method;
        MainRunState->ActiveChartFormSounding = &cpt;
        MainRunState->CurrentCPT = &cpt;
        MainRunState->MoveSoundingState(TSoundingStates::sdStarted);
        links::InitAutoDiscontinuous();
        links::InitAutoDiscontinuousFric();
        link->ResetSoundingVars();
        start_cm = link->Depth;
        link->DigitiserStart100or50ms();
    }

    // A push of Strokes strokes.
    void push(const QString &Cone, TMeasurinMRVthod Method, float PreDrill)
    {
        ASSERT_TRUE(files.isValid());
        ASSERT_NO_FATAL_FAILURE(beginPush(Cone, Method, PreDrill, files.path()));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return link->Depth >= start_cm + Strokes * 20; }, ConditionWaitMs))
            << "depth " << link->Depth;
        // Lines still on their way add to the record only after the checks, which run without
        // the event loop.
        link->StopCommunication();
    }

    // The samples of a signal at the centimetres First .. Last of stroke k.
    void expectStroke(const TSignal &Signal, int k, int First, int Last, double (*Load)(double))
    {
        for (int c = First; c <= Last; ++c) {
            const int z = 20 * k + c;
            const auto found = std::find_if(
                Signal.FValueList.begin(), Signal.FValueList.end(), [&](const TSignalValue &s) {
                    return std::lround(s.Length * 100) == std::lround(start_cm) + z;
                });
            ASSERT_NE(found, Signal.FValueList.end()) << int(Signal.FSignalIdent) << " at " << z;
            EXPECT_EQ(found->Value, Load(z)) << int(Signal.FSignalIdent) << " at " << z;
        }
    }

    // The GEF file written and read back: one record per stroke and the start row, LASTSCAN
    // their number, and the end depth the last row's.
    gef::GefDocument writeGef(TConeType Type)
    {
        MainRunState->ACalDevice = std::make_shared<TCalDevice>();
        cpt.F_ConeInformation.F_ConeType = Type;
        EXPECT_TRUE(WriteGEFFile(cpt, false));
        QFile file(cpt.FFileName);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        gef::GefDocument back;
        back.read_gef(text);
        const qsizetype records = text.mid(text.indexOf("#EOH=")).trimmed().split('\n').size() - 1;
        EXPECT_EQ(records, back.get_lastscan());
        EXPECT_GE(records, Strokes + 1);
        for (int row = 1; row <= records; ++row)
            EXPECT_EQ(back.get_data_flag(1, row), 1) << row;
        EXPECT_NEAR(
            back.get_measurementvar_waarde(16), back.get_data(1, back.get_lastscan()), 1e-6);
        return back;
    }

    // The GEF file opens as a sounding with the stroke signals, a sample for every stroke.
    void expectReopens(std::initializer_list<TSignalIdent> Idents)
    {
        TCpt reopened;
        ASSERT_TRUE(ReadGEFFileAndMakeACPT(nullptr, cpt.FFileName, reopened));
        for (const TSignalIdent ident : Idents) {
            const TSignal *signal = GetASignal(&reopened, ident);
            ASSERT_TRUE(signal) << int(ident);
            EXPECT_GE(int(signal->FValueList.size()), Strokes) << int(ident);
        }
        reopened.ClearSignalList();
    }

    QTemporaryDir files;
    float start_cm = 0;
};

TEST_F(AutoDiscPush, ThePlainConeGivesOneRowPerStrokeAndItsLogAndCheckFiles)
{
    TSignal &qc = addSignal(TSignalIdent::qc_a, TSignalSource::ch1);
    TSignal &qt = addSignal(TSignalIdent::Qt_a, TSignalSource::ch2);
    ASSERT_NO_FATAL_FAILURE(push("auto", TMeasurinMRVthod::mmAutoDisc, 0));

    for (int k = 0; k < Strokes; ++k) {
        expectStroke(qc, k, 1, 4, cone);
        expectStroke(qt, k, 1, 20, total);
    }

    const gef::GefDocument back = writeGef(TConeType::ctDiscDoubleAuto);
    ASSERT_FALSE(HasFailure());
    expectReopens({TSignalIdent::qc_a, TSignalIdent::Qt_a});
    for (int k = 0; k < Strokes; ++k) {
        const int row = k + 2;
        EXPECT_DOUBLE_EQ(back.get_data(1, row), 0.2 * (k + 1)) << row;
        // The first stroke's first centimetre starts the tube phase of the rows.
        double qcMax = 0;
        for (int c = k == 0 ? 2 : 1; c <= 4; ++c)
            qcMax = std::max(qcMax, cone(20 * k + c));
        EXPECT_EQ(back.get_data(2, row), qcMax) << row;
        EXPECT_EQ(back.get_data(3, row), total(k == 0 ? 1 : 20 * k)) << row;
    }

    // Every step is in the event log; the check file lists every centimetre.
    const QStringList log = rtl::ReadAnsiLines(files.filePath(QStringLiteral("P1_12.log")));
    EXPECT_GE(log.size(), Strokes * 24);
    const QString check = files.filePath(QStringLiteral("P1_12.GEF.chk"));
    links::CreateExcelFile(cpt, check);
    const QStringList lines = rtl::ReadAnsiLines(check);
    ASSERT_GE(lines.size(), 3 + Strokes * 20);
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("0.01,")) || lines[3].startsWith("0,01,"));
}

TEST_F(AutoDiscPush, AFrictionConeBelowAPredrillKeepsItsJacketAndItsBackup)
{
    RegisterResultFiles(ResultFiles());
    cpt.F_ConeInformation.F_ConeType = TConeType::ctDiscFrictionAuto;
    TSignal &qc = addSignal(TSignalIdent::qc_a, TSignalSource::ch1);
    TSignal &fs = addSignal(TSignalIdent::fs_a, TSignalSource::ch1);
    TSignal &qt = addSignal(TSignalIdent::Qt_a, TSignalSource::ch2);
    ASSERT_NO_FATAL_FAILURE(push("autofric", TMeasurinMRVthod::mmAutoFrictionDisc, 1.0F));
    ResultFiles().clear();
    ASSERT_EQ(start_cm, 100);

    for (int k = 0; k < Strokes; ++k) {
        expectStroke(qc, k, 1, 3, cone);
        // The fourth centimetre is the jacket stroke's first, with the cone alone on it.
        expectStroke(fs, k, 4, 4, cone);
        expectStroke(fs, k, 5, 9, coneAndJacket);
        expectStroke(qt, k, 1, 20, total);
    }

    const gef::GefDocument back = writeGef(TConeType::ctDiscFrictionAuto);
    ASSERT_FALSE(HasFailure());
    expectReopens({TSignalIdent::qc_a, TSignalIdent::fs_a, TSignalIdent::Qt_a});
    EXPECT_DOUBLE_EQ(back.get_data(1, 1), 1.0);
    for (int k = 0; k < Strokes; ++k) {
        const int row = k + 2;
        EXPECT_DOUBLE_EQ(back.get_data(1, row), 1.0 + 0.2 * (k + 1)) << row;
        double qcMax = 0;
        for (int c = k == 0 ? 2 : 1; c <= 3; ++c)
            qcMax = std::max(qcMax, cone(20 * k + c));
        double fsMax = cone(20 * k + 4);
        for (int c = 5; c <= 9; ++c)
            fsMax = std::max(fsMax, coneAndJacket(20 * k + c));
        EXPECT_EQ(back.get_data(2, row), qcMax) << row;
        EXPECT_EQ(back.get_data(3, row), fsMax) << row;
        EXPECT_EQ(back.get_data(4, row), total(k == 0 ? 1 : 20 * k)) << row;
    }

    // The backup holds the latest sample of each recording signal for every step.
    const QStringList backup = rtl::ReadAnsiLines(cpt.FFileName + QStringLiteral(".bak"));
    const auto count = [&](const char *Label) {
        return std::count_if(backup.begin(), backup.end(),
            [&](const QString &line) { return line.startsWith(QLatin1String(Label)); });
    };
    EXPECT_GE(count("qc,"), Strokes * 3);
    EXPECT_GE(count("fs,"), Strokes * 6);
    EXPECT_GE(count("Qt,"), Strokes * 20);
    EXPECT_EQ(count("qc,") + count("fs,") + count("Qt,"), backup.size());
}

const char *const CrashFolderVariable = "SONDARA_AUTODISC_CRASH_FOLDER";

// The child: a friction cone pushing, each step's backup lines counted once they are written.
TEST_F(AutoDiscPush, CrashChildPushesUntilItIsKilled)
{
    const QString folder = qEnvironmentVariable(CrashFolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as the crash test's child";
    cpt.F_ConeInformation.F_ConeType = TConeType::ctDiscFrictionAuto;
    addSignal(TSignalIdent::qc_a, TSignalSource::ch1);
    addSignal(TSignalIdent::fs_a, TSignalSource::ch1);
    addSignal(TSignalIdent::Qt_a, TSignalSource::ch2);
    qsizetype written = 0;
    AddFakeResultFile("backup file").onStep = [&](TCpt &ACpt, const TResultStep &Step) {
        formats::writebackupHeaderLine(ACpt, Step.Line);
        written += formats::BackupStepLines(ACpt, Step.Line).size();
        std::printf("written %lld\n", static_cast<long long>(written));
        std::fflush(stdout);
    };
    ASSERT_NO_FATAL_FAILURE(beginPush(QStringLiteral("autofric"),
        TMeasurinMRVthod::mmAutoFrictionDisc, 0, folder, QStringLiteral("40")));
    std::printf("logger %lld\n", static_cast<long long>(logger.processId()));
    std::fflush(stdout);
    // Until the parent kills it.
    EXPECT_TRUE(QTest::qWaitFor([] { return false; }, ConditionWaitMs)) << "never killed";
}

// Killed in the middle of a push, the friction cone's backup holds the lines of every step it
// reported and at most one step's more, and no torn line.
TEST(AutoDiscCrash, TheBackupHoldsEveryReportedStepAndAtMostOneMore)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(CrashFolderVariable, folder.path());
    env.insert("TMPDIR", folder.path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
        {"--gtest_filter=AutoDiscPush.CrashChildPushesUntilItIsKilled"});
    ASSERT_TRUE(child.waitForStarted(ConditionWaitMs));

    // The last count the child reported, and its logger.
    qsizetype reported = 0;
    qint64 loggerPid = 0;
    QByteArray output;
    const auto read = [&] {
        output += child.readAllStandardOutput();
        for (const QByteArray &line : output.split('\n')) {
            const QList<QByteArray> f = line.trimmed().split(' ');
            if (f.size() == 2 && f[0] == "written")
                reported = f[1].toLongLong();
            else if (f.size() == 2 && f[0] == "logger")
                loggerPid = f[1].toLongLong();
        }
    };
    // Past the first strokes, into the middle of one.
    const bool reached = QTest::qWaitFor(
        [&] {
            read();
            return reported >= 137;
        },
        ConditionWaitMs);
    child.kill();
    child.waitForFinished(ConditionWaitMs);
    read();
    if (loggerPid > 0)
        ::kill(static_cast<pid_t>(loggerPid), SIGKILL);
    ASSERT_TRUE(reached) << output.toStdString() << child.readAllStandardError().toStdString();

    QFile file(folder.filePath(QStringLiteral("P1_12.GEF.bak")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    const qsizetype lines = bytes.count("\r\n");
    // A step writes at most its three lines.
    EXPECT_GE(lines, reported);
    EXPECT_LE(lines, reported + 3);
}

} // namespace
