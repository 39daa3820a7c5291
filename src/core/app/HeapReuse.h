#pragma once

namespace lhc {

// Lets the allocator keep a few megabytes of freed memory in each of its arenas. By default glibc
// hands the top of a thread's arena back to the kernel (madvise) whenever a large block is freed,
// which on the server happened for nearly every order, inside the single writer, with a TLB flush
// on every core. Call at the start of main.
void keepFreedHeapForReuse();

} // namespace lhc
