/*
 * Holds the two slots through which the logger link reaches the windows: LinkPeers, which falls
 * back to noPeers, and generalPeers, which may be null and takes over ShowCommunicationError.
 */
#include "links/LinkPeers.h"

#include "links/SMPObject.h"
#include "record/MainAppFields.h"

#include <utility>

namespace {
TLinkPeers noPeers;
TLinkPeers *generalPeers = nullptr;
} // namespace

TLinkPeers *LinkPeers = &noPeers;

TLinkPeers *SetLinkPeers(TLinkPeers *Peers)
{
    TLinkPeers *previous = LinkPeers;
    LinkPeers = Peers ? Peers : &noPeers;
    // noPeers goes out as null, so handing the result back to SetLinkPeers restores the earlier
    // state.
    return previous == &noPeers ? nullptr : previous;
}

TLinkPeers *SetGeneralLinkPeers(TLinkPeers *Peers)
{
    return std::exchange(generalPeers, Peers);
}

void TLinkPeers::ShowCommunicationError(int ComNumber, const QString &What)
{
    // The test against this keeps general peers that do not override the method from calling
    // themselves endlessly.
    if (generalPeers && generalPeers != this)
        generalPeers->ShowCommunicationError(ComNumber, What);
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
    smp.AddSMPData(smp.FreshValues(), ValueAtZeroDepth);
}
