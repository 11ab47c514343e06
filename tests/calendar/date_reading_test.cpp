#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plugins/calendar/kalender_termin_plugin.h"
#include "support/scoped_time_zone.h"

namespace {

using testsupport::ScopedTimeZone;

// Local days since 1970-01-01, counted by hand from 2025-01-01 = 20089.
constexpr int64_t k20250307 = 20089 + 31 + 28 + 6;
constexpr int64_t k20250302 = 20089 + 31 + 28 + 1;
constexpr int64_t k20250330 = 20089 + 31 + 28 + 29;  // Berlin changes to summer time that night
constexpr int64_t k20250331 = k20250330 + 1;
constexpr int64_t k20260101 = 20089 + 365;
constexpr int64_t kMinus00011130 = -719528 - 32;     // 0000-01-01 is day -719528

struct ReadingCase {
  std::string text;
  std::optional<int64_t> localDay;  // none: no date
};

std::string nines(int count) { return std::string(static_cast<std::size_t>(count), '9'); }

const std::vector<ReadingCase>& readingCases() {
  static const std::vector<ReadingCase> cases = {
      // separators, leading zeros and signs
      {"2025-03-07", k20250307},
      {"2025-3-7", k20250307},
      {"02025-003-007", k20250307},
      {"+2025-+03-+07", k20250307},
      // empty fields are dropped: a leading "-" makes no negative year
      {"-2025-03-07", k20250307},
      {"2025--03-07", k20250307},
      {"2025-03-07-", k20250307},
      {"---2025---03---07---", k20250307},
      // fields that do not read are skipped wherever they stand
      {"x-2025-03-07", k20250307},
      {"2025-x-03-07", k20250307},
      {"2025-03-07-x", k20250307},
      {"2025-+-03-07", k20250307},                          // a sign alone
      {"2025-++03-03-07", k20250307},                       // two signs
      {"2025-03-07-9223372036854775808", k20250307},        // one beyond the 64-bit range
      {"2025-03-07-18446744073709551623", k20250307},       // 2^64 + 7: must not wrap to 7
      {"2025-03-07-\xff", k20250307},                       // ill-formed UTF-8
      // not exactly three numbers
      {"2025-03", std::nullopt},
      {"2025-03-07-01", std::nullopt},
      {"2025-03-07-9223372036854775807", std::nullopt},
      {"2025-03-07T10:00", std::nullopt},
      {" 2025-03-07", std::nullopt},
      {"2025-03-07 ", std::nullopt},
      {"2025-03- 07", std::nullopt},
      {"20250307", std::nullopt},
      {"2025/03/07", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"---", std::nullopt},
      {nines(20) + "-03-07", std::nullopt},
      {"2025-03-18446744073709551623", std::nullopt},       // 2^64 + 7 is no day 7
      // other dashes are no separators
      {"2025\u201303\u201307", std::nullopt},  // en dash
      {"2025\u201003\u201007", std::nullopt},  // hyphen
      {"2025\u221203\u221207", std::nullopt},  // minus sign
      {"2025\uFF0D03\uFF0D07", std::nullopt},  // fullwidth hyphen-minus
      {"2025\uFE6303\uFE6307", std::nullopt},  // small hyphen-minus
      // a "-" carrying a combining mark is one character, and no separator
      {"2025-03-07-\u0301", std::nullopt},
      {"2025-03-\u03017", std::nullopt},
      {"2025-03-07\u0301", std::nullopt},
      // fullwidth digits are no ASCII digits
      {"\uFF12\uFF10\uFF12\uFF15-03-07", std::nullopt},
      // three numbers: whatever the lenient Gregorian calendar makes of them
      {"2025-02-30", k20250302},
      {"2025-13-01", k20260101},
      {"0-0-0", kMinus00011130},
      {"2025-03-30", k20250330},
      {"2025-03-31", k20250331},
      {"9223372036854775807-1-1", std::nullopt},
      {"4294969321-03-07", std::nullopt},   // would be 2025-03-07 if the year wrapped at 2^32
      {"2147483647-01-01", std::nullopt},
  };
  return cases;
}

struct Zone {
  const char* name;
  int64_t startOf20250307;  // seconds since 1970, worked out by hand
  friend void PrintTo(const Zone& z, std::ostream* os) { *os << z.name; }
};

class DateReading : public testing::TestWithParam<Zone> {};

TEST_P(DateReading, ReadsTheStartOfTheDayOrNone) {
  ScopedTimeZone zone(GetParam().name);
  const auto plugin = std::make_shared<KalenderTerminPlugin>();
  const auto timeZone = NSTimeZone::timeZoneWithName(GetParam().name);
  ASSERT_NE(timeZone, nullptr);
  for (const ReadingCase& c : readingCases()) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    const std::shared_ptr<NSDate> date = plugin->datumLesen(c.text);
    if (!c.localDay) {
      EXPECT_EQ(date, nullptr);
      continue;
    }
    ASSERT_NE(date, nullptr);
    // Midnight local time: the date plus the zone's offset at that date is a whole local day.
    const double local = date->timeIntervalSince1970() + static_cast<double>(timeZone->secondsFromGMTForDate(*date));
    EXPECT_EQ(local, static_cast<double>(*c.localDay * 86400));
  }
  const auto known = plugin->datumLesen("2025-03-07");
  ASSERT_NE(known, nullptr);
  EXPECT_EQ(known->timeIntervalSince1970(), static_cast<double>(GetParam().startOf20250307));
}

INSTANTIATE_TEST_SUITE_P(Zones, DateReading,
                         testing::Values(Zone{"Europe/Berlin", 1741302000}, Zone{"America/New_York", 1741323600},
                                         Zone{"UTC", 1741305600}),
                         [](const testing::TestParamInfo<Zone>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (c == '/') c = '_';
                           }
                           return name;
                         });

TEST(DateReadingZoneChange, ReadsTheZoneAnewAtEachCall) {
  ScopedTimeZone zone("Europe/Berlin");
  const auto plugin = std::make_shared<KalenderTerminPlugin>();
  const auto inBerlin = plugin->datumLesen("2025-03-30");
  zone.set("America/New_York");
  const auto inNewYork = plugin->datumLesen("2025-03-30");
  ASSERT_NE(inBerlin, nullptr);
  ASSERT_NE(inNewYork, nullptr);
  EXPECT_EQ(inBerlin->timeIntervalSince1970(), 1743289200.0);   // 2025-03-30T00:00:00+01:00
  EXPECT_EQ(inNewYork->timeIntervalSince1970(), 1743307200.0);  // 2025-03-30T00:00:00-04:00
}

}  // namespace
