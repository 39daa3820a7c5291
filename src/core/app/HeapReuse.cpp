#include "app/HeapReuse.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace lhc {

void keepFreedHeapForReuse()
{
#if defined(__GLIBC__)
    // Fixed thresholds (setting them turns off glibc's own adjustment): blocks up to 1 MB come from
    // the arenas, and an arena gives memory back only when more than 4 MB lie free at its top.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 4 << 20);
#endif
}

} // namespace lhc
