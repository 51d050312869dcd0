// The files that a sounding writes while it runs, each one object with its whole life: the start
// of recording, each depth step, each dissipation test with its samples, and the end of the
// sounding. The record and the end chain drive every file through the same calls; a file decides
// itself whether this sounding keeps it (its output formats, its cone) and writes through the
// sounding's waiting lines (record/CptStepWriters.h), so that a full disk costs it nothing.
#pragma once

#include "record/CptTypes.h"

#include <QString>

#include <memory>
#include <vector>

class TCpt;
class TPPDTest;

// A stored depth step as the files take it; the record holds its samples and length.
struct TResultStep
{
    QString Line;         // the logger line whose samples the step stored
    QString RawDigString; // the line as received
    double Depth = 0;
    bool StoreInFile = true;       // false: the step goes into no step file
    bool ValueAtZeroDepth = false; // the sample at the start depth, no step down
};

class TResultFile
{
public:
    TResultFile() = default;
    TResultFile(const TResultFile &) = delete;
    TResultFile &operator=(const TResultFile &) = delete;
    virtual ~TResultFile() = default;

    // The file in the crew's messages, untranslated ("Mervo log").
    virtual const char *Kind() const = 0;
    // The output format whose step of the end chain ends the file.
    virtual TCPTFileType Format() const = 0;

    // Recording starts: the file begins anew (an older one of the name goes).
    virtual void Begin(TCpt &ACpt);
    // A depth step was stored.
    virtual void Step(TCpt &ACpt, const TResultStep &Step);
    // A dissipation test starts (its number, depth and names are set), takes a sample (its
    // latest stored one; Line is the logger line it came from) and ends.
    virtual void TestBegin(TCpt &ACpt, TPPDTest &Test);
    virtual void TestSample(TCpt &ACpt, TPPDTest &Test, const QString &Line);
    virtual void TestEnd(TCpt &ACpt, TPPDTest &Test);
    // The end of the sounding. Raises when the file cannot be finished: the end chain tells the
    // crew and tries again.
    virtual void End(TCpt &ACpt);
};

using TResultFileList = std::vector<std::unique_ptr<TResultFile>>;

// The files in use, in the order they are written: the file formats register them at start-up
// (formats/ResultFileRegister.h). Empty, a sounding writes no file while it runs.
TResultFileList &ResultFiles();

// Each call runs every file on its own (RunStepWriter): a file that cannot be written neither
// stops the sounding nor keeps the other files from being written, and the crew is told once.
// False when a file failed.
bool BeginResultFiles(TCpt &ACpt);
bool StepResultFiles(TCpt &ACpt, const TResultStep &Step);
bool BeginResultFileTest(TCpt &ACpt, TPPDTest &Test);
bool ResultFileTestSample(TCpt &ACpt, TPPDTest &Test, const QString &Line);
bool EndResultFileTest(TCpt &ACpt, TPPDTest &Test);
// Ends the files of Format, each tried even when one before it failed; raises the first failure.
void EndResultFiles(TCpt &ACpt, TCPTFileType Format);
