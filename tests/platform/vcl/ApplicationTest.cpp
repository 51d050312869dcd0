// The program's application object: an exception that leaves an event handler is reported in an
// error box and the message loop goes on.
#include "platform/vcl/Application.h"

#include "platform/rtl/Exceptions.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Throws out of its first user event: a failure in a handler of the program's own.
struct Thrower : QObject
{
    int events = 0;
    bool event(QEvent *Event) override
    {
        if (Event->type() != QEvent::User)
            return QObject::event(Event);
        if (++events == 1)
            throw 42;
        return true;
    }
};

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

    // An object's own event handler; an exception without a message gets a general text, and
    // the next event is delivered as usual.
    Thrower thrower;
    dialogs.expect(
        vcl::TMsgDlgType::mtError, QStringLiteral("An unexpected error occurred."), vcl::mrOk);
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents(&thrower);
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(thrower.events, 2);
    EXPECT_EQ(dialogs.shown().size(), 2U);
}

} // namespace
