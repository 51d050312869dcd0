// What the program logs while a test runs. The test programs' message handler fails a test on a
// critical message; a test that provokes one on purpose says so with an ExpectCritical scope, and a
// test that checks a log line reads it from a CapturedLog.
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

struct LogLine
{
    QtMsgType Type;
    QString Category;
    QString Text;
};

// Collects every message logged while it lives; the messages still go on to be printed.
class CapturedLog
{
public:
    CapturedLog();
    virtual ~CapturedLog();
    CapturedLog(const CapturedLog &) = delete;
    CapturedLog &operator=(const CapturedLog &) = delete;

    const QList<LogLine> &lines() const { return logged; }
    // Whether a message of Type in Category holds Text.
    bool has(QtMsgType Type, const QString &Category, const QString &Text) const;

    // The message handler's part: every living scope takes the message. True when one of them
    // expects a critical message.
    static bool take(QtMsgType Type, const char *Category, const QString &Text);

protected:
    bool expectsCritical = false;

private:
    CapturedLog *outer;
    QList<LogLine> logged;
};

// A scope in which a test provokes a critical message on purpose: a critical message does not fail
// the test here, and the test fails when none came.
class ExpectCritical : public CapturedLog
{
public:
    ExpectCritical();
    ~ExpectCritical() override;
};
