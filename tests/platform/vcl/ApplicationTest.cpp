// The program's application object: an exception that leaves an event handler is reported in an
// error box and the message loop goes on.
#include "platform/vcl/Application.h"

#include "platform/rtl/Exceptions.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(Application, AnErrorOutOfAnEventHandlerIsShownAndTheProgramGoesOn)
{
    ASSERT_NE(dynamic_cast<vcl::TApplication *>(QCoreApplication::instance()), nullptr);
    ScriptedDialogs dialogs;

    // A timer's handler, as the main tick is.
    dialogs.expect(
        vcl::TMsgDlgType::mtError, QStringLiteral("'x' is not a valid number"), vcl::mrOk);
    bool later = false;
    QTimer::singleShot(
        0, [] { throw rtl::EConvertError(QStringLiteral("'x' is not a valid number")); });
    QTimer::singleShot(0, [&later] { later = true; });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.done());
    EXPECT_TRUE(later) << "the message loop went on";

    // A button's click, as "Next" is; an exception without a message gets a general text.
    QPushButton button;
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] {
        if (++clicks == 1)
            throw 42;
    });
    dialogs.expect(
        vcl::TMsgDlgType::mtError, QStringLiteral("An unexpected error occurred."), vcl::mrOk);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(dialogs.done());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(dialogs.shown().size(), 2U);
}

} // namespace
