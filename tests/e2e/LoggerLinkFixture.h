// The logger link on the real serial layer against the simulated logger on a pseudo-terminal,
// with the main window's fields held for the test. The waits are bounded at a few seconds each.
#pragma once

#include "SimLoggerProcess.h"
#include "links/DigitiserLink.h"
#include "platform/serial/ApdComPort.h"
#include "platform/system/UserFolders.h"
#include "record/CPTclass.h"
#include "record/DigitiserRoutines.h"
#include "record/MainAppFields.h"
#include "support/ConditionWait.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace linkpush {

class LoggerLinkPush : public ::testing::Test
{
protected:
    void TearDown() override
    {
        link.reset();
        port.reset();
        if (logger.state() != QProcess::NotRunning) {
            logger.kill();
            logger.waitForFinished(ConditionWaitMs);
        }
        cpt.ClearSignalList();
    }

    // Starts the simulated logger and opens its terminal as COM7 for the logger link.
    void start(const QStringList &arguments)
    {
        ASSERT_TRUE(appData.isValid());
        sys::SetUserFolders(appData.path(), {});
        ASSERT_NO_FATAL_FAILURE(StartSimLoggerOnCom(logger, arguments, 7));

        port = std::make_unique<serial::TApdComPort>();
        port->SetComNumber(7);
        port->SetBaud(115200);
        port->SetOpen(true);
        link = std::make_unique<TDigitiserLink>();
        link->AttachPort(port.get());
    }

    // Declared first: the port closes before the logger goes.
    QProcess logger;
    QTemporaryDir appData;
    std::unique_ptr<serial::TApdComPort> port;
    std::unique_ptr<TDigitiserLink> link;
    TCpt cpt;
};

} // namespace linkpush

using linkpush::LoggerLinkPush;
