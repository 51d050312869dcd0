// The signal catalogue (type codes, names, units, captions, formats, colours), channel-source
// texts, cone signal-set texts, option lists of the header pages, and the signal look-ups.
#pragma once

#include "record/ConeInformation.h"
#include "record/CptTypes.h"
#include "record/MySysUtils.h"
#include "record/Signal.h"

#include <QString>
#include <QStringList>

class TCpt;

TSignalIdent GetSignalIdent(int SigNumber);
int GetSignalNumber(TSignalIdent SignalId);
QString GetSignalName(TSignalIdent SignalId);
QString GetSignalEngUnitStr(TSignalIdent SignalId);
QString GetSignalUnitString(TSignalIdent SignalId);
TFormatId GetFormatID(TSignalIdent SignalId);
TSignalSource GetSignalSource(const QString &ChanStr);
QString GetSignalChanName(TSignalSource Chan);
void SetSignalColor(TSignal &ASignal);
QString GetConeTypeStr(TMRVConeSignals conetype);
// True when the file exists and its [Instrument] ChannelList is not empty.
bool NewCalFileType(const QString &Fname);

QStringList GetCoorSystemsItems();
QStringList GetLanguagesItems();
QStringList GetTypeOfRigItems();
QStringList GetRecationForceItems();
QString GetReactionForceText(int Index);
QString GetAppClassStr(TApplicationclass Application_class);

// Look-ups: the first signal of that identity, skipping empty entries; null when none.
TSignal *GetASignal(const TCpt *ACpt, TSignalIdent SignalIdent);
TSignal *GetSignalFromList(TSignalIdent SignalIdent, const TSignalList *AList);
// The engineering value of the last sample of the depth signal; 0 without one.
double GetDepthFromDepthSignal(const TCpt *ACpt);
