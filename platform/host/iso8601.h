// Dates as the channel prints them: ISO 8601 in the current time zone, with its offset
// ("2025-03-07T00:00:00+01:00"); years beyond 0000 to 9999 carry a sign and at least four digits.
#pragma once

#include <string>

#include "platform/foundation_calendar.h"

namespace host {

std::string iso8601InCurrentTimeZone(const NSDate& date);

}  // namespace host
