// Starts a simulated device (the logger, sondara-simlogger, or the SMP module, sondara-simsmp)
// that is built beside the test programs and links the pseudo-terminal it announces on its first
// line as a COM number of the user's port folder.
#pragma once

#include "platform/serial/ComPortDevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

inline void StartSimulatorOnCom(
    QProcess &Logger, const char *Program, const QStringList &Arguments, int ComNumber, int WaitMs)
{
    const QString program = QCoreApplication::applicationDirPath() + "/" + Program;
    ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
    Logger.start(program, Arguments);
    ASSERT_TRUE(Logger.waitForStarted(WaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&Logger] { return Logger.canReadLine(); }, WaitMs));
    const QString terminal = QString::fromLocal8Bit(Logger.readLine()).trimmed();
    ASSERT_TRUE(terminal.startsWith("/dev/")) << terminal.toStdString();
    ASSERT_TRUE(QDir().mkpath(serial::ComPortLinkFolder()));
    ASSERT_TRUE(QFile::link(
        terminal, serial::ComPortLinkFolder() + QStringLiteral("/com%1").arg(ComNumber)));
}

inline void StartSimLoggerOnCom(
    QProcess &Logger, const QStringList &Arguments, int ComNumber, int WaitMs)
{
    StartSimulatorOnCom(Logger, "sondara-simlogger", Arguments, ComNumber, WaitMs);
}
