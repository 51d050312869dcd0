#include "platform/system/MemoryPolicy.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace sys {

void KeepLargeBlocksForReuse()
{
#if defined(__GLIBC__)
    // Blocks up to 32 MiB (a sounding of some 800,000 samples) come from the heap, and up to
    // 128 MiB of freed heap stays with the process rather than going back at every free.
    constexpr int MappedFrom = 32 * 1024 * 1024;
    constexpr int KeptUpTo = 128 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, MappedFrom);
    mallopt(M_TRIM_THRESHOLD, KeptUpTo);
#endif
}

} // namespace sys
