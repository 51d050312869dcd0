/*
 * Keeps the living log scopes as a linked list from the innermost outwards. Each constructor puts
 * its scope in front and the destructor takes it off, while take() walks the list and hands every
 * scope the message.
 */
#include "LogMessages.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

CapturedLog *innermost = nullptr;

} // namespace

CapturedLog::CapturedLog()
    : outer(innermost)
{
    innermost = this;
}

CapturedLog::~CapturedLog()
{
    // Right only when scopes end in the reverse order of their start, as local variables do.
    innermost = outer;
}

bool CapturedLog::has(QtMsgType Type, const QString &Category, const QString &Text) const
{
    return std::any_of(logged.begin(), logged.end(), [&](const LogLine &line) {
        return line.Type == Type && line.Category == Category && line.Text.contains(Text);
    });
}

bool CapturedLog::take(QtMsgType Type, const char *Category, const QString &Text)
{
    bool expected = false;
    for (CapturedLog *log = innermost; log; log = log->outer) {
        log->logged.append({Type, QString::fromUtf8(Category ? Category : "default"), Text});
        // The walk goes on after a match, so outer scopes also record the message.
        expected = expected || log->expectsCritical;
    }
    return expected;
}

ExpectCritical::ExpectCritical()
{
    expectsCritical = true;
}

ExpectCritical::~ExpectCritical()
{
    const bool came = std::any_of(lines().begin(), lines().end(),
        [](const LogLine &line) { return line.Type == QtCriticalMsg; });
    if (!came)
        ADD_FAILURE() << "a critical message was expected and none came";
}
