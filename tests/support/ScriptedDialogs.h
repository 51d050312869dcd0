// Scripted answers to the program's message boxes and modal forms, in the order a test expects
// them. A dialog that was not expected next, or an expected one that never came, fails the test.
#pragma once

#include "platform/vcl/Dialogs.h"

#include <QString>

#include <deque>
#include <functional>
#include <vector>

class QDialog;

class ScriptedDialogs
{
public:
    using FormAnswer = std::function<int(QDialog *)>;

    ScriptedDialogs();
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    // The next dialog is a message box of type whose text contains textPart; it answers result,
    // which must be one of the box's buttons.
    ScriptedDialogs &expect(vcl::TMsgDlgType type, const QString &textPart, int result);
    // The next dialog is the form with objectName formName; answer fills it in and returns its
    // result.
    ScriptedDialogs &expectForm(const QString &formName, FormAnswer answer);

    // Every dialog shown so far, expected or not.
    const std::vector<vcl::DialogRequest> &shown() const { return requests; }
    // Whether every expected dialog has come.
    bool done() const { return expected.empty(); }

    // The answer given to a dialog nobody expected: Cancel, the way out that changes least.
    static int unexpected(const vcl::DialogRequest &request);
    // A one-line description of a request for failure messages.
    static QString describe(const vcl::DialogRequest &request);

private:
    struct Expectation
    {
        vcl::DialogRequest::Kind kind;
        vcl::TMsgDlgType type;
        QString text; // part of the message, or the form's name
        int result;
        FormAnswer answer;
    };

    int answer(const vcl::DialogRequest &request);
    static QString describe(const Expectation &expectation);

    std::deque<Expectation> expected;
    std::vector<vcl::DialogRequest> requests;
    vcl::DialogHandler previous;
};
