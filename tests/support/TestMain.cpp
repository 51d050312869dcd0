// Entry point of every test program: the program's own application object, user folders in a
// temporary folder of this process so that no test reads or writes the real home folder, and a
// dialog handler that fails the test on any dialog it did not script, so that no test waits in a
// modal loop.
#include "ScriptedDialogs.h"
#include "platform/vcl/Application.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QByteArray path = home.path().toLocal8Bit();
    qputenv("HOME", path);
    qputenv("XDG_CONFIG_HOME", path + "/.config");
    qputenv("XDG_DOCUMENTS_DIR", path + "/Documents");
    qputenv("XDG_RUNTIME_DIR", path + "/run");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // The program's own application object, with its last-resort handler.
    vcl::TApplication app(argc, argv);
    vcl::SetDialogHandler(&ScriptedDialogs::unexpected);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
