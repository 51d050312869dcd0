// Reading a Quillon file ("_RAW.QLX" or "_MOD.QLX") back: the sounding with its signals, the list
// of its dissipation tests, and one dissipation test.
#pragma once

#include "record/CPTclass.h"
#include "record/CptTypes.h"

#include <QString>
#include <QStringList>

class QIODevice;
class TGefReadTarget;
class TPPDReadTarget;
class TPPDTest;

// True when the file's first line holds "[TEST]".
bool IsItAQuillonFile(const QString &FileName);

// Reads the file into ACpt, the record of ChartForm (null: no window). False, with ACpt as it
// was, when the first line lacks "[TEST]" or the <TIP> scaling factor is missing or 0. Raises
// EDamagedSoundingFile, with ACpt as it was, for a data or dissipation line whose depth or time
// is no number. Leaves the live measuring method alone.
bool ImportQuillon(TGefReadTarget *ChartForm, TCpt &ACpt, const QString &FileName);

// The number of channel markers ("#1:" to "#10:", "#13:", "#20:") in a data line.
int GetQuillonColCount(const QString &DataLine);
// One signal per marker of the data line, in marker order.
void CreateSignalsForQuillonData(TCpt &ACpt, const QString &DataLine);
// Adds the step of a "*D:" line to every signal of the record that has a marker.
void AddQuillonCptDataLine(TCpt &ACpt, const QString &DataLine);
// Adds the signal's value of the line at Depth (metres); nothing when the line has none.
void AddValueToASignal(TSignal &ASignal, const QString &DataLine, double Depth);
// The marker of a quantity's channel; a text no line holds for a quantity without one.
QString GetChannelQuillonSearchStr(TSignalIdent Ident);
// Reads lines of File until one holds Text: true then, false at the end of the file.
bool GotoPositionInFile(const QString &Text, QIODevice &File);

// "1 At depth 12.34", one entry per dissipation test in file order.
QStringList NumberOfPPDsQuillon(const QString &FileName);
// Reads dissipation test TstNumber (counted in file order) into APPDTest and its window (null:
// none), and the sounding's identity into ACpt. False when the first line lacks "[TEST]" or the
// file has fewer tests; raises EDamagedSoundingFile for a sample whose time is no number.
bool ImportPPDQuillon(TPPDTest &APPDTest, TCpt &ACpt, const QString &FileName, int TstNumber,
    TPPDReadTarget *PPDForm);
