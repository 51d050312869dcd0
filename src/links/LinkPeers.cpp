#include "links/LinkPeers.h"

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
