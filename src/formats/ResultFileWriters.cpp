#include "formats/ResultFileWriters.h"

#include "formats/MRVFileWriter.h"
#include "record/CptStepWriters.h"
#include "record/PPDTest.h"

void InstallResultFileWriters(TCptStepWriters &StepWriters, TPPDTestWriters &)
{
    StepWriters.WriteMRVOneFileLineAndClose = &formats::WriteMRVOneFileLineAndClose;
}
