/*
 * Looks up a record's signals by identifier; a missing record or signal gives null, and a depth
 * signal without values reads as 0.
 */
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"

TSignal *GetSignalFromList(TSignalIdent SignalIdent, const TSignalList *AList)
{
    if (!AList)
        return nullptr;
    // Empty slots are skipped, and the first match wins when an identifier occurs twice.
    for (const TSignalPtr &signal : *AList) {
        if (signal && signal->FSignalIdent == SignalIdent)
            return signal.get();
    }
    return nullptr;
}

TSignal *GetASignal(const TCpt *ACpt, TSignalIdent SignalIdent)
{
    return ACpt ? GetSignalFromList(SignalIdent, &ACpt->FSignalList) : nullptr;
}

double GetDepthFromDepthSignal(const TCpt *ACpt)
{
    const TSignal *depth = GetASignal(ACpt, TSignalIdent::Depth_signal);
    if (!depth || depth->FValueList.empty())
        return 0;
    return depth->FValueList.back().Value;
}
