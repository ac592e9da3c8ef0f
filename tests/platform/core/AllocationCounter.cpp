#include "platform/core/AllocationCounterImpl.h"
