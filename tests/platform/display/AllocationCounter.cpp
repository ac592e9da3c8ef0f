// The display tests count the C libraries' allocations too (cairo, pixman), where the build
// allows it: drawing must not make anything per frame in them either.
#define PIMORA_COUNT_C_ALLOCATIONS 1
#include "support/AllocationCounterImpl.h"
