/*
 * Tests the dialog functions from both ends. With ScriptedDialogs in place no one has to click:
 * each call becomes a DialogRequest that is matched, in order, with an expected entry and answered
 * from it. The RealDialogs tests remove the handler so that real windows open, and a timer queued
 * before the call inspects and closes them from inside their event loop. The handler and the
 * language are shared by the whole program, so a test sets what it needs before it opens a dialog.
 */
#include "platform/vcl/Dialogs.h"

#include "platform/gettext/gnugettext.h"
#include "support/LogMessages.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using vcl::TMsgDlgBtn;
using vcl::TMsgDlgType;

namespace {

// The failures that run reports, caught so that the test itself does not fail.
std::vector<std::string> failuresOf(const std::function<void()> &run)
{
    ::testing::TestPartResultArray results;
    {
        // The reporter diverts failures for as long as it lives. The inner block ends it before
        // the results are read, so later failures reach the running test again.
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        run();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i)
        messages.push_back(results.GetTestPartResult(i).message());
    return messages;
}

using Dialogs = ::testing::Test;

} // namespace

TEST_F(Dialogs, MessageDlgAsksTheHandlerAndReturnsItsAnswer)
{
    gnugettext::UseLanguage("nl");
    ScriptedDialogs dialogs;
    // The script matches a part of the text as the handler receives it. The first message goes
    // through _() and arrives in Dutch; the second is passed as plain English. Both captions are
    // made from the dialog type and are translated.
    dialogs.expect(TMsgDlgType::mtWarning, "dagelijkse logbestand", vcl::mrNo)
        .expect(TMsgDlgType::mtConfirmation, "Stop", vcl::mrYes);

    EXPECT_EQ(vcl::MessageDlg(_("Error while saving the daily log file"), TMsgDlgType::mtWarning,
                  {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}),
        vcl::mrNo);
    EXPECT_EQ(vcl::MessageDlg("Stop the sounding?", TMsgDlgType::mtConfirmation,
                  {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}, 12),
        vcl::mrYes);
    EXPECT_TRUE(dialogs.done());

    // An ASSERT, because the entries are indexed below and a missing one would be read out of
    // bounds.
    ASSERT_EQ(dialogs.shown().size(), 2u);
    const vcl::DialogRequest &warning = dialogs.shown()[0];
    EXPECT_EQ(warning.kind, vcl::DialogRequest::Kind::Message);
    EXPECT_EQ(warning.caption, "Waarschuwing");
    EXPECT_EQ(warning.text, "Fout bij het opslaan van het dagelijkse logbestand");
    const vcl::DialogRequest &question = dialogs.shown()[1];
    EXPECT_EQ(question.caption, "Bevestigen");
    EXPECT_EQ(question.buttons,
        (vcl::TMsgDlgButtons {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}));
    EXPECT_EQ(question.helpContext, 12);
}

TEST_F(Dialogs, ShowMessageAndMessageBoxGoThroughTheSameHandler)
{
    ScriptedDialogs dialogs;
    // ShowMessage arrives as mtCustom with a single OK button. MessageBox arrives with the type
    // that its icon flag names, MB_ICONWARNING as mtWarning and MB_ICONERROR as mtError, and with
    // the buttons of its MB_ set.
    dialogs.expect(TMsgDlgType::mtCustom, "Sounding saved", vcl::mrOk)
        .expect(TMsgDlgType::mtWarning, "Overwrite", vcl::mrCancel)
        .expect(TMsgDlgType::mtError, "Port", vcl::mrRetry);

    vcl::ShowMessage("Sounding saved");
    EXPECT_EQ(vcl::MessageBox(nullptr, "Overwrite the file?", "Sondara",
                  vcl::MB_YESNOCANCEL | vcl::MB_ICONWARNING),
        vcl::mrCancel);
    EXPECT_EQ(vcl::MessageBox(nullptr, "Port not found", "Data logger",
                  vcl::MB_ABORTRETRYIGNORE | vcl::MB_ICONERROR),
        vcl::mrRetry);

    ASSERT_EQ(dialogs.shown().size(), 3u);
    EXPECT_EQ(dialogs.shown()[0].buttons, vcl::TMsgDlgButtons {TMsgDlgBtn::mbOK});
    // MessageBox keeps the caption its caller gives, where MessageDlg derives one from the type.
    EXPECT_EQ(dialogs.shown()[1].caption, "Sondara");
    EXPECT_EQ(dialogs.shown()[1].buttons,
        (vcl::TMsgDlgButtons {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}));
    EXPECT_EQ(dialogs.shown()[2].buttons,
        (vcl::TMsgDlgButtons {TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbRetry, TMsgDlgBtn::mbIgnore}));
}

TEST_F(Dialogs, ShowModalLetsTheScriptFillInTheForm)
{
    QDialog form;
    form.setObjectName("TCptSettingsFrm");
    auto *job = new QLineEdit(&form);
    job->setObjectName("JobNumberEdit");

    ScriptedDialogs dialogs;
    // The callback receives the form itself, and what it returns is the answer: ShowModal returns
    // it and also leaves it as the form's result.
    dialogs.expectForm("TCptSettingsFrm", [](QDialog *f) {
        f->findChild<QLineEdit *>("JobNumberEdit")->setText("P-2024-017");
        return vcl::mrOk;
    });
    EXPECT_EQ(vcl::ShowModal(&form), vcl::mrOk);
    EXPECT_EQ(form.result(), vcl::mrOk);
    EXPECT_EQ(job->text(), "P-2024-017");
    EXPECT_EQ(dialogs.shown().at(0).form, &form);
}

TEST_F(Dialogs, ScriptedDialogsFailOnWhatTheScriptDidNotSay)
{
    using vcl::MessageDlg;
    // This set has neither OK nor Cancel. A scripted mrOk is therefore refused, while an
    // unexpected box is still answered with mrCancel although it has no such button.
    const vcl::TMsgDlgButtons yesNo {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo};

    // A dialog while none is expected: answered Cancel.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            EXPECT_EQ(MessageDlg("Zero check failed", TMsgDlgType::mtError, yesNo), vcl::mrCancel);
        },
        "unexpected dialog (none expected now): error box \"Zero check failed\"");

    // An expected dialog that never came.
    EXPECT_NONFATAL_FAILURE({ ScriptedDialogs().expect(TMsgDlgType::mtError, "Port", vcl::mrOk); },
        "expected dialog never came: error box containing \"Port\"");

    // A scripted answer the box has no button for.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            dialogs.expect(TMsgDlgType::mtConfirmation, "Stop", vcl::mrOk);
            MessageDlg("Stop?", TMsgDlgType::mtConfirmation, yesNo);
        },
        "scripted answer 1 is not a button of confirmation box \"Stop?\"");

    // Another dialog than the next one expected: that one fails, and the expected one is missed.
    const auto failures = failuresOf([&] {
        // The script must end inside this lambda, because expectations that were not met are
        // reported when it is destroyed, and by then the failures must still be caught.
        ScriptedDialogs dialogs;
        // The form never comes, so its callback is not called and can stay empty.
        dialogs.expect(TMsgDlgType::mtError, "Port", vcl::mrOk).expectForm("TAboutFrm", {});
        EXPECT_EQ(MessageDlg("Port closed", TMsgDlgType::mtWarning, yesNo), vcl::mrCancel);
    });
    // One failure for the warning box that was not expected, then one each for the error box and
    // the form that never came.
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_NE(failures[0].find("unexpected dialog: warning box \"Port closed\"\n  expected: error "
                               "box containing \"Port\""),
        std::string::npos)
        << failures[0];
    EXPECT_NE(failures[2].find("never came: form \"TAboutFrm\""), std::string::npos);
}

TEST_F(Dialogs, WithoutAScriptEveryDialogFailsTheTest)
{
    // TestMain's handler, which keeps a forgotten dialog from waiting for a click forever.
    QDialog form;
    form.setObjectName("TZeroCheckFrm");
    const auto failures = failuresOf([&] {
        EXPECT_EQ(vcl::MessageDlg("Zero check", TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}),
            vcl::mrCancel);
        EXPECT_EQ(vcl::ShowModal(&form), vcl::mrCancel);
    });
    // A failed EXPECT_EQ inside the lambda would be caught as well, so a count of exactly two also
    // proves that both calls answered Cancel.
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0].find("no test script"), std::string::npos) << failures[0];
    EXPECT_NE(failures[1].find("form \"TZeroCheckFrm\""), std::string::npos) << failures[1];
}

namespace {

// Shows real dialogs for the length of a test.
class RealDialogs : public Dialogs
{
protected:
    // With an empty handler the dialog functions open real windows. Each modal call then needs a
    // whenModal queued before it, or it would wait for a click that never comes.
    RealDialogs() { vcl::SetDialogHandler({}); }

    // Runs act on the modal window as soon as its event loop runs.
    static void whenModal(std::function<void(QWidget *)> act, int triesLeft = 100)
    {
        // The timer fires from whichever event loop runs next, which may be before the modal
        // window is active. In that case the function queues itself again and hands act on, which
        // is why the lambda is mutable. Starting at 100 it looks at most 101 times, then records a
        // failure.
        QTimer::singleShot(0, qApp, [act = std::move(act), triesLeft]() mutable {
            if (QWidget *modal = QApplication::activeModalWidget())
                act(modal);
            else if (triesLeft > 0)
                whenModal(std::move(act), triesLeft - 1);
            else
                ADD_FAILURE() << "no modal window came";
        });
    }
};

// Compares the whole shown text, so the argument must be in the language the box was opened in.
// Gives null when no button has that text.
QPushButton *buttonWithText(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *b : box->buttons())
        if (b->text() == text)
            return qobject_cast<QPushButton *>(b);
    return nullptr;
}

} // namespace

// Once nobody is there to answer, no box or form is shown or handed to the handler: each is
// logged and answered as its Escape key would answer it, so nothing waits.
TEST_F(Dialogs, WithNobodyToAnswerEachDialogIsLoggedAndAnsweredAsEscape)
{
    ScriptedDialogs dialogs;
    // The script expects nothing, so a dialog that still reached the handler would fail the test
    // and appear in shown().
    vcl::SetNobodyToAnswer(true);
    const CapturedLog log;
    using B = TMsgDlgBtn;
    // A lone OK is itself the escape answer; otherwise Cancel goes first, then No. Abort, Retry
    // and Ignore offer none of these, so that box gives mrCancel without having such a button.
    const std::vector<std::pair<vcl::TMsgDlgButtons, int>> cases {{{B::mbOK}, vcl::mrOk},
        {{B::mbYes, B::mbNo}, vcl::mrNo}, {{B::mbYes, B::mbNo, B::mbCancel}, vcl::mrCancel},
        {{B::mbRetry, B::mbCancel}, vcl::mrCancel},
        {{B::mbAbort, B::mbRetry, B::mbIgnore}, vcl::mrCancel}};
    for (const auto &[buttons, escape] : cases)
        EXPECT_EQ(vcl::MessageDlg("The disk is full.", TMsgDlgType::mtWarning, buttons), escape);
    QDialog form;
    form.setObjectName("InfoAfterTestForm");
    EXPECT_EQ(vcl::ShowModal(&form), vcl::mrCancel);
    EXPECT_TRUE(dialogs.shown().empty());
    // A box is logged with its type in front of its text, a form by its object name.
    EXPECT_TRUE(log.has(QtWarningMsg, "sondara.platform", "Warning: The disk is full."));
    EXPECT_TRUE(log.has(QtWarningMsg, "sondara.platform", "InfoAfterTestForm"));
}

TEST_F(RealDialogs, AMessageBoxShowsTranslatedButtonsAndReturnsTheOnePressed)
{
    gnugettext::UseLanguage("nl");
    QString title;
    QStringList buttons;
    // This runs inside MessageDlg, while the test function waits there, so the captured locals are
    // alive. The click at the end closes the box and lets MessageDlg return.
    whenModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        for (QAbstractButton *b : box->buttons())
            buttons << b->text();
        // Sorted so that the comparison below does not depend on the order in which the box lists
        // its buttons.
        buttons.sort();
        EXPECT_EQ(box->defaultButton(), buttonWithText(box, "Ja"));
        buttonWithText(box, "Nee")->click();
    });
    const vcl::TMsgDlgButtons yesNoCancel {
        TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel};
    EXPECT_EQ(vcl::MessageDlg("Stop?", TMsgDlgType::mtConfirmation, yesNoCancel), vcl::mrNo);
    EXPECT_EQ(title, "Bevestigen");
    EXPECT_EQ(buttons, QStringList({"Annuleren", "Ja", "Nee"}));

    // Escape answers Cancel when the box has it, else No.
    const auto pressEscape = [](QWidget *box) {
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack; it also needs no keyboard focus.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &escape);
    };
    whenModal(pressEscape);
    EXPECT_EQ(vcl::MessageDlg("Stop?", TMsgDlgType::mtConfirmation, yesNoCancel), vcl::mrCancel);
    whenModal(pressEscape);
    EXPECT_EQ(vcl::MessageDlg(
                  "Stop?", TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}),
        vcl::mrNo);
}

TEST_F(RealDialogs, AFormReturnsItsResultAndClosingItGivesCancel)
{
    QDialog form;
    whenModal([](QWidget *w) { static_cast<QDialog *>(w)->done(vcl::mrRetry); });
    EXPECT_EQ(vcl::ShowModal(&form), vcl::mrRetry);
    // The form still holds mrRetry from the first round, so this also shows that closing it
    // replaces an older result.
    whenModal([](QWidget *w) { w->close(); });
    EXPECT_EQ(vcl::ShowModal(&form), vcl::mrCancel);
    EXPECT_EQ(form.result(), vcl::mrCancel);
}

// Every dialog opens centred on the main window, whoever opens it, and shows its whole title.
TEST_F(RealDialogs, DialogsOpenCentredOnTheMainWindowAndShowTheirWholeTitle)
{
    QMainWindow main;
    main.setGeometry(200, 150, 900, 700);
    main.show();
    // The title bar's own font gives the width the text needs; the check asks for more than 80
    // pixels on top of that.
    const QFontMetrics titleFont(QApplication::font("QMdiSubWindowTitleBar"));
    const QString longTitle = QStringLiteral("Comments on this CPT test, with a long title");
    const auto check = [&](QWidget *w) {
        // The distance is the sum of the horizontal and vertical offsets; 2 pixels leave room for
        // rounding when odd sizes are halved.
        EXPECT_LE(
            (w->frameGeometry().center() - main.frameGeometry().center()).manhattanLength(), 2)
            << w->frameGeometry().x() << "," << w->frameGeometry().y();
        EXPECT_GT(w->width(), titleFont.horizontalAdvance(w->windowTitle()) + 80);
    };

    QDialog form;
    form.setWindowTitle(longTitle);
    // Much narrower than the title, so the width check holds only if ShowModal widens the form.
    form.resize(120, 80);
    whenModal([&](QWidget *w) {
        check(w);
        static_cast<QDialog *>(w)->done(vcl::mrOk);
    });
    EXPECT_EQ(vcl::ShowModal(&form), vcl::mrOk);

    whenModal([&](QWidget *w) {
        check(w);
        static_cast<QDialog *>(w)->done(QMessageBox::Ok);
    });
    // No owner window is passed, yet the box has to open centred on the main window.
    vcl::MessageBox(nullptr, "Ok?", longTitle, 0);
}

namespace {

// What a message box shows: its title, icon, and its buttons' texts, icons and kinds.
struct BoxLook
{
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    // Becomes true as soon as one button has an icon.
    bool buttonIcons = false;
    QMessageBox::StandardButtons standard;

    explicit BoxLook(const QMessageBox *Box)
        : title(Box->windowTitle())
        , icon(Box->icon())
        , standard(Box->standardButtons())
    {
        for (const QAbstractButton *b : Box->buttons()) {
            buttons << b->text();
            buttonIcons = buttonIcons || !b->icon().isNull();
        }
    }
    // Compares every field, so two boxes look alike only if the button texts also agree in their
    // order.
    bool operator==(const BoxLook &) const = default;
};

} // namespace

// A box that stays open beside the windows is made as the program's other boxes are: the same
// title, icon and OK button in the crew's language, centred on the window it belongs to. It lets
// the program go on, and goes when it is answered.
TEST_F(RealDialogs, ABoxBesideTheWindowsLooksAsTheOtherBoxesAndGoesWhenAnswered)
{
    gnugettext::UseLanguage("de");
    QMainWindow main;
    main.setGeometry(200, 150, 900, 700);
    main.show();
    // Can be filled only while the modal box is open, so it starts empty. BoxLook copies what it
    // reads, because the box is gone once MessageDlg returns.
    std::optional<BoxLook> modal;
    whenModal([&](QWidget *w) {
        modal.emplace(qobject_cast<QMessageBox *>(w));
        static_cast<QDialog *>(w)->done(0);
    });
    vcl::MessageDlg("Disk full", TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
    ASSERT_TRUE(modal.has_value());

    // A QPointer turns null when the box is deleted, which the last check relies on; a plain
    // pointer would dangle.
    QPointer<QMessageBox> beside =
        vcl::ShowMessageBeside(&main, "Disk full", TMsgDlgType::mtWarning, "DiskFullMessage");
    ASSERT_TRUE(beside);
    EXPECT_EQ(BoxLook(beside), *modal);
    EXPECT_EQ(BoxLook(beside).title, "Warnung");
    EXPECT_EQ(BoxLook(beside).buttons, QStringList {"OK"});
    EXPECT_FALSE(BoxLook(beside).buttonIcons);
    EXPECT_EQ(beside->objectName(), "DiskFullMessage");
    EXPECT_EQ(beside->parentWidget(), &main);
    EXPECT_TRUE(beside->isVisible());
    EXPECT_EQ(beside->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_LE(
        (beside->frameGeometry().center() - main.frameGeometry().center()).manhattanLength(), 2);

    beside->buttons().front()->click();
    // The deletion is left to the event loop, which does not run here, so the pending deferred
    // deletions are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(beside);
}
