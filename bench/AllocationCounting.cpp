// The counting allocation functions for the benchmark program: benchmarks read
// pimora::test::allocationCount() to show that a painting frame allocates nothing.
#include "support/AllocationCounterImpl.h"
