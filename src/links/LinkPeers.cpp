#include "links/LinkPeers.h"

#include "links/SMPObject.h"
#include "record/MainAppFields.h"

namespace {
TLinkPeers noPeers;
} // namespace

TLinkPeers *LinkPeers = &noPeers;

TLinkPeers *SetLinkPeers(TLinkPeers *Peers)
{
    TLinkPeers *previous = LinkPeers;
    LinkPeers = Peers ? Peers : &noPeers;
    return previous == &noPeers ? nullptr : previous;
}

bool TLinkPeers::HasSMPObject() const
{
    return MainRunState && MainRunState->ASMP;
}

void TLinkPeers::AddSMPData(bool ValueAtZeroDepth)
{
    if (!HasSMPObject())
        return;
    TSMPObject &smp = *MainRunState->ASMP;
    // A copy: the step must not see values that a frame arriving meanwhile writes.
    const TSMPMeasValues values = smp.FSMPMeasValues;
    smp.AddSMPData(
        smp.FSMPMeasValuesValid ? std::optional(values) : std::nullopt, ValueAtZeroDepth);
}
