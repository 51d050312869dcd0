/*
 * Passes each event of a sounding to the registered result files, in list order. The events up to
 * the end of a test go through runEach, which turns failures into a false result; EndResultFiles
 * calls the files directly and raises instead. The list is shared by all soundings and must be
 * filled first, since with an empty list the calls succeed without writing.
 */
#include "record/ResultFiles.h"

#include "record/CptStepWriters.h"

#include <exception>

// Empty defaults let a file override just the events it needs.
void TResultFile::Begin(TCpt &) { }
void TResultFile::Step(TCpt &, const TResultStep &) { }
void TResultFile::TestBegin(TCpt &, TPPDTest &) { }
void TResultFile::TestSample(TCpt &, TPPDTest &, const QString &) { }
void TResultFile::TestEnd(TCpt &, TPPDTest &) { }
void TResultFile::End(TCpt &) { }

TResultFileList &ResultFiles()
{
    static TResultFileList files;
    return files;
}

namespace {

template<typename Write> bool runEach(TCpt &ACpt, Write write)
{
    bool allOk = true;
    // The &= evaluates its right side even after a failure, where && would skip the remaining
    // files.
    for (const auto &file : ResultFiles())
        allOk &= RunStepWriter(ACpt, file->Kind(), [&] { write(*file); });
    return allOk;
}

} // namespace

bool BeginResultFiles(TCpt &ACpt)
{
    return runEach(ACpt, [&](TResultFile &File) { File.Begin(ACpt); });
}

bool StepResultFiles(TCpt &ACpt, const TResultStep &Step)
{
    return runEach(ACpt, [&](TResultFile &File) { File.Step(ACpt, Step); });
}

bool BeginResultFileTest(TCpt &ACpt, TPPDTest &Test)
{
    return runEach(ACpt, [&](TResultFile &File) { File.TestBegin(ACpt, Test); });
}

bool ResultFileTestSample(TCpt &ACpt, TPPDTest &Test, const QString &Line)
{
    return runEach(ACpt, [&](TResultFile &File) { File.TestSample(ACpt, Test, Line); });
}

bool EndResultFileTest(TCpt &ACpt, TPPDTest &Test)
{
    return runEach(ACpt, [&](TResultFile &File) { File.TestEnd(ACpt, Test); });
}

void EndResultFiles(TCpt &ACpt, TCPTFileType Format)
{
    // Keeps the first failure until the loop is done; later ones are dropped.
    std::exception_ptr first;
    for (const auto &file : ResultFiles()) {
        if (file->Format() != Format)
            continue;
        try {
            file->End(ACpt);
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}
