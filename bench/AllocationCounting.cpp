// The counting allocation functions for the benchmark program: benchmarks read
// pimora::test::allocationCount() to show that a painting frame allocates nothing,
// counting every malloc of the C libraries (cairo, pixman, glib) as well.
#define PIMORA_COUNT_C_ALLOCATIONS 1
#include "support/AllocationCounterImpl.h"
