// The counting allocation functions for app_tests (one copy per test program).
#include "platform/core/AllocationCounterImpl.h"
