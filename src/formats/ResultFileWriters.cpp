#include "formats/ResultFileWriters.h"

#include "formats/BackupCPTFile.h"
#include "formats/MRVFileWriter.h"
#include "formats/QuillonWrite.h"
#include "record/CptStepWriters.h"
#include "record/PPDTest.h"

void InstallResultFileWriters(TCptStepWriters &StepWriters, TPPDTestWriters &PPDTestWriters)
{
    StepWriters.writebackupHeaderLine = &formats::writebackupHeaderLine;
    StepWriters.WriteMRVOneFileLineAndClose = &formats::WriteMRVOneFileLineAndClose;
    StepWriters.WriteQuillonCPTdataLine = [](TCpt &ACpt, double Length) {
        formats::WriteQuillonCPTdataLine(ACpt, TQuillonFType::ft_RAW, Length);
    };
    PPDTestWriters.WriteQuillonPPDInfo = &formats::WriteQuillonPPDInfo;
    PPDTestWriters.WriteQuillonPPDdataLine = &formats::WriteQuillonPPDdataLine;
    PPDTestWriters.WriteQuillonPPDEnd = &formats::WriteQuillonPPDEnd;
}
