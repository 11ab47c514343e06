#pragma once

#include "host/output.h"
#include "platform/foundation.h"
#include "plugins/calendar/kalender_termin_plugin.h"
