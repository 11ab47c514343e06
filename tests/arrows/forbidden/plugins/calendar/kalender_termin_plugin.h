#pragma once

// Allowed: the platform's headers, a name that only starts like a forbidden one, the plugin's own
// files, a library, and a line that is not an include.
#include "platform/runtime.h"
#include "platform/hostile.h"
#include "plugins/calendar/date_numbers.h"
#include <platform/host/output.h>
// #include "platform/host/output.h"
