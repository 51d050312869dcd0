/*
 * Replaces the program's dialog handler for the object's life, and checks what the program shows
 * against a queue of expectations. A test fills the queue with expect() and expectForm(); the
 * installed handler passes each request to answer(), which compares it with the front entry and
 * returns the scripted result. Mismatches are reported as test failures and answered with Cancel,
 * so the program goes on instead of waiting. The destructor puts the earlier handler back and
 * reports what is left in the queue.
 */
#include "ScriptedDialogs.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <utility>

namespace {

const char *typeName(vcl::TMsgDlgType type)
{
    switch (type) {
    case vcl::TMsgDlgType::mtWarning:
        return "warning";
    case vcl::TMsgDlgType::mtError:
        return "error";
    case vcl::TMsgDlgType::mtInformation:
        return "information";
    case vcl::TMsgDlgType::mtConfirmation:
        return "confirmation";
    case vcl::TMsgDlgType::mtCustom:
        break;
    }
    return "custom";
}

// Whether a box with these buttons can return result.
bool hasButtonFor(vcl::TMsgDlgButtons buttons, int result)
{
    for (int i = 0; i < 12; ++i) {
        const auto button = static_cast<vcl::TMsgDlgBtn>(i);
        if (buttons.contains(button) && vcl::ModalResultOf(button) == result)
            return true;
    }
    return false;
}

} // namespace

// The handler is installed while previous is initialised. As previous is declared last, both
// containers already exist by then.
ScriptedDialogs::ScriptedDialogs()
    : previous(vcl::SetDialogHandler([this](const vcl::DialogRequest &r) { return answer(r); }))
{ }

ScriptedDialogs::~ScriptedDialogs()
{
    // The installed handler holds this, so it must go before the object does. Nested scripts have
    // to end in reverse order for the right handler to come back.
    vcl::SetDialogHandler(std::move(previous));
    for (const Expectation &e : expected)
        ADD_FAILURE() << "expected dialog never came: " << describe(e).toStdString();
}

ScriptedDialogs &ScriptedDialogs::expect(vcl::TMsgDlgType type, const QString &textPart, int result)
{
    expected.push_back({vcl::DialogRequest::Kind::Message, type, textPart, result, {}});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::expectForm(const QString &formName, FormAnswer answer)
{
    expected.push_back({vcl::DialogRequest::Kind::Form, vcl::TMsgDlgType::mtCustom, formName,
        vcl::mrNone, std::move(answer)});
    return *this;
}

int ScriptedDialogs::answer(const vcl::DialogRequest &request)
{
    // Recorded before any check, so that shown() also lists the dialogs that fail.
    requests.push_back(request);
    if (expected.empty()) {
        ADD_FAILURE() << "unexpected dialog (none expected now): "
                      << describe(request).toStdString();
        return vcl::mrCancel;
    }
    const Expectation next = expected.front();
    const bool isForm = request.kind == vcl::DialogRequest::Kind::Form;
    const bool matches = next.kind == request.kind &&
        (isForm ? request.formName == next.text
                : request.type == next.type && request.text.contains(next.text));
    // A mismatch leaves the expectation at the front: it can still be met by a later dialog, and
    // otherwise the destructor reports it too.
    if (!matches) {
        ADD_FAILURE() << "unexpected dialog: " << describe(request).toStdString()
                      << "\n  expected: " << describe(next).toStdString();
        return vcl::mrCancel;
    }
    // Removed before the form's answer runs: a dialog opened from within that answer comes back
    // into this method and must meet the following expectation. This is also why next is a copy.
    expected.pop_front();
    if (isForm)
        return next.answer ? next.answer(request.form) : vcl::mrCancel;
    if (!hasButtonFor(request.buttons, next.result))
        ADD_FAILURE() << "scripted answer " << next.result << " is not a button of "
                      << describe(request).toStdString();
    return next.result;
}

int ScriptedDialogs::unexpected(const vcl::DialogRequest &request)
{
    ADD_FAILURE() << "unexpected dialog (no test script): " << describe(request).toStdString();
    return vcl::mrCancel;
}

QString ScriptedDialogs::describe(const vcl::DialogRequest &request)
{
    if (request.kind == vcl::DialogRequest::Kind::Form)
        return QStringLiteral("form \"%1\"").arg(request.formName);
    return QStringLiteral("%1 box \"%2\"").arg(QLatin1String(typeName(request.type)), request.text);
}

QString ScriptedDialogs::describe(const Expectation &expectation)
{
    if (expectation.kind == vcl::DialogRequest::Kind::Form)
        return QStringLiteral("form \"%1\"").arg(expectation.text);
    return QStringLiteral("%1 box containing \"%2\"")
        .arg(QLatin1String(typeName(expectation.type)), expectation.text);
}
