#include "platform/foundation_calendar.h"

#include <cstdint>
#include <limits>
#include <mutex>

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "platform/host/iso8601.h"

struct NSTimeZone::Zone {
  std::unique_ptr<const icu::TimeZone> icu;
};

namespace {

// ICU reckons in int32 fields and silently wraps far from the present; days beyond these years
// are refused before ICU sees them. The bound lies well inside ICU's own range of dates.
constexpr int64_t kEarliestYear = -5'000'000;
constexpr int64_t kLatestYear = 5'000'000;

struct CivilDay {
  int64_t year;
  int64_t month;  // 1 to 12
  int64_t day;    // 1 to 31
};

constexpr int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
constexpr int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = floorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

constexpr CivilDay civilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = floorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp + (mp < 10 ? 3 : -9);
  return {era * 400 + yoe + (m <= 2), m, d};
}

// The day that lenient arithmetic makes of the three numbers: months beyond 1 to 12 carry into
// the year, days beyond the month into the following (or preceding) months.
std::optional<CivilDay> lenientDay(int64_t year, int64_t month, int64_t day) {
  constexpr int64_t lo = std::numeric_limits<int32_t>::min();
  constexpr int64_t hi = std::numeric_limits<int32_t>::max();
  // Any number beyond int32 lands beyond the bound years anyway.
  if (year < lo || year > hi || month < lo || month > hi || day < lo || day > hi) return std::nullopt;
  const int64_t monthsFromZero = month - 1;
  const int64_t y = year + floorDiv(monthsFromZero, 12);
  const int64_t m = monthsFromZero - floorDiv(monthsFromZero, 12) * 12 + 1;
  const CivilDay result = civilFromDays(daysFromCivil(y, m, 1) + (day - 1));
  if (result.year < kEarliestYear || result.year > kLatestYear) return std::nullopt;
  return result;
}

// A Gregorian calendar with no Julian part, so that every day follows the one arithmetic above.
std::unique_ptr<icu::GregorianCalendar> makeCalendar(const icu::TimeZone& zone) {
  UErrorCode status = U_ZERO_ERROR;
  auto calendar = std::make_unique<icu::GregorianCalendar>(zone.clone(), icu::Locale::getRoot(), status);
  calendar->setGregorianChange(-std::numeric_limits<double>::max(), status);
  calendar->setLenient(true);
  if (U_FAILURE(status)) return nullptr;
  return calendar;
}

std::shared_ptr<NSTimeZone> wrap(icu::TimeZone* adopted) {
  if (adopted == nullptr) return nullptr;
  auto zone = std::make_shared<NSTimeZone::Zone>();
  zone->icu.reset(adopted);
  return std::make_shared<NSTimeZone>(std::move(zone));
}

}  // namespace

std::shared_ptr<NSTimeZone> NSTimeZone::systemTimeZone() {
  // ICU detects the host zone through libc's tzset and a static name buffer of its own, neither
  // of which may be used by two threads at once. Detecting anew each time (rather than ICU's
  // cached default zone) is what makes a change of TZ visible to the next call.
  static std::mutex detecting;
  std::lock_guard<std::mutex> lock(detecting);
  // ICU detects its own default zone once, on first need (a date formatter asks for it): do it
  // here, under the same lock, so that its tzset never runs beside ours.
  static const bool defaultZoneKnown = [] {
    std::unique_ptr<icu::TimeZone> defaultZone(icu::TimeZone::createDefault());
    return defaultZone != nullptr;
  }();
  static_cast<void>(defaultZoneKnown);
  return wrap(icu::TimeZone::detectHostTimeZone());
}

std::shared_ptr<NSTimeZone> NSTimeZone::timeZoneWithName(const std::string& name) {
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(name)));
  if (zone == nullptr || *zone == icu::TimeZone::getUnknown()) return nullptr;
  return wrap(zone.release());
}

std::string NSTimeZone::name() const {
  icu::UnicodeString id;
  zone_->icu->getID(id);
  std::string utf8;
  id.toUTF8String(utf8);
  return utf8;
}

int64_t NSTimeZone::secondsFromGMTForDate(const NSDate& date) const {
  UErrorCode status = U_ZERO_ERROR;
  int32_t raw = 0;
  int32_t dst = 0;
  zone_->icu->getOffset(date.timeIntervalSince1970() * 1000.0, false, raw, dst, status);
  if (U_FAILURE(status)) return 0;
  return (static_cast<int64_t>(raw) + dst) / 1000;
}

std::shared_ptr<NSCalendar> NSCalendar::calendarWithIdentifier(const NSCalendarIdentifier& identifier) {
  if (identifier != NSCalendarIdentifierGregorian) return nullptr;
  return std::make_shared<NSCalendar>(NSTimeZone::systemTimeZone());
}

std::shared_ptr<NSDate> NSCalendar::dateFromComponents(const NSDateComponents& components) const {
  if (!components.year() || !components.month() || !components.day() || timeZone_ == nullptr) return nullptr;
  const std::optional<CivilDay> expected = lenientDay(*components.year(), *components.month(), *components.day());
  if (!expected) return nullptr;

  const icu::TimeZone& zone = *timeZone_->zone()->icu;
  std::unique_ptr<icu::GregorianCalendar> calendar = makeCalendar(zone);
  if (calendar == nullptr) return nullptr;
  calendar->clear();
  calendar->set(UCAL_EXTENDED_YEAR, static_cast<int32_t>(*components.year()));
  calendar->set(UCAL_MONTH, static_cast<int32_t>(*components.month() - 1));
  calendar->set(UCAL_DATE, static_cast<int32_t>(*components.day()));
  UErrorCode status = U_ZERO_ERROR;
  const UDate millis = calendar->getTime(status);
  if (U_FAILURE(status)) return nullptr;

  // ICU's lenient arithmetic can overflow without a word; only a date that reads back as the
  // expected day is trusted. Setting the time anew makes ICU work the fields out from it alone.
  calendar->clear();
  calendar->setTime(millis, status);
  const int64_t year = calendar->get(UCAL_EXTENDED_YEAR, status);
  const int64_t month = calendar->get(UCAL_MONTH, status) + 1;
  const int64_t day = calendar->get(UCAL_DATE, status);
  if (U_FAILURE(status) || year != expected->year || month != expected->month || day != expected->day) {
    return nullptr;
  }
  return NSDate::dateWithTimeIntervalSince1970(millis / 1000.0);
}

namespace host {

std::string iso8601InCurrentTimeZone(const NSDate& date) {
  const std::shared_ptr<NSTimeZone> zone = NSTimeZone::systemTimeZone();
  if (zone == nullptr) return {};
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat format(icu::UnicodeString(u"uuuu-MM-dd'T'HH:mm:ssxxx"), icu::Locale::getRoot(), status);
  std::unique_ptr<icu::GregorianCalendar> calendar = makeCalendar(*zone->zone()->icu);
  if (U_FAILURE(status) || calendar == nullptr) return {};
  const int64_t year = [&] {
    UErrorCode ignored = U_ZERO_ERROR;
    calendar->setTime(date.timeIntervalSince1970() * 1000.0, ignored);
    return static_cast<int64_t>(calendar->get(UCAL_EXTENDED_YEAR, ignored));
  }();
  format.adoptCalendar(calendar.release());
  icu::UnicodeString text;
  format.format(date.timeIntervalSince1970() * 1000.0, text);
  std::string utf8;
  text.toUTF8String(utf8);
  // ISO 8601 marks an expanded year with its sign either way.
  return year > 9999 ? "+" + utf8 : utf8;
}

}  // namespace host
