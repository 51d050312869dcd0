// The Quillon files of a sounding: the raw file written while it runs (header, data lines,
// dissipation blocks, closing zero offsets) and the processed file written whole at the end from
// a copy of the record.
#pragma once

#include "record/QuillonFileName.h"

#include <QString>
#include <QStringList>

class TCpt;
class TPPDTest;

// The shell calls these steps by the same names; here they are the file formats' own.
namespace formats {

// Creates the file and writes the header up to "[DATA]"; raises rtl::EInOutError on failure.
void WriteQuillonCptInfo(TCpt &ACpt, TQuillonFType FType);
// The live data line of the latest stored step, at multiples of the Quillon interval only.
void WriteQuillonCPTdataLine(TCpt &ACpt, TQuillonFType FType, double Length);
// The three parts of a dissipation block, each appended to FileName.
void WriteQuillonPPDInfo(TPPDTest &APPDTest, const QString &FileName);
void WriteQuillonPPDdataLine(TPPDTest &APPDTest, const QString &FileName);
void WriteQuillonPPDEnd(TPPDTest &APPDTest, const QString &FileName);
// Appends the closing zero offsets, unless the file already ends with them.
void WriteQuillonZeroValueEnd(TCpt &ACpt, TQuillonFType FType);
// Writes a whole file from a copy of the record (shifted and filtered as the settings say).
void WriteQuillonFile(TCpt &ACpt, TQuillonFType FType);

// The texts of the header.
QStringList QuillonHeaderLines(const TCpt &ACpt, TQuillonFType FType);
QString GetRefStr(int ZIDNumber);
QString GetConeTypeStrQuillon(const TCpt &ACpt);
QString GetVirtualConeTypeStrRoutQuillon(const TCpt &ACpt);
QString GetQuillonConeTypeString(const TCpt &ACpt);
// Text padded on the left with "0" up to Length; longer texts stay as they are.
QString GetFixedLength(const QString &Text, int Length);

} // namespace formats
