// The counting allocation functions for app_tests (one copy per test program).
#include "support/AllocationCounterImpl.h"
