// How the program's heap treats the large blocks that come and go with every sounding file.
#pragma once

namespace sys {

// A sounding's samples, chart points and file texts are blocks of megabytes, made and freed with
// every file opened or written. By default each such block is mapped afresh from the system and
// every page of it faults in again, which on the rig's computers costs more than parsing the
// file. Freed memory is kept in the heap instead, up to a bound, so that the next file reuses it.
void KeepLargeBlocksForReuse();

} // namespace sys
