// A result file whose parts a test sets: it records what a sounding asks of it, or fails.
#pragma once

#include "record/ResultFiles.h"

#include <functional>
#include <memory>
#include <utility>

// Passes each call a sounding makes on a result file to the std::function a test has set for it,
// and does nothing where none is set. AddFakeResultFile puts such a file at the end of the list in
// use and hands back a reference, through which the test sets its functions afterwards. A function
// that throws makes the call fail, as nothing here catches it.
class FakeResultFile final : public TResultFile
{
public:
    explicit FakeResultFile(const char *Kind, TCPTFileType Format = TCPTFileType::GEF)
        : kind(Kind)
        , format(Format)
    { }

    std::function<void(TCpt &)> onBegin;
    std::function<void(TCpt &, const TResultStep &)> onStep;
    std::function<void(TCpt &, TPPDTest &)> onTestBegin;
    std::function<void(TCpt &, TPPDTest &, const QString &)> onTestSample;
    std::function<void(TCpt &, TPPDTest &)> onTestEnd;
    std::function<void(TCpt &)> onEnd;

    const char *Kind() const override { return kind; }
    TCPTFileType Format() const override { return format; }
    void Begin(TCpt &ACpt) override { call(onBegin, ACpt); }
    void Step(TCpt &ACpt, const TResultStep &Step) override { call(onStep, ACpt, Step); }
    void TestBegin(TCpt &ACpt, TPPDTest &Test) override { call(onTestBegin, ACpt, Test); }
    void TestSample(TCpt &ACpt, TPPDTest &Test, const QString &Line) override
    {
        call(onTestSample, ACpt, Test, Line);
    }
    void TestEnd(TCpt &ACpt, TPPDTest &Test) override { call(onTestEnd, ACpt, Test); }
    void End(TCpt &ACpt) override { call(onEnd, ACpt); }

private:
    template<typename Part, typename... Args> static void call(const Part &part, Args &&...args)
    {
        // Calling an empty std::function would throw bad_function_call, so unset parts are
        // skipped.
        if (part)
            part(std::forward<Args>(args)...);
    }

    // Only the pointer is kept, so the text must outlive the file; a string literal does.
    const char *kind;
    TCPTFileType format;
};

// Adds a fake file behind the result files in use.
inline FakeResultFile &AddFakeResultFile(const char *Kind, TCPTFileType Format = TCPTFileType::GEF)
{
    auto file = std::make_unique<FakeResultFile>(Kind, Format);
    // Taken before the move: the object stays at its address when ownership passes to the list, so
    // the reference holds until that entry is removed.
    FakeResultFile &added = *file;
    ResultFiles().push_back(std::move(file));
    return added;
}
