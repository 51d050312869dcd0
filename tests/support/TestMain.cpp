// Entry point of every test program: the program's own application object, and a dialog handler
// that fails the test on any dialog it did not script, so that no test waits in a modal loop. The
// tests of a program run in one process, each starting as a fresh process would: user folders in a
// temporary folder of its own, so that no test reads or writes the real home folder or another
// test's files, the clock on the system's time and no serial ports but the test's own, and every
// global of the program as it starts. A critical message fails the test that logged it, unless
// the test expected it (LogMessages.h).
#include "KeptTestFiles.h"
#include "LogMessages.h"
#include "ResetGlobals.h"
#include "ScriptedDialogs.h"
#include "platform/rtl/Clock.h"
#include "platform/serial/ComPortList.h"
#include "platform/system/UserFolders.h"
#include "platform/vcl/Application.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// HOME and the desktop's user folders below path.
void useUserFolders(const QString &path)
{
    const QByteArray local = path.toLocal8Bit();
    qputenv("HOME", local);
    qputenv("XDG_CONFIG_HOME", local + "/.config");
    qputenv("XDG_DOCUMENTS_DIR", local + "/Documents");
    qputenv("XDG_RUNTIME_DIR", local + "/run");
    sys::SetUserFolders({}, {});
}

class FreshStartForEachTest : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo &) override
    {
        // The program's own globals and seams as a fresh process has them.
        resetGlobals();
        home = std::make_unique<QTemporaryDir>();
        if (!home->isValid())
            ADD_FAILURE() << "no temporary user folder: " << home->errorString().toStdString();
        useUserFolders(home->path());
        rtl::Clock::SetAutomatic();
        vcl::SetDialogHandler(&ScriptedDialogs::unexpected);
        // The machine's own serial ports differ from one machine to the next: a test sees only
        // the COM links it makes.
        serial::SetSystemSerialPortSource([] { return QStringList(); });
    }

    void OnTestEnd(const ::testing::TestInfo &) override
    {
        // What the program left in the user folders: settings, logs, calibration files.
        if (home->isValid())
            KeepTestFiles(home->path());
        home.reset();
    }

private:
    std::unique_ptr<QTemporaryDir> home;
};

QtMessageHandler printMessage = nullptr;

// Prints every message as before; a critical one that no test expected fails the current test.
void failOnCritical(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const bool expected = CapturedLog::take(type, context.category, text);
    if (type == QtFatalMsg || (type == QtCriticalMsg && !expected))
        ADD_FAILURE() << "critical message in " << (context.category ? context.category : "")
                      << ": " << text.toStdString();
    printMessage(type, context, text);
}

} // namespace

int main(int argc, char **argv)
{
    // The user folders of the QApplication itself, until the first test gets its own.
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    useUserFolders(home.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    printMessage = qInstallMessageHandler(&failOnCritical);
    // The program's own application object, with its last-resort handler.
    vcl::TApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStartForEachTest);
    return RUN_ALL_TESTS();
}
