// The settings dialog as the crew uses it: the real main window and its long-lived forms, the
// "Settings" button, the window's close box, and a logger port on a pseudo-terminal.
#include "platform/rtl/IniFiles.h"
#include "platform/serial/ComPortDevice.h"
#include "record/CPTclass.h"
#include "shell/AppStartUp.h"
#include "shell/Settings.h"
#include "shell/SettingsHambForm.h"
#include "shell/mainform.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// A pseudo-terminal whose far end the test holds open, as a logger on a serial adapter would.
class PseudoTerminal
{
public:
    PseudoTerminal()
        : master(posix_openpt(O_RDWR | O_NOCTTY))
    {
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0)
            device = QString::fromLocal8Bit(ptsname(master));
    }
    ~PseudoTerminal()
    {
        if (master >= 0)
            ::close(master);
    }
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    // The terminal's device file; empty when none could be made.
    QString device;

private:
    int master;
};

TEST(SettingsDialogGui, TheCrewSetsTheRigPulsesAndLoggerPortAndClosesTheWindow)
{
    PseudoTerminal terminal;
    ASSERT_FALSE(terminal.device.isEmpty());
    ASSERT_TRUE(QDir().mkpath(serial::ComPortLinkFolder()));
    ASSERT_TRUE(QFile::link(terminal.device, serial::ComPortLinkFolder() + "/com7"));

    ScriptedDialogs dialogs;
    TLongLivedForms forms;
    TMainAppForm &main = forms.mainForm();
    ASSERT_NE(SettingsHambForm, nullptr);
    ASSERT_NE(main.ApdDigitizerPort.ComNumber(), 7);

    dialogs.expectForm("SettingsHambForm", [](QDialog *shown) {
        auto *form = static_cast<TSettingsHambForm *>(shown);
        QTimer::singleShot(0, form, [form] {
            form->CPTUnitNameEdit->setText("Crawler 12");
            form->P_per_CmEdit->clear();
            QTest::keyClicks(form->P_per_CmEdit, "12,5");
            const int com7 = form->ComPortLoggerComboBox->findText("COM7");
            ASSERT_GT(com7, 0);
            form->ComPortLoggerComboBox->setCurrentIndex(com7);
            emit form->ComPortLoggerComboBox->activated(com7);
            // The window's close box.
            form->close();
        });
        return form->exec();
    });
    ASSERT_TRUE(main.SettingsToolButton->isEnabled());
    main.SettingsToolButton->click();
    EXPECT_TRUE(dialogs.done());

    const rtl::TIniFile ini(SettingsFileName());
    EXPECT_EQ(ini.ReadString("General", "CPT_Unit_name", {}), "Crawler 12");
    EXPECT_EQ(ini.ReadString("General", "puls_per_cm_Float", {}), "12.5");
    EXPECT_EQ(ini.ReadString("Communication", "Port", {}), "7");
    EXPECT_EQ(main.ApdDigitizerPort.ComNumber(), 7);
    EXPECT_TRUE(main.ApdDigitizerPort.Open());
    EXPECT_EQ(main.CurrentCPT()->F_CPT_Unit_name, "Crawler 12");
}

} // namespace
