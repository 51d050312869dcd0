/*
 * Fills two tables of hooks with the functions that write the result files, so that a depth step
 * or a dissipation sample reaches its writer through the table. It has to run before the first
 * hook is called.
 */
#include "formats/ResultFileWriters.h"

#include "formats/BackupCPTFile.h"
#include "formats/MRVDissipationFile.h"
#include "formats/MRVFileWriter.h"
#include "formats/MRVLogFile.h"
#include "formats/QuillonWrite.h"
#include "record/CptStepWriters.h"
#include "record/PPDTest.h"

void InstallResultFileWriters(TCptStepWriters &StepWriters, TPPDTestWriters &PPDTestWriters)
{
    StepWriters.WriteCPT_MERVO_LOGFile_dataline = &formats::WriteCPT_MERVO_LOGFile_dataline;
    StepWriters.writebackupHeaderLine = &formats::writebackupHeaderLine;
    StepWriters.WriteMRVOneFileLineAndClose = &formats::WriteMRVOneFileLineAndClose;
    // The hook passes only the sounding and the length, while the writer also needs a file type;
    // fixing ft_RAW here sends the live lines to the raw file.
    StepWriters.WriteQuillonCPTdataLine = [](TCpt &ACpt, double Length) {
        formats::WriteQuillonCPTdataLine(ACpt, TQuillonFType::ft_RAW, Length);
    };
    PPDTestWriters.WritePPDT_header = &formats::WritePPDT_header;
    PPDTestWriters.WritePPDT_Data_log = &formats::WritePPDT_Data_log;
    PPDTestWriters.GeneratePPDFilename = &formats::GeneratePPDFilename;
    PPDTestWriters.SaveAsMRVPPFile = &formats::SaveAsMRVPPFile;
    PPDTestWriters.WriteMRVPPDDataLine = &formats::WriteMRVPPDDataLine;
    PPDTestWriters.WriteQuillonPPDInfo = &formats::WriteQuillonPPDInfo;
    PPDTestWriters.WriteQuillonPPDdataLine = &formats::WriteQuillonPPDdataLine;
    PPDTestWriters.WriteQuillonPPDEnd = &formats::WriteQuillonPPDEnd;
}
