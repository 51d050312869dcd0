// Starts a simulated device (the logger, sondara-simlogger, or the SMP module, sondara-simsmp)
// that is built beside the test programs and links the pseudo-terminal it announces on its first
// line as a COM number of the user's port folder.
#pragma once

#include "platform/serial/ComPortDevice.h"
#include "support/ConditionWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

inline void StartSimulatorOnCom(
    QProcess &Logger, const char *Program, const QStringList &Arguments, int ComNumber)
{
    const QString program = QCoreApplication::applicationDirPath() + "/" + Program;
    ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
    Logger.start(program, Arguments);
    ASSERT_TRUE(Logger.waitForStarted(ConditionWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&Logger] { return Logger.canReadLine(); }, ConditionWaitMs));
    const QString terminal = QString::fromLocal8Bit(Logger.readLine()).trimmed();
    ASSERT_TRUE(terminal.startsWith("/dev/")) << terminal.toStdString();
    ASSERT_TRUE(QDir().mkpath(serial::ComPortLinkFolder()));
    ASSERT_TRUE(QFile::link(
        terminal, serial::ComPortLinkFolder() + QStringLiteral("/com%1").arg(ComNumber)));
}

inline void StartSimLoggerOnCom(QProcess &Logger, const QStringList &Arguments, int ComNumber)
{
    StartSimulatorOnCom(Logger, "sondara-simlogger", Arguments, ComNumber);
}

// What a simulated device reports on stderr: one entry per command or control it took, each
// naming the last line or frame it had sent by then ("simlogger: line 12: Q: stopped" with
// --verbose, "simsmp: frame 3: silence"). A test compares those numbers with what arrived, so it
// never needs to guess how long a line is on its way.
class SimDeviceLog
{
public:
    SimDeviceLog(QProcess &Device, const QByteArray &Prefix)
        : prefix(Prefix)
    {
        QObject::connect(&Device, &QProcess::readyReadStandardError,
            [this, &Device] { text += Device.readAllStandardError(); });
    }

    // The line or frame numbers of the entries that hold Entry, in order.
    QList<qint64> linesOf(const QByteArray &Entry) const
    {
        QList<qint64> numbers;
        for (const QByteArray &line : text.split('\n')) {
            if (!line.startsWith(prefix) || !line.contains(Entry))
                continue;
            const qsizetype colon = line.indexOf(':', prefix.size());
            numbers.append(line.mid(prefix.size(), colon - prefix.size()).toLongLong());
        }
        return numbers;
    }

    // Waits until Entry was logged Count times: the number of the Count-th entry, or -1.
    qint64 waitFor(const QByteArray &Entry, qsizetype Count) const
    {
        if (!QTest::qWaitFor([&] { return linesOf(Entry).size() >= Count; }, ConditionWaitMs))
            return -1;
        return linesOf(Entry)[Count - 1];
    }

    QByteArray text;

private:
    QByteArray prefix;
};
