// The whole-sounding fixture: the main window and its forms as start-up makes them, the real
// serial layer against the simulated logger, the GEF table of a finished sounding.
#pragma once

#include "SimLoggerProcess.h"
#include "formats/GEF_Import.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/IniFiles.h"
#include "platform/serial/ComPortDevice.h"
#include "platform/system/UsbDriveFinder.h"
#include "platform/system/UserFolders.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/CalDevice.h"
#include "record/CptStepWriters.h"
#include "record/MySysUtils.h"
#include "record/NoodStop.h"
#include "record/PPDTest.h"
#include "shell/AppStartUp.h"
#include "shell/InfoAfterTestFrm.h"
#include "shell/Settings.h"
#include "shell/mainform.h"
#include "support/ConditionWait.h"
#include "support/LegacyConeFiles.h"
#include "support/LogMessages.h"
#include "support/ScriptedDialogs.h"
#include "support/SmallDisk.h"
#include "views/BoreHoleView.h"
#include "views/ChartFrm.h"
#include "views/ConeStatisticsDlg.h"
#include "views/DepthChartPages.h"
#include "views/DigitiserHiddenFrm.h"
#include "views/InstrumentsFrm.h"
#include "views/UsbDriveFrm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace e2etest {

using S = TSoundingStates;
using vcl::TMsgDlgType;

const char *const DoYouReally = "You are about to stop the CPT testing procedure";

// The simulated logger's millivolts, as tools/simlogger makes them for the full cone while
// pushing: at rest at the surface, loaded within the first 10 cm.
inline double simMillivolts(int channel, double depthCm)
{
    const double layer = 0.5 + 0.5 * std::sin(depthCm / 53) * std::cos(depthCm / 131);
    const double load = std::clamp(depthCm / 10, 0.0, 1.0);
    switch (channel) {
    case 1:
        return 450 + 600 * layer * load;
    case 2:
        return 50 + 60 * (1 - layer) * load;
    case 3:
        return 125 + 0.1 * depthCm + 50 * (1 - layer) * load;
    default:
        return 0;
    }
}

// What the demonstration cone's calibration makes of a channel's millivolts: linear through the
// zero reading, p1y millivolts above it giving p1x.
// The file gives the friction where the sleeve's centre was, 80 mm behind the tip.
struct LinearChannel
{
    int channel;
    double mvPerUnit;
    double shiftCm;
};
const std::map<int, LinearChannel> GefQuantities {
    {2, {1, 2500.0 / 100, 0}}, // qc, MPa
    {3, {2, 250.0 / 1, 8}},    // fs, MPa
    {6, {3, 1000.0 / 2, 0}},   // u2, MPa
};

// One GEF data block: the column of each quantity and the rows of numbers.
struct GefTable
{
    std::map<int, int> columnOfQuantity;
    // The #COLUMNVOID text of each column, by column - 1.
    std::map<int, QString> voidOfColumn;
    QList<QList<double>> rows;
    // The cells as the file writes them.
    QList<QStringList> cells;
    QString text;

    double value(qsizetype row, int quantity) const
    {
        return rows[row][columnOfQuantity.at(quantity)];
    }
    QString cellText(qsizetype row, int quantity) const
    {
        return cells[row][columnOfQuantity.at(quantity)];
    }
    QString voidText(int quantity) const { return voidOfColumn.at(columnOfQuantity.at(quantity)); }
};

inline GefTable readGefTable(const QString &path)
{
    GefTable table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return table;
    table.text = QString::fromLatin1(file.readAll());
    QString separator = QStringLiteral(" ");
    bool body = false;
    for (const QString &raw : table.text.split(QStringLiteral("\r\n"))) {
        const QString line = raw.trimmed();
        if (!body) {
            if (line.startsWith(QLatin1String("#COLUMNINFO="))) {
                const QStringList f = line.mid(12).split(QLatin1Char(','));
                table.columnOfQuantity[f.value(3).trimmed().toInt()] =
                    f.value(0).trimmed().toInt() - 1;
            } else if (line.startsWith(QLatin1String("#COLUMNVOID="))) {
                const QStringList f = line.mid(12).split(QLatin1Char(','));
                table.voidOfColumn[f.value(0).trimmed().toInt() - 1] = f.value(1).trimmed();
            } else if (line.startsWith(QLatin1String("#COLUMNSEPARATOR="))) {
                separator = line.mid(17).trimmed();
            } else if (line.startsWith(QLatin1String("#EOH="))) {
                body = true;
            }
            continue;
        }
        if (line.isEmpty())
            continue;
        QList<double> row;
        QStringList texts;
        const QString record = line.endsWith(QLatin1Char('!')) ? line.chopped(1) : line;
        for (const QString &cell : record.split(separator, Qt::SkipEmptyParts)) {
            row << cell.trimmed().toDouble();
            texts << cell.trimmed();
        }
        table.rows << row;
        table.cells << texts;
    }
    return table;
}

// The moves of the sounding's state that the program logged while Log lived, each "from -> to".
inline std::vector<std::string> loggedMoves(const CapturedLog &Log)
{
    const QString prefix = QStringLiteral("Sounding state: ");
    std::vector<std::string> moves;
    for (const LogLine &line : Log.lines())
        if (line.Category == QLatin1String("sondara.shell") && line.Text.startsWith(prefix))
            moves.push_back(line.Text.mid(prefix.size()).toStdString());
    return moves;
}

// The main window as the program starts it, with its settings and the demonstration cone made in
// the test's own user folders, and the simulated logger on COM1.
class SoundingEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile::remove(SettingsFileName());
        QDir(serial::ComPortLinkFolder()).removeRecursively();
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .removeRecursively();
    }

    void TearDown() override
    {
        forms.reset();
        // What the logger was told and did tells why a push never came.
        if (HasFailure())
            std::fprintf(stderr, "%s", logger.readAllStandardError().constData());
        if (logger.state() != QProcess::NotRunning) {
            logger.kill();
            logger.waitForFinished(ConditionWaitMs);
        }
        EXPECT_TRUE(dialogs.done()) << "an expected dialog never came";
    }

    // Starts the simulated logger and links its terminal as COM1, the settings' logger port.
    void startLogger(const QStringList &arguments)
    {
        ASSERT_NO_FATAL_FAILURE(
            StartSimLoggerOnCom(logger, arguments + QStringList {"--verbose"}, 1));
    }

    // A control command reaches the logger before anything the test does next.
    void control(const QByteArray &command)
    {
        logger.write(command + '\n');
        logger.waitForBytesWritten(ConditionWaitMs);
    }

    // The demonstration set-up, then the program's forms as start-up makes them; unless the
    // test runs the demonstration as it comes, GEF output only, alarms off, fast sampling.
    void startProgram(bool AsTheDemonstrationComes = false)
    {
        QProcess tool;
        tool.start(QCoreApplication::applicationDirPath() + "/sondara-demo-setup");
        ASSERT_TRUE(tool.waitForFinished(ConditionWaitMs));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

        forms = std::make_unique<TLongLivedForms>();
        TMainAppForm &m = main();
        if (AsTheDemonstrationComes)
            return;
        m.Settings.CPTFileTypeSet = {TCPTFileType::GEF};
        m.Settings.AlarmEnabled = false;
        m.Settings.HighSpeedSampling = true;
        ASSERT_EQ(m.ApdDigitizerPort.ComNumber(), 1);
    }

    TMainAppForm &main() { return forms->mainForm(); }
    S state() { return main().SoundingStates(); }
    TChartFrm &window() { return *main().ActiveChartForm; }
    bool waitForState(S State)
    {
        return QTest::qWaitFor([&] { return state() == State; }, ConditionWaitMs);
    }
    const TSignal *signal(TSignalIdent Ident)
    {
        return GetASignal(window().ASounding.get(), Ident);
    }
    // Depth steps recorded so far.
    std::size_t steps()
    {
        const TSignal *qc = signal(TSignalIdent::qc);
        return qc ? qc->FValueList.size() : 0;
    }

    // Start CPT, the info page filled and confirmed.
    void startCpt(const QString &TestNumber, const std::function<void(TChartFrm &)> &fill = {})
    {
        main().StartcptToolButton->click();
        ASSERT_EQ(state(), S::sdInfo);
        ASSERT_TRUE(main().ActiveChartForm);
        window().ProjectNumberEdit->setText(QStringLiteral("E2E"));
        window().TestNumberEdit->setText(TestNumber);
        if (fill)
            fill(window());
        dialogs.expect(TMsgDlgType::mtConfirmation, "Does the cone comply", vcl::mrYes);
        window().NextAfterInfoButton->click();
    }

    // From the confirmed info page: the logger is found, the zero reading taken, the push starts.
    void reachRecording()
    {
        ASSERT_TRUE(waitForState(S::sdZeroValues)) << int(state());
        dialogs.expect(TMsgDlgType::mtInformation, "Position the cone", vcl::mrOk);
        window().CalibrateButton->click();
        ASSERT_TRUE(waitForState(S::sdStarted)) << int(state());
    }

    // A dissipation test where the cone stands, started and stopped with the tool buttons as
    // the crew does, once it holds Samples stored samples. The crew stops the push and waits
    // for the speed gauge to show it before starting the test; the rods stay still afterwards.
    void runDissipationTest(std::size_t Samples)
    {
        control("speed 0");
        ASSERT_TRUE(
            QTest::qWaitFor([] { return DigitiserHiddenForm->Speed == 0; }, ConditionWaitMs))
            << DigitiserHiddenForm->Speed;
        main().RunState.U_pressent = true;
        dialogs.expect(
            TMsgDlgType::mtConfirmation, "If you wish to do a dissipation test", vcl::mrOk);
        main().startdissToolButton->click();
        ASSERT_TRUE(waitForState(S::sdPP)) << int(state());
        const TPPDTest &ppd = *window().ASounding->FPPDList.back();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return ppd.FPPDVarsList.size() >= Samples; }, ConditionWaitMs));
        dialogs.expect(
            TMsgDlgType::mtConfirmation, "A dissipation test is currently in progress", vcl::mrYes);
        main().stopdissToolButton->click();
    }

    // Stop as the crew presses it, with its question answered Yes: once the tick has enabled it
    // for the push, which it may not have done yet when the push or a dissipation test just began.
    void pressStop()
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return main().stopcptToolButton->isEnabled(); }, ConditionWaitMs));
        dialogs.expect(TMsgDlgType::mtConfirmation, DoYouReally, vcl::mrYes);
        main().stopcptToolButton->click();
        ASSERT_EQ(state(), S::sdWaitForPullingRots);
    }

    // Stop, the end zero reading with the cone pulled up, the after-test form, the files.
    void stopAndFinish()
    {
        // The rods come up before the end zero reading, which takes only what the logger
        // measures after it restarted for it.
        control("speed 0");
        control("unloaded on");
        ASSERT_NO_FATAL_FAILURE(pressStop());
        dialogs.expectForm("InfoAfterTestForm", [](QDialog *dialog) {
            auto *form = static_cast<TInfoAfterTestForm *>(dialog);
            form->StopCriteriaComboBox->setCurrentIndex(0);
            return int(vcl::mrOk);
        });
        expectCopyAndMail();
        dialogs.expect(TMsgDlgType::mtInformation, "Cpt is finished.", vcl::mrOk);
        window().CalibrateButton->click();
        ASSERT_TRUE(waitForState(S::sdIdle)) << int(state());
        ASSERT_TRUE(dialogs.done());
    }

    // The copy of the day's files at the sounding's end: unless a test inserts a stick, none is
    // there and the files stay on today's list.
    std::function<void()> expectCopyAndMail = [this] {
        dialogs.expect(TMsgDlgType::mtConfirmation, "Insert USB Stick", vcl::mrCancel);
    };

    QString gefFile(const QString &name)
    {
        QDirIterator it(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), {name},
            QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }

    // Declared first: the forms go, and close the port, before the logger is stopped.
    QProcess logger;
    ScriptedDialogs dialogs;
    std::unique_ptr<TLongLivedForms> forms;
};

} // namespace e2etest
