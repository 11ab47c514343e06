/*
 * Checks how the Gregorian calendar turns year, month and day into an instant: the start of that
 * day in the calendar's time zone, as seconds since 1970. Out-of-range months and days carry over
 * into their neighbours, while values beyond what the calendar holds, or a missing day, give no
 * date. Most cases go through dateOf, which takes the process's current zone, so a ScopedTimeZone
 * must be in place before it is called. The expected numbers are worked out by hand rather than by
 * the code under test.
 */
#include "platform/foundation_calendar.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scoped_time_zone.h"

namespace {

using testsupport::ScopedTimeZone;

constexpr int64_t kDay = 86400;
// Days since 1970-01-01, worked out by hand from 2025-01-01 = day 20089 and 0000-01-01 = day -719528.
constexpr int64_t k20250101 = 20089;
constexpr int64_t k00000101 = -719528;

// Makes a new calendar for each call, so the date follows the zone in force at that moment. The
// result is null when the calendar makes no date.
std::shared_ptr<NSDate> dateOf(int64_t year, int64_t month, int64_t day) {
  auto calendar = NSCalendar::calendarWithIdentifier(NSCalendarIdentifierGregorian);
  EXPECT_NE(calendar, nullptr);
  auto components = std::make_shared<NSDateComponents>();
  components->setYear(year);
  components->setMonth(month);
  components->setDay(day);
  return calendar->dateFromComponents(*components);
}

struct DayCase {
  int64_t year, month, day;
  std::optional<int64_t> daysSince1970;  // none: the calendar makes no date
};

// In UTC every midnight is a whole multiple of kDay, so the cases can be given as day counts.
TEST(GregorianCalendar, LenientArithmeticInUtc) {
  ScopedTimeZone utc("UTC");
  constexpr int64_t max64 = std::numeric_limits<int64_t>::max();
  // 2025-02-30 is day 20089 + 31 + 28 + 1 = 20149, which is 2 March. For 0-0-0, month 0 of year 0
  // is December of year -1, and its day 0 is 30 November. 4294969321 is 2^32 + 2025, so cutting it
  // to 32 bits would quietly give 2025.
  const std::vector<DayCase> cases = {
      {2025, 3, 7, k20250101 + 31 + 28 + 6},
      {2025, 2, 30, k20250101 + 31 + 28 + 1},          // 2 March
      {2024, 2, 29, k20250101 - 366 + 31 + 28},        // a leap day is a real day
      {2025, 13, 1, k20250101 + 365},                  // 2026-01-01
      {2025, 0, 1, k20250101 - 31},                    // 2024-12-01
      {2025, 1, 0, k20250101 - 1},                     // 2024-12-31
      {2025, 1, 1000000000, k20250101 + 999999999},    // far ahead, still representable
      {0, 0, 0, k00000101 - 32},                       // 30 November of year -1
      {1582, 10, 10, -141432},                         // proleptic: 5 days before 1582-10-15 (JDN 2299161)
      {1970, 1, 1, 0},
      {5000001, 1, 1, std::nullopt},                   // beyond what the calendar holds
      {2147483647, 1, 1, std::nullopt},                // ICU alone wraps this into BCE
      {4294969321, 3, 7, std::nullopt},                // must not come out as 2025
      {max64, 1, 1, std::nullopt},
      {2025, max64, 1, std::nullopt},
      {2025, 1, max64, std::nullopt},
      {2025, 2147483647, 1, std::nullopt},
      {2025, 1, 2147483647, std::nullopt},
  };
  for (const DayCase& c : cases) {
    const auto date = dateOf(c.year, c.month, c.day);
    if (c.daysSince1970) {
      ASSERT_NE(date, nullptr) << c.year << "-" << c.month << "-" << c.day;
      // Exact comparison is fine here: the farthest case is about 8.64e13 whole seconds, well
      // within what a double holds exactly.
      EXPECT_EQ(date->timeIntervalSince1970(), static_cast<double>(*c.daysSince1970 * kDay))
          << c.year << "-" << c.month << "-" << c.day;
    } else {
      EXPECT_EQ(date, nullptr) << c.year << "-" << c.month << "-" << c.day;
    }
  }
}

struct ZoneCase {
  const char* zone;
  int64_t year, month, day;
  int64_t utcSeconds;
};

TEST(GregorianCalendar, StartOfDayInTheCurrentZone) {
  // Berlin's 30 March lasts only 23 hours, so the next midnight is 82800 seconds later, not 86400.
  // In Santiago the clocks jump over midnight, and the day starts at its first existing instant,
  // 01:00 at -03:00, which is 04:00Z.
  const std::vector<ZoneCase> cases = {
      {"Europe/Berlin", 2025, 3, 7, 1741302000},        // 23:00Z the day before, +01:00
      {"Europe/Berlin", 2025, 3, 30, 1743289200},       // the day clocks go forward, still +01:00 at 00:00
      {"Europe/Berlin", 2025, 3, 31, 1743372000},       // +02:00
      {"America/New_York", 2025, 3, 7, 1741323600},     // -05:00
      {"America/New_York", 2025, 3, 10, 1741579200},    // -04:00
      {"America/Santiago", 2024, 9, 8, 1725768000},     // 00:00 does not exist: 01:00-03:00
  };
  for (const ZoneCase& c : cases) {
    ScopedTimeZone zone(c.zone);
    const auto date = dateOf(c.year, c.month, c.day);
    ASSERT_NE(date, nullptr) << c.zone;
    EXPECT_EQ(date->timeIntervalSince1970(), static_cast<double>(c.utcSeconds))
        << c.zone << " " << c.year << "-" << c.month << "-" << c.day;
  }
}

// Guards against a zone that is read once and then kept: both the zone's name and the dates must
// follow the change within one process.
TEST(GregorianCalendar, SeesAChangeOfTzBetweenTwoCalls) {
  ScopedTimeZone zone("Europe/Berlin");
  const auto berlin = dateOf(2025, 3, 7);
  EXPECT_EQ(NSTimeZone::systemTimeZone()->name(), "Europe/Berlin");
  zone.set("America/New_York");
  const auto newYork = dateOf(2025, 3, 7);
  EXPECT_EQ(NSTimeZone::systemTimeZone()->name(), "America/New_York");
  ASSERT_NE(berlin, nullptr);
  ASSERT_NE(newYork, nullptr);
  // On this day Berlin is at +01:00 and New York at -05:00, so New York's midnight comes six hours
  // later: 1741323600 - 1741302000 = 21600.
  EXPECT_EQ(newYork->timeIntervalSince1970() - berlin->timeIntervalSince1970(), 6.0 * 3600);
}

TEST(GregorianCalendar, SetTimeZoneIsWhatItReckonsIn) {
  ScopedTimeZone zone("UTC");
  auto calendar = NSCalendar::calendarWithIdentifier(NSCalendarIdentifierGregorian);
  // The process stays in UTC, so only the zone set on the calendar can account for the nine hours
  // by which Tokyo's midnight comes earlier.
  calendar->setTimeZone(NSTimeZone::timeZoneWithName("Asia/Tokyo"));
  NSDateComponents components;
  components.setYear(2025);
  components.setMonth(3);
  components.setDay(7);
  const auto date = calendar->dateFromComponents(components);
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->timeIntervalSince1970(), 1741305600.0 - 9 * 3600);
}

TEST(GregorianCalendar, RefusesWhatItCannotUse) {
  EXPECT_EQ(NSCalendar::calendarWithIdentifier("buddhist"), nullptr);
  EXPECT_EQ(NSTimeZone::timeZoneWithName("Not/AZone"), nullptr);
  auto calendar = NSCalendar::calendarWithIdentifier(NSCalendarIdentifierGregorian);
  // A day that was not set differs from day 0: the latter counts back to the end of the previous
  // month, the former yields no date.
  NSDateComponents noDay;
  noDay.setYear(2025);
  noDay.setMonth(3);
  EXPECT_EQ(calendar->dateFromComponents(noDay), nullptr);
}

// The offset belongs to the date, not just the zone: Berlin is one hour ahead on 7 March 2025 and
// two on 31 March, after the clocks have changed.
TEST(TimeZone, OffsetAtADate) {
  const auto berlin = NSTimeZone::timeZoneWithName("Europe/Berlin");
  ASSERT_NE(berlin, nullptr);
  EXPECT_EQ(berlin->secondsFromGMTForDate(NSDate(1741302000)), 3600);
  EXPECT_EQ(berlin->secondsFromGMTForDate(NSDate(1743372000)), 7200);
}

}  // namespace
