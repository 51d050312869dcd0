#include "formats/DissipationFiles.h"

#include "record/PPDTest.h"

#include <QRegularExpression>

namespace {
const QString RawSuffix = QStringLiteral("_RAW.QLX");
const QString ModSuffix = QStringLiteral("_MOD.QLX");
} // namespace

QString GetQuillonFileName(const QString &FileName, TQuillonFType FType)
{
    if (FileName.contains(RawSuffix, Qt::CaseInsensitive))
        return FileName;
    // The extension starts at the first "." of the name part; a "." in a folder is no extension.
    const auto nameStart = FileName.lastIndexOf(QRegularExpression(QStringLiteral("[/\\\\]"))) + 1;
    const auto dot = FileName.indexOf(QLatin1Char('.'), nameStart);
    const QString stem = dot < 0 ? FileName : FileName.left(dot);
    return stem + (FType == TQuillonFType::ft_RAW ? RawSuffix : ModSuffix);
}

// The writers of these sections are not built yet: each keeps its name and does nothing.

void WritePPDT_header(TCpt & /*ACpt*/, double /*Length*/) { }

void WritePPDT_Data_log(TCpt & /*ACpt*/, double /*qc*/, double /*u*/) { }

void GeneratePPDFilename(TPPDTest & /*APPDTest*/, const QString & /*FileName*/,
    const std::vector<std::unique_ptr<TPPDTest>> & /*APPDList*/)
{ }

void SaveAsMRVPPFile(TPPDTest & /*APPDTest*/, const QString & /*FileName*/) { }

void WriteMRVPPDDataLine(TPPDTest & /*APPDTest*/) { }

void WriteQuillonPPDInfo(TPPDTest & /*APPDTest*/, const QString & /*FileName*/) { }

void WriteQuillonPPDdataLine(TPPDTest & /*APPDTest*/, const QString & /*FileName*/) { }

void WriteQuillonPPDEnd(TPPDTest & /*APPDTest*/, const QString & /*FileName*/) { }

void InstallDissipationFileWriters()
{
    TPPDTestWriters &writers = PPDTestWriters();
    writers.WritePPDT_Data_log = WritePPDT_Data_log;
    writers.WriteMRVPPDDataLine = WriteMRVPPDDataLine;
    writers.WriteQuillonPPDdataLine = WriteQuillonPPDdataLine;
    writers.WritePPDT_header = WritePPDT_header;
    writers.GeneratePPDFilename = GeneratePPDFilename;
    writers.SaveAsMRVPPFile = SaveAsMRVPPFile;
    writers.WriteQuillonPPDInfo = WriteQuillonPPDInfo;
    writers.WriteQuillonPPDEnd = WriteQuillonPPDEnd;
}
