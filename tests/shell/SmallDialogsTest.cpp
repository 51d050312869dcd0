// The start-up screen, the progress windows and the overwrite question; the after-test form has
// its own file.
#include "platform/gettext/gnugettext.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/EventRules.h"
#include "shell/InfoAfterTestFrm.h"
#include "shell/OverwriteFileFrm.h"
#include "shell/ProgressFrm.h"
#include "shell/SplashFrm.h"
#include "support/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Plays the user on the small forms: the tests click, press keys, or run a form under
// ScriptedDialogs, then read back widgets, flags and modal results. Each test builds its own
// forms, so no form state passes from one to the next. The language is the exception: it is set
// for the whole program, and the last test has to put it back.
TEST(StartupScreen, ShowsTheVersionAndClosesWhenThePictureIsClicked)
{
    TStartupScreen screen;
    EXPECT_EQ(screen.windowTitle(), "Sondara");
    EXPECT_TRUE(screen.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(screen.SplashTimer->Enabled());
    EXPECT_EQ(screen.SplashTimer->Interval(), 4000);
    EXPECT_TRUE(screen.CloseButton->isHidden());
    EXPECT_FALSE(screen.LogoImage->pixmap().isNull());
    EXPECT_EQ(screen.InfoMemo->document()->blockCount(), 4);

    screen.show();
    EXPECT_EQ(screen.Label1->text(), "MRV Sondara V0.86");
    // The timer's tick leaves the screen up; only the picture closes it.
    screen.SplashTimer->Fire();
    EXPECT_TRUE(screen.isVisible());
    QTest::mouseClick(screen.Label1, Qt::LeftButton);
    EXPECT_TRUE(screen.isVisible());
    QTest::mouseClick(screen.LogoImage, Qt::LeftButton);
    EXPECT_FALSE(screen.isVisible());
}

TEST(StartupScreen, AboutBoxHasItsCloseButtonAndNoTimer)
{
    QWidget owner;
    ScriptedDialogs dialogs;
    // The callback plays the user while ShowAboutBox has the form up: it makes its checks, and the
    // value it returns is the answer that closes the box.
    dialogs.expectForm("StartupScreen", [&owner](QDialog *form) {
        auto *screen = static_cast<TStartupScreen *>(form);
        EXPECT_EQ(screen->parentWidget(), &owner);
        EXPECT_FALSE(screen->SplashTimer->Enabled());
        EXPECT_FALSE(screen->CloseButton->isHidden());
        return int(vcl::mrOk);
    });
    TStartupScreen::ShowAboutBox(&owner);
    // Without this check the test would also pass if the box never opened, as the checks in the
    // callback would then not run.
    EXPECT_TRUE(dialogs.done());
    // Freed again once closed.
    EXPECT_EQ(owner.findChild<TStartupScreen *>(), nullptr);
}

TEST(ProgressForm, AClickOnTheFormAsksTheOwnerToCancel)
{
    QWidget mainWindow;
    mainWindow.setGeometry(100, 100, 800, 600);
    TProgressForm form(&mainWindow);
    EXPECT_EQ(form.windowTitle(), "Progress");
    EXPECT_FALSE(form.Cancel);

    form.show();
    // Both centres are taken with the frame. For a frameless 800 by 600 window at (100, 100) the
    // centre is (499, 399), as QRect rounds down.
    EXPECT_EQ(form.frameGeometry().center(), mainWindow.frameGeometry().center());
    form.ProgressBar1->setValue(40);
    // Progress alone must not look like a request to cancel.
    EXPECT_FALSE(form.Cancel);
    QTest::mouseClick(&form, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(form.Cancel);
}

TEST(CalProgessDlg, IsAStayOnTopDialogWithOneBar)
{
    TCalProgessDlg dialog;
    EXPECT_EQ(dialog.objectName(), "CalProgessDlg");
    EXPECT_EQ(dialog.windowTitle(), "Calibration progress");
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Comparing the whole list fails on a second bar as well as on a ProgressBar1 that is not a
    // child of the dialog.
    EXPECT_EQ(dialog.findChildren<QProgressBar *>(), QList<QProgressBar *>({dialog.ProgressBar1}));
}

TEST(OverwriteFileDlg, NoIsWhatTheKeyboardGivesFirst)
{
    TOverwriteFileDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Warning");
    EXPECT_EQ(dialog.MessageLabel->text(), "The file already exists. Overwrite this file?");
    // Yes is the default button before the dialog is shown, yet showing it puts the focus on No,
    // so the Enter case below has to give mrNo.
    EXPECT_TRUE(dialog.YesButton->isDefault());
    dialog.show();
    // Qt reports a focus widget only while one of the program's windows is active.
    QApplication::setActiveWindow(&dialog);
    EXPECT_EQ(QApplication::focusWidget(), dialog.NoButton);
    dialog.hide();

    struct Case
    {
        const char *what;
        std::function<void()> press;
        int result;
    };
    const Case cases[] = {
        {"Enter on the first focus", [&] { QTest::keyClick(&dialog, Qt::Key_Return); }, vcl::mrNo},
        {"Escape", [&] { QTest::keyClick(&dialog, Qt::Key_Escape); }, vcl::mrNo},
        {"Yes", [&] { QTest::mouseClick(dialog.YesButton, Qt::LeftButton); }, vcl::mrYes},
        {"No", [&] { QTest::mouseClick(dialog.NoButton, Qt::LeftButton); }, vcl::mrNo},
    };
    for (const Case &c : cases) {
        // Wipes the answer of the case before. Enter and Escape both give mrNo, so an Escape that
        // did nothing could otherwise pass on the old result.
        dialog.setResult(vcl::mrNone);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        c.press();
        EXPECT_FALSE(dialog.isVisible()) << c.what;
        EXPECT_EQ(dialog.result(), c.result) << c.what;
    }
}

TEST(SmallDialogs, TranslateThemselvesWhenCreated)
{
    gnugettext::UseLanguage(QStringLiteral("nl"));
    ASSERT_TRUE(gnugettext::HasCatalogue());
    TInfoAfterTestForm after;
    TOverwriteFileDlg overwrite;
    TStartupScreen screen;
    // English returns before the checks, so Dutch texts below prove that the forms took them while
    // being built. Later tests also get the language they compare with.
    gnugettext::UseLanguage(QStringLiteral("en"));

    EXPECT_EQ(after.OkButton->text(), "Sluiten");
    EXPECT_EQ(after.CasingLRadioGroup->Items(), QStringList({"Ja", "Nee"}));
    EXPECT_EQ(overwrite.windowTitle(), "Waarschuwing");
    EXPECT_EQ(screen.CloseButton->text(), "Sluiten");
}

} // namespace
