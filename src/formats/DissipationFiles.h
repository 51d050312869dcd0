// The dissipation sections of the Mervo log, the MRV dissipation files and the raw Quillon file,
// under the names the dissipation test and its control call. The file formats are not written
// yet: every writer here does nothing, so a test runs and only its raw side log is written.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TCpt;
class TPPDTest;

// The two Quillon files of a sounding.
enum class TQuillonFType : std::uint8_t { ft_RAW, ft_MOD };

// The Quillon file of a sounding file name: a name that holds "_RAW.QLX" already is kept;
// otherwise the extension (from the first "." of the name part) gives way to "_RAW.QLX" or
// "_MOD.QLX".
QString GetQuillonFileName(const QString &FileName, TQuillonFType FType);

// Mervo log.
void WritePPDT_header(TCpt &ACpt, double Length);
void WritePPDT_Data_log(TCpt &ACpt, double qc, double u);
// MRV dissipation files.
void GeneratePPDFilename(TPPDTest &APPDTest, const QString &FileName,
    const std::vector<std::unique_ptr<TPPDTest>> &APPDList);
void SaveAsMRVPPFile(TPPDTest &APPDTest, const QString &FileName);
void WriteMRVPPDDataLine(TPPDTest &APPDTest);
// Raw Quillon file.
void WriteQuillonPPDInfo(TPPDTest &APPDTest, const QString &FileName);
void WriteQuillonPPDdataLine(TPPDTest &APPDTest, const QString &FileName);
void WriteQuillonPPDEnd(TPPDTest &APPDTest, const QString &FileName);

// Puts the writers above into PPDTestWriters(); start-up calls it once.
void InstallDissipationFileWriters();
